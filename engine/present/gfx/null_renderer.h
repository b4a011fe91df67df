/*
 * Stands in for a real renderer by accepting every call and recording only draw statistics and
 * texture sizes. BeginFrame clears the counters and DrawTriangles adds to them, so they can still
 * be read after EndFrame.
 */
#pragma once
// Headless backend: keeps textures (with their sizes) and counts draws, produces no pixels.

#include "engine/present/gfx/renderer.h"

namespace zk::gfx {

class NullRenderer final : public Renderer {
  public:
    NullRenderer(int width = 1280, int height = 720) : _width(width), _height(height) {}

    void SetOutputSize(int width, int height) {
        _width = width;
        _height = height;
    }
    int OutputWidth() const override { return _width; }
    int OutputHeight() const override { return _height; }
    void BeginFrame(Rgba8) override { _stats = {}; }
    void DrawTriangles(const Texture*, std::span<const Vertex> vertices, std::span<const int> indices) override {
        _stats.drawCalls++;
        // Without indices, each three vertices form a triangle: 6 vertices count as 2, as do 4
        // vertices with 6 indices.
        _stats.triangles += static_cast<int>((indices.empty() ? vertices.size() : indices.size()) / 3);
    }
    // Ignored, so triangles outside the clip are counted too.
    void SetClip(std::optional<RectI>) override {}
    void EndFrame() override {}
    TexturePtr CreateTexture(int width, int height, std::span<const std::uint8_t>) override {
        return std::make_shared<Texture>(width, height);
    }
    bool SavePng(const std::filesystem::path& file) override;
    std::vector<std::uint8_t> ReadPixels() override { return {}; }
    bool DrawsPixels() const override { return false; }

  private:
    int _width;
    int _height;
};

}  // namespace zk::gfx
