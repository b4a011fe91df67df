/*
 * Drives a start screen's progress bar from a timed tween sequence rather than from measured
 * progress. Start fits the splash and queues the steps; both they and LoadingCompleted go through
 * SetBar, which keeps the stored fraction, bar width and label in step.
 */
#include "game/core/present/loading_ui.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"

namespace zk {

std::string LoadingUI::Label(float fraction) {
    // Rounding matters because 0.95f is slightly below 0.95: plain truncation would show 94%.
    return fmt::format("{}%", static_cast<int>(std::nearbyint(static_cast<double>(fraction) * 100.0)));
}

Vec2 LoadingUI::CoverSize(Vec2 canvas, Vec2 size) {
    if (canvas.y <= 0 || size.x <= 0 || size.y <= 0) return size;
    const float r = size.x / size.y;
    // A 1280 x 720 picture on a 960 x 720 canvas (1.33 < 1.78) stays 1280 wide and overflows
    // sideways; on 1560 x 720 it becomes 1560 x 877.5.
    if (canvas.x / canvas.y < r) return {r * canvas.y, canvas.y};
    return {canvas.x, canvas.x / r};
}

void LoadingUI::Start() {
    if (RectTransform* splash = SplashImage.Get(); splash && Canvas) {
        splash->SetSize(CoverSize(Canvas->Size(), splash->Size()));
    }
    SetBar(0);
    TweenRunner& tweens = GetEngine().Tweens();
    Ref<LoadingUI> self(this);
    auto step = [&](float from, float to, double seconds) {
        return tweens.FromTo<float>(this, from, to, seconds, [self](const float& f) {
            if (self) self->SetBar(f);
        });
    };
    _sequence = tweens.CreateSequence(this);
    _sequence.Append(step(0.0f, 0.9f, 2)).Append(step(0.9f, 0.95f, 2)).Append(step(0.95f, 0.99f, 4));
}

void LoadingUI::LoadingCompleted() {
    // Killed first, so that no later step can pull the bar back below 100 %.
    _sequence.Kill();
    SetBar(1);
}

void LoadingUI::SetBar(float fraction) {
    _fraction = fraction;
    if (RectTransform* bar = LoadingBar.Get()) bar->SetSize({fraction * BAR_WIDTH, BAR_HEIGHT});
    if (zk::Text* label = LoadingText.Get()) label->text = Label(fraction);
}

}  // namespace zk
