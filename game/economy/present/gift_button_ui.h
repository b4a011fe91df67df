#pragma once
// What the main page's two gift buttons share: a refresh once a second until the gift can be claimed, a
// tap that claims it through the gift controller (ignored during a page drag, and while a claim is under
// way, so a double tap claims once), the gold counter frozen while the answer travels, and the reward
// handed to the top bar's coin animation. FreeGiftUI and CrownGiftUI say what is shown and when a gift is
// claimable. Main thread only.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace zk {

class Button;
class GameObject;
class GiftController;
class MainMenuUI;
class Text;
class TopBarUI;

class GiftButtonUI : public Component {
  public:
    static constexpr double REFRESH_SECONDS = 1.0;

    // Scene references.
    Ref<zk::TopBarUI> TopBar;
    Ref<Text> TimeText;        // the countdown
    Ref<GameObject> OpenText;  // the caption shown when the gift can be opened
    Ref<Button> GiftButton;    // the button of the gift (FreeGiftButton / CrownGiftButton)
    Ref<GameObject> Loading;
    Ref<zk::MainMenuUI> MainMenuUI;
    // Set by the scene code; outlives the button (a hub controller).
    GiftController* Gifts = nullptr;

    void Start() override;
    // The button's click.
    void OnGiftClicked();

    bool IsClaiming() const { return _claiming; }

  protected:
    // Shows the gift's state (hides Loading first).
    virtual void UpdateTexts() = 0;
    virtual bool IsClaimable() const = 0;
    // Sends the claim; `onComplete` as GiftController's claims call it.
    virtual void Claim(std::function<void(bool success, int rewardedGold)> onComplete) = 0;

  private:
    void StartUpdateLoop();
    Routine UpdateLoop();
    void OnClaimComplete(bool success, int rewardedGold);

    RoutineId _updateLoop;
    bool _claiming = false;
};

}  // namespace zk
