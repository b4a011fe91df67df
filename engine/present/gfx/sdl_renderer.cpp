#include "engine/present/gfx/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <utility>

#include "engine/core/log.h"

namespace zk::gfx {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must be laid out like SDL_Vertex");
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord));

class SdlTexture final : public Texture {
  public:
    SdlTexture(int width, int height, SDL_Texture* handle, std::vector<std::uint8_t> rgba)
        : Texture(width, height), _handle(handle), _rgba(std::move(rgba)) {}
    ~SdlTexture() override { Release(); }
    SDL_Texture* Handle() const { return _handle; }
    // The texels as created (RGBA rows), kept for the software renderer's own blits; empty otherwise.
    const std::vector<std::uint8_t>& Rgba() const { return _rgba; }
    void Release() {
        if (_handle != nullptr) {
            SDL_DestroyTexture(_handle);
            _handle = nullptr;
        }
    }

    // The texels as inks (modulated by `mod`, premultiplied, packed) when this texture was blitted with
    // the same colour before too, else null: a picture stamped again and again in one colour (cars,
    // props) is modulated once, while a shape tinted a new colour each time builds nothing. Two colours
    // are kept, so a picture drawn both solid and translucent (a car and its ghost) keeps both.
    const std::uint32_t* InksFor(SDL_Color mod) const;

  private:
    struct InkTable {
        SDL_Color mod{0, 0, 0, 0};
        bool seen = false;
        std::vector<std::uint32_t> inks;
    };
    SDL_Texture* _handle;
    std::vector<std::uint8_t> _rgba;
    mutable std::array<InkTable, 2> _inkTables;
    mutable std::size_t _inkNewest = 0;  // the table used last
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
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(self->_renderer, &info) == 0) {
        self->_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        log::Info("present: renderer {}", info.name != nullptr ? info.name : "?");
    }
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
    self->_software = true;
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
    int width = std::max(1, static_cast<int>(std::lround(static_cast<float>(pixelWidth) * _scale)));
    int height = std::max(1, static_cast<int>(std::lround(static_cast<float>(pixelHeight) * _scale)));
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
    _clip.reset();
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
    const auto* sdlVertices = reinterpret_cast<const SDL_Vertex*>(vertices.data());
    if (indices.empty()) {
        SDL_RenderGeometry(_renderer, handle, sdlVertices, static_cast<int>(vertices.size()), nullptr, 0);
    } else if (handle != nullptr && (_surface == nullptr || static_cast<const SdlTexture*>(texture)->Rgba().empty())) {
        SDL_RenderGeometry(_renderer, handle, sdlVertices, static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
    } else if (handle != nullptr) {
        DrawTexturedQuads(*static_cast<const SdlTexture*>(texture), sdlVertices, static_cast<int>(vertices.size()),
                          indices);
    } else {
        DrawFlatRuns(sdlVertices, static_cast<int>(vertices.size()), indices);
    }
    _stats.drawCalls++;
    _stats.triangles += static_cast<int>((indices.empty() ? vertices.size() : indices.size()) / 3);
}

