// The analytics channels against a real zipkart-platform collector on loopback: events arrive in order with
// their parameters, texts made acceptable; while the collector is down they wait on disk within their bound and arrive (once) after
// a restart of the game; Firebase's events are taken only after a dependency check that answered available.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "engine/net/curl_http_client.h"
#include "engine/platform/answer_queue.h"
#include "engine/platform/platform_analytics_channel.h"
#include "platform/analytics/analytics_report.h"
#include "platform/analytics/event_files.h"
#include "platform/platform_app.h"

namespace zk {
namespace {

using OrderedJson = nlohmann::ordered_json;

// Sends events through a PlatformAnalyticsChannel to a real collector and reads back what the
// collector wrote to its files. StartPlatform() and StartChannel() can each be called again within
// a test, which plays a restart of the collector or of the game: the data directory, the port and
// the queue file stay the same. StartPlatform() also sets the url the channel is built with, so it
// comes first unless a test sets url itself. Sending and answers move on while Until() runs the
// loop.
class PlatformAnalyticsChannelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir =
            std::filesystem::temp_directory_path() / ("zk-analytics-client-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, since old queue or
        // event files would change the counts.
        std::filesystem::remove_all(dir);
        settings.dataDir = (dir / "platform").string();
        // Port 0 lets the system pick a free one; StartPlatform() then writes the real port back.
        settings.listen = "127.0.0.1:0";
    }
    void TearDown() override {
        // The channel goes before the platform it talks to, and both before the directory that
        // holds their files.
        channel.reset();
        platform.reset();
        std::filesystem::remove_all(dir);
    }
    void StartPlatform() {
        platform = std::make_unique<platform::PlatformApp>(settings);
        std::string error;
        ASSERT_TRUE(platform->Open(&error)) << error;
        ASSERT_TRUE(platform->Start(&error)) << error;
        // Keeps the port for the next start, so a collector that comes back is found at the
        // address the channel already has.
        settings.listen = "127.0.0.1:" + std::to_string(platform->Port());
        url = "http://" + settings.listen + "/";
    }
    // A run of the game: a new channel on the same queue file.
    void StartChannel(AnalyticsChannelId id, std::size_t capacity = 100) {
        // Assigning the new channel directly would build it while the old one still lives, and two
        // channels would then share one queue file.
        channel.reset();
        PlatformAnalyticsChannel::Options options;
        options.queueCapacity = capacity;
        options.flushSeconds = 0;
        channel = std::make_unique<PlatformAnalyticsChannel>(id, url, AnalyticsSource{"ann", "install-1", "run-1"},
                                                             dir / "game" / "channel.queue", http, answers, options);
    }
    template <typename F>
    bool Until(F done) {
        // Gives up after about ten seconds, 2000 rounds of 5 ms. The check after the loop still
        // counts an answer that came in the last round.
        for (int i = 0; i < 2000; ++i) {
            if (done()) return true;
            http.Poll();
            answers.RunPosted();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // Reads the collector's files directly, and just those of the current UTC day. The ordered
    // JSON type keeps the keys as written, which the parameter check relies on.
    std::vector<OrderedJson> Collected(const std::string& channelName) {
        return platform::EventFiles(dir / "platform" / "analytics")
            .Read(channelName, platform::UtcDay(std::time(nullptr)));
    }

    std::filesystem::path dir;
    platform::ServiceSettings settings;
    std::unique_ptr<platform::PlatformApp> platform;
    std::string url;
    CurlHttpClient http;
    AnswerQueue answers;
    // Declared last, so it is destroyed before the http client and the answer queue it uses.
    std::unique_ptr<PlatformAnalyticsChannel> channel;
};

TEST_F(PlatformAnalyticsChannelTest, EventsArriveInOrderWithTheirParametersTypesAndValues) {
    StartPlatform();
    StartChannel(AnalyticsChannelId::Social);
    channel->LogEvent("level_end",
                      {{"level", std::string("3-1")},
                       {"trophyBlock", std::string("0")},
                       {"order", std::int64_t{2}},
                       {"carId", std::int64_t{5}}},
                      std::nullopt);
    channel->LogEvent("network", {{"status", std::string("login-success")}}, 100000.0);
    channel->LogPurchase(3, "USD", true, {{"fb_num_items", std::int64_t{1}}});
    channel->Breadcrumb("Scene loaded: MenuScene");
    // What the collector would refuse is made acceptable before it is queued, so nothing blocks the queue.
    channel->LogEvent(std::string(300, 'n'), {{"text", std::string("tab\there \xff")}}, std::nullopt);
    ASSERT_TRUE(Until([&] { return channel->Waiting() == 0; }));

    const auto events = Collected("social");
    ASSERT_EQ(events.size(), 5u);
    // The 300 letters were cut to 100.
    EXPECT_EQ(events[4]["name"], std::string(100, 'n'));
    // The tab became a space, and the lone byte FF, which is not valid UTF-8, became U+FFFD,
    // written as the three bytes EF BF BD.
    EXPECT_EQ(events[4]["parameters"]["text"], "tab here \xEF\xBF\xBD");
    EXPECT_EQ(events[0]["name"], "level_end");
    // A sorting JSON type would put carId first, so comparing the dumped text checks the order as
    // well as the types: "0" stays a string and 2 a number.
    EXPECT_EQ(events[0]["parameters"].dump(), R"({"level":"3-1","trophyBlock":"0","order":2,"carId":5})")
        << "the parameters keep their order and types";
    EXPECT_EQ(events[0]["account"], "ann");
    EXPECT_EQ(events[0]["session"], "run-1");
    EXPECT_EQ(events[1]["valueToSum"], 100000.0);
    EXPECT_EQ(events[2]["name"], "purchase");
    EXPECT_EQ(events[2]["amount"], 3.0);
    EXPECT_EQ(events[2]["currency"], "USD");
    EXPECT_EQ(events[2]["success"], true);
    EXPECT_EQ(events[3]["text"], "Scene loaded: MenuScene");
    // Strictly rising numbers show that nothing was sent twice or out of order.
    for (std::size_t i = 1; i < events.size(); ++i) EXPECT_GT(events[i]["seq"], events[i - 1]["seq"]);
}

TEST_F(PlatformAnalyticsChannelTest, WhileTheCollectorIsDownEventsWaitOnDiskWithinTheirBoundAndArriveOnceLater) {
    StartPlatform();
    platform->Stop();  // the port is known and nothing answers on it now
    StartChannel(AnalyticsChannelId::Engine, 5);
    // Eight events into room for five: e0, e1 and e2 are dropped, e3 to e7 stay.
    for (int i = 0; i < 8; ++i) channel->LogEvent("e" + std::to_string(i), {}, std::nullopt);
    ASSERT_TRUE(Until([&] { return channel->Retrying(); })) << "a send failed and waits";
    EXPECT_EQ(channel->Waiting(), 5u);
    EXPECT_EQ(channel->Dropped(), 3u);

    // The game ends; the collector comes back; the next run delivers what waited.
    channel.reset();
    platform.reset();
    StartPlatform();
    StartChannel(AnalyticsChannelId::Engine, 5);
    // Read before the loop runs, so these five come from the queue file and not from a send.
    EXPECT_EQ(channel->Waiting(), 5u);
    ASSERT_TRUE(Until([&] { return channel->Waiting() == 0; }));
    channel->LogEvent("after", {}, std::nullopt);
    ASSERT_TRUE(Until([&] { return channel->Waiting() == 0; }));

    std::vector<std::string> names;
    for (const auto& event : Collected("engine")) names.push_back(event["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"e3", "e4", "e5", "e6", "e7", "after"}));
    // The collector is closed first, so the report is read from files it no longer writes to.
    platform.reset();
    const auto report = platform::ReadAnalyticsReport(dir / "platform", platform::UtcDay(std::time(nullptr)));
    EXPECT_EQ(report.droppedOnDevices, 3) << "the drops are reported with the next batch";
}

TEST_F(PlatformAnalyticsChannelTest, FirebaseEventsAreTakenOnlyAfterACheckThatAnsweredAvailable) {
    struct Case {
        int status;
        const char* name;
        std::size_t collected;
    };
    for (const Case& c : {Case{0, "Available", 1}, Case{1, "UnavailableMissing", 0}}) {
        SCOPED_TRACE(c.name);
        channel.reset();
        platform.reset();
        // Without a fresh directory the event collected in the first case would be counted again
        // in the second.
        std::filesystem::remove_all(dir);
        // The first case left its own port here; each case asks for a new one.
        settings.listen = "127.0.0.1:0";
        // Has to come before StartPlatform(), which builds the platform from these settings.
        settings.analytics.firebaseDependencyStatus = c.status;
        StartPlatform();
        StartChannel(AnalyticsChannelId::Firebase);
        std::optional<std::pair<int, std::string>> checked;
        channel->CheckDependencies([&](int status, std::string name) { checked.emplace(status, std::move(name)); });
        ASSERT_TRUE(Until([&] { return checked.has_value(); }));
        EXPECT_EQ(checked->first, c.status);
        EXPECT_EQ(checked->second, c.name);
        channel->LogEvent("login", {}, std::nullopt);
        ASSERT_TRUE(Until([&] { return channel->Waiting() == 0; })) << "answered either way, so nothing waits";
        // The queue empties in both cases, so the collector's file is what tells a taken event
        // from a refused one.
        EXPECT_EQ(Collected("firebase").size(), c.collected);
    }
}

TEST_F(PlatformAnalyticsChannelTest, TheOtherChannelsAndAMissingCollectorAnswerTheCheckAtOnce) {
    // No platform is started in this test, so the address has no collector behind it.
    url = "http://127.0.0.1:1/";
    StartChannel(AnalyticsChannelId::Engine);
    std::optional<int> engine;
    channel->CheckDependencies([&](int status, std::string) { engine = status; });
    ASSERT_TRUE(Until([&] { return engine.has_value(); }));
    // Available although no collector can answer: this channel does not depend on one for the
    // check.
    EXPECT_EQ(*engine, ANALYTICS_AVAILABLE);
    StartChannel(AnalyticsChannelId::Firebase);
    std::optional<int> firebase;
    channel->CheckDependencies([&](int status, std::string) { firebase = status; });
    ASSERT_TRUE(Until([&] { return firebase.has_value(); }));
    EXPECT_NE(*firebase, ANALYTICS_AVAILABLE) << "no answer is not available";
}

}  // namespace
}  // namespace zk
