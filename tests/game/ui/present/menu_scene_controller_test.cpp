// The menu scene's driver over the assembled menu: the trophy bar after a race (and the rank-up celebration
// first), the play button's rating and nickname requests before the search, the interstitial rule and the
// pause rule.
#include "game/ui/present/menu_scene_controller.h"

#include <gtest/gtest.h>

#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "game/match/present/find_opponent_popup.h"
#include "game/monetisation/advertisement_controller.h"
#include "game/scenes/rankup_celebration_view.h"
#include "game/ui/present/main_menu_ui.h"
#include "game/ui/present/nickname_popup.h"
#include "game/ui/present/no_connection_popup.h"
#include "game/ui/present/rank_button.h"
#include "game/ui/present/rankup_celebration_ui.h"
#include "game/ui/present/rate_us_popup.h"
#include "tests/game/match/present/match_view_fixture.h"

namespace zk {
namespace {

using namespace std::chrono_literals;

// Runs the menu scene's controller over the assembled menu, with the clock, the connection, the
// tournament and the shop replaced by members that a test sets or reads. A test usually stores a
// racer first, then calls OpenMenu, which builds the views, wires the controller and runs one
// frame; after that it presses buttons or raises ad events and lets time pass. OpenMenu can be
// called repeatedly, which is how the table tests give each case a new menu. The race result
// reaches the controller through static fields, so it has to be set before that first frame.
class MenuSceneTest : public testing_support::MatchViewFixture {
  protected:
    AdvertisementController* ads = nullptr;
    MenuSceneController* menu = nullptr;
    MenuLayout layout;
    int restarts = 0;
    int tournamentChecks = 0;
    int playedBefore = 0;                // races already played in this run when the menu opens
    bool passingNextCompetitor = false;  // the tournament's standing the leaderboard arrow shows
    std::vector<std::string> clicks;
    std::vector<int> bought;
    // The wall clock the controller reads through links.now. It moves only when a test changes it,
    // so an absence of minutes costs no running time and is separate from the frame clock.
    std::chrono::system_clock::time_point now{std::chrono::hours(480000)};