namespace {

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The corners of the upright rectangle the two triangles at `indices` cover together, if they are one
// (four corners of one colour, each once, split along a diagonal): top left, top right, bottom left,
// bottom right, in output pixels (y down).
struct Corners {
    std::array<int, 4> index;  // TL, TR, BL, BR
    float minX, maxX, minY, maxY;
};

std::optional<Corners> CornersOf(const SDL_Vertex* vertices, const int* indices) {
    std::array<int, 4> corners{};
    int count = 0;
    for (int k = 0; k < 6; ++k) {
        if (std::find(corners.begin(), corners.begin() + count, indices[k]) != corners.begin() + count) continue;
        if (count == 4) return std::nullopt;
        corners[count++] = indices[k];
    }
    if (count != 4) return std::nullopt;
    const SDL_Vertex& first = vertices[corners[0]];
    float minX = first.position.x, maxX = minX, minY = first.position.y, maxY = minY;
    for (int corner : corners) {
        const SDL_Vertex& v = vertices[corner];
        if (!SameColor(v.color, first.color)) return std::nullopt;
        minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
    }
    if (!(minX < maxX && minY < maxY)) return std::nullopt;
    // Each corner of the rectangle exactly once.
    Corners out{{}, minX, maxX, minY, maxY};
    int seen = 0;
    for (int corner : corners) {
        const SDL_FPoint& p = vertices[corner].position;
        if ((p.x != minX && p.x != maxX) || (p.y != minY && p.y != maxY)) return std::nullopt;
        const int slot = (p.x == maxX ? 1 : 0) + (p.y == maxY ? 2 : 0);
        seen |= 1 << slot;
        out.index[slot] = corner;
    }
    if (seen != 0xF) return std::nullopt;
    // The corner both triangles share must be a diagonal, or they overlap instead of covering.
    std::array<int, 2> shared{};
    int sharedCount = 0;
    for (int a = 0; a < 3; ++a) {
        for (int b = 3; b < 6; ++b) {
            if (indices[a] == indices[b] && sharedCount < 2) shared[sharedCount++] = indices[a];
        }
    }
    if (sharedCount != 2) return std::nullopt;
    const SDL_FPoint& p = vertices[shared[0]].position;
    const SDL_FPoint& q = vertices[shared[1]].position;
    if (p.x == q.x || p.y == q.y) return std::nullopt;
    return out;
}

// The two triangles at `indices` as the axis-aligned rectangle of one colour they cover together, if
// they are one, in whole pixels.
std::optional<SDL_Rect> RectangleOf(const SDL_Vertex* vertices, const int* indices) {
    std::optional<Corners> corners = CornersOf(vertices, indices);
    if (!corners) return std::nullopt;
    // The pixels SDL's triangles cover: from the corner's pixel up to, not including, the far corner's.
    const int x0 = static_cast<int>(std::floor(corners->minX)), x1 = static_cast<int>(std::floor(corners->maxX));
    const int y0 = static_cast<int>(std::floor(corners->minY)), y1 = static_cast<int>(std::floor(corners->maxY));
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// An upright textured quad as SDL's software triangle path draws it: its corners and texture
// coordinates cut to whole pixels and texels the way that path does (truncating), and along each axis
// the texel at a pixel's centre, interpolated between the first texel and the last one included.
struct TexelQuad {
    int x0, y0, x1, y1;  // output pixels covered: [x0, x1) × [y0, y1)
    int u0, u1, v0, v1;  // texels at the left/right and top/bottom corners, the far ones included
    SDL_Color color;
};

// The far texel of an axis is one before the far corner's, unless the axis takes a single texel.
void IncludeFarTexel(int& near, int& far) {
    if (far > near) {
        --far;
    } else if (far < near) {
        --near;
    }
}

std::optional<TexelQuad> TexelQuadOf(const SDL_Vertex* vertices, const int* indices, int texWidth, int texHeight) {
    std::optional<Corners> corners = CornersOf(vertices, indices);
    if (!corners) return std::nullopt;
    const SDL_Vertex& tl = vertices[corners->index[0]];
    const SDL_Vertex& tr = vertices[corners->index[1]];
    const SDL_Vertex& bl = vertices[corners->index[2]];
    const SDL_Vertex& br = vertices[corners->index[3]];
    auto texelX = [&](const SDL_Vertex& v) { return static_cast<int>(v.tex_coord.x * static_cast<float>(texWidth)); };
    auto texelY = [&](const SDL_Vertex& v) { return static_cast<int>(v.tex_coord.y * static_cast<float>(texHeight)); };
    TexelQuad quad{static_cast<int>(tl.position.x),
                   static_cast<int>(tl.position.y),
                   static_cast<int>(br.position.x),
                   static_cast<int>(br.position.y),
                   texelX(tl),
                   texelX(tr),
                   texelY(tl),
                   texelY(bl),
                   tl.color};
    // Texture coordinates upright too (the same along each edge), so both triangles map alike.
    if (texelX(bl) != quad.u0 || texelX(br) != quad.u1 || texelY(tr) != quad.v0 || texelY(br) != quad.v1) {
        return std::nullopt;
    }
    if (quad.x1 <= quad.x0 || quad.y1 <= quad.y0) return std::nullopt;
    IncludeFarTexel(quad.u0, quad.u1);
    IncludeFarTexel(quad.v0, quad.v1);
    auto inside = [](int texel, int size) { return texel >= 0 && texel < size; };
    if (!inside(quad.u0, texWidth) || !inside(quad.u1, texWidth) || !inside(quad.v0, texHeight) ||
        !inside(quad.v1, texHeight)) {
        return std::nullopt;
    }
    return quad;
}

// The texel at pixel `i` of `pixels` going from texel `near` to `far` (both included), sampled at
// the pixel's centre and rounded down.
int TexelAt(int i, int pixels, int near, int far) {
    const long long step = static_cast<long long>(2 * i + 1) * (far - near);
    const long long whole = 2LL * pixels;
    // Floor division (the interpolated coordinate is never negative, but the step may be).
    long long offset = step / whole;
    if (step % whole != 0 && step < 0) --offset;
    return near + static_cast<int>(offset);
}

// A texel modulated by the quad's colour and premultiplied, in the integer steps of SDL's blend.
struct Ink {
    std::uint32_t r, g, b, a;
};

inline Ink InkOf(const std::uint8_t* texel, SDL_Color mod) {
    Ink ink{texel[0], texel[1], texel[2], texel[3]};
    if (mod.r != 255 || mod.g != 255 || mod.b != 255) {
        ink.r = ink.r * mod.r / 255;
        ink.g = ink.g * mod.g / 255;
        ink.b = ink.b * mod.b / 255;
    }
    if (mod.a != 255) ink.a = ink.a * mod.a / 255;
    if (ink.a < 255) {
        ink.r = ink.r * ink.a / 255;
        ink.g = ink.g * ink.a / 255;
        ink.b = ink.b * ink.a / 255;
    }
    return ink;
}

// Straight-alpha "over" of `ink` onto an ARGB8888 pixel: each channel ink + d × (255 − ink.a) / 255,
// rounded down like SDL's blend. Two channels at a time in 16-bit lanes; floor(x / 255) is
// (x + 1 + (x >> 8)) >> 8 for every x up to 255², and no lane carries into the next.
std::uint32_t Over(std::uint32_t packedInk, std::uint32_t keep, std::uint32_t pixel) {
    auto divide255 = [](std::uint32_t lanes) {
        return ((lanes + 0x00010001u + ((lanes >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    };
    const std::uint32_t rb = divide255((pixel & 0x00FF00FFu) * keep);
    const std::uint32_t ag = divide255(((pixel >> 8) & 0x00FF00FFu) * keep);
    return packedInk + rb + (ag << 8);
}

std::uint32_t Packed(const Ink& ink) {
    return ink.a << 24 | ink.r << 16 | ink.g << 8 | ink.b;
}

// One row of pixels all taking the same texel (the straight parts of rounded rectangles): a fill
// when it is opaque, else one blend worked out once.
void InkRow(std::uint32_t* target, int width, const Ink& ink) {
    if (ink.a == 0) return;
    if (ink.a == 255) {
        std::fill_n(target, width, Packed(ink));
        return;
    }
    const std::uint32_t packed = Packed(ink), keep = 255 - ink.a;
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time, the same arithmetic in eight 16-bit lanes.
    const __m128i zero = _mm_setzero_si128();
    const __m128i keeps = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i inks = _mm_set1_epi32(static_cast<int>(packed));
    auto divide255 = [&](__m128i lanes) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lanes, one), _mm_srli_epi16(lanes, 8)), 8);
    };
    for (; x + 4 <= width; x += 4) {
        __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + x));
        __m128i low = divide255(_mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), keeps));
        __m128i high = divide255(_mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), keeps));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x), _mm_add_epi8(_mm_packus_epi16(low, high), inks));
    }
