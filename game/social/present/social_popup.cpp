/*
 * Shows one of two panels depending on the sign-in state. ArrangePopup makes that choice at the
 * start and again after a successful connect for the same player record. When signed in, it runs
 * two independent jobs: a routine that asks for the player's own picture until it has one, and the
 * friend list, which is fetched with retries unless already loaded and then built into rows.
 * Answers from the controllers arrive later through callbacks, so those that touch the popup hold
 * a Ref to it and check it first.
 */
#include "game/social/present/social_popup.h"

#include "common/wire/social_dto.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "game/profile/user_controller.h"
#include "game/social/facebook_controller.h"
#include "game/social/friend_leaderboard.h"
#include "game/social/friends_controller.h"
#include "game/social/present/friend_list_item.h"
#include "game/ui/present/popup_controller.h"

namespace zk {

void SocialPopup::Start() {
    ArrangePopup();
    log::Info("Facebook loggid in: {}", Facebook && Facebook->IsLoggedIn() ? "True" : "False");
}

// Can run more than once in a popup's life, so each step copes with work already done: the panels
// are simply set again, the picture routine is not started twice, and the rows are rebuilt from
// nothing.
void SocialPopup::ArrangePopup() {
    const bool signedIn = Facebook && Facebook->IsLoggedIn();
    if (ConnectedPanel) ConnectedPanel->SetActive(signedIn);
    if (NotConnectedPanel) NotConnectedPanel->SetActive(!signedIn);
    if (!signedIn) {
        // The signed-out row has no leaderboard behind it, so the player stands at place 1, marked
        // as the player's own row and with no friend entry.
        if (MyNotConnectedListItem && User)
            MyNotConnectedListItem->Init(1, User->GetUserTrophy(), User->GetNickname(), true, nullptr);
        return;
    }
    if (!_fetchingPicture) StartRoutine(FetchOwnPicture());
    // A list that was loaded earlier is shown at once; otherwise the rows appear when the fetch
    // succeeds.
    if (Friends && Friends->IsInitCompleted) {
        InitFriendLeaderboard();
    } else {
        FetchFriends();
    }
}

// Repeats the request until User->ProfilePicture is filled, with a second's pause after each
// answer that brought no picture. _fetchingPicture spans the whole run, pauses included, and is
// what keeps ArrangePopup from starting a second one.
Routine SocialPopup::FetchOwnPicture() {
    struct PictureAnswer {
        bool answered = false;
        std::string picture;
    };
    // One answer slot for the whole run, and nothing that owns it inside an awaited expression: GCC 12
    // destroys such captures of a coroutine once too often (AddressSanitizer sees the count freed twice).
    const auto answer = std::make_shared<PictureAnswer>();
    // The wait's condition uses this plain pointer. It stays valid because the local shared
    // pointer lives as long as the routine, while the request's callback holds its own share and
    // can still write after the routine is gone.
    PictureAnswer* const slot = answer.get();
    _fetchingPicture = true;
    // The condition is read again on every round, so a picture set from elsewhere during the pause
    // also ends the loop. The slot is reset before each request; otherwise the wait would pass at
    // once on the previous round's answer.
    while (User && Facebook && User->ProfilePicture.empty()) {
        *answer = PictureAnswer{};
        Facebook->GetMyProfilePictureUrl([answer](const SocialGraphResult& result) {
            if (result.success) answer->picture = result.picture;
            // Set last, after the picture, and on failure too, since the routine waits for this
            // flag alone. A failure shows as an empty picture.
            answer->answered = true;
        });
        co_await WaitUntil([slot] { return slot->answered; });
        if (!answer->picture.empty()) {
            User->ProfilePicture = std::move(answer->picture);
        } else {
            co_await WaitSeconds(1);
        }
    }
    _fetchingPicture = false;
}

// A failed fetch leaves the preloader on and goes through FetchFriendsAfterPause back to here, so
// the player sees one continuous wait. Only success builds the rows and hides it.
void SocialPopup::FetchFriends() {
    if (!Friends) return;
    if (Preloader) Preloader->SetActive(true);
    Ref<SocialPopup> self(this);
    Friends->InitFriends([self](bool success) {
        if (!self) return;
        if (success) {
            self->InitFriendLeaderboard();
            if (self->Preloader) self->Preloader->SetActive(false);
        } else {
            self->StartRoutine(self->FetchFriendsAfterPause());
        }
    });
}

Routine SocialPopup::FetchFriendsAfterPause() {
    co_await WaitSeconds(FETCH_RETRY_SECONDS);
    FetchFriends();
}

// A row may already be gone by now, so each Ref is checked before its object is destroyed.
void SocialPopup::ClearRows() {
    for (auto& row : _rows)
        if (GameObject* object = row.Get()) GetEngine().Destroy(*object);
    _rows.clear();
}

// Does nothing until the content area, the friends and the user are all set. Old rows go first, so
// a second call replaces the list and does not add to it.
void SocialPopup::InitFriendLeaderboard() {
    if (!FriendContentArea || !Friends || !User) return;
    ClearRows();
    const auto rows = FriendLeaderboardRows(Friends->FriendsList, User->GetUserTrophy(), User->GetNickname());
    // Every row shown, the player's own included, lies inside the scrolled content.
    FriendContentArea->SetSize({CONTENT_WIDTH, ContentHeight(static_cast<int>(rows.size()))});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        GameObject* object = GetEngine().Instantiate(FriendListItemTemplate, {}, &FriendContentArea->Owner());
        auto* item = object ? object->GetComponent<FriendListItem>() : nullptr;
        if (!item) {
            log::Error("SocialPopup: the row template gives no FriendListItem");
            return;
        }
        object->SetName("FriendListItem" + std::to_string(rows[i].order));
        // Rows are placed by their index, not by their order value: the third (i = 2) sits at
        // -132. Five rows make the content 330 high, and the last, at -264, fills the remaining
        // 66.
        if (auto* rect = object->GetComponent<RectTransform>())
            rect->SetAnchoredPosition({0, -ROW_HEIGHT * static_cast<float>(i)});
        item->Init(rows[i].order, rows[i].trophy, rows[i].nickname, rows[i].isMe, rows[i].friendEntry);
        log::Info("Friend row {}: {} {}{}", rows[i].order, rows[i].nickname, rows[i].trophy,
                  rows[i].isMe ? " (me)" : "");
        _rows.emplace_back(object);
    }
    log::Info("Friend Init Compelted");
}

