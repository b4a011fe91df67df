/*
 * Holds the table of race looks and the lookup that turns a 1-based arena number into one of its
 * rows. Each row fills RaceTheme by position, so its values must stand in the order the struct
 * declares its fields; swapping two fields of the same type there would compile and silently swap
 * their colours here. The table is built at compile time and never changes, so the references
 * handed out stay valid for the whole run and callers may keep pointers to them.
 */
#include "game/race/present/race_theme.h"

#include <array>

namespace zk {
namespace {

// Splits a 0xRRGGBB number into its channels. The casts keep the low eight bits, so no masks are
// needed: for 0x4f9fe8 the shift by 8 leaves 0x4f9f, which is cut to 0x9f, and the colour becomes
// 79, 159, 232. Opaque unless an alpha is given, as for the clouds.
constexpr gfx::Rgba8 H(std::uint32_t rgb, std::uint8_t alpha = 255) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
            alpha};
}
// The cloud colour of themes with a clear sky; its zero alpha is what counts, not its black.
constexpr gfx::Rgba8 NONE{0, 0, 0, 0};

using F = RaceTheme::Far;
using P = RaceTheme::Prop;
using E = RaceTheme::Edge;

// One row per arena, in arena order: the look gets further from home as the player climbs.
constexpr std::array<RaceTheme, 13> THEMES{{
    {"Green Meadow", H(0x4f9fe8), H(0xc6e8ff), H(0xfff2a0), false,       H(0xffffff, 230), F::Hills,
     H(0x9cc3d9),    H(0xb2d3e4), H(0x74b86a), P::Trees,    H(0x3f9a46), H(0x7a5230),      E::Grass,
     H(0x6cc24a),    H(0x4e9a36), H(0x7a5034), H(0x946445), H(0x6a4630), H(0xb0a698)},
    {"Sunny Desert", H(0x4a9ee6), H(0xffe6b0), H(0xfff6c8), false,       H(0xffffff, 150), F::Dunes,
     H(0xe8c48a),    H(0xf6dcaa), H(0xdaa860), P::Cacti,    H(0x5c9e4a), H(0x3f7a34),      E::Sand,
     H(0xf0d28c),    H(0xd6ae66), H(0xd0a060), H(0xc08a4c), H(0x9c6c38), H(0xb89468)},
    {"Autumn Woods", H(0x6aaee0), H(0xffdcae), H(0xffe8a0), false,       H(0xffffff, 220), F::Hills,
     H(0xc0a090),    H(0xd0b4a4), H(0xc48a48), P::Trees,    H(0xe07b2a), H(0x6b4226),      E::Grass,
     H(0xcca23e),    H(0xa67c2a), H(0x74492f), H(0x8a5a3a), H(0x5c3b27), H(0xa09890)},
    {"Snowy Peaks", H(0x5f9fe4), H(0xe6f3ff), H(0xffffff), false,       H(0xffffff, 230), F::Mountains,
     H(0x8aa4c8),   H(0xf8fbff), H(0x86a2b6), P::Pines,    H(0x2f6b55), H(0x5a4030),      E::Snow,
     H(0xf4f8ff),   H(0xc4d6ea), H(0x6a6878), H(0x5c5a68), H(0x444352), H(0x9aa3b0)},
    {"Red Canyon", H(0x4d98dc), H(0xffd2a2), H(0xfff0c0), false,       H(0xffffff, 120), F::Mesas,
     H(0xd08a5c),  H(0xeaaa7a), H(0xb8643c), P::Boulders, H(0xa85a38), H(0x7e3f26),      E::Sand,
     H(0xe2a262),  H(0xc07a42), H(0xb05e3a), H(0x9c4e2e), H(0x783922), H(0xc88c6c)},
    {"Starry Night", H(0x0e1838), H(0x3a4e8a), H(0xf2f0d8), true,        NONE,        F::Mountains,
     H(0x2c3a66),    H(0x56689c), H(0x24305a), P::Pines,    H(0x1b2c40), H(0x141e2c), E::Grass,
     H(0x3f7a5a),    H(0x2c5a42), H(0x3e3044), H(0x332a3c), H(0x241d2c), H(0x5c5872)},
    {"Volcano",   H(0x3a1a2a), H(0xd4643c), H(0xffb060), false,       NONE,        F::Mountains,
     H(0x4a2a32), H(0xff7a3a), H(0x3a2428), P::Boulders, H(0x2c2024), H(0xff6a2a), E::Sand,
     H(0x5c4c4c), H(0x403434), H(0x3a2c2c), H(0x2e2222), H(0x1e1616), H(0x6c5c5c)},
    {"Palm Beach", H(0x34aaf0), H(0xc2f0ff), H(0xfff7c0), false,       H(0xffffff, 230), F::Hills,
     H(0x8cccc4),  H(0xa6dcd4), H(0x62b86c), P::Palms,    H(0x3a9a4a), H(0x9a7040),      E::Sand,
     H(0xf4e0a0),  H(0xdcc07a), H(0xe0c080), H(0xcca666), H(0xa8844a), H(0xd8c8a8)},
    {"Savannah Dusk", H(0xd86c58), H(0xffd49a), H(0xffb070), false,       H(0xffd0b0, 200), F::Hills,
     H(0xc08a7a),     H(0xd0a090), H(0xb09048), P::Trees,    H(0x6a7a2a), H(0x5a3a22),      E::Grass,
     H(0xc8b050),     H(0xa08a3a), H(0xa06a40), H(0x8c5a36), H(0x6a4028), H(0xb0a090)},
    {"Glacier",   H(0x86c4f0), H(0xf0fbff), H(0xffffff), false,       H(0xffffff, 230), F::Mountains,
     H(0xa8c8e0), H(0xffffff), H(0x9cc0d8), P::Boulders, H(0xc8e4f4), H(0x90b8d8),      E::Snow,
     H(0xffffff), H(0xcce0f2), H(0x7090b0), H(0x5a7a9a), H(0x46607c), H(0xb8d0e4)},
    {"Deep Jungle", H(0x58ae9e), H(0xd2f2c2), H(0xf8ffd0), false,       H(0xffffff, 200), F::Hills,
     H(0x5a9a7a),   H(0x6eae8e), H(0x3a8048), P::Palms,    H(0x2a7a3a), H(0x5a4028),      E::Grass,
     H(0x4aa040),   H(0x367a30), H(0x5a4028), H(0x4c3622), H(0x362616), H(0x7a7a6a)},
    {"Moon Base", H(0x05070f), H(0x1c2244), H(0x9ad0ff), true,        NONE,        F::Mesas,
     H(0x3a3e4c), H(0x6a7080), H(0x50545e), P::Boulders, H(0x707480), H(0x4a4e58), E::Sand,
     H(0xb0b4bc), H(0x8a8e98), H(0x6a6e78), H(0x5a5e68), H(0x44474f), H(0x9094a0)},
    {"Golden Cup", H(0x6a4ab0), H(0xffd27a), H(0xfff0a0), false,       H(0xffe0f0, 200), F::Hills,
     H(0xb088c0),  H(0xc49cd0), H(0x9a70a8), P::Trees,    H(0xffb030), H(0x7a4a20),      E::Grass,
     H(0xffd040),  H(0xd8a020), H(0x8a5a3a), H(0x7a4a30), H(0x5a3422), H(0xe8c070)},
}};

}  // namespace

// Follows the table's size, 13. A new row needs the array's declared size raised with it: one row
// too many does not compile, while a size too large leaves zeroed rows at the end, with no name
// and transparent colours, and they would be counted here.
int RaceThemeCount() {
    return static_cast<int>(THEMES.size());
}

const RaceTheme& ThemeForArena(int arena) {
    // Must come before the subtraction: for arena 0 the index would be -1, which turns into a huge
    // unsigned number and picks an unrelated row.
    if (arena < 1) arena = 1;
    // Arena 13 gives index 12, the last row; arena 14 gives 13 % 13 = 0, the first row again.
    return THEMES[static_cast<std::size_t>(arena - 1) % THEMES.size()];
}

}  // namespace zk
