// AnalyticsController's events as each channel receives them: names, keys, values and their types, the trophy
// block, the capped network time, the purchase prices, Firebase only after its dependency check, the delayed
// exit-from-race event and the quit report.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/monetisation/analytics_controller.h"

namespace zk {
namespace {

// Texts quoted, integers bare, so a test sees the type a value was sent with.
std::string Render(std::string_view name, const AnalyticsParameters& parameters, std::optional<double> valueToSum) {
    // A line is the name followed by space-separated key and value pairs, for example clicked
    // clickableName="store_page".
    std::string line(name);
    // Parameters are written in the container's own order, so the expected texts fix the order of
    // the keys as well.
    for (const auto& [key, value] : parameters) {
        // get_if gives null when the variant holds another type, so each branch is a type test.
        // The d after a floating value is needed because a whole double may print just like an
        // integer.
        if (const auto* text = std::get_if<std::string>(&value))
            line += fmt::format(" {}=\"{}\"", key, *text);
        else if (const auto* integer = std::get_if<std::int64_t>(&value))
            line += fmt::format(" {}={}", key, *integer);
        else
            line += fmt::format(" {}={}d", key, std::get<double>(value));
    }
    // The sum is added only when one was passed: a segment of 417 ends in +417 on the social
    // channel, while the engine's line has no such ending.
    if (valueToSum) line += fmt::format(" +{}", *valueToSum);
    return line;
}

// The channels write into one shared list, so a test checks the order of events across channels
// and not just within one.
struct RecordingChannel : AnalyticsChannel {
    RecordingChannel(std::string prefix, std::vector<std::string>& calls) : prefix(std::move(prefix)), calls(calls) {}
    // The callback is kept rather than called, so a test decides when the check ends and with what
    // status, or leaves it open.
    void CheckDependencies(std::function<void(int, std::string)> done) override { pendingCheck = std::move(done); }
    void LogEvent(std::string_view name, const AnalyticsParameters& parameters,
                  std::optional<double> valueToSum) override {
        calls.push_back(prefix + ": " + Render(name, parameters, valueToSum));
    }
    void LogPurchase(double amount, std::string_view currency, bool success,
                     const AnalyticsParameters& parameters) override {
        // Rendering with no name yields only the parameters, each with its own leading space. That
        // is why the format has no space before its last placeholder.
        calls.push_back(fmt::format("{}: purchase {} {} {}{}", prefix, amount, currency, success,
                                    Render("", parameters, std::nullopt)));
    }
    void Breadcrumb(std::string_view) override {}

    std::string prefix;
    // This is a reference, so the list must outlive the channel.
    std::vector<std::string>& calls;
    std::function<void(int, std::string)> pendingCheck;
};

// A fixed time is passed to the retention event, so the day count does not depend on the real
// date. The value still fits a 32-bit int.
constexpr int NOW = 1'800'000'000;

class AnalyticsControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AnalyticsController::Links links;
        links.engine = &engine;
        links.firebase = &firebase;
        links.crashReporter = &crash;
        // The social side is a set of callbacks rather than a channel. They write to the same list
        // under their own prefixes, so their place in the order is checked too.
        links.socialEvent = [this](std::string_view name, const AnalyticsParameters& parameters,
                                   std::optional<double> valueToSum) {
            calls.push_back("social: " + Render(name, parameters, valueToSum));
        };
        links.socialLevelAchieved = [this](const std::string& level) { calls.push_back("social level: " + level); };
        links.socialPurchase = [this](int items, const std::string& type, const std::string& id,
                                      const std::string& currency, double price) {
            calls.push_back(fmt::format("social purchase: {} {} {} {} {}", items, type, id, currency, price));
        };
        // The state is handed over as callbacks on fixture members, so a test can change
        // registered, car, group or played after Init and the controller sees the new value when
        // it next asks.
        links.registerTimestamp = [this] { return registered; };
        links.selectedCarId = [this] { return car; };
        links.adsGroup = [this] { return group; };
        links.playedGameInSession = [this] { return played; };
        controller = &world.CreateObject("ControllerManager").AddComponent<AnalyticsController>();
        // Init must come before the frame, since the start that the frame runs uses the Firebase
        // link given here.
        controller->Init(std::move(links));
        world.RunFrame();  // Start: the dependency check goes out
    }
    void AnswerCheck(int status, const std::string& name) {
        ASSERT_TRUE(firebase.pendingCheck) << "the check was started";
        // The callback is moved out before it is called, so a new check started from inside it
        // could be stored without overwriting the function that is running.
        auto done = std::move(firebase.pendingCheck);
        done(status, name);
    }
    // Taking the calls also empties the list, so each expectation covers only what was sent since
    // the previous Take.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    // The list is declared before the three channels because they bind references to it when they
    // are built, and it is destroyed after them.
    std::vector<std::string> calls;
    RecordingChannel engine{"engine", calls};
    RecordingChannel firebase{"firebase", calls};
    RecordingChannel crash{"crash", calls};
    // 36 hours is one and a half days, which counts as day 1 in the retention event.
    int registered = NOW - 36 * 3600;
    int car = 7;
    int group = 2;
    int played = 0;
    TestClock clock;
    Engine world{clock};
    AnalyticsController* controller = nullptr;
};

