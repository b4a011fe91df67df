#pragma once
// Transparency and interaction of a whole subtree. Alpha multiplies down the tree; interactable and
// blocksRaycasts must hold at every group up to the canvas (or up to a group that ignores its parents).
// A group with blocksRaycasts off lets touches through to what lies below; with interactable off its
// buttons and fields stop reacting but still catch touches.

#include "engine/core/component.h"

namespace zk {

class GameObject;

class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Starts a new chain: groups above this one do not apply.
    bool ignoreParentGroups = false;

    // The combined values for `object` from the enabled groups on it and above it.
    static float EffectiveAlpha(const GameObject& object);
    static bool IsInteractable(const GameObject& object);
    static bool BlocksRaycasts(const GameObject& object);
};

}  // namespace zk
