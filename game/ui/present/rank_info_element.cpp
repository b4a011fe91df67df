/*
 * Fills one arena's entry from the rank controller and the reward hooks, skipping widgets that are
 * unset.
 */
#include "game/ui/present/rank_info_element.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/text.h"
#include "game/profile/rank_controller.h"
#include "game/ui/present/rank_badges.h"

namespace zk {

void RankInfoElement::Init(const RankController& ranks, int rank) {
    int current = ranks.GetCurrentRankOrder();
    if (Ornament) Ornament->SetActive(rank == current);
    // With the player in arena 3, arena 2 gets a full border, arena 3 the progress amount and
    // arena 4 stays at 0.
    if (Border) {
        Border->fillAmount = 0;
        if (rank < current) Border->fillAmount = 1;
        if (rank == current) Border->fillAmount = ranks.GetCurrentRankProgressAmount();
    }
    if (BaseTrophy) BaseTrophy->text = std::to_string(ranks.GetRankConfig(rank, 4).baseTrophy) + "+";
    // The hook is read just once, here, so it has to be set before Init.
    if (FreeGiftText) FreeGiftText->text = FreeGiftReward ? std::to_string(FreeGiftReward(rank)) : "";
    if (CrownGiftText) CrownGiftText->text = CrownGiftReward ? std::to_string(CrownGiftReward(rank)) : "";
    if (ArenaName) ArenaName->text = "Arena " + std::to_string(rank);
    if (RankImage) RankImage->sprite = RankBadges::Of(Badges, rank);
}

}  // namespace zk