#endif
    for (; x < width; ++x) target[x] = Over(packed, keep, target[x]);
}

#if defined(__SSE2__)
// Four pixels at a time of Over() with each its own ink, in eight 16-bit lanes; a clear ink (all zero,
// being premultiplied) keeps the pixel and a solid one replaces it, the same as the scalar steps.
// Returns how many pixels it did (a multiple of four).
int OverRow(std::uint32_t* target, const std::uint32_t* inks, int width) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i full = _mm_set1_epi32(255);
    auto divide255 = [&](__m128i lanes) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lanes, one), _mm_srli_epi16(lanes, 8)), 8);
    };
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i ink = _mm_loadu_si128(reinterpret_cast<const __m128i*>(inks + x));
        const __m128i keep = _mm_sub_epi32(full, _mm_srli_epi32(ink, 24));
        const __m128i keepPairs = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
        const __m128i keepLow = _mm_unpacklo_epi32(keepPairs, keepPairs);
        const __m128i keepHigh = _mm_unpackhi_epi32(keepPairs, keepPairs);
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + x));
        const __m128i low = divide255(_mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), keepLow));
        const __m128i high = divide255(_mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), keepHigh));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x), _mm_add_epi8(_mm_packus_epi16(low, high), ink));
    }
    return x;
}
#endif

}  // namespace

const std::uint32_t* SdlTexture::InksFor(SDL_Color mod) const {
    for (std::size_t i = 0; i < _inkTables.size(); ++i) {
        InkTable& table = _inkTables[i];
        if (!table.seen || !SameColor(table.mod, mod)) continue;
        _inkNewest = i;
        if (table.inks.empty() && !_rgba.empty()) {
            table.inks.resize(_rgba.size() / 4);
            for (std::size_t k = 0; k < table.inks.size(); ++k) table.inks[k] = Packed(InkOf(&_rgba[k * 4], mod));
        }
        return table.inks.empty() ? nullptr : table.inks.data();
    }
    // A colour not seen lately takes the place of the one used less recently.
    _inkNewest = (_inkNewest + 1) % _inkTables.size();
    InkTable& table = _inkTables[_inkNewest];
    table.mod = mod;
    table.seen = true;
    table.inks.clear();
    return nullptr;
}

