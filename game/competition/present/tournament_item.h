#pragma once
// One row of the tournament standings: place, crowns earned, nickname, flag, the highlight on the player's
// row, and the gold badge of a rewarded place.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace zk {

class CountryFlagController;
class GameObject;
class Image;
class Text;
class UserController;

class TournamentItem : public Component {
  public:
    static constexpr float TOP_THREE_BADGE_SCALE = 1.18f;
    static constexpr float BADGE_SCALE = 0.95f;

    Ref<Text> OrderText;
    Ref<Text> GoldText;  // the row's crowns
    Ref<Text> NickNameText;
    Ref<GameObject> Highlighter;
    Ref<Text> RewardText;
    Ref<GameObject> RewardParent;
    Ref<Image> FlagImage;
    CountryFlagController* Flags = nullptr;
    UserController* User = nullptr;

    bool IsMe = false;
    int Order = 0;

    // `receivedGold` carries the entry's crowns. The badge shows GetReward(order) when that is above 0, at
    // TOP_THREE_BADGE_SCALE for places 1 to 3 and BADGE_SCALE below.
    void Init(int order, int receivedGold, const std::string& nickname, bool isMe, const std::string& countryCode = "");
};

}  // namespace zk
