// The arenas' music styles, in the order of the race themes.

#include <string>

#include "tools/audiogen/music.h"

namespace zk::audiogen {

const std::vector<MusicStyle>& ArenaMusicStyles() {
    using S = Scale;
    using G = Groove;
    using V = Voice;
    static const std::vector<MusicStyle> STYLES = {
        // Bright, bouncy pop for the first meadow: I-V-vi-IV.
        {"Green Meadow",
         67,
         S::Major,
         120,
         G::Pop,
         V::Lead,
         V::Bell,
         V::Pluck,
         0.3,
         0.7,
         0.16,
         {0, 4, 5, 3},
         {3, 0, 4, 5},
         0x6EAD},
        // Desert: the harmonic minor's augmented step, a breathy reed over hand drums.
        {"Sunny Desert",
         62,
         S::HarmonicMinor,
         108,
         G::Tribal,
         V::Flute,
         V::Pluck,
         V::Pluck,
         0.2,
         0.4,
         0.2,
         {0, 5, 4, 0},
         {3, 4, 5, 4},
         0xDE5E},
        // Autumn: a folk shuffle in dorian, flute and plucked strings.
        {"Autumn Woods",
         62,
         S::Dorian,
         100,
         G::Shuffle,
         V::Flute,
         V::Pluck,
         V::Pluck,
         0.2,
         0.45,
         0.22,
         {0, 3, 0, 3},
         {6, 3, 4, 0},
         0xA07},
        // Snow: lydian bells, half-time and airy.
        {"Snowy Peaks",
         64,
         S::Lydian,
         104,
         G::HalfTime,
         V::Bell,
         V::Flute,
         V::Bell,
         0.1,
         0.6,
         0.3,
         {0, 1, 0, 1},
         {5, 3, 0, 4},
         0x5A0},
        // Canyon: a galloping western in minor, brass over twangy plucks.
        {"Red Canyon",
         64,
         S::Minor,
         128,
         G::Shuffle,
         V::Brass,
         V::Pluck,
         V::Pluck,
         0.5,
         0.5,
         0.18,
         {0, 6, 5, 6},
         {5, 2, 6, 0},
         0xCA7},
        // Night: slow, dreamy, soft lead and bells.
        {"Starry Night",
         63,
         S::Major,
         96,
         G::HalfTime,
         V::Lead,
         V::Bell,
         V::Bell,
         0.1,
         0.35,
         0.32,
         {0, 5, 3, 4},
         {3, 4, 2, 5},
         0x5A7},
        // Volcano: driving phrygian, buzzing bass, brass and organ.
        {"Volcano",
         60,
         S::Phrygian,
         138,
         G::FourOnFloor,
         V::Brass,
         V::Organ,
         V::Pluck,
         1.0,
         0.55,
         0.14,
         {0, 1, 0, 6},
         {5, 1, 6, 0},
         0x70C},
        // Beach: calypso steel drums and marimba.
        {"Palm Beach",
         65,
         S::Major,
         112,
         G::Calypso,
         V::SteelPan,
         V::Marimba,
         V::Pluck,
         0.2,
         0.6,
         0.18,
         {0, 3, 4, 0},
         {3, 4, 0, 5},
         0xBEAC},
        // Savannah at dusk: mixolydian marimba over hand drums, a flute answering.
        {"Savannah Dusk",
         65,
         S::Mixolydian,
         100,
         G::Tribal,
         V::Marimba,
         V::Flute,
         V::Marimba,
         0.25,
         0.4,
         0.22,
         {0, 6, 3, 0},
         {3, 6, 0, 4},
         0x5AF},
        // Glacier: sparse minor bells, slow and cold.
        {"Glacier",
         61,
         S::Minor,
         98,
         G::HalfTime,
         V::Bell,
         V::Flute,
         V::Bell,
         0.1,
         0.5,
         0.34,
         {0, 5, 2, 6},
         {5, 3, 0, 4},
         0x61AC},
        // Jungle: dorian flute and marimba over toms and shakers.
        {"Deep Jungle",
         62,
         S::Dorian,
         116,
         G::Tribal,
         V::Flute,
         V::Marimba,
         V::Marimba,
         0.35,
         0.45,
         0.2,
         {0, 3, 0, 6},
         {3, 4, 6, 0},
         0x1A6},
        // Moon base: chip-tune pulses, fast and electronic.
        {"Moon Base",
         69,
         S::Minor,
         134,
         G::Chip,
         V::ChipLead,
         V::ChipLead,
         V::ChipLead,
         0.6,
         0.8,
         0.12,
         {0, 5, 2, 6},
         {3, 6, 0, 4},
         0x300},
        // The last arena: a triumphant march, brass fanfares and bells.
        {"Golden Cup",
         60,
         S::Major,
         124,
         G::March,
         V::Brass,
         V::Bell,
         V::Pluck,
         0.3,
         0.7,
         0.2,
         {0, 3, 4, 0},
         {5, 3, 1, 4},
         0x60D},
    };
    return STYLES;
}

std::string MusicFileName(int arena) {
    return "music_arena" + std::to_string(arena) + ".wav";
}

const std::array<int, 7>& ScaleSteps(Scale scale) {
    static constexpr std::array<int, 7> MAJOR = {0, 2, 4, 5, 7, 9, 11};
    static constexpr std::array<int, 7> MINOR = {0, 2, 3, 5, 7, 8, 10};
    static constexpr std::array<int, 7> DORIAN = {0, 2, 3, 5, 7, 9, 10};
    static constexpr std::array<int, 7> MIXOLYDIAN = {0, 2, 4, 5, 7, 9, 10};
    static constexpr std::array<int, 7> PHRYGIAN = {0, 1, 3, 5, 7, 8, 10};
    static constexpr std::array<int, 7> LYDIAN = {0, 2, 4, 6, 7, 9, 11};
    static constexpr std::array<int, 7> HARMONIC_MINOR = {0, 2, 3, 5, 7, 8, 11};
    switch (scale) {
        case Scale::Major:
            return MAJOR;
        case Scale::Minor:
            return MINOR;
        case Scale::Dorian:
            return DORIAN;
        case Scale::Mixolydian:
            return MIXOLYDIAN;
        case Scale::Phrygian:
            return PHRYGIAN;
        case Scale::Lydian:
            return LYDIAN;
        case Scale::HarmonicMinor:
            return HARMONIC_MINOR;
    }
    return MAJOR;
}

int DegreeNote(const MusicStyle& style, int degree) {
    int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int step = degree - octave * 7;
    return style.tonic + 12 * octave + ScaleSteps(style.scale)[static_cast<std::size_t>(step)];
}

}  // namespace zk::audiogen
