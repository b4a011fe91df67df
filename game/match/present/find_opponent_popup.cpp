/*
 * Runs the opponent search on screen, from turning loaders to the start of the race. Init prepares
 * the slots, shows the player and asks matchmaking for opponents; the answer reaches
 * OnOpponentReceived, which starts Reveal or gives way to the no-connection popup. Reveal fills
 * the slots one by one, then calls StartMatch and closes the popup. OnCancelClicked can break this
 * off until Reveal hides the button.
 */
#include "game/match/present/find_opponent_popup.h"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/present/text/text_layout.h"
#include "engine/present/ui/text.h"
#include "game/economy/garage_controller.h"
#include "game/match/match_making_controller.h"
#include "game/profile/rank_controller.h"
#include "game/profile/user_controller.h"
#include "game/race/present/nickname_displayer.h"
#include "game/ui/present/car_picture.h"
#include "game/ui/present/popup_controller.h"

namespace zk {

namespace {

// Null past the end of the list as well as for an empty reference, because the slot lists are
// separate and may differ in length.
template <typename T>
T* At(const std::vector<Ref<T>>& list, std::size_t i) {
    return i < list.size() ? list[i].Get() : nullptr;
}

// Accepts null, so the results of At can be passed straight in.
void SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

// Shared by the player's card and the opponents' slots. Missing widgets are skipped one by one,
// and without Garage the car keeps its look.
void FindOpponentPopup::ShowRacer(NicknameDisplayer* nickname, Text* trophyText, CarPicture* car,
                                  const std::string& name, const std::string& countryCode, int trophy,
                                  int carId) const {
    if (nickname) nickname->InitUser(text::Utf8Prefix(name, MAX_SHOWN_NICKNAME), countryCode);
    if (trophyText) trophyText->text = std::to_string(trophy);
    if (car && Garage) car->SetLook(Garage->GetCarSprite(carId));
}

void FindOpponentPopup::Init(int participantCount) {
    _participantCount = participantCount;
    // A layout with more slots than this match has opponents (three racers in the four-racer layout) hides
    // the slots left over, so that no loader turns for an opponent who never comes.
    auto opponents = static_cast<std::size_t>(std::max(participantCount - 1, 0));
    // Runs to the longer of the two lists, so a surplus loader or panel is reset as well.
    for (std::size_t i = 0; i < std::max(Loaders.size(), OpponentParents.size()); ++i) {
        SetActive(At(Loaders, i), true);
        SetActive(At(OpponentParents, i), false);
        // For 3 participants `opponents` is 2, so slots 0 and 1 stay and the one at index 2 is
        // hidden through its panel's parent.
        if (i >= opponents) {
            if (GameObject* panel = At(OpponentParents, i)) SetActive(panel->Parent(), false);
        }
    }
    if (Ranks) {
        std::vector<int> rewards = Ranks->GetRankConfig(Ranks->GetCurrentRankOrder(), participantCount).rewardGolds;
        for (std::size_t i = 0; i < RewardTexts.size(); ++i) {
            Text* text = RewardTexts[i].Get();
            if (!text) continue;
            text->text = i < rewards.size() ? std::to_string(rewards[i]) : "";
            // A place this match does not have: its chip goes with the spare slot.
            if (i >= rewards.size()) SetActive(text->Owner().Parent(), false);
        }
    }
    if (User) {
        ShowRacer(MyNickname.Get(), MyTrophy.Get(), MyCarImage.Get(), User->GetNickname(), User->GetCountryCode(),
                  User->GetUserTrophy(), User->GetSelectedCarId());
    }
    if (!MatchMaking) {
        log::Error("FindOpponentPopup: no matchmaking controller");
        // Takes the same delayed path as an early answer, since Init is still running here too.
        StartRoutine(AnswerNextFrame(false));
        return;
    }
    Ref<FindOpponentPopup> self(this);
    // Set only around the call, so the callback can tell an answer given inside FindOpponents from
    // one that comes later.
    _initialising = true;
    MatchMaking->FindOpponents(
        [self](bool success) {
            // The answer may come after the popup has closed or begun to hide; it must then
            // neither reveal opponents nor open another popup.
            if (!self || self->IsHiding()) return;
            // An answer inside Init would open the next popup before the manager has made this one active.
            if (self->_initialising) {
                self->StartRoutine(self->AnswerNextFrame(success));
            } else {
                self->OnOpponentReceived(success);
            }
        },
        participantCount, -1);
    _initialising = false;
}

Routine FindOpponentPopup::AnswerNextFrame(bool success) {
    co_await NextFrame();
    OnOpponentReceived(success);
}

void FindOpponentPopup::OnOpponentReceived(bool success) {
    if (success) {
        StartRoutine(Reveal());
        return;
    }
    // The loaders keep turning while the popup makes way for the no-connection popup.
    if (PopupController* popups = Controller()) popups->ShowNoConnectionPopup();
}

// The cancel mark makes a later StartMatch do nothing, and stopping the routines keeps Reveal from
// getting that far. The mark stays until the next search clears it.
void FindOpponentPopup::OnCancelClicked() {
    PlayClickButtonAudio();
    if (MatchMaking) MatchMaking->CancelFirstMatchWillStart();
    StopAllRoutines();
    if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
}

Routine FindOpponentPopup::Reveal() {
    co_await WaitSeconds(REVEAL_DELAY_SECONDS);
    std::vector<OpponentDTO> opponents;
    // Copied, because the routine sleeps between slots and a new search would empty matchmaking's
    // list meanwhile.
    if (MatchMaking && MatchMaking->GetOpponents()) opponents = *MatchMaking->GetOpponents();
    std::size_t slots = OpponentParents.size();
    // Stops at the shorter of slots and opponents, so surplus opponents still race but are not
    // shown.
    for (std::size_t i = 0; i < slots && i < opponents.size(); ++i) {
        SetActive(At(Loaders, i), false);
        SetActive(At(OpponentParents, i), true);
        const OpponentDTO& opponent = opponents[i];
        ShowRacer(At(OpponentNicknames, i), At(OpponentTrophies, i), At(OpponentCarImages, i), opponent.nickname,
                  opponent.country, opponent.trophy, opponent.carId);
        // A random pause after each slot makes the opponents seem to join one at a time, though
        // all are known already.
        co_await WaitSeconds(GetEngine().GetRandom().Range(0.0f, MAX_SLOT_PAUSE_SECONDS));
    }
    if (TitleText) TitleText->text = "Get ready!";
    co_await WaitSeconds(START_DELAY_SECONDS);
    // Hidden before StartMatch, since a cancel mark set after the race scene has been opened could
    // no longer stop it.
    SetActive(CancelButton.Get(), false);
    if (MatchMaking) MatchMaking->StartMatch();
    co_await WaitSeconds(CLOSE_DELAY_SECONDS);
    if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
}

}  // namespace zk
