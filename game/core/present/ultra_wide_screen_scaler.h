#pragma once
// Very elongated screens (narrower than 9 : 16 in portrait terms, such as 19.5 : 9 phones) lay a canvas out
// on a wider reference resolution, so its side elements keep their room instead of being squeezed by a
// scale that also follows the height.
//
// A component on a canvas; it decides once, when the canvas starts. Main thread only.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace zk {

class Canvas;

class UltraWideScreenScaler : public Component {
  public:
    // The short side over the long one below which a screen counts as ultra-wide (9 : 16 is 0.5625).
    static constexpr float ULTRA_WIDE_RATIO = 0.56f;
    // The reference for ultra-wide screens: 720 high like the normal one, 19.5 : 9 wide.
    static constexpr Vec2 DEFAULT_ULTRA_WIDE_REFERENCE{1560, 720};

    // The canvas whose reference resolution changes (the one on this object when unset).
    Ref<zk::Canvas> CanvasScaler;
    Vec2 UltraWideReferanceResolution = DEFAULT_ULTRA_WIDE_REFERENCE;

    void Start() override;

    // Whether a screen of `width` × `height` pixels is ultra-wide (either orientation).
    static bool IsUltraWide(float width, float height);
};

}  // namespace zk
