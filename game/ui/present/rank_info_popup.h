#pragma once
// The arena list: one element per arena, the highest on top, scrolled so that the player's arena is in
// view. Shown by the rank button through PopupController::ShowRankInfoPopup.

#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "game/ui/present/popup.h"

namespace zk {

class RankController;
struct RankBadges;
class RectTransform;

class RankInfoPopup : public Popup {
  public:
    // Layout of the list, in canvas units: elements ELEMENT_HEIGHT apart in a LIST_WIDTH-wide content.
    static constexpr float ELEMENT_HEIGHT = 780;
    static constexpr float LIST_WIDTH = 720;

    std::string RankInfoTemplate = "Popups/RankInfoElement";  // an object with a RankInfoElement
    Ref<RectTransform> ScrollContent;
    Ref<RectTransform> ViewPort;
    // Set by the template's builder; both outlive the popup (the hub owns them).
    const RankController* Ranks = nullptr;
    const RankBadges* Badges = nullptr;
    // Passed on to every element (see RankInfoElement).
    std::function<int(int rank)> FreeGiftReward;
    std::function<int(int rank)> CrownGiftReward;

    void Start() override;
    // Click sound, then the popup closes with the backdrop.
    void OnCloseButtonClicked();

    int RankCount() const { return _rankCount; }

  private:
    int _rankCount = 0;
};

}  // namespace zk
