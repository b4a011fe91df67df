/*
 * Creates the hub's controllers, joins them through structs of pointers and callbacks, and builds
 * the canvases kept with the hub. CreateControllerHub hands Assemble to the hub as its set-up
 * step; Assemble first creates the controllers, then links them, then builds curtain, connection
 * notices and popups. Callbacks capture controller pointers by value, so a controller must exist
 * before a callback that names it is made. NetworkLinks, SyncLinks and UserLinks prepare the links
 * of three controllers that Assemble creates but does not link itself.
 */
#include "game/core/present/hub_assembly.h"

#include <sys/utsname.h>

#include <map>
#include <optional>
#include <variant>

#include <fmt/format.h>

#include "common/wire/social_dto.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/platform_services.h"
#include "engine/present/art/palette.h"
#include "engine/present/audio/audio_listener.h"
#include "engine/present/present_system.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "engine/present/window/url_opener.h"
#include "game/competition/leaderboard_controller.h"
#include "game/competition/present/country_flag_controller.h"
#include "game/competition/present/leaderboard_layouts.h"
#include "game/competition/tournament_controller.h"
#include "game/config/config_controller.h"
#include "game/config/notification_controller.h"
#include "game/config/remote_settings_refresh.h"
#include "game/core/controller_manager.h"
#include "game/core/game_services.h"
#include "game/core/present/scene_loading_controller.h"
#include "game/core/present/ultra_wide_screen_scaler.h"
#include "game/economy/car_template.h"
#include "game/economy/garage_controller.h"
#include "game/economy/gift_controller.h"
#include "game/economy/present/economy_views.h"
#include "game/economy/present/store_views.h"
#include "game/economy/purchase_controller.h"
#include "game/match/match_making_controller.h"
#include "game/match/present/match_layouts.h"
#include "game/monetisation/advertisement_controller.h"
#include "game/monetisation/analytics_controller.h"
#include "game/monetisation/mediation_controller.h"
#include "game/net/time_controller.h"
#include "game/profile/rank_controller.h"
#include "game/profile/settings_controller.h"
#include "game/race/present/audio_controller.h"
#include "game/race/tutorial_controller.h"
#include "game/social/facebook_controller.h"
#include "game/social/friends_controller.h"
#include "game/ui/present/menu_layout.h"
#include "game/ui/present/popup_controller.h"
#include "game/ui/present/rank_badges.h"
#include "game/ui/present/settings_popup_views.h"
#include "game/ui/present/update_blocker_ui.h"

