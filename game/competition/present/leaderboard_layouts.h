#pragma once
// The leaderboard popup and its row templates, assembled in code: "Popups/LeaderboardPopup" (the tab
// buttons "TournamentTab", "GlobalTab", "CountryTab", the close button, the three tab contents),
// "Leaderboard/LeaderboardItem" (a global or country row, named "LeaderboardItem<order>" while shown) and
// "Leaderboard/TournamentItem" (a standings row). Pinned rows are "TopFakeMe" and "BottomFakeMe"; the
// tournament tab's buttons "ClaimButton" and "JoinButton" (the next tournament, for a place without reward).

namespace zk {

class CountryFlagController;
class Engine;
class LeaderboardController;
class PopupController;
class TournamentController;
class UserController;

struct LeaderboardPopupLinks {
    LeaderboardController* leaderboard = nullptr;
    TournamentController* tournament = nullptr;
    UserController* user = nullptr;
    CountryFlagController* flags = nullptr;
};

// Registers the templates under `popups`' LeaderboardPopup name and the row names. Pointers must outlive
// every popup made from them (the hub's controllers do).
void RegisterLeaderboardPopup(Engine& engine, PopupController& popups, const LeaderboardPopupLinks& links);

}  // namespace zk
