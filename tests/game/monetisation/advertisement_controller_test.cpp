// The advertising controller over two networks the test answers: the routing table by group, the start
// (consent, the first network's SDK once per process), the rewarded video's events by its result on both
// networks, and the interstitial paths of the first network and the video network.

#include "game/monetisation/advertisement_controller.h"

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "tests/game/monetisation/fake_ad_network.h"

namespace zk {
namespace {

using testing_support::FakeAdNetwork;
using Path = AdvertisementController::InterstitialPath;

// Group 1, 2 and 3 each have a route of their own. The rows for -1, 0 and 7 expect one common
// route, so a group without its own rule falls back to the default units on AdMob.
TEST(AdvertisementRouting, TheGroupChoosesTheNetworkAndUnitOfEachKind) {
    const AdSettings ids{};
    struct Case {
        int group;
        AdNetworkId rewardedNetwork;
        std::string rewardedUnit;
        Path interstitial;
        std::string interstitialUnit;
    };
    // Group 3 differs from the fallback only in its interstitial: its rewarded video uses the same
    // default unit, while the interstitial goes through Mediation.
    const Case cases[] = {
        {2, AdNetworkId::Vidora, "rewardedVideo", Path::Vidora, "video"},
        {3, AdNetworkId::AdMob, ids.rewardedVideoUnitId, Path::Mediation, ""},
        {1, AdNetworkId::AdMob, ids.rewardedVideoUnitIdGroup1, Path::AdMob, ids.interstitialUnitIdGroup1},
        {-1, AdNetworkId::AdMob, ids.rewardedVideoUnitId, Path::AdMob, ids.interstitialUnitId},
        {0, AdNetworkId::AdMob, ids.rewardedVideoUnitId, Path::AdMob, ids.interstitialUnitId},
        {7, AdNetworkId::AdMob, ids.rewardedVideoUnitId, Path::AdMob, ids.interstitialUnitId},
    };
    for (const Case& c : cases) {
        // The rows share the same assertion lines, so the trace is what tells a failing group
        // apart.
        SCOPED_TRACE(c.group);
        const auto route = AdvertisementController::RouteFor(c.group, ids);
        EXPECT_EQ(route.rewardedNetwork, c.rewardedNetwork);
        EXPECT_EQ(route.rewardedUnit, c.rewardedUnit);
        EXPECT_EQ(route.interstitial, c.interstitial);
        EXPECT_EQ(route.interstitialUnit, c.interstitialUnit);
    }
}

// The two fake networks belong to the fixture, not to a hub. Their records therefore add up over
// several Make calls in one test, and they can still answer after a hub is destroyed.
class AdvertisementTest : public ::testing::Test {
  protected:
    AdvertisementTest() : engine(clock) {}
    // A hub with the controller for `group`, started.
    void Make(int adGroup) {
        // The controller receives a callback that reads this member, so the group has to be stored
        // before Init and the first frame.
        group = adGroup;
        hub = &engine.CreateObject("Hub");
        ads = &hub->AddComponent<AdvertisementController>();
        AdvertisementController::Links links;
        links.admob = &admob;
        links.vidora = &vidora;
        links.adGroup = [this] { return group; };
        ads->Init(links);
        // Handles to the previous hub's events are released before new ones are taken. The
        // recorded events themselves are kept, so a test that calls Make repeatedly clears them
        // itself where it needs to.
        subscriptions.clear();
        subscriptions.push_back(ads->OnInterstitialAdLoaded.Subscribe([this] { events.push_back("loaded"); }));
        subscriptions.push_back(ads->OnInterstitialAdOpened.Subscribe([this] { events.push_back("opened"); }));
        subscriptions.push_back(ads->OnInterstitialAdClosed.Subscribe([this] { events.push_back("closed"); }));
        subscriptions.push_back(ads->OnRewardedAdRewarded.Subscribe([this] { events.push_back("rewarded"); }));
        subscriptions.push_back(ads->OnRewardedAdClosed.Subscribe([this] { events.push_back("videoClosed"); }));
        // The frame runs the controller's start, so a test can check its effects as soon as Make
        // returns.
        Frame();
    }
    void Frame() {
        // Time moves only by this fixed step, which makes a frame count in a test exact and
        // independent of the machine's speed.
        clock.AdvanceSeconds(0.02);
        engine.RunFrame();
    }