namespace zk {

namespace {

// Sorting order of the curtain: above the popups (100) and everything else.
constexpr int CURTAIN_SORTING_ORDER = 1000;

// Gives the scene loader the image it uses as its curtain, so the loader must exist already. The
// image starts clear and its object inactive, so nothing covers the screen until the curtain is
// switched on. The whole canvas is kept with the hub, not just the image, because the image lives
// under it.
void BuildCurtain(Engine& engine, ControllerManager& hub) {
    Canvas& canvas = ui::CreateCanvas(engine, "SceneLoadingCanvas", CURTAIN_SORTING_ORDER);
    canvas.Owner().AddComponent<UltraWideScreenScaler>();
    RectTransform& dark = ui::CreateStretched(canvas.Owner(), "SceneCurtain", {0, 0}, {1, 1});
    Image& image = ui::AddImage(dark.Owner(), Sprite::Rect(), Color::Clear());
    dark.Owner().SetActive(false);
    hub.SceneLoadingController->DarkImage = &image;
    hub.KeepWithHub(canvas.Owner());
}

// Sorting order of the connection notices: over the race and the menu, under the popups (100).
constexpr int CONNECTION_SORTING_ORDER = 90;

// The no-connection indicator (a notice above the bottom bar, shown while offline; touches pass through it) and the
// blocker over a race whose connection dropped (a veil that holds the race's input until it is back).
void BuildConnectionNotices(Engine& engine, ControllerManager& hub) {
    // Blocker and warning share this canvas but are switched separately: the network controller
    // receives a pointer to each. Both start inactive, so neither shows before the controller
    // turns it on.
    Canvas& canvas = ui::CreateCanvas(engine, "ConnectionCanvas", CONNECTION_SORTING_ORDER);
    canvas.Owner().AddComponent<UltraWideScreenScaler>();

    // The gameplay scene polls whether this object is active in the hierarchy and holds the race's
    // input meanwhile, so switching the object off is enough to release the race.
    RectTransform& blocker = ui::CreateStretched(canvas.Owner(), "NoConnectionBlocker", {0, 0}, {1, 1});
    ui::AddImage(blocker.Owner(), Sprite::Rect(), Color(0.06f, 0.07f, 0.12f, 0.85f));
    RectTransform& title = ui::CreateRect(blocker.Owner(), "Title", {0.5f, 0.5f}, {0, 40}, {800, 80});
    ui::AddText(title.Owner(), "Connection lost", 56, Color::White(), TextAnchor::MiddleCenter, true);
    RectTransform& hint = ui::CreateRect(blocker.Owner(), "Hint", {0.5f, 0.5f}, {0, -40}, {800, 50});
    ui::AddText(hint.Owner(), "The race goes on when the network is back.", 30, FromRgba8(art::palette::INK_DIM),
                TextAnchor::MiddleCenter, true);
    blocker.Owner().SetActive(false);

    RectTransform& warning = ui::CreateRect(canvas.Owner(), "WifiWarning", {0.5f, 0}, {0, 130}, {360, 56});
    // The corner radius of 28 is half the height of 56, which makes both ends full half circles;
    // change the two together. The raycast target is switched off here and on the label below,
    // because either one left on could catch touches meant for the bar underneath.
    ui::AddImage(warning.Owner(), Sprite::RoundedRect(28), FromRgba8(art::palette::RED)).raycastTarget = false;
    RectTransform& label = ui::CreateStretched(warning.Owner(), "Text", {0, 0}, {1, 1}, {-24, 0});
    ui::AddText(label.Owner(), "No connection", 28, Color::White(), TextAnchor::MiddleCenter, true).raycastTarget =
        false;
    warning.Owner().SetActive(false);

    hub.NetworkController->WifiWarning = &warning.Owner();
    hub.NetworkController->NoConnectionBlocker = &blocker.Owner();
    hub.KeepWithHub(canvas.Owner());
}

// The operating system as the support ticket names it ("Linux 6.1.0-18-amd64 x86_64").
std::string OperatingSystemDescription() {
    utsname name{};
    // A failed call still yields a text, so the support form has something to send.
    if (uname(&name) != 0) return "unknown";
    return std::string(name.sysname) + " " + name.release + " " + name.machine;
}

// Opens one of the build's outside links with the desktop's opener (logged only when headless).
std::function<void()> LinkOpener(Engine& engine, std::string url) {
    // The closure outlives this call, so it holds a plain pointer to the engine and its own copy
    // of the address. The present system is looked up at each click, not now, which lets links be
    // made before that system exists and lets a run without one ignore the click.
    Engine* e = &engine;
    return [e, url = std::move(url)] {
        if (auto* present = e->GetSystem<PresentSystem>()) OpenUrl(*present, url);
    };
}

// Fills the links of the settings, support, consent and development popups, then builds the update
// blocker. The controllers are copied into local pointers so that the closures do not hold a
// reference to the hub. These closures call their controllers without a null test, which is why
// this must run after Assemble has created them.
void BuildSettingsPopups(Engine& engine, ControllerManager& hub, const BuildSettings& build) {
    zk::AudioController* audio = hub.AudioController;
    zk::AnalyticsController* analytics = hub.AnalyticsController;
    zk::UserController* user = hub.UserController;
    zk::FacebookController* social = hub.FacebookController;
    zk::NetworkController* network = hub.NetworkController;
    zk::MatchMakingController* matchMaking = hub.MatchMakingController;
    zk::SettingsController* settings = hub.SettingsController;
    zk::PurchaseController* purchases = hub.PurchaseController;
    // One opener serves both the settings popup and the update blocker, so the two lead to the
    // same page.
    const std::function<void()> openStorePage = LinkOpener(engine, build.storePageUrl);

    SettingsPopupsLinks links;
    SettingsPopup::Links& s = links.settings;
    s.isAudioMuted = [settings] { return settings->IsAudioMuted(); };
    s.muteAudio = [settings] { settings->MuteAudio(); };
    s.playOpenSound = [audio] { audio->PlayOneShot(audio->AudioOpen); };
    s.sendClickEvent = [analytics](const std::string& name) { analytics->SendClickEvent(name); };
    s.openStorePage = openStorePage;
    s.restorePurchases = [purchases] { purchases->RestorePurchases(); };
    s.isSocialLoggedIn = [social] { return social->IsLoggedIn(); };
    // The completion callback is moved on to the social controller, which then holds it; nothing
    // here may use it afterwards.
    s.signInSocial = [social](std::function<void(bool, const FbConnectResponseDTO*)> done) {
        social->SigninToFacebook(std::move(done));
    };
    s.signOutSocial = [social] { social->LogoutToFacebook(); };
    // The id is fetched when asked for, not when the popup is built, so a change of user shows
    // without rebuilding. The support form below shares the same getter.
    s.userId = [user] { return user->GetUserId(); };
    // Hook: the social-account alert comes with the social popup.
    s.showSocialAlert = [](const FbConnectResponseDTO&) { log::Info("ShowFacebookAlertPopup: not built yet"); };
    s.developmentBuild = build.developmentBuild;

    SuggestionPopup::Links& support = links.suggestion;
    support.sendSupport = [network](const std::string& email, const std::string& content,
                                    std::function<void(bool)> done) {
        network->SendSupport(email, content, std::move(done));
    };
    support.userId = s.userId;
    support.nickname = [user] { return user->GetNickname(); };
    support.operatingSystem = OperatingSystemDescription;

    links.gdpr.setIsGdprAccepted = [user] { user->SetIsGdprAccepted(); };
    links.gdpr.openTermsOfService = LinkOpener(engine, build.termsOfServiceUrl);
    links.gdpr.openPrivacyPolicy = LinkOpener(engine, build.privacyPolicyUrl);

    links.devPage.findOpponents = [matchMaking](std::function<void(bool)> done, int participants, int level) {
        matchMaking->FindOpponents(std::move(done), participants, level);
    };
    links.devPage.startMatch = [matchMaking] { matchMaking->StartMatch(); };
    // Registered once every link above is filled in; a link added to the struct has to be set
    // before this line.
    RegisterSettingsPopups(engine, *hub.PopupController, links);

    UpdateBlockerUI& blocker = BuildUpdateBlocker(engine);
    blocker.playOpenSound = s.playOpenSound;
    blocker.openStorePage = openStorePage;
    // The blocker is a child of its canvas. Scaling and keeping apply to the canvas, while the
    // object switched on and off is the blocker alone.
    GameObject& canvas = *blocker.Owner().Parent();
    canvas.AddComponent<UltraWideScreenScaler>();
    hub.KeepWithHub(canvas);
    Ref<GameObject> shown(&blocker.Owner());
    // The config controller decides when an update is required and calls this with the wanted
    // state. The Ref is tested first because the callback may be kept longer than the blocker's
    // object.
    hub.ConfigController->SetUpdateBlocker([shown](bool show) {
        if (shown) shown->SetActive(show);
    });
}

// Lays out the popup layer first and then registers the economy, matchmaking, leaderboard and
// settings popups on it. Like the settings links, most callbacks here expect their controllers to
// exist, so it belongs at the end of Assemble.
void BuildPopups(Engine& engine, ControllerManager& hub, GameServices& services) {
    PopupController& popups = *hub.PopupController;
    zk::AudioController* audio = hub.AudioController;
    popups.PlayClickSound = [audio] {
        if (audio) audio->PlayOneShot(audio->AudioOpen);
    };
    PopupLinks links;
    links.ranks = hub.RankController;
    links.badges = hub.RankBadges;
    links.store = services.store;
    zk::NetworkController* network = hub.NetworkController;
    zk::UserController* user = hub.UserController;
    zk::AnalyticsController* analytics = hub.AnalyticsController;
    links.isNetworkConnected = [network] { return network->IsNetworkConnected(); };
    // The name is stored before the event is sent, so anything the event reads from the user
    // controller already reflects it.
    links.nicknameAccepted = [user, analytics](const std::string& nickname) {
        user->SetNickname(nickname);
        analytics->NicknameEnteredEvent();
    };
    links.openStorePage = LinkOpener(engine, services.settings.storePageUrl);
    links.sendClickEvent = [analytics](const std::string& name) { analytics->SendClickEvent(name); };
    // Static functions of GiftController, so the reward amounts need no controller instance and no
    // captured pointer.
    links.freeGiftReward = &GiftController::GetFreeGiftReward;
    links.crownGiftReward = &GiftController::GetCrownGiftReward;
    BuildPopupLayer(engine, popups, links);
    EconomyLinks economy;
    economy.garage = hub.GarageController;
    economy.config = hub.ConfigController;
    economy.user = user;
    economy.network = network;
    economy.sendBuyCarEvent = [analytics](int carId) { analytics->BuyCarEvent(carId); };
    RegisterEconomyPopups(engine, popups, economy);
    RegisterPurchaseValidatingPopup(engine, popups);
    // The popup controller gets the same connection check as the popup layer, so the two cannot
    // judge the connection differently.
    popups.IsNetworkConnected = links.isNetworkConnected;
    zk::CountryFlagController* flags = hub.CountryFlagController;
    auto flagOf = [flags](const std::string& code) { return flags->GetFlagOfReceivedCode(code); };
    // This list and the one for the leaderboard popup are filled by position, so their order has
    // to follow the fields of the receiving struct.
    RegisterFindOpponentPopups(engine, popups,
                               {hub.MatchMakingController, user, hub.RankController, hub.GarageController, flagOf});
    RegisterLeaderboardPopup(engine, popups,
                             {hub.LeaderboardController, hub.TournamentController, user, hub.CountryFlagController});
    BuildSettingsPopups(engine, hub, services.settings);
    // The canvas is scaled and kept with the hub after all popups are registered; if the layer has
    // none, both steps are skipped.
    if (GameObject* canvas = popups.PopupCanvas.Get()) {
        canvas->AddComponent<UltraWideScreenScaler>();
        hub.KeepWithHub(*canvas);
    }
}

// Analytics reports to the platform's channels and through the social controller's app-event wrappers, which
// take texts only.
void LinkAnalytics(Engine& engine, ControllerManager& hub) {
    // Takes user and social controllers from the hub, so both must be created before this runs.
    // The platform channels are passed as addresses of the platform's own objects; analytics does
    // not own them.
    AnalyticsController::Links links;
    PlatformServices& platform = PlatformServices::Of(engine);
    links.engine = &platform.Analytics(AnalyticsChannelId::Engine);
    links.firebase = &platform.Analytics(AnalyticsChannelId::Firebase);
    links.crashReporter = &platform.Analytics(AnalyticsChannelId::CrashReporter);
    zk::FacebookController* social = hub.FacebookController;
    links.socialEvent = [social](std::string_view name, const AnalyticsParameters& parameters,
                                 std::optional<double> valueToSum) {
        // Converts each typed value to text: a string is passed unchanged, and a number such as 12
        // becomes "12". The result is a map, so if a key occurs twice the later value wins.
        std::map<std::string, std::string> texts;
        for (const auto& [key, value] : parameters) {
            texts[key] = std::visit(
                [](const auto& v) -> std::string {
                    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                        return v;
                    else
                        return fmt::format("{}", v);
                },
                value);
        }
        // The sum is optional, and its absence selects the overload without one instead of sending
        // a zero. A present value is narrowed to float because the social call takes that type.
        if (valueToSum)
            social->CustomEvent(name, texts, static_cast<float>(*valueToSum));
        else
            social->CustomEvent(name, texts);
    };
    links.socialLevelAchieved = [social](const std::string& level) { social->LogAchievedLevelEvent(level); };
    links.socialPurchase = [social](int numItems, const std::string& contentType, const std::string& contentId,
                                    const std::string& currency, double price) {
        social->LogPurchasedEvent(numItems, contentType, contentId, currency, price);
    };
    zk::UserController* user = hub.UserController;
    // These getters are read when analytics asks, so the car, ad group and session flag are those
    // of that moment and not of start-up.
    links.registerTimestamp = [user] { return user->GetRegisterTimestamp(); };
    links.selectedCarId = [user] { return user->GetSelectedCarId(); };
    links.adsGroup = [user] { return user->GetVidoraAdsAbStatus(); };
    links.playedGameInSession = [user] { return user->PlayedGameInSession; };
    hub.AnalyticsController->Init(std::move(links));
}

// Ownership takes two forms: controllers that are components live on the hub's object, and the
// others are handed to hub.Own. The order of creation matters where a constructor takes another
// controller, and the second half links controllers that refer to each other, which is possible
// because all of them exist by then. The store, credentials, http and connectivity services are
// dereferenced here, so they must be set.
void Assemble(ControllerManager& hub, GameServices& services) {
    Engine& engine = hub.GetEngine();
    GameObject& object = hub.Owner();
    KeyValueStore& store = *services.store;
    const BuildSettings& settings = services.settings;

    // Created first because the garage, rank and tutorial controllers take a reference to it in
    // their constructors.
    hub.ConfigController = &hub.Own(std::make_unique<zk::ConfigController>(store));
    RemoteSettingsService& remote = PlatformServices::Of(engine).RemoteSettings();
    // The config controller follows the service before the refresh component is added, so it is
    // already listening when the first refresh comes.
    hub.ConfigController->FollowRemoteSettings(remote);
    object.AddComponent<RemoteSettingsRefresh>(remote, settings.remoteSettingsRefreshSeconds);
    hub.ConfigController->SetStartFromGameplay(services.startFromGameplay);
    hub.TimeController = &hub.Own(std::make_unique<zk::TimeController>());
    hub.GarageController =
        &hub.Own(std::make_unique<zk::GarageController>(*hub.ConfigController, ShippedCarTemplates()));

    hub.AnalyticsController = &object.AddComponent<zk::AnalyticsController>();
    hub.FacebookController = &object.AddComponent<zk::FacebookController>();
    hub.UserController = &object.AddComponent<zk::UserController>(store, *services.credentials, settings);
    // The closures below copy this pointer. Taking it before the line above would freeze a null in
    // them.
    zk::UserController* user = hub.UserController;
    // Ranks receive a function rather than a number, so the current rank follows the trophies as
    // they change.
    hub.RankController =
        &hub.Own(std::make_unique<zk::RankController>(*hub.ConfigController, [user] { return user->GetUserTrophy(); }));
    hub.RankBadges = &hub.Own(std::make_unique<zk::RankBadges>());
    hub.NetworkController =
        &object.AddComponent<zk::NetworkController>(*services.http, *services.connectivity, settings);
    hub.SyncController = &object.AddComponent<zk::SyncController>(store, settings);
    hub.SceneLoadingController = &object.AddComponent<zk::SceneLoadingController>(&store);
    hub.AudioController = &object.AddComponent<zk::AudioController>();
    // Audio has to come before settings, whose mute callback captures this pointer by value.
    zk::AudioController* audio = hub.AudioController;
    hub.SettingsController =
        &object.AddComponent<zk::SettingsController>(store, settings, [audio](bool mute) { audio->MuteAudio(mute); });
    hub.NotificationController = &object.AddComponent<zk::NotificationController>();
    hub.PopupController = &object.AddComponent<zk::PopupController>();
    hub.LeaderboardController = &object.AddComponent<zk::LeaderboardController>();
    hub.AdvertisementController = &object.AddComponent<zk::AdvertisementController>();
    hub.CountryFlagController = &object.AddComponent<zk::CountryFlagController>();
    hub.CountryFlagController->UseFlagFolder(CountryFlagController::ShippedFlagFolder());
    hub.PurchaseController = &object.AddComponent<zk::PurchaseController>();
    hub.GiftController = &object.AddComponent<zk::GiftController>();
    hub.FriendsController = &object.AddComponent<zk::FriendsController>();
    // The session count is passed as a getter, so it is read when the tutorial controller needs it
    // and not at this point in start-up.
    hub.TutorialController = &object.AddComponent<zk::TutorialController>(*hub.ConfigController, store,
                                                                          [user] { return user->GetSessionCount(); });
    hub.TournamentController = &object.AddComponent<zk::TournamentController>();
    hub.MediationController = &object.AddComponent<zk::MediationController>();
    // Draws from the engine's own random generator, so matchmaking shares one sequence with
    // everything else that uses it.
    hub.MatchMakingController = &hub.Own(std::make_unique<zk::MatchMakingController>(engine.GetRandom()));

    zk::RankController* ranks = hub.RankController;
    // Done here and not at the garage's creation, because user and rank controllers did not exist
    // then. The list is filled by position; the first three getters look alike, so swapping
    // trophies, highest trophies and selected car could still compile.
    hub.GarageController->SetPlayer(
        {[user] { return user->GetUserTrophy(); }, [user] { return user->GetUserMaxReachedTrophy(); },
         [user] { return user->GetSelectedCarId(); }, [user] { return user->GetCarInventory(); },
         [ranks](int trophy) { return ranks->GetRankOrder(trophy); }});
    hub.GiftController->Init({hub.TimeController, hub.NetworkController, user, hub.NotificationController});
    {
        // Reminders are described by pairs: whether the thing is available or running, and how
        // many seconds remain. Both halves are functions, so the notification controller works
        // from the state at the time it asks.
        NotificationController::Links notify;
        notify.service = &PlatformServices::Of(engine).Notifications();
        notify.store = &store;
        zk::GiftController* gift = hub.GiftController;
        notify.isFreeGiftClaimable = [gift] { return gift->IsFreeGiftClaimable(); };
        notify.freeGiftDeltaSeconds = [gift] { return gift->GetFreeGiftDeltaTimestamp(); };
        notify.isCrownGiftAvailable = [gift] { return gift->IsCrownGiftAvaivable(); };
        notify.crownGiftDeltaSeconds = [gift] { return gift->GetCrownGiftDeltaTimestamp(); };
        zk::TournamentController* joined = hub.TournamentController;
        notify.hasActiveTournament = [joined] {
            // Needs both an id and an end time: an id with an end time of 0 counts as no
            // tournament, so the remaining time is not asked for a tournament without an end.
            return !joined->ActiveTournamentId.empty() && joined->TournamentEndTimestamp != 0;
        };
        notify.tournamentRemainingSeconds = [joined] { return joined->GetTournamentRemainingTimestamp(); };
        hub.NotificationController->Init(std::move(notify));
    }
    zk::PopupController* popups = hub.PopupController;
    // The popup is reached through a closure because the leaderboard popup is registered later, in
    // BuildPopups; the closure runs after that, when the tournament controller calls it.
    hub.TournamentController->Init({user, [popups] { popups->ShowLeaderboardPopup(); }, hub.NetworkController,
                                    hub.TimeController, hub.NotificationController});
    hub.FacebookController->Init({user, hub.FriendsController});
    hub.LeaderboardController->Init({hub.NetworkController, user, {}});
    {
        PlatformServices& platform = PlatformServices::Of(engine);
        // Held in a local because the advertisement and mediation controllers must both work on
        // this same network object.
        AdNetworkService* admob = &platform.AdNetwork(AdNetworkId::AdMob);
        AdvertisementController::Links ads;
        ads.admob = admob;
        ads.vidora = &platform.AdNetwork(AdNetworkId::Vidora);
        ads.ids = settings.ads;
        ads.adGroup = [user] { return user->GetVidoraAdsAbStatus(); };
        ads.mediation = hub.MediationController;
        ads.analytics = hub.AnalyticsController;
        // Reads the width on every call, so a changed resolution is followed. It captures the
        // services by reference, which is why they must outlive the hub. Where no screen function
        // is set it returns 0.
        ads.screenWidth = [&services] { return services.screenSize ? services.screenSize().x : 0.0f; };
        ads.originalScreenWidth = ControllerManager::OrginalResolution.x;
        hub.AdvertisementController->Init(std::move(ads));
        // Advertisement and mediation controllers point at each other. This works because both
        // were created earlier and only their links are exchanged here. The three unit ids go in
        // tier order, first tier first.
        MediationController::Links mediation{
            admob,
            {settings.ads.mediationTier1UnitId, settings.ads.mediationTier2UnitId, settings.ads.mediationTier3UnitId},
            hub.AdvertisementController,
            hub.AnalyticsController};
        hub.MediationController->Init(std::move(mediation));
    }
    // Comes after the user and social controllers are created. Analytics was handed to the ad
    // controllers above as a bare pointer, so they do not need it to be linked at that point.
    LinkAnalytics(engine, hub);
    hub.PurchaseController->SetLinks(
        {hub.NetworkController, user, hub.AnalyticsController, &PlatformServices::Of(engine).Purchases()});

    MatchMakingController::Links match;
    match.network = hub.NetworkController;
    match.sync = hub.SyncController;
    match.user = user;
    match.ranks = hub.RankController;
    match.crownAmountForRace = &GiftController::GetCrownAmountForRace;
    zk::GiftController* gifts = hub.GiftController;
    // The gift controller offers a setter, not an increment, so the old level is read first: level
    // 3 plus 2 crowns sets 5. SyncLinks and UserLinks use the same setter to replace the level
    // instead.
    match.addCrowns = [gifts](int crowns) { gifts->SetCrownLevel(gifts->CrownLevel() + crowns); };
    zk::TournamentController* tournament = hub.TournamentController;
    // Adds to the point total in place, whether or not a tournament is active; any such test has
    // to come before this call.
    match.addTournamentPoints = [tournament](int points) { tournament->MyPoint += points; };
    zk::SceneLoadingController* scenes = hub.SceneLoadingController;
    // Matchmaking changes scenes through the loader, the owner of the curtain, and so needs no
    // knowledge of the loader's type.
    match.openScene = [scenes](const std::string& sceneName) { scenes->OpenScene(sceneName); };
    hub.MatchMakingController->Init(std::move(match));

    // The screens come last because they write into controllers: the curtain into the scene
    // loader, the notices into the network controller, and the popups into the popup and config
    // controllers.
    BuildCurtain(engine, hub);
    BuildConnectionNotices(engine, hub);
    BuildPopups(engine, hub, services);
}

}  // namespace

// The hub's object is created first and the controller manager is then added with two arguments:
// the set-up step and the screen functions. The screen functions are copied, but the set-up step
// refers to the services themselves, which must therefore stay alive as long as the hub.
ControllerManager& CreateControllerHub(Engine& engine, GameServices& services) {
    GameObject& object = engine.CreateObject("ControllerManager");
    ControllerManager::Screen screen{services.screenSize, services.setResolution};
    return object.AddComponent<ControllerManager>([&services](ControllerManager& hub) { Assemble(hub, services); },
                                                  std::move(screen));
}

// Tests the config and analytics controllers first and leaves their links unset when they are
// missing, so a hub with fewer controllers can use it too. The volume and random links depend on
// the engine and are set in every case.
NetworkController::Links NetworkLinks(ControllerManager& hub) {
    NetworkController::Links links;
    links.user = hub.UserController;
    if (zk::ConfigController* config = hub.ConfigController) {
        // Both timeouts are functions, so a changed configuration applies without relinking. The
        // client version is a constant of the build and is passed as a value.
        links.timeoutSeconds = [config] { return config->Timeout(); };
        links.connectionTimeoutSeconds = [config] { return config->ConnectionTimeout(); };
        links.clientVersion = ConfigController::UPDATE_VERSION;
    }
    if (zk::AnalyticsController* analytics = hub.AnalyticsController) {
        links.reportNetworkEvent = [analytics](std::string_view request, bool success, float milliseconds,
                                               std::string_view reason) {
            analytics->SendNetworkEvent(request, success, milliseconds, reason);
        };
    }
    Engine* engine = &hub.GetEngine();
    links.getMasterVolume = [engine] { return AudioListener::Volume(*engine); };
    links.setMasterVolume = [engine](float volume) { AudioListener::SetVolume(*engine, volume); };
    // Passes both bounds through unchanged, so whether the upper one can be drawn is decided by
    // the engine's Range.
    links.uniformInt = [engine](int min, int max) { return engine->GetRandom().Range(min, max); };
    return links;
}

// Network and user are passed as plain pointers and may be null; the callbacks for analytics,
// leaderboard and gifts are set when their controller exists.
SyncController::Links SyncLinks(ControllerManager& hub) {
    SyncController::Links links;
    links.network = hub.NetworkController;
    links.user = hub.UserController;
    if (zk::AnalyticsController* analytics = hub.AnalyticsController) {
        links.reportUploadQueueLength = [analytics](int count) {
            analytics->SendMatchCompleteRequestStatusEvent(count);
        };
    }
    if (zk::LeaderboardController* leaderboard = hub.LeaderboardController) {
        links.clearLeaderboard = [leaderboard] { leaderboard->ClearLeaderboard(); };
    }
    if (zk::GiftController* gifts = hub.GiftController) {
        // Replaces the crown level with the given one. It must not add, unlike the matchmaking
        // link, or crowns already counted would be counted again.
        links.setCrownLevel = [gifts](int crownLevel) { gifts->SetCrownLevel(crownLevel); };
    }
    return links;
}

// Lets the user controller pass on what concerns others, such as configuration, gift times and the
// active tournament, without knowing those controllers' types. A group of links is skipped when
// its controller is missing.
UserController::Links UserLinks(ControllerManager& hub) {
    UserController::Links links;
    links.network = hub.NetworkController;
    links.time = hub.TimeController;
    if (zk::CountryFlagController* flags = hub.CountryFlagController) {
        links.hasCountry = [flags](std::string_view code) { return flags->HasCountry(code); };
    }
    if (zk::ConfigController* config = hub.ConfigController) {
        links.setConfigDictionary = [config](const GameConfigDTO& dictionary) {
            config->SetConfigDictionary(dictionary);
        };
        links.checkUpdateVersion = [config](int minVersion) { config->CheckUpdateVersion(minVersion); };
    }
    if (zk::GiftController* gifts = hub.GiftController) {
        // The three gift values travel together, so one call brings the whole gift state up to
        // date. The two times are both int, so keep their order: free gift first, crown gift
        // second.
        links.setGiftState = [gifts](int nextFreeGiftTime, int nextCrownGiftTime, int crownLevel) {
            gifts->SetNextFreeGiftTime(nextFreeGiftTime);
            gifts->SetNextCrownGiftTime(nextCrownGiftTime);
            gifts->SetCrownLevel(crownLevel);
        };
    }
    if (zk::TournamentController* tournament = hub.TournamentController) {
        links.setActiveTournamentId = [tournament](const std::string& id) { tournament->SetActiveTournament(id); };
    }
    // Set without a test because the ratios go to a static function, which needs no advertisement
    // controller in the hub. Android comes first, then iOS; both are float, so a swap would go
    // unnoticed by the compiler.
    links.setAdmobRatios = [](float androidRatio, float iosRatio) {
        AdvertisementController::SetAdmobRatios(androidRatio, iosRatio);
    };
    return links;
}

}  // namespace zk
