#pragma once
// The badge pictures of the ranks, one per rank (index rank − 1), which the rank views draw. The hub owns
// one; the menu fills it before its first frame, and a rank without a picture gets a plain badge.

#include <vector>

#include "engine/present/gfx/sprite.h"

namespace zk {

struct RankBadges {
    std::vector<Sprite> sprites;

    // The badge of 1-based `rankOrder` in `badges` (null: no pictures).
    static Sprite Of(const RankBadges* badges, int rankOrder);
};

}  // namespace zk
