/*
 * Gathers shapes into one pending batch of vertices and indices, which goes to the renderer when
 * the texture or the clip changes or Flush is called. Vertices are transformed as they are added,
 * so the transform may change in the middle of a batch. A shape must call Use before it adds
 * vertices or notes its base index, because Use may flush and empty the batch. Circles, rings and
 * rounded corners are textured quads from the shape cache; other fills are plain triangles without
 * a texture.
 */
#include "engine/present/gfx/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/present/gfx/triangulate.h"

namespace zk::gfx {

namespace {

constexpr float PI = 3.14159265358979f;

// Radians, counter-clockwise from the right in the y-up local frame, which is why Top is a quarter
// turn and Bottom a negative one.
float OriginAngle(RadialOrigin origin) {
    switch (origin) {
        case RadialOrigin::Top:
            return PI / 2;
        case RadialOrigin::Right:
            return 0;
        case RadialOrigin::Bottom:
            return -PI / 2;
        case RadialOrigin::Left:
            return PI;
    }
    return PI / 2;
}

// Point where the ray from the rect's centre at `angle` leaves the rect.
Point RectEdge(RectF rect, float angle) {
    float cx = rect.x + rect.w / 2;
    float cy = rect.y + rect.h / 2;
    float dx = std::cos(angle);
    float dy = std::sin(angle);
    // Distances along the ray to the vertical and the horizontal side; the nearer one is where it
    // leaves. A ray parallel to a side gets a huge distance instead of a division by zero. In a
    // rect of 4 by 2 at 45 degrees, tx is about 2.83 and ty 1.41, so the point lies at the centre
    // plus (1, 1).
    float tx = std::fabs(dx) > 1e-6f ? (rect.w / 2) / std::fabs(dx) : 1e30f;
    float ty = std::fabs(dy) > 1e-6f ? (rect.h / 2) / std::fabs(dy) : 1e30f;
    float t = std::min(tx, ty);
    return {cx + dx * t, cy + dy * t};
}

}  // namespace

Rgba8 ToRgba8(float r, float g, float b, float a) {
    // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128, and 1.0 gives 255.5, cut to
    // 255.
    auto channel = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {channel(r), channel(g), channel(b), channel(a)};
}

// An empty batch needs no flush, so switching textures without drawing costs no draw call.
void DrawList::Use(const Texture* texture) {
    if (texture != _texture && !_vertices.empty()) {
        Flush();
    }
    _texture = texture;
}

// The returned index counts from the start of the pending batch and is void after the next Flush.
int DrawList::AddVertex(Point local, Rgba8 color, Point uv) {
    _vertices.push_back({_transform.Apply(local), color, uv});
    return static_cast<int>(_vertices.size()) - 1;
}

// Takes the corners in order round the quad and splits it along the diagonal from a to c.
void DrawList::AddQuad(int a, int b, int c, int d) {
    _indices.insert(_indices.end(), {a, b, c, a, c, d});
}

void DrawList::Flush() {
    if (_vertices.empty()) {
        return;
    }
    // A clip without area can show nothing, so the batch is dropped without a draw call. It is
    // still cleared below, or its triangles would turn up under the next clip.
    bool clippedAway = !_clips.empty() && (_clips.back().w <= 0 || _clips.back().h <= 0);
    if (!clippedAway) {
        _renderer.DrawTriangles(_texture, _vertices, _indices);
    }
    _vertices.clear();
    _indices.clear();
}

void DrawList::FillRect(RectF rect, Rgba8 color) {
    if (color.a == 0 || rect.w <= 0 || rect.h <= 0) {
        return;
    }
    Use(nullptr);
    int a = AddVertex({rect.x, rect.y}, color, {});
    int b = AddVertex({rect.x + rect.w, rect.y}, color, {});
    int c = AddVertex({rect.x + rect.w, rect.y + rect.h}, color, {});
    int d = AddVertex({rect.x, rect.y + rect.h}, color, {});
    AddQuad(a, b, c, d);
}

const Texture* DrawList::DiscFor(float radius, float& uvInset) {
    // The disc is requested at its size in output pixels, so it is not stretched: radius 10 under
    // a scale of 2 asks for 20. The minimum of 1 covers radii that round to nothing.
    int pixels = std::max(1, static_cast<int>(std::lround(radius * _transform.UniformScale())));
    const Texture* disc = _shapes.Disc(pixels);
    uvInset = disc != nullptr ? 1.0f / static_cast<float>(disc->Width()) : 0.0f;
    return disc;
}

void DrawList::FillRoundedRect(RectF rect, float radius, Rgba8 color) {
    if (color.a == 0 || rect.w <= 0 || rect.h <= 0) {
        return;
    }
    radius = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) / 2);
    // Corners smaller than three quarters of a pixel would not be visible, and a plain rect can
    // share a batch with other untextured shapes.
    if (radius * _transform.UniformScale() < 0.75f) {
        FillRect(rect, color);
        return;
    }
    float inset = 0;
    const Texture* disc = DiscFor(radius, inset);
    Use(disc);
    // A grid of 4 by 4 vertices makes nine cells. The corner cells each show a quarter of the
    // disc; the cells between have both edges at 0.5 and so stretch its solid middle. The same
    // table serves for v, as a disc looks the same upside down.
    const float xs[4] = {rect.x, rect.x + radius, rect.x + rect.w - radius, rect.x + rect.w};
    const float ys[4] = {rect.y, rect.y + radius, rect.y + rect.h - radius, rect.y + rect.h};
    const float us[4] = {inset, 0.5f, 0.5f, 1.0f - inset};
    int base = static_cast<int>(_vertices.size());
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            AddVertex({xs[column], ys[row]}, color, {us[column], us[row]});
        }
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Each row has four vertices, so i + 4 is the one above in local y. Row 1, column 2
            // starts at base + 6 and joins 6, 7, 11 and 10.
            int i = base + row * 4 + column;
            AddQuad(i, i + 1, i + 5, i + 4);
        }
    }
}