    const AdSettings ids{};
    // The clock must be declared before the engine: members are built in this order and the
    // engine's constructor takes the clock.
    TestClock clock;
    Engine engine;
    FakeAdNetwork admob;
    FakeAdNetwork vidora;
    int group = 0;
    GameObject* hub = nullptr;
    AdvertisementController* ads = nullptr;
    std::vector<std::string> events;
    std::vector<Subscription> subscriptions;
};

TEST_F(AdvertisementTest, StartGivesConsentToTheVideoNetworkAndInitialisesTheFirstNetworkOncePerProcess) {
    // The flag is static and outlives each controller. Without the reset, an earlier test in the
    // same process could have set it, and the first start would skip the initialisation expected
    // here.
    AdvertisementController::SdkInitialized = false;
    Make(-1);
    EXPECT_EQ(vidora.metadata["gdpr.consent"], "true");
    EXPECT_EQ(vidora.initializedWith, std::vector<std::string>{ids.vidoraGameId});
    EXPECT_EQ(admob.initializedWith, std::vector<std::string>{ids.admobApplicationId});
    EXPECT_TRUE(AdvertisementController::SdkInitialized);
    // Both values are moved off their defaults, so the checks after the second start can tell
    // fresh counters from carried-over ones.
    ads->MatchWithoutAdCount = 3;
    ads->IsFirstInterstitialShown = true;

    // A restart's new hub: the counters start afresh, the SDK is not initialised again.
    engine.Destroy(*hub);
    Frame();
    Make(-1);
    // The fakes saw both starts: the first network stays at one initialisation because of the
    // static flag, while the video network is initialised by each start and reaches two.
    EXPECT_EQ(admob.initializedWith.size(), 1u);
    EXPECT_EQ(vidora.initializedWith.size(), 2u);
    EXPECT_EQ(ads->MatchWithoutAdCount, 0);
    EXPECT_FALSE(ads->IsFirstInterstitialShown);
}

TEST_F(AdvertisementTest, ARewardedVideoPaysOnlyWhenWatchedToTheEndOnEitherNetwork) {
    struct Case {
        const char* name;
        AdShowResult result;
        std::vector<std::string> events;
    };
    // The second field of the result decides the reward. A skipped and a broken-off video both
    // have it false and still raise the closing event, so the caller always learns that the video
    // is over.
    const Case cases[] = {
        {"finished", {true, true, {}, 1, "Reward"}, {"rewarded", "videoClosed"}},
        {"skipped", {true, false, {}, 0, {}}, {"videoClosed"}},
        {"failed", {true, false, "the ad broke off", 0, {}}, {"videoClosed"}},
    };
    // Group 2 covers the video network; 1 and -1 both use AdMob but with different rewarded units.
    for (int adGroup : {2, 1, -1}) {
        Make(adGroup);
        FakeAdNetwork& network = adGroup == 2 ? vidora : admob;
        const std::string unit = AdvertisementController::RouteFor(adGroup, ids).rewardedUnit;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in group " + std::to_string(adGroup));
            events.clear();
            if (adGroup == 2) {
                // The fake's Show removes the unit from its loaded set, so the placement has to be
                // put back for each case.
                vidora.loaded.insert(unit);  // the video network keeps its placement loaded
            } else {
                ads->LoadRewardedVideo();
                EXPECT_FALSE(ads->IsRewardedVideoLoaded());
                // The load is only pending until this answer, which is why the video was not
                // loaded one line earlier.
                admob.AnswerLoad(unit, true);
            }
            ASSERT_TRUE(ads->IsRewardedVideoLoaded());
            ads->ShowRewardedVideo();
            // This is an ASSERT because calling back() on an empty vector is undefined. The list
            // grows over the cases, so its last entry is the show just requested.
            ASSERT_FALSE(network.shown.empty());
            EXPECT_EQ(network.shown.back(), unit);
            network.RunShow(c.result);
            // Whole lists are compared, which also fixes the order: the reward arrives before the
            // closing event.
            EXPECT_EQ(events, c.events);
        }
        engine.Destroy(*hub);
        Frame();
    }
}

TEST_F(AdvertisementTest, ARewardedVideoNotLoadedShowsNothingAndRaisesNothing) {
    Make(-1);
    ads->LoadRewardedVideo();
    // An unfilled answer runs the waiting callback but leaves the unit out of the loaded set, so
    // the following show must not reach the network.
    admob.AnswerLoad(ids.rewardedVideoUnitId, false);
    ads->ShowRewardedVideo();
    EXPECT_TRUE(admob.shown.empty());
    EXPECT_TRUE(events.empty());
    // The next visit loads again; one loaded stays and is not asked for twice.
    ads->LoadRewardedVideo();
    admob.AnswerLoad(ids.rewardedVideoUnitId, true);
    ads->LoadRewardedVideo();
    // Three more or less equal calls give two requests: the one that failed and the one that was
    // filled. The last call finds a loaded video and asks for nothing.
    EXPECT_EQ(admob.requested.size(), 2u);
}

TEST_F(AdvertisementTest, TheFirstNetworksInterstitialIsRelayedAFrameLaterReusedWhileUnshownAndReplacedAfterAShow) {
    Make(1);
    ads->LoadInterstitial();
    // A second request before the answer replaces the object: the first one's answer is dropped.
    ads->LoadInterstitial();
    ASSERT_EQ(admob.requested, (std::vector<std::string>{ids.interstitialUnitIdGroup1, ids.interstitialUnitIdGroup1}));
    // Both requests wait under the same unit, so this answers the two of them. A single "loaded"
    // after the next frame shows that the replaced object's answer was ignored.
    admob.AnswerLoad(ids.interstitialUnitIdGroup1, true);
    EXPECT_TRUE(events.empty());
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});

    ads->LoadInterstitial();
    Frame();
    EXPECT_EQ(admob.requested.size(), 2u) << "a loaded, unshown interstitial is reused";
    EXPECT_EQ(events.size(), 1u);

    ads->ShowInterstitial();
    EXPECT_TRUE(ads->IsFirstInterstitialShown);
    // No frame is run before the check: opened and closed are passed on at once, unlike the loaded
    // event, which waits for the next frame.
    admob.RunShow({true, false, {}, 0, {}});
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opened", "closed"}));
    ads->LoadInterstitial();
    EXPECT_EQ(admob.requested.size(), 3u) << "the shown one is no longer loaded";
}