void SocialPopup::SetBusy(bool busy) {
    if (CanvasGroup) CanvasGroup->interactable = !busy;
    if (Preloader) Preloader->SetActive(busy);
}

void SocialPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
}

// The popup is locked until the sign-in answers, which prevents a second attempt meanwhile. The
// answer then takes one of three ways: failure unlocks the popup and shows the status text, the
// same player record rearranges the popup, and a different record opens the alert.
void SocialPopup::OnFacebookConnectButtonClicked() {
    if (!Facebook) return;
    SetBusy(true);
    // Hides the message of an earlier failed attempt while the new one runs.
    if (StatusText) StatusText->Owner().SetActive(false);
    Ref<SocialPopup> self(this);
    Facebook->SigninToFacebook([self](bool success, const FbConnectResponseDTO* response) {
        if (!self) return;
        if (!success || !response) {
            self->SetBusy(false);
            if (self->StatusText) self->StatusText->Owner().SetActive(true);
            return;
        }
        // The ids match when the social account belongs to the record already in use, so there is
        // nothing to switch.
        if (self->User && response->userId == self->User->GetUserId()) {
            if (self->CanvasGroup) self->CanvasGroup->interactable = true;
            self->ArrangePopup();
            return;
        }
        if (PopupController* popups = self->Controller()) {
            popups->ShowFacebookAlertPopup(self->Facebook->AccessTokenString, response->userId, response->password,
                                           response->nickname, response->trophy);
        } else {
            // With no popup manager the alert can't open, so the popup is made usable again.
            self->SetBusy(false);
        }
    });
}

void SocialPopup::OnFacebookInviteButtonClicked() {
    PlayClickButtonAudio();
    if (Facebook) Facebook->AppRequest(INVITE_MESSAGE);
}

}  // namespace zk
