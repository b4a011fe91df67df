#pragma once
// The floating "+n" label of a counted flip. Copies come from an object pool so that a flip makes no
// object during the race; a label gives itself back to its pool 1.5 s after it was shown.

#include <string>
#include "engine/core/component.h"

#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace zk {

class ObjectPool;
class WorldText;

class RotateCountText : public Component {
  public:
    static constexpr const char* TEMPLATE_NAME = "RotateCountText";
    static constexpr double SHOW_SECONDS = 1.5;

    // Registers the label's template with `engine` (once).
    static void RegisterTemplate(class Engine& engine);

    void Awake() override;
    // Shows "+count" at `position` + (0, 0.5) and returns to `pool` after SHOW_SECONDS (counted again
    // from a later call while it is still shown).
    void Init(int rotateCount, Vec2 position, ObjectPool& pool);
    const std::string& Shown() const;

  private:
    WorldText* Text = nullptr;
    RoutineId _giveBack;
};

}  // namespace zk