void DrawList::FillCircle(Point centre, float radius, Rgba8 color) {
    if (color.a == 0 || radius <= 0) {
        return;
    }
    float inset = 0;
    const Texture* disc = DiscFor(radius, inset);
    // The disc texture has one texel of margin around the circle, so the quad grows by it too.
    float margin = radius * inset * 2 / (1.0f - 2 * inset);
    DrawTexture(disc,
                {centre.x - radius - margin, centre.y - radius - margin, 2 * (radius + margin), 2 * (radius + margin)},
                {0, 0, 1, 1}, color);
}

void DrawList::FillRing(Point centre, float radius, float thickness, Rgba8 color) {
    // With a full turn, the origin and direction have no effect.
    FillRadialDisc(centre, radius, thickness, color, 1.0f, RadialOrigin::Top, true);
}

void DrawList::FillRadialDisc(Point centre, float radius, float thickness, Rgba8 color, float amount,
                              RadialOrigin origin, bool clockwise) {
    if (color.a == 0 || radius <= 0 || amount <= 0) {
        return;
    }
    float scale = _transform.UniformScale();
    int pixels = std::max(1, static_cast<int>(std::lround(radius * scale)));
    int thicknessPixels = std::max(1, static_cast<int>(std::lround(thickness * scale)));
    // A ring at least as thick as its radius has no hole left, so the disc is used instead.
    const Texture* texture = thickness >= radius ? _shapes.Disc(pixels) : _shapes.Ring(pixels, thicknessPixels);
    if (texture == nullptr) {
        return;
    }
    float inset = 1.0f / static_cast<float>(texture->Width());
    // Widens the quad so that the circle itself, without its margin, measures the requested
    // radius. With a texture 22 wide and radius 10, inset is 1/22 and margin comes to 1, so 20 of
    // the 22 texels span the diameter.
    float margin = radius * inset * 2 / (1.0f - 2 * inset);
    RectF rect{centre.x - radius - margin, centre.y - radius - margin, 2 * (radius + margin), 2 * (radius + margin)};
    DrawTextureRadial(texture, rect, {0, 0, 1, 1}, color, amount, origin, clockwise);
}

void DrawList::FillPolygon(std::span<const Point> points, Rgba8 color) {
    if (color.a == 0 || points.size() < 3) {
        return;
    }
    std::vector<int> triangles = Triangulate(points);
    // Checked before Use, so a polygon that yields no triangles does not break up the current
    // batch.
    if (triangles.empty()) {
        return;
    }
    Use(nullptr);
    int base = static_cast<int>(_vertices.size());
    for (const Point& p : points) {
        AddVertex(p, color, {});
    }
    for (int index : triangles) {
        // Triangulate numbers the points from 0, while the batch may already hold other shapes,
        // hence the shift by base.
        _indices.push_back(base + index);
    }
}

void DrawList::FillStrip(std::span<const Point> upper, std::span<const Point> lower, Rgba8 color) {
    // Surplus points of the longer line are ignored.
    std::size_t count = std::min(upper.size(), lower.size());
    if (color.a == 0 || count < 2) {
        return;
    }
    Use(nullptr);
    int base = static_cast<int>(_vertices.size());
    for (std::size_t i = 0; i < count; ++i) {
        AddVertex(upper[i], color, {});
        AddVertex(lower[i], color, {});
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        // Upper points sit at even offsets and lower ones at odd, so the quad runs upper, next
        // upper, next lower, lower. For i = 1 these are offsets 2, 4, 5 and 3.
        int a = base + static_cast<int>(i) * 2;
        AddQuad(a, a + 2, a + 3, a + 1);
    }
}

