#pragma once
// Internal to the audio backends: where a seek lands in a source's clip.

#include <algorithm>
#include <cmath>

#include "engine/present/audio/audio_system.h"

namespace zk {

// `seconds` clamped to the clip: wrapped into it when the source loops, else 0 .. length.
// NaN keeps `previous`; without a clip the time is 0.
inline double ClampClipTime(const AudioSourceSettings& settings, double seconds, double previous) {
    if (std::isnan(seconds)) return previous;
    double length = settings.clip ? settings.clip->Length() : 0.0;
    if (length <= 0.0) return 0.0;
    if (settings.loop && std::isfinite(seconds)) {
        double wrapped = std::fmod(seconds, length);
        return wrapped < 0.0 ? wrapped + length : wrapped;
    }
    return std::clamp(seconds, 0.0, length);
}

}  // namespace zk