    // The menu as it opens after a race that changed the trophies by `delta` (and raised the rank).
    void OpenMenu(int delta = 0, bool rankUp = false) {
        StartViews(1280, PresentMode::Headless);
        ads = &network->Owner().AddComponent<AdvertisementController>();
        MenuLinks menuLinks;
        menuLinks.popups = popups;
        menuLinks.ranks = ranks;
        // The callbacks capture this and read the menu member when they are called. The controller
        // is created only after the layout, so a copy of the pointer taken here would not point to
        // it.
        menuLinks.play = [this](int participants) { menu->OnPlayButtonClicked(participants); };
        menuLinks.settingsClicked = [this] { menu->OnSettingsClicked(); };
        menuLinks.leaderboardClicked = [this] { menu->OnLeaderboardClicked(); };
        menuLinks.socialClicked = [this] { menu->OnSocialClicked(); };
        layout = BuildMenuLayout(*engine, menuLinks);
        GameObject& canvas = layout.menu->Owner();
        menu = &engine->CreateObject("MenuSceneController").AddComponent<MenuSceneController>();
        MenuSceneController::Links& links = menu->links;
        links.user = user;
        links.popups = popups;
        links.ranks = ranks;
        links.matchMaking = match;
        links.store = store.get();
        links.ads = ads;
        links.restartGame = [this] { ++restarts; };
        links.now = [this] { return now; };
        links.checkActiveTournamentJoined = [this] { ++tournamentChecks; };
        links.isPassingNextCompetitor = [this] { return passingNextCompetitor; };
        menu->LeaderboardArrow = canvas.FindChild("DragArea/MainPage/LeaderboardButton/LeaderboardArrow");
        links.sendClickEvent = [this](const std::string& name) { clicks.push_back(name); };
        links.buyGold = [this](int type) { bought.push_back(type); };
        links.isNetworkConnected = [this] { return connectivity.IsConnected(); };
        menu->CanvasGroup = &canvas.AddComponent<CanvasGroup>();
        menu->RankupCelebration = &BuildRankupCelebration(canvas, ranks, nullptr);
        menu->MainMenuUI = layout.menu;
        menu->RankButton = layout.rankButton;
        menu->RankParent = &layout.rankButton->Owner();
        // The session count and both static fields are written before the frame below, in which
        // the controller acts on them. Being static, the two fields outlive a menu, so each
        // OpenMenu sets both and nothing carries over from an earlier one.
        user->PlayedGameInSession = playedBefore;
        MenuSceneController::DeltaTrophy = delta;
        MenuSceneController::ShowRankUpCelebration = rankUp;
        Frame(1.0 / 60.0);
    }
    float Bar() const { return layout.rankButton->RankProgress->fillAmount; }
    bool DragsDisabled() const { return layout.menu->IsDragDisabled(); }
    // With no popup open the cast of a null pointer gives null, so this is false rather than an
    // error.
    template <typename T>
    bool Showing() const {
        return dynamic_cast<T*>(popups->ActivePopup()) != nullptr;
    }
};

TEST_F(MenuSceneTest, TheTrophyBarRunsFromTheOldStandingToTheNewAndThenFreesThePages) {
    // The trophy value is the standing after the race, and the old one is that minus the delta.
    // 300 after +20 starts at (280 - 200) / 200 = 0.4. When the race crossed an arena border the
    // start is held to the new arena's range: 210 after +20 comes from 190, below arena 2, and
    // starts at 0; 190 after -20 comes from 210, above arena 1, and starts at 1.
    struct Case {
        int trophy, delta;
        float start, end;
    };
    // Arena 2 spans 200 to 400 trophies, arena 1 0 to 200.
    const Case cases[] = {{300, 20, 0.4f, 0.5f}, {210, 20, 0.0f, 0.05f}, {190, -20, 1.0f, 0.95f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.trophy << " trophies after " << c.delta);
        StoreRacer(c.trophy, 0);
        OpenMenu(c.delta);
        EXPECT_TRUE(DragsDisabled());
        // The delta is used up by the first frame, so a later menu without a race has nothing to
        // replay.
        EXPECT_EQ(MenuSceneController::DeltaTrophy, 0);
        EXPECT_NEAR(Bar(), c.start, 1e-4);
        // The result has to be remembered apart from the delta, which is already back at 0 by now;
        // the rating request needs a win when play is pressed later.
        EXPECT_TRUE(menu->IsLastRaceWin() == (c.delta > 0));
        Seconds(1.4);
        EXPECT_NEAR(Bar(), c.end, 1e-4);
        EXPECT_FALSE(DragsDisabled());
    }
    // Without a race there is nothing to animate.
    StoreRacer(300, 0);
    OpenMenu(0);
    EXPECT_FALSE(DragsDisabled());
    EXPECT_NEAR(Bar(), 0.5f, 1e-4);
}

TEST_F(MenuSceneTest, ARankUpShowsTheCelebrationFirstThenTheBarFromEmpty) {
    StoreRacer(210, 0);
    OpenMenu(20, true);
    EXPECT_FALSE(MenuSceneController::ShowRankUpCelebration);
    // The trophy button stays hidden while the celebration runs and comes back only after the
    // celebration's button is pressed.
    EXPECT_FALSE(menu->RankParent->ActiveSelf());
    EXPECT_TRUE(DragsDisabled());
    EXPECT_EQ(MenuSceneController::DeltaTrophy, 20);  // the bar waits for the celebration
    Seconds(2.0);
    menu->RankupCelebration->OnRankupButtonClicked();
    Seconds(0.7);
    EXPECT_TRUE(menu->RankParent->ActiveSelf());
    EXPECT_TRUE(DragsDisabled());
    // The old standing of 190 is below arena 2, so the bar starts empty and then fills to (210 -
    // 200) / 200 = 0.05.
    EXPECT_NEAR(Bar(), 0.0f, 1e-4);
    Seconds(1.4);
    EXPECT_NEAR(Bar(), 0.05f, 1e-4);
    EXPECT_FALSE(DragsDisabled());
}

TEST_F(MenuSceneTest, ThePlayButtonAsksForARatingAndANicknameOncePerRunBeforeTheSearch) {
    enum class Shown { RateUs, Nickname, Search, NoConnection };
    struct Case {
        const char* name;
        int trophy, delta;
        const char* nickname;
        std::vector<const char*> keys;
        const char* userId;
        Shown shown;
        const char* storedKey;
    };
    // The rating depends on the standing and the stored keys, not on crossing a threshold in this
    // race: 230 after +20 comes from 210, already past 200, and still asks. A missing user id
    // comes before everything else, since the last case has a win and no name yet gets the
    // connection popup. A guest name is Guest with something after it; the bare word counts as a
    // chosen name.
    const Case cases[] = {
        {"a win past 100", 118, 20, "Rider77", {}, "u-1", Shown::RateUs, "RateUs-100"},
        {"a win past 200, 100 asked", 230, 20, "Rider77", {"RateUs-100"}, "u-1", Shown::RateUs, "RateUs-200"},
        {"already rated", 118, 20, "Rider77", {"IsGameRated"}, "u-1", Shown::Search, nullptr},
        {"every threshold asked",
         450,
         20,
         "Rider77",
         {"RateUs-100", "RateUs-200", "RateUs-300", "RateUs-400"},
         "u-1",
         Shown::Search,
         nullptr},
        {"a loss", 118, -10, "Rider77", {}, "u-1", Shown::Search, nullptr},
        {"a guest name", 50, 0, "Guest12345", {}, "u-1", Shown::Nickname, nullptr},
        {"no name", 50, 0, "", {}, "u-1", Shown::Nickname, nullptr},
        {"the name Guest itself", 50, 0, "Guest", {}, "u-1", Shown::Search, nullptr},
        {"not registered", 118, 20, "", {}, "", Shown::NoConnection, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The key store outlives a menu, so keys written by one case would silence the rating in
        // the next. The memory of having asked for a nickname must start afresh with each
        // OpenMenu, as two cases in a row expect that request.
        for (const char* key : {"IsGameRated", "RateUs-100", "RateUs-200", "RateUs-300", "RateUs-400"}) {
            store->DeleteKey(key);
        }
        for (const char* key : c.keys) store->SetInt(key, 1);
        StoreRacer(c.trophy, 0, c.nickname, 3, c.userId);
        OpenMenu(c.delta);
        menu->OnPlayButtonClicked(4);
        Seconds(0.4);
        EXPECT_EQ(Showing<RateUsPopup>(), c.shown == Shown::RateUs);
        EXPECT_EQ(Showing<NicknamePopup>(), c.shown == Shown::Nickname);
        EXPECT_EQ(Showing<FindOpponentPopup>(), c.shown == Shown::Search);
        EXPECT_EQ(Showing<NoConnectionPopup>(), c.shown == Shown::NoConnection);
        EXPECT_EQ(menu->IsFindingOpponent(), c.shown == Shown::Search);
        // The threshold's key is written when the request is shown, before any answer: no button
        // of the popup has been tapped here.
        if (c.storedKey) {
            EXPECT_EQ(store->GetInt(c.storedKey), 1);
        }
    }
}

TEST_F(MenuSceneTest, OnePressCanLeadThroughTheRatingAndTheNicknameToTheSearch) {
    // This racer meets both conditions: 118 trophies after a win is past 100 with no key stored,
    // and the name is a guest name.
    StoreRacer(118, 0, "Guest12345");
    OpenMenu(20);
    menu->OnPlayButtonClicked(8);
    Seconds(0.4);
    ASSERT_TRUE(Showing<RateUsPopup>());
    Tap("LaterButton");
    // Twice the usual wait, because the rating popup has to disappear before the next one can
    // appear.
    Seconds(0.8);
    ASSERT_TRUE(Showing<NicknamePopup>());
    Tap("CloseButton");
    Seconds(0.8);
    ASSERT_TRUE(Showing<FindOpponentPopup>());
    // The number chosen at the first press has to survive both requests in between.
    EXPECT_EQ(dynamic_cast<FindOpponentPopup*>(popups->ActivePopup())->ParticipantCount(), 8);

    // Both requests were this run's: the next press goes straight to the search.
    popups->CloseActivePopup(true);
    Seconds(0.4);
    menu->OnPlayButtonClicked(2);
    Seconds(0.4);
    EXPECT_TRUE(Showing<FindOpponentPopup>());
}

TEST_F(MenuSceneTest, TheFirstMenuOfTheFirstSessionSkipsTheTournamentCheck) {
    struct Case {
        int sessions, played, checks;
    };
    // Only the first session with no race played skips the check; one race played, or a second
    // session, is enough to bring it back.
    const Case cases[] = {{1, 0, 0}, {1, 1, 1}, {2, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "session " << c.sessions << ", " << c.played << " races played");
        tournamentChecks = 0;
        playedBefore = c.played;
        StoreRacer(50, 0, "Rider77", c.sessions);
        OpenMenu();
        EXPECT_EQ(tournamentChecks, c.checks);
    }
}

TEST_F(MenuSceneTest, TheLeaderboardArrowShowsWhileThePlayerPassesTheNextCompetitorUntilTheButtonIsTapped) {
    // The order matters: the last menu opened is the one with the arrow on, which the tap after
    // the loop then has to switch off.
    for (bool passing : {false, true}) {
        passingNextCompetitor = passing;
        OpenMenu();
        ASSERT_TRUE(menu->LeaderboardArrow);
        EXPECT_EQ(menu->LeaderboardArrow->ActiveSelf(), passing);
    }
    menu->OnLeaderboardClicked();
    EXPECT_FALSE(menu->LeaderboardArrow->ActiveSelf());
}

TEST_F(MenuSceneTest, TheIconButtonsReportTheirClickAndAGoldPackNeedsAConnection) {
    OpenMenu();
    Tap("SettingsButton");
    Tap("LeaderboardButton");
    Tap("SocialButton");
    EXPECT_EQ(clicks, (std::vector<std::string>{"settings", "leaderboard", "social"}));

    connectivity.SetConnected(false);
    menu->OnBuyGoldClicked(3);
    Seconds(0.4);
    EXPECT_TRUE(Showing<NoConnectionPopup>());
    EXPECT_TRUE(bought.empty());
    connectivity.SetConnected(true);
    // The connection popup is still open, but only the connection decides. A single entry in the
    // list also shows that the refused purchase was not kept and sent later.
    menu->OnBuyGoldClicked(3);
    EXPECT_EQ(bought, std::vector<int>{3});
}

TEST_F(MenuSceneTest, TheMenuShowsALoadedInterstitialFromTheSecondSessionUnlessASearchStarted) {
    struct Case {
        const char* name;
        int sessions;
        bool searchFirst;
        bool shown;
    };
    const Case cases[] = {
        {"second session", 2, false, true}, {"first session", 1, false, false}, {"a search started", 3, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreRacer(50, 0, "Rider77", c.sessions);
        OpenMenu();
        if (c.searchFirst) menu->OnPlayButtonClicked(4);
        ads->OnInterstitialAdLoaded.Invoke();
        EXPECT_EQ(ads->IsFirstInterstitialShown, c.shown);
        // The open event is raised in the refused cases too. There the menu must stay usable, as
        // it locks itself only for an interstitial it showed.
        ads->OnInterstitialAdOpened.Invoke();
        EXPECT_EQ(menu->CanvasGroup->interactable, !c.shown);
        EXPECT_EQ(DragsDisabled(), c.shown);
        ads->OnInterstitialAdClosed.Invoke();
        EXPECT_TRUE(menu->CanvasGroup->interactable);
        EXPECT_FALSE(DragsDisabled());
        // It acts once per menu visit.
        ads->IsFirstInterstitialShown = false;
        // The flag was cleared by hand, so it would turn true again if the menu still acted on a
        // second loaded ad.
        ads->OnInterstitialAdLoaded.Invoke();
        EXPECT_FALSE(ads->IsFirstInterstitialShown);
    }
}

TEST_F(MenuSceneTest, ALongAbsenceRestartsTheGameAndAShortOneCancelsTheSearch) {
    struct Case {
        std::chrono::system_clock::duration away;
        bool searching;
        int restarts;
        bool cancelled;
    };
    // A search survives 2 s away and is cancelled at 3 s, while 3 s without a search changes
    // nothing. Six minutes restart the game. The third case expects no cancellation right after
    // one that had it, so that state must not outlast OpenMenu.
    const Case cases[] = {{2s, true, 0, false}, {3s, true, 0, true}, {3s, false, 0, false}, {6min, false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::chrono::duration_cast<std::chrono::seconds>(c.away).count()
                                          << " s away" << (c.searching ? " while searching" : ""));
        restarts = 0;
        StoreRacer(50, 0);
        OpenMenu();
        if (c.searching) menu->OnPlayButtonClicked(4);
        Seconds(0.1);
        menu->OnApplicationPause(true);
        // Only the wall clock moves between pause and resume; no frame runs, as with an app that
        // is suspended.
        now += c.away;
        menu->OnApplicationPause(false);
        EXPECT_EQ(restarts, c.restarts);
        EXPECT_EQ(match->IsMatchCanceled(), c.cancelled);
        // A resume without a recorded pause does nothing.
        menu->OnApplicationPause(false);
        // The clock still stands where the resume left it, so after the six minute case a pause
        // time that was kept would cause a second restart.
        EXPECT_EQ(restarts, c.restarts);
    }
}

}  // namespace
}  // namespace zk
