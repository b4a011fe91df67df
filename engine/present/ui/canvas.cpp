/*
 * Registers the canvas with the PresentSystem while it is enabled, and works out its scale and
 * size. ScreenSize feeds ScaleFactor, and CanvasSize divides one by the other.
 */
#include "engine/present/ui/canvas.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/present_system.h"
#include "engine/present/ui/layout.h"
#include "engine/present/ui/rect_transform.h"

namespace zk {

void Canvas::Awake() {
    if (Owner().GetComponent<RectTransform>() == nullptr) {
        Owner().AddComponent<RectTransform>();
    }
}

void Canvas::OnEnable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) {
        system->Register(this);
    }
}

void Canvas::OnDisable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) {
        system->Unregister(this);
    }
}

Vec2 Canvas::ScreenSize() const {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) {
        return {static_cast<float>(system->ScreenWidth()), static_cast<float>(system->ScreenHeight())};
    }
    // With no PresentSystem the reference size stands in, which makes the scale factor 1.
    return referenceResolution;
}

float Canvas::ScaleFactor() const {
    if (renderMode == CanvasRenderMode::WorldSpace) {
        return 1.0f;
    }
    // With a 1280 x 720 reference, a 2560 x 720 screen and match 0.5, the log ratios 1 and 0 blend
    // to 0.5, so the factor is about 1.41.
    return ui::CanvasScaleFactor(ScreenSize(), referenceResolution, matchWidthOrHeight);
}

Vec2 Canvas::CanvasSize() const {
    if (renderMode == CanvasRenderMode::WorldSpace) {
        const auto* rect = Owner().GetComponent<RectTransform>();
        // The zero parent size cancels the anchor span, leaving just the size delta.
        return rect != nullptr ? ui::LayoutSize(rect->Spec(), {}) : Vec2{};
    }
    return ScreenSize() / ScaleFactor();
}

bool Canvas::IsRootOverlay() const {
    if (renderMode != CanvasRenderMode::ScreenSpaceOverlay) {
        return false;
    }
    const GameObject* parent = Owner().Parent();
    return parent == nullptr || parent->GetComponentInParent<Canvas>() == nullptr;
}

}  // namespace zk
