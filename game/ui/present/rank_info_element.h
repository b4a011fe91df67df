#pragma once
// One arena of the arena list: its badge, name, entry trophies, gift rewards, and a border filled with the
// player's standing in it (full below the player's arena, the progress in it, empty above).

#include <functional>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace zk {

class GameObject;
class Image;
class RankController;
struct RankBadges;
class Text;

class RankInfoElement : public Component {
  public:
    Ref<Text> BaseTrophy;
    Ref<Text> ArenaName;
    Ref<Text> FreeGiftText;
    Ref<Text> CrownGiftText;
    Ref<Image> RankImage;
    Ref<Image> Border;         // filled 0..1
    Ref<GameObject> Ornament;  // marks the player's arena

    // The gold of the free gift and of the crown gift in an arena. They will come from the gift controller
    // (GetFreeGiftReward / GetCrownGiftReward of the arena); while unset the gift texts stay empty.
    std::function<int(int rank)> FreeGiftReward;
    std::function<int(int rank)> CrownGiftReward;

    // The badge pictures (the popup passes its own on); null draws plain badges.
    const RankBadges* Badges = nullptr;
    // Fills the element for arena `rank` (1-based) of `ranks`.
    void Init(const RankController& ranks, int rank);
};

}  // namespace zk
