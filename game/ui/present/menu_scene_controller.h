#pragma once
// The driver of "MenuScene": what happens when the menu opens (the trophy-bar animation after a race, the
// rank-up celebration first when the race brought one), the play button's flow (a rating request at 100,
// 200, 300 and 400 trophies and a nickname request, each at most once per run, then the opponent search)
// the interstitial shown in the menu and the pause rule (a long absence restarts the game, a short one cancels
// a search under way). The purchase handlers join with the store's validation events.
//
// One per menu scene; main thread only. Everything it calls is wired by the scene code through Links.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/ui/menu_hand_over.h"

namespace zk {

class AdvertisementController;
class CanvasGroup;
class GameObject;
class KeyValueStore;
class MainMenuUI;
class MatchMakingController;
class PopupController;
class PurchaseController;
class RankButton;
class RankController;
class RankupCelebrationUI;
class UserController;

class NoticeToast;

class MenuSceneController : public Component {
  public:
    // The match's hand-over (menu_hand_over.h): the rank-up flag, cleared here when the celebration starts,
    // and the trophy change, set to 0 here once the trophy-bar animation has started.
    static inline bool& ShowRankUpCelebration = MenuHandOver::ShowRankUpCelebration;
    static inline int& DeltaTrophy = MenuHandOver::DeltaTrophy;

    static constexpr const char* IS_GAME_RATED_KEY = "IsGameRated";
    static constexpr std::chrono::seconds RESTART_AFTER{300};
    static constexpr std::chrono::milliseconds CANCEL_SEARCH_AFTER{2500};

    // Whom the menu calls. Pointers must outlive the menu (hub controllers, the store); unset hooks are
    // skipped, so tools and tests can drive the menu with only what they need.
    struct Links {
        UserController* user = nullptr;
        PopupController* popups = nullptr;
        const RankController* ranks = nullptr;
        MatchMakingController* matchMaking = nullptr;
        KeyValueStore* store = nullptr;
        std::function<void()> playClickSound;  // the audio controller's open sound
        std::function<void()> stopMusic;
        std::function<void(const std::string& name)> sendClickEvent;  // analytics click event
        std::function<void()> sendAbTestEvents;                       // analytics A/B groups
        std::function<void()> registerNotifications;                  // NotificationController::RegisterNotification
        std::function<void()> loadRewardedVideo;                      // AdvertisementController::LoadRewardedVideo
        // TournamentController::CheckActiveTournametJoined, and whether the leaderboard arrow is due
        // (NextCompetitorPoint not 0 and MyPoint above it).
        std::function<void()> checkActiveTournamentJoined;
        std::function<bool()> isPassingNextCompetitor;
        std::function<void()> restartGame;  // ControllerManager::RestartGame
        // The gold label of the top bar shows the player's gold again.
        std::function<void()> updateGold;
        // Interstitials: the menu shows one as soon as it has loaded, from the second session on, unless one
        // was shown in this run, a search was started here, an update is required or ads are removed.
        AdvertisementController* ads = nullptr;
        std::function<bool()> isUpdateRequired;  // ConfigController::IsUpdateRequired
        // Purchases (PurchaseController::BuyRemoveAds, BuyGold; its validation and ad-removal events) and
        // the device's connectivity.
        PurchaseController* purchases = nullptr;
        std::function<void()> buyRemoveAds;
        std::function<void(int type)> buyGold;
        std::function<bool()> isNetworkConnected;
        // The top bar's gold counter: frozen while a purchase is validated, then the coin animation.
        std::function<void(bool freeze)> freezeGold;
        std::function<void(int gold)> collectCoin;
        // Local time, injectable for the pause rule's tests.
        std::function<std::chrono::system_clock::time_point()> now;
    };
    Links links;

    // Scene references.
    Ref<GameObject> RemoveAdsButton;
    Ref<zk::CanvasGroup> CanvasGroup;  // the menu's root group; not interactable blocks every menu input
    Ref<GameObject> RankParent;        // holds the rank button; hidden during the celebration
    Ref<RankupCelebrationUI> RankupCelebration;
    Ref<zk::RankButton> RankButton;
    Ref<zk::MainMenuUI> MainMenuUI;
    Ref<GameObject> LeaderboardArrow;
    // Says what leaving a race cost (MenuHandOver::LeftRace) when the menu opens.
    Ref<NoticeToast> Notice;

    void Start() override;
    void OnApplicationPause(bool paused) override;

    // Button handlers.
    void OnPlayButtonClicked(int participantCount);
    void OnSettingsClicked();
    void OnLeaderboardClicked();
    void OnSocialClicked();
    // The store's buttons. Without a connection a gold pack shows the no-connection popup instead. The
    // validating popup and the frozen gold label follow the store's validation events, which join with the
    // store (OnPurchaseBegin / OnPurchaseEnd, with the top bar's gold display).
    void OnRemoveAdsClicked();
    void OnBuyGoldClicked(int id);

    // The store's events (subscribed by the menu itself): a gold purchase goes to validation (validating
    // popup, frozen counter), its answer (the coins fly, or the counter is released; a backend error shows
    // the no-connection popup), and the ad removal's result (hides RemoveAdsButton).
    void OnPurchaseBegin();
    void OnPurchaseEnd(int purchaseStatus, int gold);
    void OnRemoveAdsSuccess(bool success);

    // Advertising event handlers (subscribed by the menu itself).
    void InterstitialAdOnAdLoaded();
    void OnInterstitialAdOpened();
    void OnInterstitialAdClosed();

    bool IsFindingOpponent() const { return _isFindingOpponent; }
    bool IsLastRaceWin() const { return _isLastRaceWin; }

  private:
    void CelebrationStep();
    // The rating request's key for `trophies`, or empty when none is due.
    std::string RateUsKeyFor(int trophies) const;
    bool IsDragging() const;
    void SetDragDisabled(bool disabled);
    std::chrono::system_clock::time_point Now() const;

    bool _isFindingOpponent = false;
    std::optional<std::chrono::system_clock::time_point> _gamePauseTime;
    bool _isLastRaceWin = false;
    Subscription _goldUpdated;
    Subscription _interstitialLoaded;
    Subscription _interstitialOpened;
    Subscription _interstitialClosed;
    Subscription _purchaseBegin;
    Subscription _purchaseEnd;
    Subscription _removeAdsSuccess;
};

}  // namespace zk
