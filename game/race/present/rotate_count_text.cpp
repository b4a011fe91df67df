#include "game/race/present/rotate_count_text.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/object_pool.h"
#include "engine/core/routine.h"
#include "engine/present/world/world_text.h"

namespace zk {
namespace {

// The label is looked up again after the wait, so one destroyed meanwhile is skipped; the pool is
// a plain pointer and must outlive the wait.
Routine GiveBackLater(Ref<GameObject> label, ObjectPool* pool, double seconds) {
    co_await WaitSeconds(seconds);
    if (GameObject* object = label.Get()) pool->GiveBack(*object);
}

}  // namespace

void RotateCountText::RegisterTemplate(Engine& engine) {
    if (engine.HasTemplate(TEMPLATE_NAME)) return;
    engine.RegisterTemplate(TEMPLATE_NAME, [](Engine& e) -> GameObject& {
        GameObject& label = e.CreateObject(TEMPLATE_NAME);
        label.AddComponent<RotateCountText>();
        return label;
    });
}

void RotateCountText::Awake() {
    Text = &Owner().AddComponent<WorldText>();
    Text->fontSize = 0.6f;
    Text->color = Color{1.0f, 0.85f, 0.2f, 1};
    Text->sortingOrder = 70;
}

void RotateCountText::Init(int rotateCount, Vec2 position, ObjectPool& pool) {
    Text->text = "+" + std::to_string(rotateCount);
    Owner().GetTransform().SetPosition({position.x, position.y + 0.5f, 0});
    // The routine belongs to the label itself: giving it back deactivates it, which ends the routine. A
    // label shown again before it went back stays up for the whole time from now.
    if (_giveBack) StopRoutine(_giveBack);
    _giveBack = StartRoutine(GiveBackLater(Ref<GameObject>(&Owner()), &pool, SHOW_SECONDS));
}

const std::string& RotateCountText::Shown() const {
    return Text->text;
}

}  // namespace zk
