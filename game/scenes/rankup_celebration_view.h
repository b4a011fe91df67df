#pragma once
// The rank-up celebration's view, assembled in code in the game's flat look: over a dark veil, the old and
// the new arena's badges with their names, the bar that fills between them and the button ("RankupButton")
// that closes it. Built hidden; the menu scene shows it after a race that raised the rank.

namespace zk {

class GameObject;
class RankController;
struct RankBadges;
class RankupCelebrationUI;

// Under `canvas` (drawn over what the canvas already holds). `ranks` and `badges` must outlive the view.
RankupCelebrationUI& BuildRankupCelebration(GameObject& canvas, const RankController* ranks, const RankBadges* badges);

}  // namespace zk
