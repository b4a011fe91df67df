#pragma once
// The crown gift's button on the main page: the countdown while the gift waits for its time, then the crown
// bar (CrownLevel × 70 wide, "n/10") until ten crowns are in, then "Open!"; a tap claims it when both hold
// (see GiftButtonUI). While the bar fills the button is interactive but a tap does nothing, and the refresh
// goes on, so crowns won elsewhere show within a second.

#include "game/economy/present/gift_button_ui.h"

namespace zk {

class RectTransform;

class CrownGiftUI : public GiftButtonUI {
  public:
    static constexpr float CROWN_WIDTH = 70;
    static constexpr float BAR_HEIGHT = 146;

    Ref<Text> FillBarText;
    Ref<RectTransform> FillBar;
    Ref<GameObject> FillBarParent;  // the bar with its text

  protected:
    void UpdateTexts() override;
    bool IsClaimable() const override;
    void Claim(std::function<void(bool, int)> onComplete) override;

  private:
    void ArrangeFillBar();
};

}  // namespace zk
