/*
 * Runs the menu scene from its entry up to the search for opponents. Start subscribes to the
 * controllers, sets the opening state and begins CelebrationStep, which calls itself back until
 * the rank-up show and the trophy bar have played. A play click passes a row of checks, and each
 * prompt on the way repeats the click when it is done. Purchases and interstitials are chains of
 * one-time subscriptions in which each handler drops its own and sets up the next. Page dragging
 * is locked during celebrations and ads, and hooks are tested before use because they may be
 * unset.
 */
#include "game/ui/present/menu_scene_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/store/key_value_store.h"
#include "game/economy/purchase_controller.h"
#include "game/match/match_making_controller.h"
#include "game/monetisation/advertisement_controller.h"
#include "game/profile/rank_controller.h"
#include "game/profile/user_controller.h"
#include "game/ui/present/main_menu_ui.h"
#include "game/ui/present/notice_toast.h"
#include "game/ui/present/popup_controller.h"
#include "game/ui/present/rank_button.h"
#include "game/ui/present/rankup_celebration_ui.h"

namespace zk {

namespace {

// Trophy thresholds of the rating request, each asked once per installation.
constexpr const char* RATE_US_KEYS[] = {"RateUs-100", "RateUs-200", "RateUs-300", "RateUs-400"};
// Runs parallel to the key list, lowest first. RateUsKeyFor walks both with a fixed bound of 4, so
// a new threshold needs an entry in each list and a new bound.
constexpr int RATE_US_TROPHIES[] = {100, 200, 300, 400};

}  // namespace

// Uses the system clock, which keeps running while the app is suspended; a clock supplied through
// the links takes its place.
std::chrono::system_clock::time_point MenuSceneController::Now() const {
    return links.now ? links.now() : std::chrono::system_clock::now();
}

// MainMenuUI names the controller's member here, not the class. Without a menu nothing counts as a
// drag and clicks go through.
bool MenuSceneController::IsDragging() const {
    return MainMenuUI && MainMenuUI->IsPageDragingNow();
}

void MenuSceneController::SetDragDisabled(bool disabled) {
    if (MainMenuUI) MainMenuUI->SetDragDisabled(disabled);
}

void MenuSceneController::Start() {
    if (links.registerNotifications) links.registerNotifications();
    if (links.stopMusic) links.stopMusic();
    if (links.loadRewardedVideo) links.loadRewardedVideo();
    if (links.user) {
        _goldUpdated = links.user->OnGoldUpdated.Subscribe([this] {
            if (links.updateGold) links.updateGold();
        });
    }
    if (links.sendAbTestEvents) links.sendAbTestEvents();
    // The very first menu of the very first session skips the tournament check.
    if (links.user && (links.user->GetSessionCount() != 1 || links.user->PlayedGameInSession != 0)) {
        // Reached from the second session on, or in the first once a game has been played. Without
        // a user the check is skipped.
        if (links.checkActiveTournamentJoined) links.checkActiveTournamentJoined();
    }
    if (LeaderboardArrow && links.isPassingNextCompetitor && links.isPassingNextCompetitor()) {
        LeaderboardArrow->SetActive(true);
    }
    if (links.user && links.user->IsAdsRemoved()) {
        if (RemoveAdsButton) RemoveAdsButton->SetActive(false);
    } else {
        if (links.purchases) {
            _removeAdsSuccess =
                links.purchases->OnRemoveAdsSuccess.Subscribe([this](bool success) { OnRemoveAdsSuccess(success); });
        }
        if (links.ads) {
            // Subscribed before the load is requested, so a load that completes at once is not
            // missed.
            _interstitialLoaded = links.ads->OnInterstitialAdLoaded.Subscribe([this] { InterstitialAdOnAdLoaded(); });
            links.ads->LoadInterstitial();
        }
    }
    if (links.updateGold) links.updateGold();
    // Shows the current standing first; if trophies changed, CelebrationStep then replays the bar
    // from the old value.
    if (RankButton && links.ranks) RankButton->ArrangeProgress(links.ranks->GetCurrentRankProgressAmount());
    // Must be read before CelebrationStep, which sets DeltaTrophy to zero. OnPlayButtonClicked
    // uses it to ask for a rating only after a win.
    _isLastRaceWin = DeltaTrophy > 0;
    if (MenuHandOver::LeftRace && Notice) Notice->Show(LeftRaceNotice(MenuHandOver::LeftRaceTrophies));
    // Cleared even when there was no notice view, so an old race cannot raise the notice in a
    // later menu.
    MenuHandOver::LeftRace = false;
    CelebrationStep();
}

// Each call plays the next thing due and passes itself as the completion callback: first the
// rank-up show, then the trophy bar, and a last pass that finds nothing left and unlocks dragging.
void MenuSceneController::CelebrationStep() {
    if (ShowRankUpCelebration && RankupCelebration) {
        SetDragDisabled(true);
        // Cleared before the show starts, so the callback's next pass moves on to the trophies
        // instead of starting the same show again.
        ShowRankUpCelebration = false;
        if (RankParent) RankParent->SetActive(false);
        // The callback may arrive after the scene is gone, so it holds a Ref and tests it instead
        // of using this.
        Ref<MenuSceneController> self(this);
        RankupCelebration->StartCelebration([self] {
            if (!self) return;
            if (self->RankParent) self->RankParent->SetActive(true);
            self->CelebrationStep();
        });
        return;
    }
    // Without a celebration view the flag is still consumed, so it cannot fire in a later menu.
    ShowRankUpCelebration = false;
    if (DeltaTrophy == 0 || !links.user || !links.ranks || !RankButton) {
        DeltaTrophy = 0;
        SetDragDisabled(false);
        return;
    }
    SetDragDisabled(true);
    // The user's total already includes the race, so the change is taken off: 120 trophies after a
    // gain of 30 means the bar starts from 90.
    int oldTrophy = links.user->GetUserTrophy() - DeltaTrophy;
    int oldRank = links.ranks->GetRankOrder(oldTrophy);
    int newRank = links.ranks->GetCurrentRankOrder();
    DeltaTrophy = 0;
    float start = links.ranks->GetTrophyProgressAmount(oldTrophy);
    // The old fraction belongs to another arena once the rank has changed, so the bar fills from
    // empty after a promotion and drains from full after a demotion.
    if (newRank > oldRank) start = 0.0f;
    if (newRank < oldRank) start = 1.0f;
    float end = links.ranks->GetCurrentRankProgressAmount();
    Ref<MenuSceneController> self(this);
    RankButton->ArrangeProgress(start, end, [self] {
        if (self) self->CelebrationStep();
    });
}

// Gives the lowest threshold reached but not yet asked, or an empty string. With 250 trophies and
// nothing stored it returns "RateUs-100", then "RateUs-200" once the first is stored, then nothing
// until 300. links.store must be set; the caller tests it first.
std::string MenuSceneController::RateUsKeyFor(int trophies) const {
    for (int i = 0; i < 4; ++i) {
        if (trophies >= RATE_US_TROPHIES[i] && !links.store->HasKey(RATE_US_KEYS[i])) return RATE_US_KEYS[i];
    }
    return {};
}

// The checks run in a fixed order: input allowed, user registered, rating, nickname, search. A
// prompt returns early and passes on a callback that starts again from the top, so each prompt
// must leave a mark that lets the repeated click get past it.
void MenuSceneController::OnPlayButtonClicked(int participantCount) {
    if ((CanvasGroup && !CanvasGroup->interactable) || IsDragging()) return;
    if (!links.user || !links.popups) return;
    UserController& user = *links.user;
    PopupController& popups = *links.popups;
    if (!user.IsUserRegistered()) {
        popups.ShowNoConnectionPopup();
        return;
    }
    if (links.playClickSound) links.playClickSound();

    Ref<MenuSceneController> self(this);
    auto again = [self, participantCount] {
        if (self) self->OnPlayButtonClicked(participantCount);
    };
    if (links.store && !links.store->HasKey(IS_GAME_RATED_KEY) && !user.IsRateUsRequestedCurrentSession &&
        _isLastRaceWin) {
        std::string key = RateUsKeyFor(user.GetUserTrophy());
        if (!key.empty()) {
            // Stored before the popup opens, whatever the player answers, so this threshold is not
            // asked again.
            links.store->SetInt(key, 1);
            popups.ShowRateUsPopup(again);
            user.IsRateUsRequestedCurrentSession = true;
            return;
        }
    }
    std::string nickname = user.GetNickname();
    // Needs at least one character after the prefix: "Guest7" counts as a placeholder, while
    // "Guest" alone and "guest7" are taken as chosen names.
    bool guestName = nickname.size() >= 6 && nickname.compare(0, 5, "Guest") == 0;
    if ((nickname.empty() || guestName) && !user.IsNicknameRequestedCurrentSession) {
        // Set before the popup, so the repeated click goes on to the search even if the name is
        // unchanged.
        user.IsNicknameRequestedCurrentSession = true;
        popups.ShowNicknamePopup(again);
        return;
    }
    // Read later by the interstitial handler, which then shows no ad, and by the resume handler,
    // which may cancel the search.
    _isFindingOpponent = true;
    popups.ShowFindOpponentPopup(participantCount);
}

void MenuSceneController::OnSettingsClicked() {
    // BuildMainPage attaches a supplied handler without a drag check of its own, so this test is
    // what keeps a swipe from opening the popup.
    if (IsDragging()) return;
    if (links.playClickSound) links.playClickSound();
    if (links.popups) links.popups->ShowSettingsPopup();
    if (links.sendClickEvent) links.sendClickEvent("settings");
}

void MenuSceneController::OnLeaderboardClicked() {
    if (IsDragging()) return;
    if (LeaderboardArrow) LeaderboardArrow->SetActive(false);
    if (links.playClickSound) links.playClickSound();
    if (links.popups) links.popups->ShowLeaderboardPopup();
    if (links.sendClickEvent) links.sendClickEvent("leaderboard");
}

void MenuSceneController::OnSocialClicked() {
    if (IsDragging()) return;
    if (links.playClickSound) links.playClickSound();
    if (links.popups) links.popups->ShowSocialPopup();
    if (links.sendClickEvent) links.sendClickEvent("social");
}

void MenuSceneController::OnRemoveAdsClicked() {
    if (IsDragging()) return;
    if (links.playClickSound) links.playClickSound();
    if (links.buyRemoveAds) links.buyRemoveAds();
}

void MenuSceneController::OnBuyGoldClicked(int id) {
    if (IsDragging()) return;
    if (links.playClickSound) links.playClickSound();
    // An unset network hook counts as connected, and the purchase goes ahead.
    if (links.isNetworkConnected && !links.isNetworkConnected()) {
        if (links.popups) links.popups->ShowNoConnectionPopup();
        return;
    }
    if (links.buyGold) links.buyGold(id);
    if (links.purchases) {
        // Another purchase click replaces the previous subscription, so one validation does not
        // run OnPurchaseBegin twice.
        _purchaseBegin.Reset();
        _purchaseBegin = links.purchases->OnPurchaseValidationBegin.Subscribe([this] { OnPurchaseBegin(); });
    }
}

void MenuSceneController::OnPurchaseBegin() {
    _purchaseBegin.Reset();
    if (links.purchases) {
        _purchaseEnd = links.purchases->OnPurchaseValidationEnd.Subscribe(
            [this](PurchaseStatus status, int gold) { OnPurchaseEnd(static_cast<int>(status), gold); });
    }
    // Freezing is undone in OnPurchaseEnd for each status except success, where the amount goes to
    // collectCoin.
    if (links.freezeGold) links.freezeGold(true);
    if (links.popups) links.popups->ShowPurchaseValidationPopup();
}

void MenuSceneController::OnPurchaseEnd(int purchaseStatus, int gold) {
    _purchaseEnd.Reset();
    if (purchaseStatus == static_cast<int>(PurchaseStatus::ERROR)) {
        if (links.popups) links.popups->ShowNoConnectionPopup();
        if (links.freezeGold) links.freezeGold(false);
        return;
    }
    Ref<MenuSceneController> self(this);
    // Runs after the validation popup has closed, or at once without a popup controller, so the
    // coins are not collected behind the popup.
    auto done = [self, purchaseStatus, gold] {
        if (!self) return;
        if (purchaseStatus == static_cast<int>(PurchaseStatus::SUCCESSFUL)) {
            if (self->links.collectCoin) self->links.collectCoin(gold);
        } else if (self->links.freezeGold) {
            self->links.freezeGold(false);
        }
    };
    if (links.popups) {
        links.popups->CloseActivePopup(true, done);
    } else {
        done();
    }
}

void MenuSceneController::OnRemoveAdsSuccess(bool success) {
    _removeAdsSuccess.Reset();
    if (RemoveAdsButton) RemoveAdsButton->SetActive(!success);
}

void MenuSceneController::InterstitialAdOnAdLoaded() {
    _interstitialLoaded.Reset();
    if (!links.ads || !links.user) return;
    // Ad removal is tested again here, since it may have been bought between the request in Start
    // and the end of the load.
    if (links.user->GetSessionCount() <= 1 || links.ads->IsFirstInterstitialShown || _isFindingOpponent ||
        (links.isUpdateRequired && links.isUpdateRequired()) || links.user->IsAdsRemoved()) {
        return;
    }
    _interstitialOpened = links.ads->OnInterstitialAdOpened.Subscribe([this] { OnInterstitialAdOpened(); });
    links.ads->ShowInterstitial();
}

void MenuSceneController::OnInterstitialAdOpened() {
    _interstitialOpened.Reset();
    if (links.ads) {
        _interstitialClosed = links.ads->OnInterstitialAdClosed.Subscribe([this] { OnInterstitialAdClosed(); });
    }
    // Blocks the buttons as well as dragging; OnPlayButtonClicked also tests this flag itself.
    // OnInterstitialAdClosed undoes both.
    if (CanvasGroup) CanvasGroup->interactable = false;
    SetDragDisabled(true);
}

void MenuSceneController::OnInterstitialAdClosed() {
    _interstitialClosed.Reset();
    if (CanvasGroup) CanvasGroup->interactable = true;
    SetDragDisabled(false);
}

void MenuSceneController::OnApplicationPause(bool paused) {
    if (paused) {
        _gamePauseTime = Now();
        return;
    }
    // A resume with no recorded pause is ignored, and the time is cleared after use so that one
    // pause is handled once.
    if (!_gamePauseTime) return;
    auto away = Now() - *_gamePauseTime;
    _gamePauseTime.reset();
    log::Info("Menu resumed after {} s", std::chrono::duration_cast<std::chrono::seconds>(away).count());
    // Tested first, so an absence past both limits restarts the game rather than only cancelling
    // the search. Both limits are exclusive.
    if (away > RESTART_AFTER) {
        if (links.restartGame) links.restartGame();
    } else if (away > CANCEL_SEARCH_AFTER && _isFindingOpponent) {
        if (links.matchMaking) links.matchMaking->CancelFirstMatchWillStart();
    }
}

}  // namespace zk
