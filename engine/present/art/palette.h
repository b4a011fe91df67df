#pragma once
// The flat look's colours, shared by the code-drawn art, the widgets' defaults and the gallery.

#include "engine/present/gfx/vertex.h"

namespace zk::art::palette {

inline constexpr gfx::Rgba8 NIGHT{30, 36, 56, 255};         // backgrounds
inline constexpr gfx::Rgba8 PANEL{44, 54, 84, 255};         // panels on the background
inline constexpr gfx::Rgba8 PANEL_LIGHT{62, 76, 114, 255};  // raised rows
inline constexpr gfx::Rgba8 INK{255, 255, 255, 255};        // text on dark
inline constexpr gfx::Rgba8 INK_DIM{176, 188, 214, 255};    // secondary text
inline constexpr gfx::Rgba8 INK_DARK{34, 40, 58, 255};      // text on light
inline constexpr gfx::Rgba8 BLUE{56, 140, 255, 255};
inline constexpr gfx::Rgba8 GREEN{64, 200, 110, 255};
inline constexpr gfx::Rgba8 RED{240, 78, 78, 255};
inline constexpr gfx::Rgba8 ORANGE{255, 150, 40, 255};
inline constexpr gfx::Rgba8 PURPLE{150, 96, 240, 255};
inline constexpr gfx::Rgba8 GOLD{255, 200, 61, 255};
inline constexpr gfx::Rgba8 GOLD_DARK{214, 146, 20, 255};
inline constexpr gfx::Rgba8 GOLD_LIGHT{255, 232, 140, 255};
inline constexpr gfx::Rgba8 SHADOW{0, 0, 0, 70};
inline constexpr gfx::Rgba8 SKY_TOP{92, 170, 240, 255};
inline constexpr gfx::Rgba8 SKY_BOTTOM{190, 228, 255, 255};
inline constexpr gfx::Rgba8 GRASS{96, 196, 88, 255};
inline constexpr gfx::Rgba8 SOIL{150, 104, 70, 255};

// `c` with its channels multiplied by `factor` (darker below 1), alpha kept.
constexpr gfx::Rgba8 Shade(gfx::Rgba8 c, float factor) {
    auto channel = [factor](std::uint8_t v) {
        float scaled = static_cast<float>(v) * factor;
        return static_cast<std::uint8_t>(scaled > 255.0f ? 255.0f : scaled);
    };
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

}  // namespace zk::art::palette
