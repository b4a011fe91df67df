/*
 * Keeps one of the three tabs visible and ties the lists' lifetime to the popup's. Start requests
 * the leaderboard before choosing the first tab, and later clicks go through OnTabClicked to
 * ShowTab, which alone changes the open tab.
 */
#include "game/competition/present/leaderboard_popup.h"

#include "engine/core/game_object.h"
#include "game/competition/leaderboard_controller.h"
#include "game/competition/tournament_controller.h"
#include "game/profile/user_controller.h"
#include "game/ui/present/popup_controller.h"

namespace zk {

void LeaderboardPopup::Start() {
    if (Leaderboard) Leaderboard->GetCurrentLeaderboard("");
    // A missing controller counts as no tournament due, so the popup then opens on the global
    // list.
    const bool tournamentDue =
        Tournament && User && Tournament->ActiveTournamentId != User->GetLastJoinedTournamentId();
    ShowTab(tournamentDue ? TOURNAMENT_TAB : GLOBAL_TAB);
}

void LeaderboardPopup::OnDestroy() {
    // However the popup went (closed, replaced by another popup, the tournament's end), the next opening
    // must not find this opening's lists.
    if (Leaderboard) Leaderboard->ClearLeaderboard();
}

void LeaderboardPopup::OnTabClicked(int tab) {
    if (GameObject* preloader = TournamentPreloader.Get(); preloader && preloader->ActiveInHierarchy()) return;
    if (tab < TOURNAMENT_TAB || tab > LOCAL_TAB) return;
    ShowTab(tab);
}

void LeaderboardPopup::ShowTab(int tab) {
    _openTab = tab;
    const Ref<GameObject>* tabs[] = {&WeeklyTournamentTab, &GlobalLeaderboardTab, &LocalLeaderboardTab};
    for (int i = 0; i < 3; ++i) {
        if (GameObject* content = tabs[i]->Get()) content->SetActive(i == tab);
        if (GameObject* mark = TabMarks[i].Get()) mark->SetActive(i == tab);
    }
}

void LeaderboardPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    // OnDestroy clears again when the popup goes, so ClearLeaderboard has to tolerate running
    // twice for one opening.
    if (Leaderboard) Leaderboard->ClearLeaderboard();
    if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
}

}  // namespace zk
