#pragma once
// The free gift's button on the main page: "Next in" and the countdown while the gift waits, "Open!" when
// it can be claimed; a tap claims it (see GiftButtonUI).

#include "game/economy/present/gift_button_ui.h"

namespace zk {

class FreeGiftUI : public GiftButtonUI {
  public:
    Ref<GameObject> NextInText;  // the caption shown with the countdown

  protected:
    void UpdateTexts() override;
    bool IsClaimable() const override;
    void Claim(std::function<void(bool, int)> onComplete) override;
};

}  // namespace zk
