#pragma once
// The name marker floating over a car: the name (the player's on a blue pill, drawn over all the others),
// the flag left of it. Ghost markers fade out as the ghost comes within 2 units of the
// player's car and vanish within 1; the player's own marker stays opaque. Hidden while its car is
// exploded. NameTagLayout lifts markers that would overlap to rows above.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/tween.h"
#include "engine/present/gfx/sprite.h"
#include "game/race/car_effects.h"

namespace zk {

class Car;
class SpriteRenderer;
class WorldText;

class CarIndicator : public Component, public CarMarker {
  public:
    static constexpr float HEIGHT_ABOVE_CAR = 0.85f;
    static constexpr float FLAG_WIDTH = 0.4f;               // world units, left of the name
    static constexpr int GHOST_ORDER = 80, OWN_ORDER = 86;  // text sorting orders; the pill one below
    static constexpr float ROW_FADE = 0.2f;                 // less opacity per row up
    static constexpr float ROOM_FADE_SECONDS = 0.25f;

    void Awake() override;
    void Update() override;

    void Init(Car& car, Car& mainCar, const std::string& nickname, const std::string& countryCode);
    // The country's flag, drawn left of the name.
    void SetFlag(Sprite flag);
    void ShowIndicator() override;
    void HideIndicator() override;
    Vec2 GetCarPosition() const;
    float Alpha() const { return _alpha; }
    // What the layout needs: the marker's centre, half its width (world units), and whose it is.
    float CentreX() const;
    float HalfWidth() const;
    bool IsOwn() const;
    // The player's car's distance from this marker's car (world units; 0 for the player's own).
    float DistanceToPlayer() const;
    // Lifts the marker `row` rows of `rowHeight` above its place over the car (this frame). A negative
    // row means no room: the marker fades out over ROOM_FADE_SECONDS where it last stood, and fades back
    // in once it has a row again.
    void SetRow(int row, float rowHeight);
    int Row() const { return _row; }
    // 0..1: how far the marker has faded for lack of room (1: it has room).
    float Room() const { return _room; }

  private:
    void SetAlpha(float alpha);
    void ApplyAlpha();

    WorldText* NameText = nullptr;
    SpriteRenderer* FlagImage = nullptr;
    SpriteRenderer* _pill = nullptr;
    Ref<Car> _targetCar;
    Ref<Car> _mainCar;
    bool _showIndicator = false;
    float _alpha = 1;
    int _row = 0;
    int _lastRow = 0;  // the row it last had room on
    float _room = 0;   // fades in at the start
    Tween _fade;
};

}  // namespace zk