void DrawList::DrawTexture(const Texture* texture, RectF rect, RectF uv, Rgba8 tint) {
    // Only a size of zero is refused; a negative width or height passes and flips the quad.
    if (texture == nullptr || tint.a == 0 || rect.w == 0 || rect.h == 0) {
        return;
    }
    Use(texture);
    // Local y is up while texture rows go down: the rect's top edge takes the texture's first row.
    int a = AddVertex({rect.x, rect.y}, tint, {uv.x, uv.y + uv.h});
    int b = AddVertex({rect.x + rect.w, rect.y}, tint, {uv.x + uv.w, uv.y + uv.h});
    int c = AddVertex({rect.x + rect.w, rect.y + rect.h}, tint, {uv.x + uv.w, uv.y});
    int d = AddVertex({rect.x, rect.y + rect.h}, tint, {uv.x, uv.y});
    AddQuad(a, b, c, d);
}

void DrawList::DrawTextureRadial(const Texture* texture, RectF rect, RectF uv, Rgba8 tint, float amount,
                                 RadialOrigin origin, bool clockwise) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    // A full turn needs no fan: a single quad covers the rect exactly.
    if (amount >= 1.0f) {
        DrawTexture(texture, rect, uv, tint);
        return;
    }
    if (texture == nullptr || tint.a == 0 || amount <= 0.0f || rect.w == 0 || rect.h == 0) {
        return;
    }
    Use(texture);
    // Maps a local point to its place in the texture, flipping v because local y goes up. Points
    // keep the picture position they have in the full rect, so the sweep uncovers the picture
    // without distorting it.
    auto uvOf = [&](Point p) {
        float fx = (p.x - rect.x) / rect.w;
        float fy = (p.y - rect.y) / rect.h;
        return Point{uv.x + fx * uv.w, uv.y + (1.0f - fy) * uv.h};
    };
    Point centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
    int hub = AddVertex(centre, tint, uvOf(centre));
    float start = OriginAngle(origin);
    // Angles grow counter-clockwise, so a clockwise sweep is negative.
    float sweep = amount * 2 * PI * (clockwise ? -1.0f : 1.0f);
    // Steps follow the size of the sweep, at 64 to a full turn: a quarter gets 16 of 5.625 degrees
    // each.
    int steps = std::max(2, static_cast<int>(std::ceil(amount * 64)));
    int previous = -1;
    for (int i = 0; i <= steps; ++i) {
        float angle = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
        Point edge = RectEdge(rect, angle);
        int current = AddVertex(edge, tint, uvOf(edge));
        // The first edge point only opens the fan; from the second on, each closes a triangle with
        // the hub and the point before.
        if (previous >= 0) {
            _indices.insert(_indices.end(), {hub, previous, current});
        }
        previous = current;
    }
}

void DrawList::PushClip(RectF rect) {
    Point a = _transform.Apply({rect.x, rect.y});
    Point b = _transform.Apply({rect.x + rect.w, rect.y + rect.h});
    // The transform may flip an axis, so the corners are sorted first. Rounding outwards keeps
    // pixels that the rect covers only in part.
    int x0 = static_cast<int>(std::floor(std::min(a.x, b.x)));
    int y0 = static_cast<int>(std::floor(std::min(a.y, b.y)));
    int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x)));
    int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y)));
    if (!_clips.empty()) {
        // The innermost clip is already cut to those around it, so meeting this one is enough.
        const RectI& outer = _clips.back();
        x0 = std::max(x0, outer.x);
        y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.w);
        y1 = std::min(y1, outer.y + outer.h);
    }
    // Pending triangles were drawn under the old clip and must go out before it changes; PopClip
    // flushes first for the same reason.
    Flush();
    // Rects that do not meet give an empty clip, not a negative size: outer 0 to 100 with new 120
    // to 150 leaves x0 = 120, x1 = 100 and width 0. It is pushed all the same, so that pops stay
    // paired.
    _clips.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    ApplyClip();
}

void DrawList::PopClip() {
    // A pop without a matching push is ignored.
    if (_clips.empty()) {
        return;
    }
    Flush();
    _clips.pop_back();
    ApplyClip();
}

void DrawList::ApplyClip() {
    if (_clips.empty()) {
        _renderer.SetClip(std::nullopt);
    } else {
        _renderer.SetClip(_clips.back());
    }
}

}  // namespace zk::gfx
