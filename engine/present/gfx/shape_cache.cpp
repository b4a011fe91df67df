/*
 * Draws a shape on a CPU canvas the first time its key is asked for, uploads it through the
 * renderer and hands back that same texture afterwards. Disc and Ring build a key from their
 * clamped sizes and go through Art to SharedArt, which does the lookup and the insert. Nothing
 * here evicts an entry, so the raw pointers stay good while the cache lives.
 */
#include "engine/present/gfx/shape_cache.h"

#include <algorithm>

namespace zk::gfx {

const Texture* ShapeCache::Art(const std::string& key, int width, int height,
                               const std::function<void(VectorCanvas&)>& draw) {
    return SharedArt(key, width, height, draw).get();
}

TexturePtr ShapeCache::SharedArt(const std::string& key, int width, int height,
                                 const std::function<void(VectorCanvas&)>& draw) {
    // A hit ignores the size and `draw`, so a caller wanting several sizes must put the size in
    // the key.
    auto found = _textures.find(key);
    if (found != _textures.end()) {
        return found->second;
    }
    VectorCanvas canvas(width, height);
    draw(canvas);
    TexturePtr texture = _renderer.CreateTexture(canvas.Width(), canvas.Height(), canvas.Pixels());
    _textures.emplace(key, texture);
    return texture;
}

const Texture* ShapeCache::Disc(int radius) {
    radius = std::clamp(radius, 1, MAX_RADIUS);
    // Radius 4 gives a 10 × 10 texture with its centre at 5, so the disc spans 1 to 9 and keeps a
    // one-pixel margin.
    int size = 2 * radius + 2;
    return Art("disc:" + std::to_string(radius), size, size, [&](VectorCanvas& canvas) {
        float centre = static_cast<float>(size) / 2;
        canvas.FillCircle({centre, centre}, static_cast<float>(radius), {255, 255, 255, 255});
    });
}

const Texture* ShapeCache::Ring(int radius, int thickness) {
    radius = std::clamp(radius, 1, MAX_RADIUS);
    // Clamping comes before the key is built, so thickness 9 at radius 4 shares the entry of
    // thickness 4.
    thickness = std::clamp(thickness, 1, radius);
    int size = 2 * radius + 2;
    return Art("ring:" + std::to_string(radius) + ":" + std::to_string(thickness), size, size,
               [&](VectorCanvas& canvas) {
                   float centre = static_cast<float>(size) / 2;
                   canvas.FillRing({centre, centre}, static_cast<float>(radius), static_cast<float>(thickness),
                                   {255, 255, 255, 255});
               });
}

}  // namespace zk::gfx
