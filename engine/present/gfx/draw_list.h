#pragma once
// Builds triangle batches from shapes and hands them to the renderer, one draw call per run of the
// same texture and clip. Shapes are given in a local frame that is y-up (like the world and the UI);
// the current transform maps it to output pixels. Call Flush() (or let the destructor do it) before
// the frame ends.

#include <optional>
#include <span>
#include <vector>

#include "engine/present/gfx/affine.h"
#include "engine/present/gfx/renderer.h"
#include "engine/present/gfx/shape_cache.h"

namespace zk::gfx {

// Where a radial fill starts, going round clockwise.
enum class RadialOrigin { Top, Right, Bottom, Left };

class DrawList {
  public:
    DrawList(Renderer& renderer, ShapeCache& shapes) : _renderer(renderer), _shapes(shapes) {}
    ~DrawList() { Flush(); }
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    void SetTransform(const Affine2& transform) { _transform = transform; }
    const Affine2& Transform() const { return _transform; }

    void FillRect(RectF rect, Rgba8 color);
    // Corners rounded with `radius` (local units), clamped to half the shorter side.
    void FillRoundedRect(RectF rect, float radius, Rgba8 color);
    void FillCircle(Point centre, float radius, Rgba8 color);
    void FillRing(Point centre, float radius, float thickness, Rgba8 color);
    // Any simple polygon (convex or not), either winding.
    void FillPolygon(std::span<const Point> points, Rgba8 color);
    // A triangle strip between two polylines of equal length (ground bands, thick lines).
    void FillStrip(std::span<const Point> upper, std::span<const Point> lower, Rgba8 color);
    // `uv` picks the part of the texture (0..1, v down the picture); `tint` multiplies it.
    void DrawTexture(const Texture* texture, RectF rect, RectF uv, Rgba8 tint);
    // The part of a textured rect swept by `amount` (0..1) of a full turn about its centre.
    void DrawTextureRadial(const Texture* texture, RectF rect, RectF uv, Rgba8 tint, float amount, RadialOrigin origin,
                           bool clockwise);
    // A filled circle or ring restricted to `amount` of a turn (a pie or an arc).
    void FillRadialDisc(Point centre, float radius, float thickness, Rgba8 color, float amount, RadialOrigin origin,
                        bool clockwise);

    // Restricts drawing to `rect` (local, mapped through the current transform) within any outer clip.
    void PushClip(RectF rect);
    void PopClip();

    void Flush();

    ShapeCache& Shapes() { return _shapes; }
    Renderer& GetRenderer() { return _renderer; }

  private:
    void Use(const Texture* texture);
    int AddVertex(Point local, Rgba8 color, Point uv);
    void AddQuad(int a, int b, int c, int d);
    void ApplyClip();
    // Disc texture for a local radius under the current transform, and its UV extent.
    const Texture* DiscFor(float radius, float& uvInset);

    Renderer& _renderer;
    ShapeCache& _shapes;
    Affine2 _transform;
    const Texture* _texture = nullptr;
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<RectI> _clips;
};

}  // namespace zk::gfx
