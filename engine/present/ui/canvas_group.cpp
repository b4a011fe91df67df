/*
 * Combines the settings of the groups that apply to an object, walking from it up through its
 * parents. Each query starts from 1 or true, which is the answer when no group is found.
 */
#include "engine/present/ui/canvas_group.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace zk {

namespace {

template <typename Visit>
void WalkGroups(const GameObject& object, Visit visit) {
    for (const GameObject* o = &object; o != nullptr; o = o->Parent()) {
        bool stop = false;
        for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            // A disabled group neither contributes nor ends the walk, even with ignoreParentGroups
            // set.
            if (!group->Enabled()) {
                continue;
            }
            visit(*group);
            // Other groups on this same object still count; the flag just keeps the walk from
            // going on to the parent.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) {
            return;
        }
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1;
    WalkGroups(object, [&](const CanvasGroup& group) { alpha *= std::clamp(group.alpha, 0.0f, 1.0f); });
    return alpha;
}

bool CanvasGroup::IsInteractable(const GameObject& object) {
    bool interactable = true;
    WalkGroups(object, [&](const CanvasGroup& group) { interactable = interactable && group.interactable; });
    return interactable;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& object) {
    bool blocks = true;
    WalkGroups(object, [&](const CanvasGroup& group) { blocks = blocks && group.blocksRaycasts; });
    return blocks;
}

}  // namespace zk
