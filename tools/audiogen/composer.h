#pragma once
// Writes a piece of race music as notes: the form (intro, verse, chorus, a break, both again with
// variations, an outro that leads back into the intro), the chords of each bar, two tunes made from
// short motifs by a seeded generator, their variations and answers, bass, chord patterns and drums.
// The same style always gives the same notes.

#include <vector>

#include "tools/audiogen/music.h"

namespace zk::audiogen {

enum class Part { Lead, Answer, Arp, Pad, Bass, Kick, Snare, HatClosed, HatOpen, Tom, Crash, Shaker };

struct NoteEvent {
    Part part;
    double note;   // MIDI note (drums: the tom's pitch; ignored by the others)
    double beat;   // start, in beats from the piece's start (before swing)
    double beats;  // held length
    double gain;
};

struct Score {
    int bars = 0;  // 4 beats each
    std::vector<NoteEvent> notes;
};

Score Compose(const MusicStyle& style);

}  // namespace zk::audiogen
