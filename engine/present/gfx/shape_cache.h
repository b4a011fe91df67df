#pragma once
// Anti-aliased shape textures made on the CPU at their exact pixel size and kept for reuse: discs
// (for circles and rounded corners) and rings, plus art textures keyed by name.

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/present/gfx/renderer.h"
#include "engine/present/gfx/vector_canvas.h"

namespace zk::gfx {

class ShapeCache {
  public:
    // Largest radius made exactly; larger shapes reuse this one scaled.
    static constexpr int MAX_RADIUS = 256;

    explicit ShapeCache(Renderer& renderer) : _renderer(renderer) {}

    // A white disc of `radius` pixels centred in a (2 × radius + 2)² texture; its centre texel is solid.
    const Texture* Disc(int radius);
    // A white ring, outer `radius`, `thickness` pixels wide, centred like Disc.
    const Texture* Ring(int radius, int thickness);
    // A texture drawn once by `draw` on a `width` × `height` canvas and kept under `key`.
    const Texture* Art(const std::string& key, int width, int height, const std::function<void(VectorCanvas&)>& draw);
    // The same, shared: for sprites that hold their texture.
    TexturePtr SharedArt(const std::string& key, int width, int height, const std::function<void(VectorCanvas&)>& draw);

    Renderer& GetRenderer() { return _renderer; }
    std::size_t Size() const { return _textures.size(); }

  private:
    Renderer& _renderer;
    std::unordered_map<std::string, TexturePtr> _textures;
};

}  // namespace zk::gfx
