/*
 * Drives the tournament tab through joining, the running standings with a countdown, and the
 * finished standings with a claim. Init picks the first state from the running and the last joined
 * tournament ids; after that, replies from the controller move the tab on. Both leaderboard views
 * go back to Join when the profile has no joined tournament, and to the empty state when there are
 * no entries. InitLeaderboard lays out the rows for either view and finds the player's place, on
 * which the reward depends.
 */
#include "game/competition/present/tournament_scroll_ui.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "game/competition/present/country_flag_controller.h"
#include "game/competition/present/tournament_item.h"
#include "game/competition/tournament_controller.h"
#include "game/profile/user_controller.h"
#include "game/ui/present/popup_controller.h"

namespace zk {

namespace {

constexpr const char* NO_TOURNAMENT_TEXT = "No Active Tournament!";
constexpr const char* COMPLETED_TEXT = "Tournament completed!";

void Show(const Ref<GameObject>& object, bool on) {
    if (GameObject* o = object.Get()) o->SetActive(on);
}

}  // namespace

void TournamentScrollUI::Start() {
    if (!Tournament || !User) return;
    if (Flags && CountryFlag) StartRoutine(ShowFlagWhenKnown());
    Init();
}

void TournamentScrollUI::OnEnable() {
    // Routines end while the tab is hidden; a countdown that was running starts again.
    if (_updateLoop) _countdown = StartRoutine(UpdateTimeLoop());
}

Routine TournamentScrollUI::ShowFlagWhenKnown() {
    CountryFlag->sprite = Flags->GetCountryFlag("");  // the neutral flag until the country is known
    while (User->GetCountryCode() == "unknown") co_await WaitSeconds(1);
    // The image may have been destroyed during the wait, so it is tested again.
    if (CountryFlag) CountryFlag->sprite = Flags->GetCountryFlag(User->GetCountryCode());
}

void TournamentScrollUI::SetInput(bool on) {
    if (CanvasGroup* group = InputGroup.Get()) group->interactable = on;
}

void TournamentScrollUI::Init() {
    // InitLeaderboard sets these only when it finds the player, and the competitor's points only
    // when somebody stands ahead.
    Tournament->NextCompetitorPoint = 0;
    Tournament->MyPoint = 0;
    const std::string& active = Tournament->ActiveTournamentId;
    const std::string& last = User->GetLastJoinedTournamentId();
    if (active.empty()) {
        ShowNoTournament();
        return;
    }
    if (last.empty()) {
        Join();
        return;
    }
    // The reply may come after the tab is destroyed; the Ref then tests false and the callback
    // does nothing.
    Ref<TournamentScrollUI> self(this);
    // A last joined tournament other than the running one is over: its result is shown for
    // claiming before the new one is joined.
    const bool over = last != active;
    Tournament->GetTournament(last, User->GetLastJoinedTournamentGroupId(), [self, over] {
        if (!self) return;
        if (over) {
            self->ShowClaimLeaderboard();
        } else {
            self->ShowActiveLeaderboard();
        }
    });
}

void TournamentScrollUI::Join() {
    Show(Preloader, true);
    // The previous attempt failed, so this one waits instead of sending requests back to back.
    if (_lastJoinFailed) {
        StartRoutine(JoinAfterPause());
        return;
    }
    Ref<TournamentScrollUI> self(this);
    Tournament->JoinActiveTournament([self] {
        if (!self) return;
        TournamentScrollUI& tab = *self;
        tab._lastJoinFailed = tab.User->GetLastJoinedTournamentId().empty();
        // Nothing to join (none runs): asking again would only spin.
        if (tab._lastJoinFailed && tab.Tournament->ActiveTournamentId.empty()) {
            tab._lastJoinFailed = false;
            tab.ShowNoTournament();
            return;
        }
        // After a failed join the joined id is still empty, so this leads back to Join, which now
        // takes the pause.
        tab.ShowActiveLeaderboard();
    });
}

Routine TournamentScrollUI::JoinAfterPause() {
    co_await WaitSeconds(JOIN_RETRY_SECONDS);
    // Cleared before the call, or Join would start another pause instead of sending the request.
    _lastJoinFailed = false;
    Join();
}

void TournamentScrollUI::ShowNoTournament() {
    Show(Preloader, false);
    Show(ActiveList, false);
    Show(ClaimList, false);
    Show(ClaimParent, false);
    Show(NextParent, false);
    if (EndTimeText) EndTimeText->text = NO_TOURNAMENT_TEXT;
}

void TournamentScrollUI::ShowActiveLeaderboard() {
    // Only a negative time means the end; at exactly 0 the tournament still counts as running, as
    // in UpdateTimeLoop.
    if (Tournament->GetTournamentRemainingTimestamp() < 0) {
        ShowClaimLeaderboard();
        return;
    }
    if (User->GetLastJoinedTournamentId().empty()) {
        Join();
        return;
    }
    if (Tournament->GetTournamentLeaderboard().empty()) {
        ShowNoTournament();
        return;
    }
    Show(Preloader, false);
    Show(ActiveList, true);
    Show(ClaimList, false);
    Show(ClaimParent, false);
    Show(NextParent, false);
    // Ends the earlier countdown first, so that two loops never write the same text.
    if (_updateLoop) StopRoutine(_countdown);
    _updateLoop = true;
    _countdown = StartRoutine(UpdateTimeLoop());
    if (ContentParent) InitLeaderboard(*ContentParent);
}

void TournamentScrollUI::ShowClaimLeaderboard() {
    if (User->GetLastJoinedTournamentId().empty()) {
        Join();
        return;
    }
    if (Tournament->GetTournamentLeaderboard().empty()) {
        ShowNoTournament();
        return;
    }
    Show(Preloader, false);
    Show(ClaimList, true);
    Show(ActiveList, false);
    if (EndTimeText) EndTimeText->text = COMPLETED_TEXT;
    if (ClaimContentParent) InitLeaderboard(*ClaimContentParent);
    // Needs the _myOrder that InitLeaderboard has just set, so the layout has to come first.
    const int reward = TournamentController::GetReward(_myOrder);
    Show(ClaimParent, reward > 0);
    Show(NextParent, reward <= 0);
    if (ClaimRewardText) ClaimRewardText->text = std::to_string(reward);
}

// The entries are taken as already sorted: index 0 is place 1, and the entry before the player's
// is the next competitor.
void TournamentScrollUI::InitLeaderboard(RectTransform& parent) {
    // Laid out again after a claim and a new join: the rows of the last layout go first.
    for (GameObject* child : parent.Owner().Children()) GetEngine().Destroy(*child);
    const auto& entries = Tournament->GetTournamentLeaderboard();
    const std::string myId = User->GetUserId();
    // 0 while the player is not among the entries, so no reward is offered for a place they do not hold.
    _myOrder = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TournamentLeaderboardDTO& entry = entries[i];
        const bool isMe = entry.userId == myId;
        if (isMe) {
            _myOrder = static_cast<int>(i) + 1;
            Tournament->MyPoint = entry.earnedCrown;
            if (i >= 1) Tournament->NextCompetitorPoint = entries[i - 1].earnedCrown;
        }
        GameObject* object = GetEngine().Instantiate(ItemTemplate, {}, &parent.Owner());
        auto* row = object ? object->GetComponent<TournamentItem>() : nullptr;
        auto* rect = object ? object->GetComponent<RectTransform>() : nullptr;
        if (!row || !rect) {
            log::Error("Tournament: template '{}' gives no row", ItemTemplate);
            if (object) GetEngine().Destroy(*object);
            // Gives up at the first bad row, leaving the content's size and scroll position as
            // they were.
            return;
        }
        rect->SetAnchoredPosition({0, -ROW_SPACING * static_cast<float>(i) - 1});
        row->Init(static_cast<int>(i) + 1, entry.earnedCrown, entry.nickname, isMe, entry.country);
    }
    const int count = static_cast<int>(entries.size());
    parent.SetSize({parent.Size().x, ROW_SPACING * static_cast<float>(count)});
    // Scrolls towards the player's place but holds back near both ends. With 50 entries, place 2
    // gives 5, place 30 gives 30 and place 48 gives 46; a player without an entry gives 5. The
    // inner max keeps the upper bound from falling below 5 in short lists, which std::clamp
    // requires.
    const int d = std::clamp(_myOrder, 5, std::max(5, count - 4));
    parent.SetAnchoredPosition({parent.AnchoredPosition().x, ROW_SPACING * static_cast<float>(d) - 150});
}

Routine TournamentScrollUI::UpdateTimeLoop() {
    while (Tournament->GetTournamentRemainingTimestamp() >= 0) {
        if (EndTimeText) EndTimeText->text = Tournament->GetTournamentLeftPrettyTime();
        co_await WaitSeconds(1);
    }
    // Cleared so that OnEnable does not restart a finished countdown. Closing the popup comes
    // last, as it may take this tab with it.
    _updateLoop = false;
    if (EndTimeText) EndTimeText->text = COMPLETED_TEXT;
    if (Popups) Popups->CloseActivePopup(true);
}

void TournamentScrollUI::OnClaimButtonClicked() {
    // Set before the request goes out, so repeated taps send a single claim. Input stays off until
    // the reply, which then goes straight on to joining the running tournament.
    if (_isClaimClicked) return;
    _isClaimClicked = true;
    SetInput(false);
    Show(Preloader, true);
    Ref<TournamentScrollUI> self(this);
    Tournament->ClaimTournament([self](int reward) {
        if (!self) return;
        log::Info("Tournament reward claimed: {}", reward);
        self->SetInput(true);
        self->Join();
    });
}

}  // namespace zk