TEST_F(AnalyticsControllerTest, EachOperationSendsItsEventsWithTheirExactNamesKeysAndValues) {
    // The check has to succeed first, or the Firebase lines expected in the cases would be
    // missing.
    AnswerCheck(0, "Available");
    EXPECT_EQ(Take(), (std::vector<std::string>{"firebase: login"})) << "the standard login event once available";

    struct Case {
        const char* what;
        std::function<void(AnalyticsController&)> call;
        std::vector<std::string> sent;
    };
    // The level end case shows the differences between channels. 650 trophies become the block
    // "600", sent as text. The car is the integer 7 for the engine and social channels but the
    // text "7" for Firebase. The extra social event named after the level sends the order as text
    // and the time as an integer. In the network cases, a time of 123456 is capped to 100000,
    // while 812 passes unchanged.
    const std::vector<Case> cases = {
        {"click",
         [](auto& a) { a.SendClickEvent("store_page"); },
         {R"(social: clicked clickableName="store_page")", R"(engine: clicked clickableName="store_page")",
          R"(firebase: clicked clickableName="store_page")"}},
        {"advertisement",
         [](auto& a) { a.SendAdvertisementEvent("Show Interstitial Video"); },
         {R"(social: advertisement state="Show Interstitial Video")"}},
        {"level end",
         [](auto& a) { a.SendLevelEndEvent(650, "3-1", 2, 4567, 4); },
         {R"(engine: level_end level="3-1" trophyBlock="600" order=2 carId=7)",
          R"(social: level_end level="3-1" trophyBlock="600" order=2 carId=7)", "social level: 650",
          R"(social: level_3-1 order="2" time=4567)",
          R"(firebase: level_end level="3-1" trophyBlock="600" order=2 carId="7")"}},
        {"retention day 1",
         [](auto& a) { a.SendRetentionEvent(NOW); },
         {"social: fb_mobile_tutorial_completion day=1 +1", "engine: retention day=1", "firebase: retention day=1"}},
        {"ab-test",
         [](auto& a) { a.SendAbTestEvents(); },
         {"firebase: ab-test vidora-ads-status=2", "social: ab-test vidora-ads-status=2",
          "engine: ab-test vidora-ads-status=2"}},
        {"segment",
         [](auto& a) { a.SendSegment(417); },
         {"engine: segment segmentId=417", "social: segment segmentId=417 +417", "firebase: segment segmentId=417"}},
        {"network, capped",
         [](auto& a) { a.SendNetworkEvent("login", true, 123456.f, ""); },
         {R"(social: network status="login-success" +100000)"}},
        {"network fail",
         [](auto& a) { a.SendNetworkEvent("mainPage", false, 812.f, "Timeout"); },
         {R"(social: network status="mainPage-fail" reason="Timeout" +812)"}},
        {"buy car", [](auto& a) { a.BuyCarEvent(3); }, {"social: buy_car carId=3", "firebase: buy_car carId=3"}},
        {"match complete",
         [](auto& a) { a.SendMatchCompleteRequestStatusEvent(2); },
         {"social: matchCompleteRequestStatus count=2"}},
        {"nickname", [](auto& a) { a.NicknameEnteredEvent(); }, {"engine: nickname_entered"}},
        {"purchase of the ad removal",
         [](auto& a) { a.SendPurchaseEvent("cliffdash.removeads"); },
         {"social purchase: 1 cliffdash.removeads cliffdash.removeads USD 3", "crash: purchase 3 USD true"}},
        {"tutorial",
         [](auto& a) {
             // Both tutorial calls are expected to send nothing on any channel, hence the empty
             // list.
             a.SendTutorialBeginEvent();
             a.SendTutorialCompleteEvent();
         },
         {}},
    };
    // One controller serves all cases in turn. An unexpected extra event fails the case that
    // caused it, because the list is emptied after each call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.call(*controller);
        EXPECT_EQ(Take(), c.sent);
    }
}