namespace {

// Draws `quad` of `texture` into `surface` within `clip`, as described at DrawTexturedQuads.
void BlitQuad(SDL_Surface* surface, const std::optional<SDL_Rect>& clip, std::vector<int>& columns,
              std::vector<std::uint32_t>& inks, const SdlTexture& texture, const TexelQuad& quad) {
    SDL_Rect area{quad.x0, quad.y0, quad.x1 - quad.x0, quad.y1 - quad.y0};
    SDL_Rect bounds{0, 0, surface->w, surface->h};
    if (clip) SDL_IntersectRect(&bounds, &*clip, &bounds);
    SDL_Rect visible{};
    if (!SDL_IntersectRect(&area, &bounds, &visible)) return;

    const bool oneColumn = quad.u0 == quad.u1;
    // A row that takes one texel needs only the first column's.
    columns.resize(static_cast<std::size_t>(oneColumn ? 1 : visible.w));
    for (int x = 0; x < static_cast<int>(columns.size()); ++x) {
        columns[static_cast<std::size_t>(x)] = TexelAt(visible.x + x - quad.x0, area.w, quad.u0, quad.u1) * 4;
    }
    const std::uint8_t* texels = texture.Rgba().data();
    const std::size_t texelPitch = static_cast<std::size_t>(texture.Width()) * 4;
    if (!oneColumn) inks.resize(static_cast<std::size_t>(visible.w));
    int inkRow = -1;
    const std::uint32_t* table = oneColumn ? nullptr : texture.InksFor(quad.color);
    SDL_LockSurface(surface);
    for (int y = 0; y < visible.h; ++y) {
        const int row = TexelAt(visible.y + y - quad.y0, area.h, quad.v0, quad.v1);
        const std::uint8_t* source = texels + static_cast<std::size_t>(row) * texelPitch;
        auto* target = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                        static_cast<std::ptrdiff_t>(visible.y + y) * surface->pitch) +
                       visible.x;
        if (oneColumn) {
            InkRow(target, visible.w, InkOf(source + columns[0], quad.color));
            continue;
        }
        // Rows that take the same texel row (stretched pictures, the sides of rounded rectangles)
        // reuse its inks.
        if (row != inkRow) {
            if (table != nullptr) {
                const std::uint32_t* rowInks = table + static_cast<std::size_t>(row) * texture.Width();
                for (int x = 0; x < visible.w; ++x) {
                    inks[static_cast<std::size_t>(x)] = rowInks[columns[static_cast<std::size_t>(x)] / 4];
                }
            } else {
                for (int x = 0; x < visible.w; ++x) {
                    inks[static_cast<std::size_t>(x)] =
                        Packed(InkOf(source + columns[static_cast<std::size_t>(x)], quad.color));
                }
            }
            inkRow = row;
        }
        int x = 0;
#if defined(__SSE2__)
        x = OverRow(target, inks.data(), visible.w);
#endif
        for (; x < visible.w; ++x) {
            const std::uint32_t ink = inks[static_cast<std::size_t>(x)];
            const std::uint32_t alpha = ink >> 24;
            if (alpha == 0) continue;  // blends to what is there
            target[x] = alpha == 255 ? ink : Over(ink, 255 - alpha, target[x]);
        }
    }
    SDL_UnlockSurface(surface);
}

// A textured quad that is a parallelogram but not upright (a rotated picture: the cars, their wheels),
// as maps from output pixels to the quad's own axes (s, t: 0..1 across it) and to texels (u, v).
struct SlantedQuad {
    float s0, sx, sy, t0, tx, ty;  // s = s0 + sx × px + sy × py at the output point (px, py)
    float u0, ux, uy, v0, vx, vy;  // texels, likewise
    SDL_Rect bounds;               // output pixels the quad's corners span
    SDL_Color color;
};

