#include "engine/present/gfx/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstddef>

#include "engine/core/log.h"

namespace zk::gfx {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must be laid out like SDL_Vertex");
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord));

class SdlTexture final : public Texture {
  public:
    SdlTexture(int width, int height, SDL_Texture* handle) : Texture(width, height), _handle(handle) {}
    ~SdlTexture() override { Release(); }
    SDL_Texture* Handle() const { return _handle; }
    void Release() {
        if (_handle != nullptr) {
            SDL_DestroyTexture(_handle);
            _handle = nullptr;
        }
    }

  private:
    SDL_Texture* _handle;
};

std::unique_ptr<SdlRenderer> SdlRenderer::CreateForWindow(SDL_Window* window, bool vsync) {
    std::unique_ptr<SdlRenderer> self(new SdlRenderer());
    self->_window = window;
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    self->_renderer = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_ACCELERATED);
    if (self->_renderer == nullptr) {
        log::Warning("present: no accelerated renderer ({}), using software", SDL_GetError());
        self->_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (self->_renderer == nullptr) {
        log::Error("present: cannot create a renderer: {}", SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(self->_renderer, SDL_BLENDMODE_BLEND);
    if (!self->ResizeFrame()) {
        return nullptr;
    }
    return self;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height) {
    std::unique_ptr<SdlRenderer> self(new SdlRenderer());
    width = std::max(width, 1);
    height = std::max(height, 1);
    self->_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (self->_surface == nullptr) {
        log::Error("present: cannot create an offscreen surface: {}", SDL_GetError());
        return nullptr;
    }
    self->_renderer = SDL_CreateSoftwareRenderer(self->_surface);
    if (self->_renderer == nullptr) {
        log::Error("present: cannot create a software renderer: {}", SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(self->_renderer, SDL_BLENDMODE_BLEND);
    self->_width = width;
    self->_height = height;
    return self;
}

SdlRenderer::~SdlRenderer() {
    for (auto& weak : _textures) {
        if (auto texture = weak.lock()) {
            texture->Release();
        }
    }
    if (_frame != nullptr) {
        SDL_DestroyTexture(_frame);
    }
    if (_renderer != nullptr) {
        SDL_DestroyRenderer(_renderer);
    }
    if (_surface != nullptr) {
        SDL_FreeSurface(_surface);
    }
}

void SdlRenderer::SetResolutionScale(float scale) {
    scale = std::clamp(scale, 0.1f, 1.0f);
    if (scale == _scale) {
        return;
    }
    _scale = scale;
    ResizeFrame();
}

void SdlRenderer::OnWindowResized() {
    ResizeFrame();
}

bool SdlRenderer::ResizeFrame() {
    if (_window == nullptr) {
        return true;
    }
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GetRendererOutputSize(_renderer, &pixelWidth, &pixelHeight);
    int width = std::max(1, static_cast<int>(static_cast<float>(pixelWidth) * _scale + 0.5f));
    int height = std::max(1, static_cast<int>(static_cast<float>(pixelHeight) * _scale + 0.5f));
    if (_frame != nullptr && width == _width && height == _height) {
        return true;
    }
    if (_frame != nullptr) {
        SDL_DestroyTexture(_frame);
    }
    _frame = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (_frame == nullptr) {
        log::Error("present: cannot create the frame texture: {}", SDL_GetError());
        return false;
    }
    SDL_SetTextureScaleMode(_frame, SDL_ScaleModeLinear);
    _width = width;
    _height = height;
    return true;
}

void SdlRenderer::BeginFrame(Rgba8 clear) {
    _stats = {};
    if (_frame != nullptr) {
        SDL_SetRenderTarget(_renderer, _frame);
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(_renderer);
}

void SdlRenderer::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                std::span<const int> indices) {
    if (vertices.empty()) {
        return;
    }
    SDL_Texture* handle = nullptr;
    if (texture != nullptr) {
        handle = static_cast<const SdlTexture*>(texture)->Handle();
        if (handle == nullptr) {
            return;
        }
    }
    SDL_RenderGeometry(_renderer, handle, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                       static_cast<int>(vertices.size()), indices.empty() ? nullptr : indices.data(),
                       static_cast<int>(indices.size()));
    _stats.drawCalls++;
    _stats.triangles += static_cast<int>((indices.empty() ? vertices.size() : indices.size()) / 3);
}

void SdlRenderer::SetClip(std::optional<RectI> clip) {
    if (!clip) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    SDL_Rect rect{clip->x, clip->y, std::max(clip->w, 0), std::max(clip->h, 0)};
    SDL_RenderSetClipRect(_renderer, &rect);
}

void SdlRenderer::EndFrame() {
    if (_frame == nullptr) {
        SDL_RenderFlush(_renderer);
        return;
    }
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_RenderCopy(_renderer, _frame, nullptr, nullptr);
    SDL_RenderPresent(_renderer);
}

TexturePtr SdlRenderer::CreateTexture(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        log::Error("present: bad texture data {}x{} ({} bytes)", width, height, rgba.size());
        return nullptr;
    }
    SDL_Texture* handle = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (handle == nullptr) {
        log::Error("present: cannot create a {}x{} texture: {}", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(handle, nullptr, rgba.data(), width * 4);
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
    auto texture = std::make_shared<SdlTexture>(width, height, handle);
    std::erase_if(_textures, [](const std::weak_ptr<SdlTexture>& weak) { return weak.expired(); });
    _textures.push_back(texture);
    return texture;
}

std::vector<std::uint8_t> SdlRenderer::ReadPixels() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(_width) * _height * 4);
    if (_surface != nullptr) {
        SDL_RenderFlush(_renderer);
        if (SDL_ConvertPixels(_width, _height, _surface->format->format, _surface->pixels, _surface->pitch,
                              SDL_PIXELFORMAT_RGBA32, pixels.data(), _width * 4) != 0) {
            log::Error("present: cannot read the frame: {}", SDL_GetError());
            return {};
        }
        return pixels;
    }
    SDL_SetRenderTarget(_renderer, _frame);
    int result = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), _width * 4);
    SDL_SetRenderTarget(_renderer, nullptr);
    if (result != 0) {
        log::Error("present: cannot read the frame: {}", SDL_GetError());
        return {};
    }
    return pixels;
}

bool SdlRenderer::SavePng(const std::filesystem::path& file) {
    std::vector<std::uint8_t> pixels = ReadPixels();
    if (pixels.empty()) {
        return false;
    }
    return SaveRgbaPng(file, _width, _height, pixels);
}

bool SaveRgbaPng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> rgba) {
    // SDL wants a mutable pointer but only reads the pixels for saving.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        log::Error("present: cannot wrap pixels for {}: {}", file.string(), SDL_GetError());
        return false;
    }
    std::error_code ignored;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    bool saved = IMG_SavePNG(surface, file.string().c_str()) == 0;
    if (!saved) {
        log::Error("present: cannot write {}: {}", file.string(), IMG_GetError());
    }
    SDL_FreeSurface(surface);
    return saved;
}

bool LoadRgbaPng(const std::filesystem::path& file, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded == nullptr) {
        log::Error("present: cannot read {}: {}", file.string(), IMG_GetError());
        return false;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr) {
        log::Error("present: cannot convert {}: {}", file.string(), SDL_GetError());
        return false;
    }
    width = converted->w;
    height = converted->h;
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    SDL_LockSurface(converted);
    for (int row = 0; row < height; ++row) {
        const auto* source = static_cast<const std::uint8_t*>(converted->pixels) + row * converted->pitch;
        std::copy(source, source + width * 4, rgba.begin() + static_cast<std::ptrdiff_t>(row) * width * 4);
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

}  // namespace zk::gfx
