#pragma once
// The drawing backend the presentation layer talks to: triangle lists (optionally textured), a clip
// rectangle, textures from RGBA pixels, and a frame read-back for screenshots.
//
// Backends: SdlRenderer (a window, or a software surface offscreen) and NullRenderer (headless: draws
// nothing but keeps the same textures and sizes, so layout and text measuring behave the same).
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/present/gfx/texture.h"
#include "engine/present/gfx/vertex.h"

namespace zk::gfx {

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int blitQuads = 0;  // textured quads the software backend drew with its own blits
};

class Renderer {
  public:
    virtual ~Renderer() = default;

    // Size of the drawing area in pixels (the render-resolution-scaled size when a scale is set).
    virtual int OutputWidth() const = 0;
    virtual int OutputHeight() const = 0;

    // Starts a frame cleared to `clear`. Resets the clip and the frame statistics.
    virtual void BeginFrame(Rgba8 clear) = 0;
    // Draws a triangle list; `indices` may be empty (then every three vertices are one triangle).
    // `texture` may be null for flat colour. Colours multiply the texture; blending is straight alpha.
    virtual void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                               std::span<const int> indices) = 0;
    // Limits drawing to `clip` (output pixels) until changed; nullopt draws everywhere.
    virtual void SetClip(std::optional<RectI> clip) = 0;
    // Ends the frame: shows it in a window, or keeps it for SavePng offscreen.
    virtual void EndFrame() = 0;

    // A texture of `width` × `height` from straight-alpha RGBA pixels (4 bytes each, rows top first).
    // Returns null (and logs) on failure.
    virtual TexturePtr CreateTexture(int width, int height, std::span<const std::uint8_t> rgba) = 0;

    // Writes the last finished frame as a PNG. False (and logged) when this backend has no pixels.
    virtual bool SavePng(const std::filesystem::path& file) = 0;
    // Reads the last finished frame as RGBA rows (empty when this backend has no pixels).
    virtual std::vector<std::uint8_t> ReadPixels() = 0;

    // True when drawing produces pixels (false for the null renderer).
    virtual bool DrawsPixels() const = 0;

    const FrameStats& Stats() const { return _stats; }

  protected:
    FrameStats _stats;
};

}  // namespace zk::gfx
