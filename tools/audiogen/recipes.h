#pragma once
// The game's sound clips, each a recipe of the synthesiser in synth.h. Rendering a recipe twice gives
// the same bytes, so the committed WAVs in assets/audio/ can be checked against a fresh render.

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/audiogen/synth.h"

namespace zk::audiogen {

struct ClipRecipe {
    std::string_view fileName;  // file in assets/audio/, e.g. "engine_loop.wav"
    std::string_view purpose;   // what the game plays it for (shown by `audiogen --list`)
    bool seamlessLoop;          // the last sample runs into the first without a click
    Samples (*render)();
};

// Every clip the game ships, in a stable order.
const std::vector<ClipRecipe>& GameClips();
// The recipe of `fileName`, or null.
const ClipRecipe* FindClip(std::string_view fileName);
// The clip's WAV bytes as written to assets/audio/.
std::vector<std::uint8_t> RenderWav(const ClipRecipe& recipe);

}  // namespace zk::audiogen
