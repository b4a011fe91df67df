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
// Wooden bar (marimba): a sine with its bright fourth partial, dying away fast.
Samples Marimba(double hz, double seconds);
// Steel drum: a struck pan whose overtones sit at octave-and-a-bit ratios, with a soft swell.
Samples SteelPan(double hz, double seconds);
// Breathy flute: sine and a little octave with breath noise and delayed vibrato; `seconds` held.
Samples Flute(double hz, double seconds, std::uint64_t seed);
// Chip-tune lead: a pulse wave whose width wobbles, as an old console would play it.
Samples ChipLead(double hz, double seconds);
// Drawbar organ: a few sine harmonics with a slow rotary wobble.
Samples Organ(double hz, double seconds);
// Soft pad voice: detuned saws through a low-pass, slow attack and release. `detune` in cents lets the
// left and right voices of a chord differ, which makes the pad wide.
Samples PadVoice(double hz, double seconds, double detuneCents, double brightness);
// Bass: a sine sub with a filtered saw on top; `grit` 0 (round) .. 1 (buzzing).
Samples Bass(double hz, double seconds, double grit);
// Short square "coin" blip: a note and then a fourth above it.
Samples CoinBlip(double hz, Wave wave);
// Drums.
Samples Kick();
Samples Snare(std::uint64_t seed);
Samples HiHat(std::uint64_t seed, double tau);
// Tom or hand drum: a pitched sine thump that bends down.
Samples Tom(double hz, double tau);
// Crash cymbal: a long wash of bright noise.
Samples Crash(std::uint64_t seed);
// Shaker: a short band of noise with a soft attack.
Samples Shaker(std::uint64_t seed);
// Band-limited noise crackle: `count` tiny pops spread over `seconds` with falling loudness.
Samples Crackle(std::uint64_t seed, double seconds, int count);
// Noise blast with a falling low-pass and a pitched thump underneath.
Samples Blast(std::uint64_t seed, double seconds, double thumpHz, double brightness, double decay);

}  // namespace zk::audiogen
