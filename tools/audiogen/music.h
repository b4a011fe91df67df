#pragma once
// The race music: one piece per arena, a minute and more of it, looping without a seam. Each arena has a
// style that matches its look (key, scale, tempo, groove, which instruments play the tune, the answer and
// the chords); composer.h writes the notes from it with a seeded generator, and RenderMusic plays them on
// the instruments of instruments.h in stereo.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/audiogen/synth.h"

namespace zk::audiogen {

enum class Scale { Major, Minor, Dorian, Mixolydian, Phrygian, Lydian, HarmonicMinor };
// The drum and bass pattern family; Shuffle and Calypso swing their off-beats.
enum class Groove { Pop, Shuffle, HalfTime, FourOnFloor, Tribal, Calypso, March, Chip };
enum class Voice { Pluck, Bell, Lead, Brass, Marimba, SteelPan, Flute, ChipLead, Organ };

struct MusicStyle {
    std::string_view theme;  // the race theme of the same arena (its name), which this music goes with
    int tonic;               // MIDI note of the key's root in the tune's register, e.g. 67 = G4
    Scale scale;
    double bpm;
    Groove groove;
    Voice lead;            // plays the tunes
    Voice answer;          // answers and harmonises them
    Voice arp;             // plays the chords as patterns
    double bassGrit;       // 0 round .. 1 buzzing
    double padBrightness;  // 0 dark .. 1 open
    double reverb;         // wet share of the room
    // Chords of the verse and of the chorus, one per bar, as scale degrees (0 = the tonic's chord).
    std::array<int, 4> verse, chorus;
    std::uint64_t seed;  // of the tunes
};

// One style per arena, arena 1 first.
const std::vector<MusicStyle>& ArenaMusicStyles();
// File name of arena `arena`'s piece (1-based): "music_arena1.wav", ...
std::string MusicFileName(int arena);
// The whole piece, left and right; the end runs into the start without a click.
Channels RenderMusic(const MusicStyle& style);

// Steps of `scale` from its root, one per degree.
const std::array<int, 7>& ScaleSteps(Scale scale);
// MIDI note of scale degree `degree` (0 = tonic; 7 the octave above; negative below).
int DegreeNote(const MusicStyle& style, int degree);

}  // namespace zk::audiogen