TEST_F(AnalyticsControllerTest, TrophyBlocksPricesAndTheRulesAroundGroupsDaysAndReasons) {
    // A block starts one above a hundred and includes the next hundred: 101 to 200 give 100, so
    // exactly 600 still belongs to 500. From 601 the block stays at 600, however high the count,
    // as 5000 shows.
    for (auto [trophy, block] : std::vector<std::pair<int, int>>{{0, 0},
                                                                 {100, 0},
                                                                 {101, 100},
                                                                 {200, 100},
                                                                 {201, 200},
                                                                 {599, 500},
                                                                 {600, 500},
                                                                 {601, 600},
                                                                 {650, 600},
                                                                 {5000, 600}})
        EXPECT_EQ(AnalyticsController::TrophyBlock(trophy), block) << trophy;
    // The ad removal and gold packs 1 to 6 have set prices. An identifier outside the list, such
    // as zipkart.gold7, is priced at 1.
    for (auto [product, price] : std::vector<std::pair<const char*, int>>{{"cliffdash.removeads", 3},
                                                                          {"zipkart.gold1", 1},
                                                                          {"zipkart.gold2", 5},
                                                                          {"zipkart.gold3", 10},
                                                                          {"zipkart.gold4", 20},
                                                                          {"zipkart.gold5", 50},
                                                                          {"zipkart.gold6", 100},
                                                                          {"zipkart.gold7", 1},
                                                                          {"", 1}})
        EXPECT_EQ(AnalyticsController::PurchasePrice(product), price) << product;

    AnswerCheck(0, "Available");
    // This discards the login event that the successful check sent.
    Take();
    // For group 0 the event still goes to social and engine, but without the group parameter.
    // Group -1 is sent like a real group, Firebase included.
    group = 0;
    controller->SendAbTestEvents();
    EXPECT_EQ(Take(), (std::vector<std::string>{"social: ab-test", "engine: ab-test"})) << "no Firebase event";
    group = -1;
    controller->SendAbTestEvents();
    EXPECT_EQ(Take()[0], "firebase: ab-test vidora-ads-status=-1");

    // Ten hours are less than a full day, so the day count is 0.
    registered = NOW - 10 * 3600;
    controller->SendRetentionEvent(NOW);
    EXPECT_TRUE(Take().empty()) << "day 0 sends nothing";
    // Three days and one second give 259201 seconds, or 3 whole days once divided by 86400.
    registered = NOW - 3 * 86400 - 1;
    controller->SendRetentionEvent(NOW);
    // Retention goes out in the order social, engine, Firebase, so the engine's line is at index
    // 1.
    EXPECT_EQ(Take()[1], "engine: retention day=3");
}

TEST_F(AnalyticsControllerTest, FirebaseStaysSilentUntilItsCheckSucceedsAndForTheRunWhenItFails) {
    controller->SendClickEvent("audio");
    EXPECT_EQ(Take().size(), 2u) << "before the answer: social and engine only";
    // A status other than 0 means failure. The name passed with it is kept and appears later in
    // the quit report.
    AnswerCheck(3, "UnavailableOther");
    controller->SendSegment(5);
    controller->BuyCarEvent(1);
    // Searching backwards from position 0 can match only at the start of the line. The test is
    // therefore for the channel's prefix, and "firebase" further inside a social line would not
    // count.
    for (const auto& call : Take()) EXPECT_EQ(call.rfind("firebase", 0), std::string::npos) << call;
    EXPECT_FALSE(controller->IsFirebaseAvailable());

    // The quit report names the check's outcome.
    controller->SendLevelEndEvent(120, "5-2", 3, 900, 4);
    Take();
    // The report depends on this count: with at least one game played it is sent, while the next
    // test leaves it at 0 and expects nothing.
    played = 1;
    controller->SendSessionRelatedAnalytics();
    EXPECT_EQ(Take(),
              (std::vector<std::string>{
                  R"(social: session_match_info played_game_count=1 last_played_level="5-2" last_race_order=3)",
                  R"(social: firebase-dependecy dependencyStatus="UnavailableOther")",
                  R"(engine: session_match_info played_game_count=1 last_played_level="5-2" last_race_order=3)"}));
}

TEST_F(AnalyticsControllerTest, QuittingWithoutARaceSendsNoReport) {
    controller->SendSessionRelatedAnalytics();
    EXPECT_TRUE(Take().empty());
}

TEST_F(AnalyticsControllerTest, TheExitFromRaceEventGoesOutFiveSecondsLaterWithTheCarThenSelected) {
    controller->SendExitFromRaceEvent("4-1");
    // 245 frames of 0.02 s make 4.9 s, just short of the delay.
    for (int frame = 0; frame < 245; ++frame) {
        clock.AdvanceSeconds(0.02);
        world.RunFrame();
    }
    EXPECT_TRUE(Take().empty()) << "not before 5 s";
    // The car changes while the event is waiting. The expected carId of 9 shows that it is read
    // when the event is sent, not when it is requested.
    car = 9;
    // Ten more frames bring the total to 5.1 s, past the delay. The margin on both sides keeps
    // rounding of the summed steps from deciding the result.
    for (int frame = 0; frame < 10; ++frame) {
        clock.AdvanceSeconds(0.02);
        world.RunFrame();
    }
    EXPECT_EQ(Take(), (std::vector<std::string>{R"(social: exit_from_race level="4-1" carId=9)"}));
}

}  // namespace
}  // namespace zk
