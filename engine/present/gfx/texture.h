#pragma once
// A picture the renderer can draw. Created by Renderer::CreateTexture; shared by whoever draws it.
// A texture outlives its renderer safely: it then draws nothing.

#include <cstdint>
#include <memory>

namespace zk::gfx {

class Texture {
  public:
    Texture(int width, int height) : _width(width), _height(height) {}
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }

  private:
    int _width;
    int _height;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace zk::gfx