std::optional<SlantedQuad> SlantedQuadOf(const SDL_Vertex* vertices, const int* indices, int texWidth, int texHeight) {
    // The two corners both triangles share are one diagonal, the other two the other one.
    std::array<int, 2> shared{}, own{};
    int sharedCount = 0, ownCount = 0;
    for (int a = 0; a < 3; ++a) {
        bool found = false;
        for (int b = 3; b < 6; ++b) found = found || indices[a] == indices[b];
        if (found && sharedCount < 2) shared[sharedCount++] = indices[a];
        if (!found && ownCount < 2) own[ownCount++] = indices[a];
    }
    for (int b = 3; b < 6 && ownCount < 2; ++b) {
        if (indices[b] != shared[0] && indices[b] != shared[1]) own[ownCount++] = indices[b];
    }
    if (sharedCount != 2 || ownCount != 2) return std::nullopt;
    const SDL_Vertex& r = vertices[shared[0]];
    const SDL_Vertex& q = vertices[shared[1]];
    const SDL_Vertex& p1 = vertices[own[0]];
    const SDL_Vertex& p2 = vertices[own[1]];
    if (!SameColor(r.color, q.color) || !SameColor(r.color, p1.color) || !SameColor(r.color, p2.color)) {
        return std::nullopt;
    }
    // A parallelogram in place and in the texture: the diagonals share their midpoint.
    auto near = [](float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; };
    if (!near(r.position.x + q.position.x, p1.position.x + p2.position.x, 0.01f) ||
        !near(r.position.y + q.position.y, p1.position.y + p2.position.y, 0.01f) ||
        !near(r.tex_coord.x + q.tex_coord.x, p1.tex_coord.x + p2.tex_coord.x, 1e-4f) ||
        !near(r.tex_coord.y + q.tex_coord.y, p1.tex_coord.y + p2.tex_coord.y, 1e-4f)) {
        return std::nullopt;
    }
    // r + s × (p1 − r) + t × (p2 − r), inverted.
    const float ax = p1.position.x - r.position.x, ay = p1.position.y - r.position.y;
    const float bx = p2.position.x - r.position.x, by = p2.position.y - r.position.y;
    const float det = ax * by - bx * ay;
    if (std::fabs(det) < 1.0f) return std::nullopt;  // thinner than a pixel: left to the triangles
    SlantedQuad quad{};
    quad.sx = by / det, quad.sy = -bx / det;
    quad.tx = -ay / det, quad.ty = ax / det;
    quad.s0 = -(quad.sx * r.position.x + quad.sy * r.position.y);
    quad.t0 = -(quad.tx * r.position.x + quad.ty * r.position.y);
    const auto w = static_cast<float>(texWidth), h = static_cast<float>(texHeight);
    const float du1 = (p1.tex_coord.x - r.tex_coord.x) * w, du2 = (p2.tex_coord.x - r.tex_coord.x) * w;
    const float dv1 = (p1.tex_coord.y - r.tex_coord.y) * h, dv2 = (p2.tex_coord.y - r.tex_coord.y) * h;
    quad.u0 = r.tex_coord.x * w + du1 * quad.s0 + du2 * quad.t0;
    quad.ux = du1 * quad.sx + du2 * quad.tx, quad.uy = du1 * quad.sy + du2 * quad.ty;
    quad.v0 = r.tex_coord.y * h + dv1 * quad.s0 + dv2 * quad.t0;
    quad.vx = dv1 * quad.sx + dv2 * quad.tx, quad.vy = dv1 * quad.sy + dv2 * quad.ty;
    const float xs[] = {r.position.x, q.position.x, p1.position.x, p2.position.x};
    const float ys[] = {r.position.y, q.position.y, p1.position.y, p2.position.y};
    constexpr float FAR = 1e6f;  // pixels: corners beyond it are left to the triangles (no int overflow)
    for (int i = 0; i < 4; ++i) {
        if (!(std::fabs(xs[i]) < FAR && std::fabs(ys[i]) < FAR)) return std::nullopt;
    }
    const int x0 = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
    const int y0 = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
    const int x1 = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
    const int y1 = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
    quad.bounds = {x0, y0, x1 - x0, y1 - y0};
    quad.color = r.color;
    return quad;
}

// The pixels of row `py` whose centres lie where `value` (at + slope × px) is in [0, 1): [first, end).
void SpanWithin(float at, float slope, int& first, int& end) {
    if (slope == 0) {
        if (at < 0 || at >= 1) end = first;
        return;
    }
    // value(px + 0.5) in [0, 1); a pixel of margin either way, settled per pixel by the caller.
    float lo = (0 - at) / slope - 0.5f, hi = (1 - at) / slope - 0.5f;
    if (lo > hi) std::swap(lo, hi);
    // Within the row before turning to whole pixels: a nearly flat slope puts the ends far off.
    const auto rowFirst = static_cast<float>(first), rowEnd = static_cast<float>(end);
    first = std::max(first, static_cast<int>(std::floor(std::clamp(lo, rowFirst, rowEnd))) - 1);
    end = std::min(end, static_cast<int>(std::ceil(std::clamp(hi, rowFirst, rowEnd))) + 2);
}

