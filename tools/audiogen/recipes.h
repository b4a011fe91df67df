#pragma once
// The game's sound clips and its race music (one piece per arena), each a recipe of the synthesiser in
// synth.h. The build renders them all into its own tree (nothing rendered is committed); rendering a
// recipe twice gives the same bytes, so a render can be checked against the hashes of a known-good one.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/audiogen/synth.h"

namespace zk::audiogen {

struct ClipRecipe {
    std::string fileName;  // file in the game's audio folder, e.g. "engine_loop.wav"
    std::string purpose;   // what the game plays it for (shown by `audiogen --list`)
    bool seamlessLoop;     // the last sample runs into the first without a click
    std::function<Channels()> render;
};

// Every clip the game ships, the music last, in a stable order.
const std::vector<ClipRecipe>& GameClips();
// The recipe of `fileName`, or null.
const ClipRecipe* FindClip(std::string_view fileName);
// The clip's WAV bytes as the game loads them.
std::vector<std::uint8_t> RenderWav(const ClipRecipe& recipe);
// The arenas' music (long, stereo), as opposed to the short clips.
bool IsMusic(const ClipRecipe& recipe);
// 64-bit FNV-1a of `bytes`, as `audiogen --hashes` prints it.
std::uint64_t HashBytes(const std::vector<std::uint8_t>& bytes);

}  // namespace zk::audiogen
