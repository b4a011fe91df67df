/*
 * Fills one standings row from its place and the entry's data, skipping the widgets that are
 * unset. The reward is looked up from the place, not passed in.
 */
#include "game/competition/present/tournament_item.h"

#include "engine/core/game_object.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/text.h"
#include "game/competition/present/country_flag_controller.h"
#include "game/competition/tournament_controller.h"
#include "game/profile/user_controller.h"

namespace zk {

void TournamentItem::Init(int order, int receivedGold, const std::string& nickname, bool isMe,
                          const std::string& countryCode) {
    Order = order;
    IsMe = isMe;
    const int reward = TournamentController::GetReward(order);
    if (OrderText) OrderText->text = std::to_string(order) + ".";
    if (GoldText) GoldText->text = std::to_string(receivedGold);
    if (NickNameText) NickNameText->text = nickname;
    if (Highlighter) Highlighter->SetActive(isMe);
    if (RewardParent) {
        // The badge is switched on here but not off, so an unrewarded row keeps the state its
        // template gave it.
        if (reward > 0) RewardParent->SetActive(true);
        const float scale = order <= 3 ? TOP_THREE_BADGE_SCALE : BADGE_SCALE;
        RewardParent->GetTransform().SetLocalScale({scale, scale, 1});
    }
    if (RewardText) RewardText->text = std::to_string(reward);
    if (!FlagImage || !Flags) return;
    // The player's own row takes the country from the profile, so it does not depend on the code
    // in the entry.
    FlagImage->sprite = Flags->GetFlagOfReceivedCode(isMe && User ? User->GetCountryCode() : countryCode);
}

}  // namespace zk
