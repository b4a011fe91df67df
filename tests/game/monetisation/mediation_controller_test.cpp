// The interstitial waterfall of group 3 through the advertising controller, over a network the test answers:
// each tier failing in turn, all three failing and a later request, a waiting ad and a second request, and
// what a show leaves behind.

#include "game/monetisation/mediation_controller.h"

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/monetisation/advertisement_controller.h"
#include "tests/game/monetisation/fake_ad_network.h"

namespace zk {
namespace {

using testing_support::FakeAdNetwork;

// Tests ask for an interstitial through `ads`, play the network's part with AnswerLoad or RunShow,
// and read the result from `mediation` and the event counters. Both controllers sit on one hub
// object and hold pointers to each other, so an answer from the network travels from the waterfall
// back to the events subscribed here. The tier state changes as soon as an answer arrives, but the
// loaded event comes a frame later, so a test calls Frame() before it reads `loaded`.
class MediationTest : public ::testing::Test {
  protected:
    MediationTest() : engine(clock) {
        GameObject& hub = engine.CreateObject("Hub");
        ads = &hub.AddComponent<AdvertisementController>();
        mediation = &hub.AddComponent<MediationController>();
        // Both components must exist before either Init, because each is handed a pointer to the
        // other.
        AdvertisementController::Links links;
        links.admob = &admob;
        links.vidora = &vidora;
        links.adGroup = [] { return 3; };
        links.mediation = mediation;
        ads->Init(links);
        mediation->Init(
            {&admob, {ids.mediationTier1UnitId, ids.mediationTier2UnitId, ids.mediationTier3UnitId}, ads, nullptr});
        loadedEvent = ads->OnInterstitialAdLoaded.Subscribe([this] { ++loaded; });
        opened = ads->OnInterstitialAdOpened.Subscribe([this] { ++opens; });
        closed = ads->OnInterstitialAdClosed.Subscribe([this] { ++closes; });
        Frame();
    }
    void Frame() {
        clock.AdvanceSeconds(0.02);
        engine.RunFrame();
    }
    std::string Tier(int n) const {
        const std::string units[] = {ids.mediationTier1UnitId, ids.mediationTier2UnitId, ids.mediationTier3UnitId};
        // Tiers count from 1, so n has to be 1 to 3; 0 would read before the array.
        return units[n - 1];
    }

    const AdSettings ids{};
    // The clock is declared before the engine because the constructor passes it on, and members
    // are built in declaration order.
    TestClock clock;
    Engine engine;
    FakeAdNetwork admob;
    FakeAdNetwork vidora;
    AdvertisementController* ads = nullptr;
    MediationController* mediation = nullptr;
    int loaded = 0;
    int opens = 0;
    int closes = 0;
    Subscription loadedEvent;
    Subscription opened;
    Subscription closed;
};

TEST_F(MediationTest, EachTierIsTriedOnlyAfterTheOneBeforeFailedAndTheFirstThatLoadsIsShown) {
    for (int fillingTier = 1; fillingTier <= 3; ++fillingTier) {
        SCOPED_TRACE(fillingTier);
        // One pair of controllers serves all three rounds, so the logs and counters of the last
        // round are cleared first.
        admob.requested.clear();
        admob.shown.clear();
        loaded = opens = closes = 0;
        ads->LoadInterstitial();
        // No frame runs between the answers, so each failure has to request the next tier at once.
        // With fillingTier 3, tiers 1 and 2 fail, tier 3 loads, and the request log reads 1, 2, 3.
        for (int tier = 1; tier < fillingTier; ++tier) admob.AnswerLoad(Tier(tier), false);
        admob.AnswerLoad(Tier(fillingTier), true);
        std::vector<std::string> expected;
        for (int tier = 1; tier <= fillingTier; ++tier) expected.push_back(Tier(tier));
        EXPECT_EQ(admob.requested, expected);
        EXPECT_EQ(mediation->LoadedTier(), fillingTier);
        EXPECT_FALSE(mediation->IsLoading());
        EXPECT_EQ(loaded, 0) << "the loaded event follows one frame later";
        Frame();
        EXPECT_EQ(loaded, 1);

        ads->ShowInterstitial();
        EXPECT_EQ(admob.shown, std::vector<std::string>{Tier(fillingTier)});
        // The tier is given up when the show starts, before RunShow plays the ad to its end.
        EXPECT_EQ(mediation->LoadedTier(), 0);
        admob.RunShow({true, false, {}, 0, {}});
        EXPECT_EQ(opens, 1);
        EXPECT_EQ(closes, 1);
    }
}

TEST_F(MediationTest, AfterAllThreeTiersFailALaterRequestRunsTheWaterfallAgain) {
    ads->LoadInterstitial();
    for (int tier = 1; tier <= 3; ++tier) admob.AnswerLoad(Tier(tier), false);
    // This frame gives a deferred loaded event its chance to arrive, so the zero below means that
    // none was raised.
    Frame();
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(mediation->LoadedTier(), 0);
    EXPECT_FALSE(mediation->IsLoading());

    admob.requested.clear();
    ads->LoadInterstitial();
    EXPECT_EQ(admob.requested, std::vector<std::string>{Tier(1)});
    admob.AnswerLoad(Tier(1), true);
    Frame();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(mediation->LoadedTier(), 1);
}

TEST_F(MediationTest, OneWaterfallAtATimeAndAWaitingAdIsKeptWithoutASecondLoadedEvent) {
    ads->LoadInterstitial();
    // Tier 1 is still unanswered here, so the second call must join the running waterfall and not
    // request again.
    ads->LoadInterstitial();
    EXPECT_EQ(admob.requested, std::vector<std::string>{Tier(1)});
    admob.AnswerLoad(Tier(1), false);
    admob.AnswerLoad(Tier(2), false);
    admob.AnswerLoad(Tier(3), true);
    Frame();
    ASSERT_EQ(loaded, 1);

    ads->LoadInterstitial();
    Frame();
    // The log was not cleared, so the three entries are the three tiers of the first waterfall.
    EXPECT_EQ(admob.requested.size(), 3u) << "no new request while tier 3 holds an ad";
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(mediation->LoadedTier(), 3);
}

TEST_F(MediationTest, AShowWithNothingLoadedOrAnAdGoneStaleShowsNothingAndForgetsTheTier) {
    ads->ShowInterstitial();
    // The flag reads true after the call even though no ad was shown.
    EXPECT_TRUE(ads->IsFirstInterstitialShown);
    EXPECT_TRUE(admob.shown.empty());
    EXPECT_EQ(mediation->LoadedTier(), 0);

    ads->LoadInterstitial();
    admob.AnswerLoad(Tier(1), true);
    ASSERT_EQ(mediation->LoadedTier(), 1);
    admob.loaded.clear();  // the network no longer holds the ad
    // The controller still believes that tier 1 is loaded. The failed show has to reset that to 0,
    // or the next load would keep waiting on an ad that is gone.
    ads->ShowInterstitial();
    EXPECT_TRUE(admob.shown.empty());
    EXPECT_EQ(mediation->LoadedTier(), 0);
    admob.requested.clear();
    ads->LoadInterstitial();
    EXPECT_EQ(admob.requested, std::vector<std::string>{Tier(1)}) << "a new waterfall from tier 1";
}

}  // namespace
}  // namespace zk
