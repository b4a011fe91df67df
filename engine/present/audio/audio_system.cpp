/*
 * Chooses the sound backend at start-up and holds the range checks for pitch and volume setters. A
 * capture is tried first; if it cannot open, the choice falls through to a device or to silence,
 * so the result is never null.
 */
#include "engine/present/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/present/audio/openal_audio_system.h"
#include "engine/present/audio/silent_audio_system.h"

namespace zk {

std::unique_ptr<AudioSystem> CreateAudioSystem(const AudioOptions& options) {
    if (!options.captureFile.empty()) {
        if (auto capture = OpenAlAudioSystem::OpenCapture(options.captureFile)) return capture;
    }
    if (!options.headless) {
        if (auto openAl = OpenAlAudioSystem::Open(options.deviceName)) return openAl;
        log::Warning("audio: no sound device; the game runs silent");
    } else {
        log::Info("audio: headless, silent output");
    }
    return std::make_unique<SilentAudioSystem>();
}

float SanitizePitch(float pitch, float previous) {
    // NaN must be caught first, because std::clamp would pass it through; infinities clamp to the
    // ends of the range.
    if (std::isnan(pitch)) return previous;
    return std::clamp(pitch, MIN_PITCH, MAX_PITCH);
}

float SanitizeVolume(float volume, float previous) {
    if (std::isnan(volume)) return previous;
    return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace zk
