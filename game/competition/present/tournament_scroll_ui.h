#pragma once
// The tournament tab of the leaderboard popup: joins the running tournament, shows the group's standings
// with a countdown (the popup closes when the time runs out), and after the end the final standings with
// the claim of the place's gold, counted once per tab.
//
// States: loading (Preloader shown) → no tournament ("No Active Tournament!"), running standings, or final
// standings (claim or next) → claim → joining → running standings of the new tournament. A join that fails
// is tried again after JOIN_RETRY_SECONDS, until one succeeds. Main thread only.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace zk {

class CanvasGroup;
class CountryFlagController;
class GameObject;
class Image;
class PopupController;
class RectTransform;
class Text;
class TournamentController;
class UserController;

class TournamentScrollUI : public Component {
  public:
    static constexpr float ROW_SPACING = 30;
    static constexpr double JOIN_RETRY_SECONDS = 3;

    // The tab's input switch: off, the tab ignores taps.
    Ref<CanvasGroup> InputGroup;
    // The row template (an engine template whose object has a TournamentItem).
    std::string ItemTemplate = "Leaderboard/TournamentItem";
    Ref<RectTransform> ContentParent;       // the running standings
    Ref<GameObject> ActiveList;             // its scroll view
    Ref<RectTransform> ClaimContentParent;  // the final standings
    Ref<GameObject> ClaimList;              // its scroll view
    Ref<GameObject> Preloader;
    Ref<Image> CountryFlag;
    Ref<Text> EndTimeText;
    Ref<Text> ClaimRewardText;
    Ref<GameObject> ClaimParent;  // the claim button with the reward
    Ref<GameObject> NextParent;   // shown instead when the place earns nothing

    TournamentController* Tournament = nullptr;
    UserController* User = nullptr;
    PopupController* Popups = nullptr;
    CountryFlagController* Flags = nullptr;

    void Start() override;
    void OnEnable() override;

    // Claims the final place's reward (or, for a place without one, lets the last tournament go), then joins
    // the running tournament. Only the first tap of a tab counts.
    void OnClaimButtonClicked();

    int MyOrder() const { return _myOrder; }
    bool IsCountdownRunning() const { return _updateLoop; }

  private:
    void Init();
    void Join();
    Routine JoinAfterPause();
    void ShowActiveLeaderboard();
    void ShowClaimLeaderboard();
    void ShowNoTournament();
    void InitLeaderboard(RectTransform& parent);
    Routine UpdateTimeLoop();
    Routine ShowFlagWhenKnown();
    void SetInput(bool on);

    bool _updateLoop = false;
    RoutineId _countdown;
    bool _isClaimClicked = false;
    bool _lastJoinFailed = false;
    int _myOrder = 1;
};

}  // namespace zk
