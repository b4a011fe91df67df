// "MenuScene": the menu pages and top bar, driven by MenuSceneController, wired to the hub's controllers.
//
//   controller  MenuSceneController              game/ui/present/menu_scene_controller.h
//   pages       MainMenuUI and its three pages,  game/ui/present/menu_layout.h, main_menu_ui.h
//               RankButton                       game/ui/present/rank_button.h
//   views       the rank-up celebration          game/scenes/rankup_celebration_view.h
//               the store page                    game/economy/present/store_views.h
//               the garage page, the top bar and  game/economy/present/economy_views.h
//               the gift buttons

//   popups      built once with the hub (PopupController, game/ui/present/popup_controller.h): the small
//               popups and rank info (game/ui/present/menu_layout.h), the find-opponent popup
//               (game/match/present/match_layouts.h), the car information and no-gold popups
//               (game/economy/present/economy_views.h)
//   next        "GameplayScene" once the find-opponent popup has found the opponents

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/text.h"
#include "game/competition/tournament_controller.h"
#include "game/config/config_controller.h"
#include "game/config/notification_controller.h"
#include "game/core/controller_manager.h"
#include "game/core/game_services.h"
#include "game/core/present/ultra_wide_screen_scaler.h"
#include "game/economy/garage_controller.h"
#include "game/economy/present/economy_views.h"
#include "game/economy/present/store_page_ui.h"
#include "game/economy/present/store_views.h"
#include "game/economy/present/top_bar_ui.h"
#include "game/economy/purchase_controller.h"
#include "game/monetisation/advertisement_controller.h"
#include "game/monetisation/analytics_controller.h"
#include "game/net/network_controller.h"
#include "game/profile/user_controller.h"
#include "game/race/present/audio_controller.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/rankup_celebration_view.h"
#include "game/ui/present/main_menu_ui.h"
#include "game/ui/present/menu_layout.h"
#include "game/ui/present/menu_scene_controller.h"
#include "game/ui/present/notice_toast.h"
#include "game/ui/present/rank_button.h"
#include "game/ui/present/rankup_celebration_ui.h"

