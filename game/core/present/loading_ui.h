#pragma once
// The start screen's loading bar: it creeps to 90 % in 2 s, 95 % after 4 s and 99 % after 8 s, and never
// reaches 100 % by itself; LoadingCompleted() shows 100 % once the player is logged in. The splash picture
// behind it is fitted to cover the canvas.
//
// One per start scene; main thread only.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/tween.h"

namespace zk {

class RectTransform;
class Text;

class LoadingUI : public Component {
  public:
    // Width of the full bar and its height, canvas units.
    static constexpr float BAR_WIDTH = 1280;
    static constexpr float BAR_HEIGHT = 76.5f;

    // Scene references.
    Ref<RectTransform> Canvas;
    Ref<RectTransform> LoadingBar;
    Ref<RectTransform> SplashImage;
    Ref<zk::Text> LoadingText;

    // Fits the splash and starts the bar's animation from 0.
    void Start() override;
    // Stops the animation where it stands and shows 100 %.
    void LoadingCompleted();
    // The bar at `fraction` (0..1): its width and the label.
    void SetBar(float fraction);
    float Fraction() const { return _fraction; }

    // The label for a fraction: the percentage rounded to the nearest whole number (halves to even) and "%".
    static std::string Label(float fraction);
    // The size that makes a picture of `size` cover a canvas of `canvas`, keeping the picture's ratio.
    static Vec2 CoverSize(Vec2 canvas, Vec2 size);

  private:
    Sequence _sequence;
    float _fraction = 0;
};

}  // namespace zk
