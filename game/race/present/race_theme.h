#pragma once
// The look of a race per arena: the sky, the far and near scenery behind the track, the ground's soil
// layers, its grass, sand or snow edge and the stones in it. Pure data; RaceScenery and TrackGround draw
// it. Arena n (1-based, as ranks are) has theme n; arenas past the table reuse it from the start.

#include <string_view>

#include "engine/present/gfx/vertex.h"

namespace zk {

struct RaceTheme {
    enum class Far { Hills, Mountains, Dunes, Mesas };
    enum class Prop { Trees, Pines, Cacti, Boulders, Palms };
    enum class Edge { Grass, Sand, Snow };

    std::string_view name;
    gfx::Rgba8 skyTop, skyHorizon;
    gfx::Rgba8 sun;     // the sun or moon disc
    bool night;         // stars, a moon instead of a sun
    gfx::Rgba8 clouds;  // alpha 0: none
    Far far;
    gfx::Rgba8 farColor, farCap;  // cap: snow on peaks, the lit rim of dunes and mesas
    gfx::Rgba8 nearColor;         // the nearer range the props stand on
    Prop prop;
    gfx::Rgba8 propColor, propAccent;  // leaves or body, trunk or detail
    Edge edge;
    gfx::Rgba8 edgeColor, edgeDark;
    gfx::Rgba8 soilTop, soil, soilDeep;
    gfx::Rgba8 stone;
};

// The number of distinct themes (one per arena of the default table).
int RaceThemeCount();
// The theme of arena `arena` (1-based); out-of-range numbers wrap, 0 and below take the first.
const RaceTheme& ThemeForArena(int arena);

}  // namespace zk