TEST_F(AdvertisementTest, TheVideoNetworksInterstitialIsLoadedAtOnceOrWhenItsPollFindsItReady) {
    Make(2);
    // The placement is marked ready directly, without answering a load, because on this path the
    // controller goes by the network's loaded state.
    vidora.loaded.insert("video");
    ads->LoadInterstitial();
    EXPECT_EQ(events, std::vector<std::string>{"loaded"}) << "ready: raised before LoadInterstitial returns";

    events.clear();
    vidora.loaded.clear();
    ads->LoadInterstitial();
    Frame();
    Frame();
    EXPECT_TRUE(events.empty());
    vidora.loaded.insert("video");
    // This frame's poll finds the placement ready; the event follows in the next frame.
    Frame();
    EXPECT_TRUE(events.empty()) << "the poll raises one frame after it finds the placement ready";
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});

    // Its show raises neither opened nor closed.
    events.clear();
    ads->ShowInterstitial();
    EXPECT_EQ(vidora.shown, std::vector<std::string>{"video"});
    vidora.RunShow({true, false, {}, 0, {}});
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(ads->IsFirstInterstitialShown);
}

TEST_F(AdvertisementTest, AShowWithNothingLoadedStillCountsAsTheRunsFirstAttempt) {
    for (int adGroup : {2, 1, 0}) {
        SCOPED_TRACE(adGroup);
        // The fakes are never cleared between the groups, so an empty list in the last round
        // covers the earlier rounds too.
        Make(adGroup);
        ads->ShowInterstitial();
        EXPECT_TRUE(ads->IsFirstInterstitialShown);
        EXPECT_TRUE(admob.shown.empty());
        EXPECT_TRUE(vidora.shown.empty());
        engine.Destroy(*hub);
        Frame();
    }
}

TEST_F(AdvertisementTest, AnswersArrivingAfterTheHubIsGoneAreDropped) {
    Make(-1);
    // Both requests leave callbacks in the fake under the default units of group -1, the same
    // units that are answered once the hub is gone.
    ads->LoadRewardedVideo();
    ads->LoadInterstitial();
    subscriptions.clear();
    engine.Destroy(*hub);
    Frame();
    // The process's network outlives the hub; its late answers must not reach the destroyed controller
    // (the sanitizer build turns a stray call into a failure).
    admob.AnswerLoad(ids.rewardedVideoUnitId, true);
    admob.AnswerLoad(ids.interstitialUnitId, true);
    Frame();
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace zk
