#pragma once
// What a car shows and sounds like, as the car's rules ask for it. The race simulation calls these at the
// moments the rules name; the presentation layer implements them (engine sound fades, boost flame,
// explosion, pad sound, body picture, flip label). A car without effects (headless tests, benchmarks and
// the ghost speed probe) simply skips them. Implementations must not change the car's physics.

#include "engine/core/math.h"

namespace zk {

class CarEffects {
  public:
    virtual ~CarEffects() = default;

    // The drive push starts (the car was not accelerating): the engine sound fades in, resuming where
    // an interrupted fade-out left it when the car still moves faster than `speed` 1.
    virtual void StartEngineSound(float speed) = 0;
    // The push stopped (release, a turn in the air, explosion, finish): fade out and drop the pitch.
    virtual void FadeEngineSoundOut() = 0;
    // Ghosts drive silently.
    virtual void MuteEngineSound() = 0;
    virtual void PlayBoostFlame() = 0;
    virtual void StopBoostFlame() = 0;
    // Explosion effect and sound at the car's position.
    virtual void PlayExplosion(Vec2 position) = 0;
    // The accelerator pad's sound at the car's position.
    virtual void PlaySpeedUp(Vec2 position) = 0;
    virtual void SetBodyVisible(bool visible) = 0;
    // Drawing order of the body; the boost flame is drawn one below it.
    virtual void SetBodyDrawingOrder(int order) = 0;
    // The player's car counted flip number `count` of the current jump at `position`.
    virtual void ShowFlipCount(int count, Vec2 position) = 0;
};

// The on-screen marker over a car, as the car's explosion and respawn need it.
class CarMarker {
  public:
    virtual ~CarMarker() = default;
    // Fades the marker out over 0.5 s and keeps it hidden.
    virtual void HideIndicator() = 0;
    virtual void ShowIndicator() = 0;
};

}  // namespace zk
