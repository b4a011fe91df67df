#pragma once
// The leaderboard popup: three tabs (weekly tournament, global, country). It asks for the leaderboards
// when it opens and forgets them when it goes, so the next opening starts afresh. It opens on the
// tournament tab while the running tournament is not the one the player last joined (the menu's tournament
// check opens it for that), otherwise on the global list.

#include "engine/core/ref.h"
#include "game/ui/present/popup.h"

namespace zk {

class GameObject;
class LeaderboardController;
class TournamentController;
class UserController;

class LeaderboardPopup : public Popup {
  public:
    static constexpr int TOURNAMENT_TAB = 0;
    static constexpr int GLOBAL_TAB = 1;
    static constexpr int LOCAL_TAB = 2;

    Ref<GameObject> WeeklyTournamentTab;
    Ref<GameObject> GlobalLeaderboardTab;
    Ref<GameObject> LocalLeaderboardTab;
    Ref<GameObject> TournamentPreloader;
    // Tab buttons' selected marks, in tab order (any may be unset).
    Ref<GameObject> TabMarks[3];

    LeaderboardController* Leaderboard = nullptr;
    TournamentController* Tournament = nullptr;
    UserController* User = nullptr;

    void Start() override;
    void OnDestroy() override;

    // 0 tournament, 1 global, 2 country; ignored while the tournament tab is loading, and for other values.
    void OnTabClicked(int tab);
    void OnCloseButtonClicked();
    int OpenTab() const { return _openTab; }

  private:
    void ShowTab(int tab);
    int _openTab = -1;
};

}  // namespace zk
