/*
 * Builds sprites as small tagged values and draws them into a draw list. The static makers set a
 * kind plus the few fields that kind needs. DrawSprite first crops the rect and texture area for a
 * linear fill, or works out a sweep for a radial one, then switches on the kind. Icons and arena
 * badges hold no texture and are looked up at draw time, at a pixel size taken from the rect and
 * the current transform.
 */
#include "engine/present/gfx/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/present/art/surfaces.h"

namespace zk {

Sprite Sprite::RoundedRect(float radius) {
    Sprite s(Kind::RoundedRect);
    s._radius = radius;
    return s;
}

Sprite Sprite::Ring(float thickness) {
    Sprite s(Kind::Ring);
    // The radius field carries the thickness for this kind; DrawSprite takes the outer radius from
    // the rect.
    s._radius = thickness;
    return s;
}

Sprite Sprite::Polygon(std::vector<Vec2> points) {
    Sprite s(Kind::Polygon);
    s._points = std::move(points);
    return s;
}

Sprite Sprite::Panel(float radius) {
    Sprite s(Kind::Panel);
    s._radius = radius;
    return s;
}

Sprite Sprite::ButtonFace(float radius) {
    Sprite s(Kind::ButtonFace);
    s._radius = radius;
    return s;
}

Sprite Sprite::FromIcon(art::Icon icon) {
    Sprite s(Kind::Icon);
    s._icon = icon;
    return s;
}

Sprite Sprite::ArenaBadge(int arena) {
    Sprite s(Kind::Icon);
    s._icon = art::Icon::Trophy;
    // DrawSprite picks the badge over the plain icon when the arena is above 0, so 0 or less is
    // raised to 1.
    s._arena = std::max(arena, 1);
    return s;
}

Sprite Sprite::FromIconName(std::string_view name) {
    if (auto icon = art::IconFromName(name)) {
        return FromIcon(*icon);
    }
    // An unknown name is logged and becomes an empty sprite, which DrawSprite skips.
    log::Warning("present: no icon named '{}'", name);
    return Sprite(Kind::None);
}

Sprite Sprite::FromTexture(gfx::TexturePtr texture, gfx::RectF uv) {
    // A null texture turns into an empty sprite. The test must come before the move, which leaves
    // `texture` empty.
    Sprite s(texture ? Kind::Texture : Kind::None);
    s._texture = std::move(texture);
    s._uv = uv;
    return s;
}

float Sprite::Aspect() const {
    if (_kind == Kind::Texture && _texture && _texture->Height() > 0 && _uv.h > 0) {
        // Measures the part inside the uv area, not the whole texture: 200 × 100 with uv 0.5 wide
        // and 1 high gives 100 / 100 = 1.
        return (static_cast<float>(_texture->Width()) * _uv.w) / (static_cast<float>(_texture->Height()) * _uv.h);
    }
    return 1.0f;
}

gfx::Rgba8 ToRgba8(const Color& color) {
    return gfx::ToRgba8(color.r, color.g, color.b, color.a);
}

Color FromRgba8(gfx::Rgba8 color) {
    return {static_cast<float>(color.r) / 255.0f, static_cast<float>(color.g) / 255.0f,
            static_cast<float>(color.b) / 255.0f, static_cast<float>(color.a) / 255.0f};
}

namespace {

// The part of `rect` (and of `uv`) a linear fill leaves showing.
void LinearFill(const SpriteFill& fill, gfx::RectF& rect, gfx::RectF& uv) {
    // Rect and uv shrink by the same share, so the picture is cut off rather than squeezed.
    float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (fill.method == FillMethod::Horizontal) {
        float width = rect.w * amount;
        float uvWidth = uv.w * amount;
        if (!fill.forward) {
            // A backward fill keeps the right end: x 10, width 100 at 0.25 becomes x 85, width 25,
            // with uv starting at 0.75 of its width.
            rect.x += rect.w - width;
            uv.x += uv.w - uvWidth;
        }
        rect.w = width;
        uv.w = uvWidth;
    } else {
        float height = rect.h * amount;
        float uvHeight = uv.h * amount;
        if (fill.forward) {
            // The rect's y grows upwards, so keeping the bottom leaves rect.y alone and moves uv.y
            // to the last rows.
            uv.y += uv.h - uvHeight;  // from the bottom: texture rows go down
        } else {
            // The top is kept here: the rect moves up while uv.y already points at the first rows.
            rect.y += rect.h - height;
        }
        rect.h = height;
        uv.h = uvHeight;
    }
}

// The pixel size to draw art at over `rect`: steps of 4 pixels, so animated sizes reuse a few textures.
int ArtPixels(gfx::DrawList& draw, gfx::RectF rect) {
    // The transform's scale is included so the art matches its final size: 50 × 30 at scale 1.5
    // gives 75, rounded up to 76.
    float pixels = std::max(rect.w, rect.h) * draw.Transform().UniformScale();
    return std::clamp(static_cast<int>(std::ceil(pixels / 4.0f)) * 4, 4, 1024);
}

const gfx::Texture* IconFor(gfx::DrawList& draw, art::Icon icon, gfx::RectF rect) {
    return art::IconTexture(draw.Shapes(), icon, ArtPixels(draw, rect));
}

const gfx::Texture* ArenaBadgeFor(gfx::DrawList& draw, int arena, gfx::RectF rect) {
    return art::ArenaBadgeTexture(draw.Shapes(), arena, ArtPixels(draw, rect));
}

}  // namespace

void DrawSprite(gfx::DrawList& draw, const Sprite& sprite, gfx::RectF rect, gfx::Rgba8 color, const SpriteFill* fill,
                bool pressed) {
    if (sprite.IsNone() || color.a == 0) {
        return;
    }
    bool radial = fill != nullptr && fill->method == FillMethod::Radial360;
    if (fill != nullptr && fill->amount <= 0.0f) {
        return;
    }
    gfx::RectF uv = sprite.Uv();
    // Polygon points carry their own coordinates and never use the rect, so cropping is skipped
    // for them.
    if (fill != nullptr && !radial && fill->amount < 1.0f && sprite.GetKind() != Sprite::Kind::Polygon) {
        LinearFill(*fill, rect, uv);
    }
    // Without a radial fill the sweep is full, which lets the Ring case use one call for both.
    float amount = radial ? std::clamp(fill->amount, 0.0f, 1.0f) : 1.0f;
    bool clockwise = fill == nullptr || fill->forward;
    gfx::RadialOrigin origin = fill != nullptr ? fill->radialOrigin : gfx::RadialOrigin::Top;
    switch (sprite.GetKind()) {
        case Sprite::Kind::None:
            break;
        case Sprite::Kind::Rect:
            if (radial) {
                const gfx::Texture* solid = draw.Shapes().Disc(4);
                // A zero-size uv at the middle samples just the disc's solid centre texel, so the
                // whole rect gets plain colour under the sweep.
                draw.DrawTextureRadial(solid, rect, {0.5f, 0.5f, 0, 0}, color, amount, origin, clockwise);
            } else {
                draw.FillRect(rect, color);
            }
            break;
        case Sprite::Kind::RoundedRect:
            draw.FillRoundedRect(rect, sprite.Radius(), color);
            break;
        case Sprite::Kind::Circle: {
            float radius = std::min(rect.w, rect.h) / 2;
            gfx::Point centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
            if (radial) {
                // A thickness equal to the radius leaves no hole, so the ring call draws a full
                // pie slice.
                draw.FillRadialDisc(centre, radius, radius, color, amount, origin, clockwise);
            } else {
                draw.FillCircle(centre, radius, color);
            }
            break;
        }
        case Sprite::Kind::Ring: {
            float radius = std::min(rect.w, rect.h) / 2;
            gfx::Point centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
            draw.FillRadialDisc(centre, radius, sprite.Radius(), color, amount, origin, clockwise);
            break;
        }
        case Sprite::Kind::Polygon: {
            std::vector<gfx::Point> points;
            points.reserve(sprite.Points().size());
            for (const Vec2& p : sprite.Points()) {
                points.push_back({p.x, p.y});
            }
            draw.FillPolygon(points, color);
            break;
        }
        case Sprite::Kind::Panel:
            art::DrawPanel(draw, rect, sprite.Radius(), color);
            break;
        case Sprite::Kind::ButtonFace:
            art::DrawButtonFace(draw, rect, sprite.Radius(), color, pressed);
            break;
        case Sprite::Kind::Icon: {
            // The art size comes from the rect's longer side after cropping. A linear fill
            // shortens one side, so a square icon keeps the same texture as it fills.
            const gfx::Texture* texture =
                sprite.Arena() > 0 ? ArenaBadgeFor(draw, sprite.Arena(), rect) : IconFor(draw, sprite.GetIcon(), rect);
            if (radial) {
                draw.DrawTextureRadial(texture, rect, uv, color, amount, origin, clockwise);
            } else {
                draw.DrawTexture(texture, rect, uv, color);
            }
            break;
        }
        case Sprite::Kind::Texture:
            if (radial) {
                draw.DrawTextureRadial(sprite.Texture().get(), rect, uv, color, amount, origin, clockwise);
            } else {
                draw.DrawTexture(sprite.Texture().get(), rect, uv, color);
            }
            break;
    }
}

}  // namespace zk