// Draws `quad` of `texture` into `surface` within `clip`: each pixel whose centre lies in the quad takes
// the texel under that centre (rounded down), modulated and blended like the upright blits.
void BlitSlanted(SDL_Surface* surface, const std::optional<SDL_Rect>& clip, std::vector<std::uint32_t>& inks,
                 const SdlTexture& texture, const SlantedQuad& quad) {
    SDL_Rect bounds{0, 0, surface->w, surface->h};
    if (clip) SDL_IntersectRect(&bounds, &*clip, &bounds);
    SDL_Rect visible{};
    if (!SDL_IntersectRect(&quad.bounds, &bounds, &visible)) return;
    const std::uint8_t* texels = texture.Rgba().data();
    const int width = texture.Width(), height = texture.Height();
    const std::uint32_t* table = texture.InksFor(quad.color);
    inks.resize(static_cast<std::size_t>(visible.w));
    SDL_LockSurface(surface);
    for (int y = visible.y; y < visible.y + visible.h; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        const float sRow = quad.s0 + quad.sy * cy, tRow = quad.t0 + quad.ty * cy;
        int first = visible.x, end = visible.x + visible.w;
        SpanWithin(sRow, quad.sx, first, end);
        SpanWithin(tRow, quad.tx, first, end);
        first = std::max(first, visible.x);
        end = std::min(end, visible.x + visible.w);
        if (end <= first) continue;
        // The span's ends to the pixels whose centres are inside (s and t are linear along the row, so
        // all between are too).
        auto inside = [&](int x) {
            const float cx = static_cast<float>(x) + 0.5f;
            const float s = sRow + quad.sx * cx, t = tRow + quad.tx * cx;
            return s >= 0 && s < 1 && t >= 0 && t < 1;
        };
        while (first < end && !inside(first)) ++first;
        while (end > first && !inside(end - 1)) --end;
        if (end <= first) continue;
        // Texels stepped along the row in 16.16 fixed point, held inside the texture at its edges.
        const float cx = static_cast<float>(first) + 0.5f;
        auto fixed = [](float value) { return static_cast<std::int32_t>(std::lround(value * 65536.0f)); };
        std::int32_t u = fixed(quad.u0 + quad.uy * cy + quad.ux * cx);
        std::int32_t v = fixed(quad.v0 + quad.vy * cy + quad.vx * cx);
        const std::int32_t du = fixed(quad.ux), dv = fixed(quad.vx);
        const int lastU = width - 1, lastV = height - 1;
        for (int i = 0; i < end - first; ++i, u += du, v += dv) {
            const int tu = std::clamp(u >> 16, 0, lastU), tv = std::clamp(v >> 16, 0, lastV);
            const std::size_t texel =
                static_cast<std::size_t>(tv) * static_cast<std::size_t>(width) + static_cast<std::size_t>(tu);
            inks[static_cast<std::size_t>(i)] =
                table != nullptr ? table[texel] : Packed(InkOf(texels + texel * 4, quad.color));
        }
        auto* target = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                        static_cast<std::ptrdiff_t>(y) * surface->pitch) +
                       first;
        const int count = end - first;
        int x = 0;
#if defined(__SSE2__)
        x = OverRow(target, inks.data(), count);
#endif
        for (; x < count; ++x) {
            const std::uint32_t ink = inks[static_cast<std::size_t>(x)];
            const std::uint32_t alpha = ink >> 24;
            if (alpha == 0) continue;
            target[x] = alpha == 255 ? ink : Over(ink, 255 - alpha, target[x]);
        }
    }
    SDL_UnlockSurface(surface);
}

// Floor and ceiling of n / d for d > 0.
long long FloorDiv(long long n, long long d) {
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}
long long CeilDiv(long long n, long long d) {
    return -FloorDiv(-n, d);
}

