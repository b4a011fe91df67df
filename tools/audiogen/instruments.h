#pragma once
// Instrument voices shared by several recipes: each renders one note (or hit) as a fresh buffer.

#include <cstdint>

#include "tools/audiogen/synth.h"

namespace zk::audiogen {

// Struck metal bar: inharmonic partials that die away faster the higher they are. `tau` is the
// fundamental's decay time constant in seconds.
Samples Bell(double hz, double seconds, double tau);
// Plucked string: a saw through a low-pass whose cutoff falls with the note.
Samples Pluck(double hz, double seconds, double tau, double brightness = 1.0);
// Soft lead: triangle plus a little square, with delayed vibrato; `seconds` is the held length, the
// release follows.
Samples Lead(double hz, double seconds);
// Brass-like swell: a saw through a low-pass that opens with the note, with vibrato.
Samples Brass(double hz, double seconds, double vibratoDepthSemitones = 0.15);
// Short square "coin" blip: a note and then a fourth above it.
Samples CoinBlip(double hz, Wave wave);
// Drums.
Samples Kick();
Samples Snare(std::uint64_t seed);
Samples HiHat(std::uint64_t seed, double tau);
// Band-limited noise crackle: `count` tiny pops spread over `seconds` with falling loudness.
Samples Crackle(std::uint64_t seed, double seconds, int count);
// Noise blast with a falling low-pass and a pitched thump underneath.
Samples Blast(std::uint64_t seed, double seconds, double thumpHz, double brightness, double decay);

}  // namespace zk::audiogen
