/*
 * Places, sizes and fades the marker above one car. Update puts it back over the car each frame on
 * row 0 and derives its base opacity from the distance to the player's car; the layout then calls
 * SetRow, which lifts it from that spot. Both end in ApplyAlpha, where base opacity, room and row
 * are multiplied together, so each can change without knowing the others. SetRow must therefore
 * follow Update, once per frame: a second call would add the lift again.
 */
#include "game/race/present/car_indicator.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/world/sprite_renderer.h"
#include "engine/present/world/world_text.h"
#include "game/race/car.h"
#include "game/race/race_display_math.h"

namespace zk {

namespace {
constexpr float PILL_PADDING = 0.16f;  // world units each side of the name (and flag)
constexpr float PILL_HEIGHT = 0.5f;
}  // namespace

void CarIndicator::Awake() {
    NameText = &Owner().AddComponent<WorldText>();
    NameText->fontSize = 0.4f;
    NameText->sortingOrder = GHOST_ORDER;
    GameObject& pill = GetEngine().CreateObject("Pill");
    pill.SetParent(&Owner(), false);
    _pill = &pill.AddComponent<SpriteRenderer>();
    _pill->sprite = Sprite::RoundedRect(PILL_HEIGHT / 2);
    _pill->sortingOrder = GHOST_ORDER - 1;
}

// Needs the texts and pill made in Awake. Passing the same car twice is what makes the marker the
// player's own, and the orders are set again here because Awake assumed a ghost. Own text lands on
// 86 and its pill on 85, both above a ghost's text on 80.
void CarIndicator::Init(Car& car, Car& mainCar, const std::string& nickname, const std::string& /*countryCode*/) {
    Owner().SetActive(true);
    car.Indicator = this;
    _targetCar = &car;
    _mainCar = &mainCar;
    _showIndicator = true;
    NameText->text = nickname;  // world text is drawn centred on the marker: no shift to compute
    const int order = IsOwn() ? OWN_ORDER : GHOST_ORDER;
    NameText->sortingOrder = order;
    _pill->sortingOrder = order - 1;
    if (FlagImage != nullptr) FlagImage->sortingOrder = order;
    ApplyAlpha();
}

bool CarIndicator::IsOwn() const {
    return _mainCar && _targetCar.Get() == _mainCar.Get();
}

// The flag widens the marker to the left only, so its middle moves left by half the added 1.2 flag
// widths: 0.24 with a flag of 0.4.
float CarIndicator::CentreX() const {
    return Owner().GetTransform().Position().x + (FlagImage != nullptr ? -FLAG_WIDTH * 0.6f : 0.0f);
}

// Must agree with the pill size set in Update. A name 2 units wide with a flag gives 1 + 0.24 +
// 0.16 = 1.4, half of the pill's 2 + 0.48 + 0.32 = 2.8.
float CarIndicator::HalfWidth() const {
    return NameText->RenderedWidth() / 2 + (FlagImage != nullptr ? FLAG_WIDTH * 0.6f : 0.0f) + PILL_PADDING;
}

float CarIndicator::DistanceToPlayer() const {
    const Car* car = _targetCar.Get();
    const Car* main = _mainCar.Get();
    return car != nullptr && main != nullptr ? (main->Position() - car->Position()).Length() : 0.0f;
}

void CarIndicator::SetRow(int row, float rowHeight) {
    const bool room = row >= 0;
    const float step = GetEngine().GetTime().DeltaTime() / ROOM_FADE_SECONDS;
    // Moves by frame time over 0.25 s: a frame of 0.05 s changes the room by 0.2, so a full fade
    // takes five such frames.
    _room = room ? std::min(1.0f, _room + step) : std::max(0.0f, _room - step);
    if (room) _lastRow = row;
    _row = room ? row : _lastRow;
    Vec3 p = Owner().GetTransform().Position();
    p.y += static_cast<float>(_row) * rowHeight;
    Owner().GetTransform().SetPosition(p);
    ApplyAlpha();
}

void CarIndicator::SetFlag(Sprite flag) {
    if (FlagImage == nullptr) {
        GameObject& object = GetEngine().CreateObject("Flag");
        object.SetParent(&Owner(), false);
        FlagImage = &object.AddComponent<SpriteRenderer>();
        FlagImage->size = {FLAG_WIDTH, FLAG_WIDTH * 0.75f};
        // Taken from the name, so a flag that arrives after Init still gets the right order; one
        // that is there before is handled by Init.
        FlagImage->sortingOrder = NameText->sortingOrder;
        ApplyAlpha();
    }
    FlagImage->sprite = std::move(flag);
}

Vec2 CarIndicator::GetCarPosition() const {
    const Car* car = _targetCar.Get();
    return car != nullptr ? car->Position() : Vec2{};
}

void CarIndicator::SetAlpha(float alpha) {
    _alpha = alpha;
    ApplyAlpha();
}

void CarIndicator::ApplyAlpha() {
    // With full base opacity and room, row 2 shows at 1 - 0.2 * 2 = 0.6, and from row 5 up the
    // clamp keeps the result at 0 instead of negative.
    const float shown = _alpha * _room * std::max(0.0f, 1.0f - ROW_FADE * static_cast<float>(_row));
    NameText->color = NameText->color.WithAlpha(shown);
    if (FlagImage != nullptr) FlagImage->color = FlagImage->color.WithAlpha(shown);
    // Only the player's name sits on a pill: it stands out, and eight pills would cost the frame.
    _pill->color = Color{0.22f, 0.55f, 1.0f, 0.9f * shown};
    _pill->SetEnabled(IsOwn() && shown > 0.01f && NameText->RenderedWidth() > 0);
}

void CarIndicator::Update() {
    Car* car = _targetCar.Get();
    if (car == nullptr) return;
    Vec2 p = car->Position();
    Owner().GetTransform().SetPosition({p.x, p.y + HEIGHT_ABOVE_CAR, 0});
    _row = 0;
    const float flag = FlagImage != nullptr ? FLAG_WIDTH * 1.2f : 0.0f;
    _pill->size = {NameText->RenderedWidth() + flag + 2 * PILL_PADDING, PILL_HEIGHT};
    _pill->Owner().GetTransform().SetLocalPosition({-flag / 2, 0.02f, 0});
    if (FlagImage != nullptr) {
        const float x = -(NameText->RenderedWidth() / 2 + FLAG_WIDTH * 0.7f);
        FlagImage->Owner().GetTransform().SetLocalPosition({x, 0, 0});
    }
    Car* main = _mainCar.Get();
    // A hidden marker still follows its car, but its opacity is left alone so that the fade
    // started by HideIndicator is not overwritten.
    if (main == nullptr || !_showIndicator) return;
    if (main == car) {
        SetAlpha(1);
        return;
    }
    SetAlpha(GhostMarkerAlpha((main->Position() - p).Length()));
}

void CarIndicator::HideIndicator() {
    _showIndicator = false;
    _fade.Kill();
    CarIndicator* self = this;
    _fade = GetEngine().Tweens().To<float>(
        this, [self] { return self->_alpha; }, [self](const float& a) { self->SetAlpha(a); }, 0.0f, 0.5);
}

void CarIndicator::ShowIndicator() {
    _showIndicator = true;
    _fade.Kill();
    // With a main car the next Update sets the opacity; without one Update returns before that, so
    // it is restored here.
    if (!_mainCar) SetAlpha(1);
}

}  // namespace zk