// SDL's top-left rule: whether the edge a-b of a triangle wound `clockwise` keeps the pixel centres on it.
bool IsTopLeft(const SDL_Point& a, const SDL_Point& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// An opaque triangle of one colour written straight into `surface` within `clip`: the very pixels SDL's
// software fill covers (corners cut to whole pixels, each pixel's centre tested against the three edges
// with the top-left rule), found as one span per row instead of pixel by pixel. False (nothing drawn)
// where a corner lies too far off for that arithmetic.
bool FillTriangleSpans(SDL_Surface* surface, const std::optional<SDL_Rect>& clip, const SDL_Vertex& v0,
                       const SDL_Vertex& v1, const SDL_Vertex& v2) {
    constexpr float FAR = 1e6f;  // pixels
    std::array<SDL_Point, 3> d{};
    const SDL_Vertex* corners[] = {&v0, &v1, &v2};
    for (std::size_t i = 0; i < 3; ++i) {
        const SDL_FPoint& p = corners[i]->position;
        if (!(std::fabs(p.x) < FAR && std::fabs(p.y) < FAR)) return false;
        // Half pixels, as SDL keeps them.
        d[i] = {static_cast<int>(p.x) * 2, static_cast<int>(p.y) * 2};
    }
    auto cross = [](const SDL_Point& a, const SDL_Point& b, long long x, long long y) {
        return static_cast<long long>(b.x - a.x) * (y - a.y) - static_cast<long long>(b.y - a.y) * (x - a.x);
    };
    const long long area = cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) return true;
    const int minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
    const int minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
    SDL_Rect box{minX / 2, minY / 2, (maxX - minX) / 2, (maxY - minY) / 2};
    SDL_Rect bounds{0, 0, surface->w, surface->h};
    if (clip) SDL_IntersectRect(&bounds, &*clip, &bounds);
    SDL_Rect area2{};
    if (!SDL_IntersectRect(&box, &bounds, &area2)) return true;
    const bool clockwise = area > 0;
    const long long sign = clockwise ? 1 : -1;
    // Edge k runs from corner k + 1 to corner k + 2; its value at the first pixel's centre and its steps
    // per pixel along x and y, all facing inwards.
    struct Edge {
        long long row, stepX, stepY;
    };
    std::array<Edge, 3> edges{};
    const long long cx = static_cast<long long>(area2.x) * 2 + 1, cy = static_cast<long long>(area2.y) * 2 + 1;
    for (std::size_t k = 0; k < 3; ++k) {
        const SDL_Point& a = d[(k + 1) % 3];
        const SDL_Point& b = d[(k + 2) % 3];
        const long long bias = IsTopLeft(a, b, clockwise) ? 0 : -1;
        edges[k] = {sign * cross(a, b, cx, cy) + bias, sign * 2LL * (a.y - b.y), sign * 2LL * (b.x - a.x)};
    }
    const std::uint32_t color = SDL_MapRGBA(surface->format, v0.color.r, v0.color.g, v0.color.b, v0.color.a);
    SDL_LockSurface(surface);
    for (int y = 0; y < area2.h; ++y) {
        long long first = 0, last = area2.w - 1;
        for (Edge& e : edges) {
            if (e.stepX > 0) {
                first = std::max(first, CeilDiv(-e.row, e.stepX));
            } else if (e.stepX < 0) {
                last = std::min(last, FloorDiv(e.row, -e.stepX));
            } else if (e.row < 0) {
                last = -1;
            }
            e.row += e.stepY;
        }
        if (first > last) continue;
        auto* target = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                        static_cast<std::ptrdiff_t>(area2.y + y) * surface->pitch) +
                       area2.x + first;
        std::fill_n(target, last - first + 1, color);
    }
    SDL_UnlockSurface(surface);
    return true;
}

}  // namespace

// SDL's fill streams whole 16-byte blocks and writes the unaligned rest of each row pixel by pixel; a
// row that mixes both is several times slower than either, so the unaligned edges go separately.
void SdlRenderer::FillRectAligned(const SDL_Rect& rect) {
    if (rect.w <= 0 || rect.h <= 0) return;
    constexpr int BLOCK = 16;  // pixels
    const int x1 = rect.x + rect.w;
    const int alignedBegin = (rect.x + BLOCK - 1) / BLOCK * BLOCK;
    const int alignedEnd = x1 / BLOCK * BLOCK;
    if (rect.x < 0 || alignedEnd <= alignedBegin) {
        SDL_RenderFillRect(_renderer, &rect);
        return;
    }
    const SDL_Rect parts[] = {{rect.x, rect.y, alignedBegin - rect.x, rect.h},
                              {alignedBegin, rect.y, alignedEnd - alignedBegin, rect.h},
                              {alignedEnd, rect.y, x1 - alignedEnd, rect.h}};
    for (const SDL_Rect& part : parts) {
        if (part.w > 0) SDL_RenderFillRect(_renderer, &part);
    }
}