namespace zk {

// The driver component is made first, because the layout's callbacks point at it, and its own
// fields are filled last, from views that exist by then. In between, the layout, the garage page,
// the main page and the store page are each built from a small struct of links, so that this
// function is the place where views and hub controllers meet.
void BuildMenuScene(Engine& engine, GameServices& services) {
    ControllerManager* hub = ControllerManager::Instance();
    // Without a hub there is nothing to wire, so the scene stays empty apart from the log line.
    // The starter scene creates the hub and therefore has to be loaded before this one.
    if (hub == nullptr) {
        log::Error("MenuScene: no controller hub");
        return;
    }
    GameObject& driver = engine.CreateObject("MenuSceneController");
    auto& menu = driver.AddComponent<MenuSceneController>();
    // Callbacks test this handle before each use, so one that finds it empty does nothing.
    Ref<MenuSceneController> menuRef(&menu);

    zk::UserController* user = hub->UserController;
    // The hub's controllers are captured as plain pointers and mostly used without a test, so they
    // must be present and outlive the callbacks. That fits the hub, which is kept across scene
    // loads, while the menu's own objects go through tested handles.
    zk::AudioController* audio = hub->AudioController;
    MenuLinks layoutLinks;
    layoutLinks.popups = hub->PopupController;
    layoutLinks.ranks = hub->RankController;
    layoutLinks.badges = hub->RankBadges;
    layoutLinks.play = [menuRef](int participants) {
        if (menuRef) menuRef->OnPlayButtonClicked(participants);
    };
    // The clip is looked up when the sound is played, not when the scene is built.
    layoutLinks.playOpenSound = [audio] { audio->PlayOneShot(audio->AudioOpen); };
    layoutLinks.settingsClicked = [menuRef] {
        if (menuRef) menuRef->OnSettingsClicked();
    };
    layoutLinks.leaderboardClicked = [menuRef] {
        if (menuRef) menuRef->OnLeaderboardClicked();
    };
    layoutLinks.socialClicked = [menuRef] {
        if (menuRef) menuRef->OnSocialClicked();
    };
    zk::AnalyticsController* analytics = hub->AnalyticsController;
    layoutLinks.sendClickEvent = [analytics](const std::string& name) { analytics->SendClickEvent(name); };
    // Both links are set together or not at all: one gives the id of the selected car, the other
    // turns an id into its look.
    if (user && hub->GarageController) {
        GarageController* garage = hub->GarageController;
        layoutLinks.selectedCarId = [user] { return user->GetSelectedCarId(); };
        layoutLinks.carLook = [garage](int carId) { return garage->GetCarSprite(carId); };
    }
    // The links are filled in before this call because the layout is built from them. The views
    // added further down hang on the pieces it returns.
    MenuLayout layout = BuildMenuLayout(engine, layoutLinks);
    GameObject& canvas = layout.menu->Owner();
    canvas.AddComponent<UltraWideScreenScaler>();
    EconomyLinks economy;
    economy.garage = hub->GarageController;
    economy.config = hub->ConfigController;
    economy.user = user;
    economy.network = hub->NetworkController;
    economy.gifts = hub->GiftController;
    economy.popups = hub->PopupController;
    economy.menu = layout.menu;
    economy.playOpenSound = layoutLinks.playOpenSound;
    BuildGaragePage(*layout.garagePage, economy);
    // Kept as a tested handle because the gold links below (freezeGold, collectCoin and
    // updateGold) use the top bar long after this function has returned.
    Ref<TopBarUI> topBar(&BuildMainPageViews(engine, *layout.mainPage, economy));
    StoreLinks storeLinks;
    storeLinks.purchases = hub->PurchaseController;
    // A click in the store goes to the menu controller and not straight to the purchase
    // controller. The links.buyGold callback set below is what gives the menu controller its way
    // to the purchase; removing ads is split in the same way.
    storeLinks.buyGold = [menuRef](int type) {
        if (menuRef) menuRef->OnBuyGoldClicked(type);
    };
    storeLinks.removeAds = [menuRef] {
        if (menuRef) menuRef->OnRemoveAdsClicked();
    };
    StorePageUI& storePage = BuildStorePage(*layout.storePage, storeLinks);
    // Found by name, so the string has to match the object that the store page creates.
    menu.RemoveAdsButton = storePage.Owner().FindChild("RemoveAdsButton");

    // A reference, so the assignments below fill the component itself; with a copy the controller
    // would stay unwired.
    MenuSceneController::Links& links = menu.links;
    links.user = user;
    links.popups = hub->PopupController;
    links.ranks = hub->RankController;
    links.matchMaking = hub->MatchMakingController;
    // The store comes from the game's services; the controllers in these links come from the hub.
    links.store = services.store;
    links.playClickSound = layoutLinks.playOpenSound;
    links.stopMusic = [audio] { audio->StopMusic(); };
    links.sendClickEvent = [analytics](const std::string& name) { analytics->SendClickEvent(name); };
    links.sendAbTestEvents = [analytics] { analytics->SendAbTestEvents(); };
    zk::NotificationController* notifications = hub->NotificationController;
    links.registerNotifications = [notifications] { notifications->RegisterNotification(); };
    zk::AdvertisementController* ads = hub->AdvertisementController;
    links.loadRewardedVideo = [ads] { ads->LoadRewardedVideo(); };
    links.ads = ads;
    zk::ConfigController* config = hub->ConfigController;
    // Asked at each call, so the answer follows the configuration of that moment instead of the
    // one at build time. The network link below works the same way.
    links.isUpdateRequired = [config] { return config->IsUpdateRequired(); };
    zk::PurchaseController* purchases = hub->PurchaseController;
    links.buyRemoveAds = [purchases] { purchases->BuyRemoveAds(); };
    links.buyGold = [purchases](int type) { purchases->BuyGold(type); };
    links.purchases = purchases;
    links.freezeGold = [topBar](bool freeze) {
        if (topBar) topBar->FreezeGoldUI(freeze);
    };
    links.collectCoin = [topBar](int gold) {
        if (topBar) topBar->CollectCoin(gold);
    };
    zk::NetworkController* network = hub->NetworkController;
    links.isNetworkConnected = [network] { return network->IsNetworkConnected(); };
    zk::TournamentController* tournament = hub->TournamentController;
    links.checkActiveTournamentJoined = [tournament] { tournament->CheckActiveTournametJoined(); };
    links.isPassingNextCompetitor = [tournament] {
        // A competitor score of 0 never counts as being passed, although any positive score is
        // above it. With 50 points against 40 the answer is true; with 50 against 50 or against 0
        // it is false.
        return tournament->NextCompetitorPoint != 0 && tournament->MyPoint > tournament->NextCompetitorPoint;
    };
    links.restartGame = [hub] { hub->RestartGame(); };
    links.updateGold = [topBar] {
        if (topBar) topBar->UpdateGold();
    };
    menu.CanvasGroup = &canvas.AddComponent<CanvasGroup>();
    // Built after the pages, because the celebration is drawn over what the canvas holds at this
    // point. It keeps the ranks and badges it is given, so both must outlive it.
    menu.RankupCelebration = &BuildRankupCelebration(canvas, hub->RankController, hub->RankBadges);
    menu.RankupCelebration->PlayRankUpSound = [audio] { audio->PlayRankUp(); };
    menu.Notice = &BuildNoticeToast(canvas);
    menu.MainMenuUI = layout.menu;
    // The path names each object from below the canvas down to the arrow, so renaming or moving
    // one of them in the layout breaks this lookup.
    menu.LeaderboardArrow = canvas.FindChild("DragArea/MainPage/LeaderboardButton/LeaderboardArrow");
    menu.RankButton = layout.rankButton;
    // The layout may come without a rank button; RankParent then keeps the value it had.
    if (layout.rankButton) menu.RankParent = &layout.rankButton->Owner();
}

}  // namespace zk
