#pragma once
// The root of a UI tree. Screen canvases (the default) cover the screen: they measure
// `referenceResolution` canvas units (1280 × 720 unless changed, also at run time) scaled to the screen
// with `matchWidthOrHeight` (0 follows the width, 1 the height), and are drawn over the world in
// `sortingOrder` (higher on top: popups over the menu and the race). World canvases sit in the world at
// their object's transform (scale it to make canvas units world units) and are drawn with the world.
// A Canvas needs a RectTransform on the same object; nested canvases are plain subtrees. World
// canvases are for display (markers over cars): touches go to screen canvases only.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace zk {

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Component {
  public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per canvas unit (screen canvases; 1 for world canvases).
    float ScaleFactor() const;
    // Size in canvas units: the screen divided by the scale factor (screen canvases) or the
    // RectTransform's size (world canvases).
    Vec2 CanvasSize() const;
    // A screen canvas with no canvas above it.
    bool IsRootOverlay() const;
    // The screen size in pixels this canvas is laid out for.
    Vec2 ScreenSize() const;
};

}  // namespace zk
