// The ad network client against a real zipkart-platform on loopback, with a presenter the test ends by hand:
// initialising with the game's id, the reward rule (paid only for a video run to its end and recorded by the
// platform), no fill, the video network's placements kept loaded, an ad breaking off when the platform goes
// mid-show, and a platform that is not there.

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "common/build_settings.h"
#include "engine/net/curl_http_client.h"
#include "engine/platform/platform_ad_network_service.h"
#include "tests/engine/platform/game_side.h"
#include "tests/platform/in_process_platform.h"
#include "tests/server/server_fixture.h"

namespace zk {
namespace {

using Json = nlohmann::json;

// Drives real PlatformAdNetworkService clients against a platform in the same process and checks
// both sides of a show: the answer the game gets and the counts the platform keeps. A client hands
// its ad to the fake presenter, which stores the callbacks, so the test decides when the ad is
// clicked or ends. Between steps the test runs Until(), which polls HTTP and runs the posted
// answers; without it no callback arrives. Settings go in before Start(), and Start() comes before
// StartClients(), because the clients are built on the platform's address.
struct FakePresenter : AdPresenter {
    std::vector<AdCreative> shown;
    std::vector<AdFormat> formats;
    std::function<void(AdViewEnd)> done;
    std::function<void()> clicked;
    int banners = 0;
    void ShowFullScreen(AdFormat format, const AdCreative& creative, std::function<void()> click,
                        std::function<void(AdViewEnd)> end) override {
        formats.push_back(format);
        shown.push_back(creative);
        clicked = std::move(click);
        done = std::move(end);
    }
    // Gives the client a way to break an ad off through the same callback as an end by hand, so
    // both reach the game as one kind of answer.
    void Abort() override { End(AdViewEnd::Interrupted); }
    void ShowBanner(const AdCreative&, std::function<void()>) override { ++banners; }
    void HideBanner() override { --banners; }
    void End(AdViewEnd end) {
        // Takes the callback out and clears it before running it, so an ad ends once: a second
        // End(), or an Abort() after it, finds nothing to call. The explicit nullptr is needed
        // because a moved-from std::function is left in an unspecified state, and the tests read a
        // non-null done as an ad being open.
        if (auto finish = std::move(done)) {
            done = nullptr;
            finish(end);
        }
    }
};

// InProcessPlatform brings Start(), app, settings and url; GameSide brings Until(), http and
// answers.
class PlatformAdNetworkServiceTest : public testing::Test,
                                     protected platform::test::InProcessPlatform,
                                     protected testing_support::GameSide {
  protected:
    void SetUp() override { settings.ads.latencyMilliseconds = 0; }
    void TearDown() override {
        // The clients were built on http, presenter and answers, so they go while those still
        // exist.
        admob.reset();
        vidora.reset();
    }
    // Both networks' clients, initialised with the game's ids; whether each became ready.
    std::pair<bool, bool> StartClients() {
        admob = std::make_unique<PlatformAdNetworkService>(AdNetworkId::AdMob, url, "ann", http, presenter, answers);
        vidora = std::make_unique<PlatformAdNetworkService>(AdNetworkId::Vidora, url, "ann", http, presenter, answers);
        std::optional<bool> admobReady;
        std::optional<bool> vidoraReady;
        admob->Initialize(ids.admobApplicationId, [&](bool ready) { admobReady = ready; });
        vidora->Initialize(ids.vidoraGameId, [&](bool ready) { vidoraReady = ready; });
        // Asks whether both optionals hold a value, not what it is, so a refusal ends the wait
        // just as a success does.
        Until([&] { return admobReady && vidoraReady; });
        return {admobReady.value_or(false), vidoraReady.value_or(false)};
    }
    // Turns the callback into a return value by running the loop until it has come. Silence for
    // the whole wait, 2000 rounds of 5 ms, comes back as a failed load.
    AdLoadResult Load(PlatformAdNetworkService& network, AdFormat format, const std::string& unit) {
        std::optional<AdLoadResult> result;
        network.Load(format, unit, [&](AdLoadResult r) { result = std::move(r); });
        Until([&] { return result.has_value(); });
        return result.value_or(AdLoadResult{false, "no answer"});
    }
    AdShowResult Show(PlatformAdNetworkService& network, AdFormat format, const std::string& unit, AdViewEnd end) {
        std::optional<AdShowResult> result;
        bool opened = false;
        network.Show(format, unit, {[&] { opened = true; }, {}, [&](AdShowResult r) { result = std::move(r); }});
        // Ending the ad has to wait for http to be idle: the requests made on opening are answered
        // by then, so the end cannot overtake them and the counts read afterwards are settled.
        Until([&] { return opened && presenter.done != nullptr && http.InFlight() == 0; });
        presenter.End(end);
        Until([&] { return result.has_value(); });
        return result.value_or(AdShowResult{false, false, "no answer", 0, {}});
    }
    // Asks the platform directly instead of the client under test, so the numbers are those
    // recorded on the other side. A unit without a row gives an empty object.
    Json Counts(const std::string& unit) {
        auto answer = server::test::Send(app->Port(), "POST", "/ads/stats", Json{{"account", "ann"}}.dump());
        const Json stats = Json::parse(answer.body);
        for (const auto& row : stats["units"])
            if (row["unit"] == unit) return row;
        return Json::object();
    }

    const AdSettings ids{};
    // Declared before the clients, so it is destroyed after them.
    FakePresenter presenter;
    std::unique_ptr<PlatformAdNetworkService> admob;
    std::unique_ptr<PlatformAdNetworkService> vidora;
};

TEST_F(PlatformAdNetworkServiceTest, ARewardedVideoPaysOnlyWhenRunToItsEnd) {
    Start();
    ASSERT_EQ(StartClients(), std::make_pair(true, true));
    struct Case {
        const char* name;
        AdViewEnd end;
        bool rewarded;
        bool error;
    };
    const Case cases[] = {{"finished", AdViewEnd::Completed, true, false},
                          {"skipped", AdViewEnd::Skipped, false, false},
                          {"failed", AdViewEnd::Interrupted, false, true}};
    // The platform's count adds up over the rounds, so the expected value does too: 1 after
    // "finished", and still 1 after "skipped" and "failed".
    int rewards = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded anew in each round, because the show before it used the ad up.
        ASSERT_TRUE(Load(*admob, AdFormat::RewardedVideo, ids.rewardedVideoUnitId).loaded);
        EXPECT_TRUE(admob->IsLoaded(AdFormat::RewardedVideo, ids.rewardedVideoUnitId));
        const AdShowResult result = Show(*admob, AdFormat::RewardedVideo, ids.rewardedVideoUnitId, c.end);
        EXPECT_TRUE(result.shown);
        EXPECT_EQ(result.rewarded, c.rewarded);
        EXPECT_EQ(!result.error.empty(), c.error) << result.error;
        EXPECT_FALSE(admob->IsLoaded(AdFormat::RewardedVideo, ids.rewardedVideoUnitId)) << "an ad shows once";
        rewards += c.rewarded ? 1 : 0;
        EXPECT_EQ(Counts(ids.rewardedVideoUnitId)["rewards"], rewards);
    }
    const Json counts = Counts(ids.rewardedVideoUnitId);
    // All three ads opened, but two were closed: the finished and the skipped one.
    EXPECT_EQ(counts["impressions"], 3);
    EXPECT_EQ(counts["closes"], 2) << "a video that broke off was never closed by the player";
    ASSERT_EQ(presenter.shown.size(), 3u);
    EXPECT_EQ(presenter.shown[0].skipAfterSeconds, settings.ads.admobSkipAfterSeconds);
    EXPECT_GT(presenter.shown[0].seconds, 0);
    // Four bytes per pixel; the cast comes first so that the product is computed in size_t, not
    // int.
    EXPECT_EQ(presenter.shown[0].pictureRgba.size(),
              static_cast<std::size_t>(presenter.shown[0].pictureWidth) * presenter.shown[0].pictureHeight * 4);
}

TEST_F(PlatformAdNetworkServiceTest, AnInterstitialIsCountedWithItsClicksAndPaysNothing) {
    Start();
    ASSERT_EQ(StartClients(), std::make_pair(true, true));
    ASSERT_TRUE(Load(*admob, AdFormat::Interstitial, ids.interstitialUnitId).loaded);
    std::optional<AdShowResult> result;
    int left = 0;
    // Calls the client directly instead of the Show() helper, since the click has to fall between
    // opening and end.
    admob->Show(AdFormat::Interstitial, ids.interstitialUnitId,
                {{}, [&] { ++left; }, [&](AdShowResult r) { result = std::move(r); }});
    Until([&] { return presenter.done != nullptr && http.InFlight() == 0; });
    presenter.clicked();
    // Lets the click be answered before the ad ends, so the two requests cannot arrive in the
    // other order.
    Until([&] { return http.InFlight() == 0; });
    // Run to its end like a paid video, yet without a reward: the format counts here, not just how
    // the ad ended.
    presenter.End(AdViewEnd::Completed);
    Until([&] { return result.has_value(); });
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->rewarded);
    EXPECT_EQ(left, 1);
    // The game's answer may come before the platform has answered the last request, so the counts
    // are read once nothing is in flight.
    Until([&] { return http.InFlight() == 0; });
    const Json counts = Counts(ids.interstitialUnitId);
    EXPECT_EQ(counts["clicks"], 1);
    EXPECT_EQ(counts["rewards"], 0);
    EXPECT_EQ(counts["closes"], 1);
}

