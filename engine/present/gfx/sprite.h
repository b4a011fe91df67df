#pragma once
// What a sprite renderer or a UI image shows: a shape drawn in code (rectangle, rounded rectangle,
// circle, ring, polygon, panel, button face), a code-drawn icon, or a texture. A value type; textures
// are shared.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/present/art/icons.h"
#include "engine/present/gfx/draw_list.h"

namespace zk {

class Sprite {
  public:
    enum class Kind { None, Rect, RoundedRect, Circle, Ring, Polygon, Panel, ButtonFace, Icon, Texture };

    // A plain filled rectangle (the default).
    static Sprite Rect() { return Sprite(Kind::Rect); }
    // `radius` in the local units of whoever draws it (canvas units for UI, world units for sprites).
    static Sprite RoundedRect(float radius);
    static Sprite Circle() { return Sprite(Kind::Circle); }
    // A ring as thick as `thickness` (local units), touching the rect's shorter side.
    static Sprite Ring(float thickness);
    // A filled polygon in local units around the owner's pivot (the size is not applied).
    static Sprite Polygon(std::vector<Vec2> points);
    // A raised panel with a soft shadow, and a button face with a lip (pressed when its button is).
    static Sprite Panel(float radius);
    static Sprite ButtonFace(float radius);
    static Sprite FromIcon(art::Icon icon);
    // The badge of 1-based `arena` (art::DrawArenaBadge).
    static Sprite ArenaBadge(int arena);
    // By name ("coin", "crown", …); an unknown name gives an empty sprite (and logs).
    static Sprite FromIconName(std::string_view name);
    // `uv` picks the part of the texture (0..1, v down).
    static Sprite FromTexture(gfx::TexturePtr texture, gfx::RectF uv = {0, 0, 1, 1});
    Sprite() = default;

    Kind GetKind() const { return _kind; }
    bool IsNone() const { return _kind == Kind::None; }
    float Radius() const { return _radius; }
    const std::vector<Vec2>& Points() const { return _points; }
    art::Icon GetIcon() const { return _icon; }
    int Arena() const { return _arena; }  // an arena badge's arena; 0 for an icon
    const gfx::TexturePtr& Texture() const { return _texture; }
    gfx::RectF Uv() const { return _uv; }
    // Width over height of the picture (1 for shapes and icons).
    float Aspect() const;

  private:
    explicit Sprite(Kind kind) : _kind(kind) {}
    Kind _kind = Kind::Rect;
    float _radius = 0;
    std::vector<Vec2> _points;
    art::Icon _icon = art::Icon::Star;
    int _arena = 0;
    gfx::TexturePtr _texture;
    gfx::RectF _uv{0, 0, 1, 1};
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

// How much of a sprite to show: the Image's filled mode.
struct SpriteFill {
    FillMethod method = FillMethod::Horizontal;
    float amount = 1;  // 0..1
    // Horizontal: from the left (false = from the right); vertical: from the bottom; radial: clockwise.
    bool forward = true;
    gfx::RadialOrigin radialOrigin = gfx::RadialOrigin::Top;
};

// Draws `sprite` over `rect` (local, y up) in `color`. `fill` may be null (whole sprite); `pressed`
// sinks button faces.
void DrawSprite(gfx::DrawList& draw, const Sprite& sprite, gfx::RectF rect, gfx::Rgba8 color,
                const SpriteFill* fill = nullptr, bool pressed = false);

gfx::Rgba8 ToRgba8(const Color& color);
Color FromRgba8(gfx::Rgba8 color);

}  // namespace zk
