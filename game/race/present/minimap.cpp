/*
 * Draws race progress as dots on a bar. Awake creates the player's dot and a fixed set of hidden
 * ones for the others; SetTarget, which reads the bar's size and so must come after Awake, fixes
 * the scale and shows as many dots as there are other cars. Update then moves each dot to the x
 * that PointerX works out from its car's position.
 */
#include "game/race/present/minimap.h"

#include "engine/core/game_object.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/ui_factory.h"
#include "game/race/car.h"
#include "game/race/race_display_math.h"

namespace zk {

void Minimap::Awake() {
    Canvas& canvas = ui::CreateCanvas(GetEngine(), "MinimapCanvas", 11);
    _bar = &ui::CreateRect(canvas.Owner(), "Minimap", {0.5f, 1}, {0, -40}, {500, 12});
    ui::AddImage(_bar->Owner(), Sprite::RoundedRect(6), Color{0, 0, 0, 0.35f});
    for (int i = 0; i < MAX_OTHER_POINTERS; ++i) {
        RectTransform& pointer = ui::CreateRect(_bar->Owner(), "OtherPointer", {0, 0.5f}, {4, 0}, {14, 14});
        ui::AddImage(pointer.Owner(), Sprite::Circle(), Color{1, 1, 1, 0.7f});
        pointer.Owner().SetActive(false);
        OtherPointerList.push_back(&pointer);
    }
    MyCarPointer = &ui::CreateRect(_bar->Owner(), "MyCarPointer", {0, 0.5f}, {4, 0}, {20, 20});
    ui::AddImage(MyCarPointer->Owner(), Sprite::Circle(), Color{1, 0.85f, 0.2f, 1});
}

void Minimap::SetTarget(const std::vector<Car*>& cars, float finishX) {
    _carList.assign(cars.begin(), cars.end());
    _minimapWidth = _bar->Size().x;
    _carStartX = cars.empty() ? 0 : cars[0]->Position().x;
    _finishLineX = finishX;
    // The travel is 8 units shorter than the bar, 492 of 500, so dots keep off its ends.
    _miniMapLength = _minimapWidth - 8;
    for (std::size_t i = 0; i < OtherPointerList.size(); ++i) {
        // Slot i belongs to car i + 1, as car 0 has its own pointer. With three cars, slots 0 and
        // 1 show and the rest are hidden.
        OtherPointerList[i]->Owner().SetActive(i + 1 < cars.size());
    }
}

float Minimap::PointerX(int index) const {
    const Car* car = index >= 0 && static_cast<std::size_t>(index) < _carList.size() ? _carList[index].Get() : nullptr;
    // A bad index or a car that is gone gives the x the pointers have in Awake.
    if (car == nullptr) return 4;
    return MinimapPointerX(car->Position().x, _carStartX, _finishLineX, _miniMapLength);
}

void Minimap::Update() {
    if (_carList.empty() || !_carList[0]) return;
    for (std::size_t i = 0; i < _carList.size(); ++i) {
        // Cars beyond the available slots get no pointer and are skipped.
        RectTransform* pointer =
            i == 0 ? MyCarPointer : (i - 1 < OtherPointerList.size() ? OtherPointerList[i - 1] : nullptr);
        if (pointer == nullptr || !_carList[i]) continue;
        Vec2 at = pointer->AnchoredPosition();
        pointer->SetAnchoredPosition({PointerX(static_cast<int>(i)), at.y});
    }
}

}  // namespace zk