TEST_F(PlatformAdNetworkServiceTest, AUnitThatDoesNotFillAnswersNoAdAndShowingItAnswersAtOnce) {
    // Set before Start(), so that the platform runs with a unit that has no ad to give.
    settings.ads.units = {{ids.interstitialUnitId, 0, 0}};
    Start();
    ASSERT_EQ(StartClients(), std::make_pair(true, true));
    const AdLoadResult result = Load(*admob, AdFormat::Interstitial, ids.interstitialUnitId);
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.error, "no fill");
    std::optional<AdShowResult> shown;
    admob->Show(AdFormat::Interstitial, ids.interstitialUnitId, {{}, {}, [&](const AdShowResult& r) { shown = r; }});
    // Checked before any Until(), so an answer given inside Show() would already be seen here.
    EXPECT_FALSE(shown) << "answers come later, never from inside the call";
    Until([&] { return shown.has_value(); });
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->shown);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(PlatformAdNetworkServiceTest, TheVideoNetworkKeepsItsPlacementsLoadedAndLoadsAgainAfterAShow) {
    Start();
    ASSERT_EQ(StartClients(), std::make_pair(true, true));
    // No Load() is called for these placements: the client fetches them itself once it is
    // initialised.
    Until([&] {
        return vidora->IsLoaded(AdFormat::RewardedVideo, "rewardedVideo") &&
               vidora->IsLoaded(AdFormat::Interstitial, "video");
    });
    // Until() returns nothing, so a wait that ran out shows up here.
    ASSERT_TRUE(vidora->IsLoaded(AdFormat::Interstitial, "video"));
    EXPECT_FALSE(admob->IsLoaded(AdFormat::Interstitial, ids.interstitialUnitId))
        << "the first network waits to be asked";
    Show(*vidora, AdFormat::Interstitial, "video", AdViewEnd::Skipped);
    Until([&] { return vidora->IsLoaded(AdFormat::Interstitial, "video"); });
    EXPECT_TRUE(vidora->IsLoaded(AdFormat::Interstitial, "video"));
    // One load after initialising and one after the show.
    EXPECT_EQ(Counts("video")["loads"], 2);
}

