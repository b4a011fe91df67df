/*
 * Fills one row's widgets and records its rank and whether it is the player's; widgets that are
 * not set are skipped.
 */
#include "game/competition/present/leaderboard_item.h"

#include "engine/core/game_object.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/text.h"
#include "game/competition/present/country_flag_controller.h"
#include "game/profile/user_controller.h"

namespace zk {

void LeaderboardItem::Init(int order, int trophy, const std::string& nickname, const std::string& countryCode,
                           bool isMe) {
    Order = order;
    IsMe = isMe;
    if (OrderText) OrderText->text = std::to_string(order) + ".";
    if (TrophyText) TrophyText->text = std::to_string(trophy);
    if (NickNameText) NickNameText->text = nickname;
    if (Highlighter) Highlighter->SetActive(isMe);
    if (!FlagImage || !Flags) return;
    // The profile's code is used for the player because the merged row carries an empty one when
    // it lands last.
    FlagImage->sprite = Flags->GetFlagOfReceivedCode(isMe && User ? User->GetCountryCode() : countryCode);
}

}  // namespace zk
