/*
 * Looks up a rank's badge by its 1-based order; an order without a picture gets a circle.
 */
#include "game/ui/present/rank_badges.h"

namespace zk {

Sprite RankBadges::Of(const RankBadges* badges, int rankOrder) {
    if (badges != nullptr && rankOrder >= 1 && rankOrder <= static_cast<int>(badges->sprites.size()))
        return badges->sprites[static_cast<std::size_t>(rankOrder - 1)];
    return Sprite::Circle();
}

}  // namespace zk
