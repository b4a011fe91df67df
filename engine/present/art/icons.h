#pragma once
// Icons and badges drawn in code on the CPU rasteriser, at any pixel size, anti-aliased.
// Glyph icons are white so an image's colour tints them; coloured art (coin, crown, trophy, star,
// gift, gem, car) carries its own colours and is drawn untinted (white tint).

#include <optional>
#include <string_view>

#include "engine/present/gfx/shape_cache.h"
#include "engine/present/gfx/vector_canvas.h"

namespace zk::art {

enum class Icon {
    // coloured art
    Coin,
    Crown,
    Trophy,
    Star,
    Gift,
    Gem,
    Car,
    // white glyphs
    Home,
    Garage,
    Store,
    Settings,
    Close,
    Play,
    Check,
    Lock,
    Leaderboard,
    Friends,
    Video,
    Boost,
    Finger,
    Back,
    Plus,
    Sound,
    Muted,
};
inline constexpr int ICON_COUNT = static_cast<int>(Icon::Muted) + 1;

// Lower-case name ("coin", "crown", …) used by sprites that name an icon.
std::string_view IconName(Icon icon);
std::optional<Icon> IconFromName(std::string_view name);

// Draws `icon` to fill `canvas` (square or not: it is centred in the shorter side).
void DrawIcon(gfx::VectorCanvas& canvas, Icon icon);

// The icon as a texture `pixels` wide and high, drawn once and cached.
const gfx::Texture* IconTexture(gfx::ShapeCache& shapes, Icon icon, int pixels);

// The badge of arena `arena` (1-based): a shield in the arena's own colour, its tier's emblem (a trophy, a
// star, a crown, a gem and a laurel as the arenas climb) and one to three pips, so no two arenas look alike.
void DrawArenaBadge(gfx::VectorCanvas& canvas, int arena);
const gfx::Texture* ArenaBadgeTexture(gfx::ShapeCache& shapes, int arena, int pixels);

}  // namespace zk::art
