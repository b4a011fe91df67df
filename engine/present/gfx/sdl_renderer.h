#pragma once
// SDL_Renderer backend: either a window (drawn into an offscreen frame of the render-resolution-scaled
// size, then stretched to the window) or a software surface offscreen (screenshots, tests, benchmarks;
// needs no display).

#include <SDL_rect.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/present/gfx/renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace zk::gfx {

class SdlTexture;

class SdlRenderer final : public Renderer {
  public:
    // A renderer for `window` (accelerated when available, else software). Null (and logged) on failure.
    static std::unique_ptr<SdlRenderer> CreateForWindow(SDL_Window* window, bool vsync);
    // A software renderer drawing into a `width` × `height` surface. Null (and logged) on failure.
    static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height);

    ~SdlRenderer() override;

    // Window mode: draws at `scale` × the window's pixel size (0.1..1; 1 = native) and stretches the
    // result, the way a phone's lower render resolution looks. Ignored offscreen.
    void SetResolutionScale(float scale);
    float ResolutionScale() const { return _scale; }
    // Window mode: call after the window changed size so the frame follows it.
    void OnWindowResized();

    int OutputWidth() const override { return _width; }
    int OutputHeight() const override { return _height; }
    void BeginFrame(Rgba8 clear) override;
    void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) override;
    void SetClip(std::optional<RectI> clip) override;
    void EndFrame() override;
    TexturePtr CreateTexture(int width, int height, std::span<const std::uint8_t> rgba) override;
    bool SavePng(const std::filesystem::path& file) override;
    std::vector<std::uint8_t> ReadPixels() override;
    bool DrawsPixels() const override { return true; }

  private:
    void FillRectAligned(const SDL_Rect& rect);
    void DrawTexturedQuads(const SdlTexture& texture, const SDL_Vertex* vertices, int vertexCount,
                           std::span<const int> indices);
    void DrawFlatRuns(const SDL_Vertex* vertices, int vertexCount, std::span<const int> indices);
    SdlRenderer() = default;
    bool ResizeFrame();

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;        // offscreen only
    SDL_Texture* _frame = nullptr;          // window only: the scaled frame drawn into
    bool _software = false;                 // SDL's software renderer (textures keep their texels)
    std::optional<SDL_Rect> _clip;          // the clip set last, for the blits done here
    std::vector<int> _texelColumns;         // per blit, reused
    std::vector<std::uint32_t> _texelInks;  // per blit, reused
    float _scale = 1.0f;
    int _width = 0;
    int _height = 0;
    std::vector<std::weak_ptr<SdlTexture>> _textures;  // released before the SDL renderer goes
};

// Writes RGBA rows as a PNG through SDL_image. False (and logged) on failure.
bool SaveRgbaPng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> rgba);
// Reads a PNG into RGBA rows. False (and logged) on failure.
bool LoadRgbaPng(const std::filesystem::path& file, int& width, int& height, std::vector<std::uint8_t>& rgba);
// Reads PNG bytes (a picture that came over the network) into RGBA rows. False (and logged) on failure.
bool DecodeRgbaPng(std::string_view png, int& width, int& height, std::vector<std::uint8_t>& rgba);

}  // namespace zk::gfx