// Flat colour in runs of opaque and of translucent triangles, kept in order. The software renderer
// blends every triangle through a temporary surface the size of its bounds, and rasterises a triangle
// over its whole bounding box; an opaque triangle gives the same pixels written directly (offscreen, in
// spans here), and an opaque axis-aligned rectangle (ground columns, panels) is a plain fill, many times
// faster than either.
void SdlRenderer::DrawFlatRuns(const SDL_Vertex* vertices, int vertexCount, std::span<const int> indices) {
    auto opaque = [&](std::size_t triangle) {
        for (std::size_t k = 0; k < 3; ++k) {
            if (vertices[indices[triangle * 3 + k]].color.a != 255) return false;
        }
        return true;
    };
    auto geometry = [&](std::size_t begin, std::size_t end) {
        if (end > begin) {
            SDL_RenderGeometry(_renderer, nullptr, vertices, vertexCount, indices.data() + begin * 3,
                               static_cast<int>((end - begin) * 3));
        }
    };
    const std::size_t triangles = indices.size() / 3;
    std::size_t begin = 0;
    while (begin < triangles) {
        const bool runOpaque = opaque(begin);
        std::size_t end = begin + 1;
        while (end < triangles && opaque(end) == runOpaque) ++end;
        SDL_SetRenderDrawBlendMode(_renderer, runOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (!runOpaque) {
            geometry(begin, end);
        } else {
            std::size_t pending = begin;
            for (std::size_t t = begin; t < end;) {
                const int* corner = indices.data() + t * 3;
                std::optional<SDL_Rect> rect = t + 1 < end ? RectangleOf(vertices, corner) : std::nullopt;
                if (rect) {
                    geometry(pending, t);
                    const SDL_Color& c = vertices[corner[0]].color;
                    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
                    FillRectAligned(*rect);
                    t += 2;
                    pending = t;
                    continue;
                }
                const SDL_Vertex &a = vertices[corner[0]], &b = vertices[corner[1]], &c = vertices[corner[2]];
                if (_surface != nullptr && SameColor(a.color, b.color) && SameColor(a.color, c.color)) {
                    geometry(pending, t);
                    SDL_RenderFlush(_renderer);  // what SDL has queued lands first
                    if (FillTriangleSpans(_surface, _clip, a, b, c)) {
                        pending = t + 1;
                    } else {
                        pending = t;  // left to SDL
                    }
                }
                ++t;
            }
            geometry(pending, end);
        }
        begin = end;
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

// Textured triangles, with every upright quad (text, icons, the pieces of rounded rectangles, discs)
// blitted here texel by texel and the rest left to SDL as triangles, kept in order. SDL's software
// renderer rasterises each textured triangle over its bounding box through a generic per-pixel path
// (and, blending, through a temporary surface); the upright blit gives the same pixels (the same texel
// at each pixel, the same modulation and straight-alpha blend, in the same integer steps) several
// times faster. Rotated pictures (the cars) are blitted here too, sampled at pixel centres: the same
// colours, with at most the texel or pixel at a boundary taken differently from SDL's rounding.
void SdlRenderer::DrawTexturedQuads(const SdlTexture& texture, const SDL_Vertex* vertices, int vertexCount,
                                    std::span<const int> indices) {
    auto geometry = [&](std::size_t begin, std::size_t end) {
        if (end > begin) {
            SDL_RenderGeometry(_renderer, texture.Handle(), vertices, vertexCount, indices.data() + begin * 3,
                               static_cast<int>((end - begin) * 3));
        }
    };
    const std::size_t triangles = indices.size() / 3;
    std::size_t pending = 0;
    for (std::size_t t = 0; t + 1 < triangles;) {
        const int* pair = indices.data() + t * 3;
        std::optional<TexelQuad> quad = TexelQuadOf(vertices, pair, texture.Width(), texture.Height());
        // Upright quads that are not plain blits (mirrored ones) stay with SDL's triangles.
        std::optional<SlantedQuad> slanted;
        if (!quad && !CornersOf(vertices, pair))
            slanted = SlantedQuadOf(vertices, pair, texture.Width(), texture.Height());
        if (!quad && !slanted) {
            ++t;
            continue;
        }
        geometry(pending, t);
        SDL_RenderFlush(_renderer);  // what SDL has queued lands first
        if (quad) {
            BlitQuad(_surface, _clip, _texelColumns, _texelInks, texture, *quad);
        } else {
            BlitSlanted(_surface, _clip, _texelInks, texture, *slanted);
        }
        _stats.blitQuads++;
        t += 2;
        pending = t;
    }
    geometry(pending, triangles);
}

void SdlRenderer::SetClip(std::optional<RectI> clip) {
    if (!clip) {
        _clip.reset();
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    SDL_Rect rect{clip->x, clip->y, std::max(clip->w, 0), std::max(clip->h, 0)};
    _clip = rect;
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
    std::vector<std::uint8_t> kept;
    if (_software) kept.assign(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(width) * height * 4);
    auto texture = std::make_shared<SdlTexture>(width, height, handle, std::move(kept));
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

namespace {

// A loaded picture as RGBA rows; `loaded` is freed. False (and logged, naming `what`) on failure.
bool ToRgba(SDL_Surface* loaded, const std::string& what, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    if (loaded == nullptr) {
        log::Error("present: cannot read {}: {}", what, IMG_GetError());
        return false;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr) {
        log::Error("present: cannot convert {}: {}", what, SDL_GetError());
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

}  // namespace

bool LoadRgbaPng(const std::filesystem::path& file, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    return ToRgba(IMG_Load(file.string().c_str()), file.string(), width, height, rgba);
}

bool DecodeRgbaPng(std::string_view png, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    if (png.empty() || png.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
    // IMG_Load_RW closes the source (its second argument).
    SDL_RWops* source = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    return ToRgba(IMG_Load_RW(source, 1), "a PNG in memory", width, height, rgba);
}

}  // namespace zk::gfx