TEST_F(PlatformAdNetworkServiceTest, AnAdWhoseImpressionCannotBeRecordedBreaksOffAndPaysNothing) {
    Start();
    ASSERT_EQ(StartClients(), std::make_pair(true, true));
    ASSERT_TRUE(Load(*admob, AdFormat::RewardedVideo, ids.rewardedVideoUnitId).loaded);
    // Stopped after the load and before the show: the ad is ready, but its impression finds no
    // platform.
    app->Stop();
    std::optional<AdShowResult> result;
    admob->Show(AdFormat::RewardedVideo, ids.rewardedVideoUnitId, {{}, {}, [&](const AdShowResult& r) { result = r; }});
    // The test never calls presenter.End() here, so the result can come about through the client's
    // Abort(), which ends the ad as Interrupted.
    Until([&] { return result.has_value(); });
    ASSERT_TRUE(result) << "the presenter was aborted";
    EXPECT_FALSE(result->rewarded);
    EXPECT_FALSE(result->error.empty());
}

TEST_F(PlatformAdNetworkServiceTest, WithoutAPlatformNothingStartsOrLoadsUntilItIsBackAndAnotherAppIdIsRefused) {
    Start();
    // Remembered before the app goes, because the clients keep the old address and the platform
    // has to return on the same port.
    const std::uint16_t port = app->Port();
    app.reset();
    EXPECT_EQ(StartClients(), std::make_pair(false, false));
    EXPECT_FALSE(Load(*admob, AdFormat::Interstitial, ids.interstitialUnitId).loaded);

    // Back again: the next load starts the network and loads.
    settings.listen = "127.0.0.1:" + std::to_string(port);
    Start();
    EXPECT_TRUE(Load(*admob, AdFormat::Interstitial, ids.interstitialUnitId).loaded);
    EXPECT_TRUE(admob->IsInitialized());

    admob = std::make_unique<PlatformAdNetworkService>(AdNetworkId::AdMob, url, "ann", http, presenter, answers);
    std::optional<bool> ready;
    admob->Initialize("someone-elses-app", [&](bool r) { ready = r; });
    Until([&] { return ready.has_value(); });
    // An empty optional does not equal false, so this also fails when no answer came at all.
    EXPECT_EQ(ready, false);
    // The platform is up this time, so unlike the load after its return, this one fails because of
    // the refused id.
    EXPECT_FALSE(Load(*admob, AdFormat::Interstitial, ids.interstitialUnitId).loaded);
}

}  // namespace
}  // namespace zk
