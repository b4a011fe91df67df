/*
 * Swaps a canvas's reference resolution once at start if the screen is elongated enough.
 */
#include "game/core/present/ultra_wide_screen_scaler.h"

#include "engine/core/game_object.h"
#include "engine/present/ui/canvas.h"

namespace zk {

bool UltraWideScreenScaler::IsUltraWide(float width, float height) {
    if (width <= 0 || height <= 0) return false;
    float x = width / height;
    // Folds landscape into portrait: 2340 x 1080 gives 2.17, then 0.46, and counts; 1920 x 1080
    // gives 0.5625 and does not.
    if (x > 1) x = 1 / x;
    return x < ULTRA_WIDE_RATIO;
}

void UltraWideScreenScaler::Start() {
    Canvas* canvas = CanvasScaler ? CanvasScaler.Get() : Owner().GetComponent<Canvas>();
    if (canvas == nullptr) return;
    const Vec2 screen = canvas->ScreenSize();
    if (IsUltraWide(screen.x, screen.y)) canvas->referenceResolution = UltraWideReferanceResolution;
}

}  // namespace zk
