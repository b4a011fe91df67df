// The analytics collector in-process: malformed batches get 400 and write nothing; a batch sent again (a
// game that ended before the answer) is not written twice; events go to their own day's file; and the report
// counts each channel's events, follows the runs through the funnel and sums the drops games reported.
#include <gtest/gtest.h>

#include "platform/analytics/analytics_report.h"
#include "platform/analytics/event_files.h"
#include "tests/platform/platform_fixture.h"

namespace zk::platform::test {
namespace {

using Json = nlohmann::json;

// Posts batches of events to the collector and checks what reaches the disk, either line by line
// through EventFiles or summed up by the report. Event and Crumb build single entries, Batch wraps
// them with an account, an installation and a drop count, and Lines reads one channel's file for
// one day. SetUp starts the platform for each test, so a test that needs other settings would have
// to set them before that call.
class AnalyticsModuleTest : public PlatformFixture {
  protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        Start();
    }
    // The default time is 08:00 UTC, well inside its day, so events that keep it share one file.
    static Json Event(std::int64_t seq, const std::string& name, const std::string& session = "s1",
                      std::int64_t time = 1'800'000'000) {
        // The parameters need explicit Json::array calls: in a plain braced list, pairs that start
        // with a string would turn into an object. A list of pairs can also carry the same key
        // twice, which a case below relies on.
        return {{"session", session},
                {"seq", seq},
                {"time", time},
                {"type", "event"},
                {"name", name},
                {"parameters", Json::array({Json::array({"level", "3-1"}), Json::array({"order", 2})})}};
    }
    static Json Crumb(std::int64_t seq, const std::string& text, const std::string& session = "s1") {
        return {{"session", session}, {"seq", seq}, {"time", 1'800'000'000}, {"type", "breadcrumb"}, {"text", text}};
    }
    static Json Batch(Json events, const std::string& installation = "i1", int dropped = 0) {
        return {
            {"account", "ann"}, {"installation", installation}, {"dropped", dropped}, {"events", std::move(events)}};
    }
    // Reads the files the running platform writes, through a reader of its own. The ordered JSON
    // type keeps the keys as they stand in the file, so a test can compare the dumped text.
    std::vector<nlohmann::ordered_json> Lines(const std::string& channel, std::int64_t time = 1'800'000'000) {
        return EventFiles(dataDir / "analytics").Read(channel, UtcDay(time));
    }
};

TEST_F(AnalyticsModuleTest, MalformedRequestsGet400AndWriteNothing) {
    const Json good = Event(1, "clicked");
    // Copies the valid event and sets or replaces one key, so that the changed key is the only
    // reason for a refusal.
    auto with = [&](const char* key, Json value) {
        Json event = good;
        event[key] = std::move(value);
        return Batch(Json::array({event}));
    };
    auto without = [&](const char* key) {
        Json event = good;
        event.erase(key);
        return Batch(Json::array({event}));
    };
    // "no account" is written out by hand because Batch fills the account in. The last case sends
    // seq 2 twice: within a batch each seq must be higher than the one before, and an equal one is
    // refused.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not JSON", "{oops"},
        {"not an object", "[1]"},
        {"no account", Json{{"installation", "i1"}, {"dropped", 0}, {"events", Json::array({good})}}.dump()},
        {"no events", Batch(Json::array()).dump()},
        {"too many events", Batch(Json(std::vector<Json>(41, good))).dump()},
        {"negative dropped", Batch(Json::array({good}), "i1", -1).dump()},
        {"no seq", without("seq").dump()},
        {"no session", without("session").dump()},
        {"unknown type", with("type", "shout").dump()},
        {"empty name", with("name", "").dump()},
        {"long name", with("name", std::string(101, 'n')).dump()},
        {"parameters as an object", with("parameters", Json{{"a", 1}}).dump()},
        {"a parameter that is a list", with("parameters", Json::array({Json::array({"a", Json::array()})})).dump()},
        {"a key twice", with("parameters", Json::array({Json::array({"a", 1}), Json::array({"a", 2})})).dump()},
        {"a text value too long", with("parameters", Json::array({Json::array({"a", std::string(1025, 'x')})})).dump()},
        {"valueToSum a text", with("valueToSum", "5").dump()},
        {"seq not rising", Batch(Json::array({Event(2, "a"), Event(2, "b")})).dump()},
    };
    for (const auto& [what, body] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(PostText("/analytics/engine/events", body).status, 400);
    }
    // The batch itself is valid, so the 404 comes from the channel name alone.
    EXPECT_EQ(PostText("/analytics/unknown/events", Batch(Json::array({good})).dump()).status, 404);
    EXPECT_EQ(PostText("/analytics/firebase/dependencies", R"({"account":"ann"})").status, 400);
    EXPECT_TRUE(Lines("engine").empty());
}

TEST_F(AnalyticsModuleTest, ABatchSentAgainIsNotWrittenTwiceAndEventsGoToTheirOwnDay) {
    // Exactly 86400 seconds later, which is 08:00 on the following UTC day.
    const std::int64_t nextDay = 1'800'000'000 + 86'400;
    const Json batch = Batch(Json::array({Event(1, "a"), Event(2, "b"), Event(3, "c", "s1", nextDay)}));
    auto first = Post("/analytics/engine/events", batch);
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body["accepted"], 3);
    auto again = Post("/analytics/engine/events", batch);
    // A full repeat is still answered as a success, with 0 accepted and 3 duplicates, so a game
    // that retries can stop sending the batch.
    EXPECT_EQ(again.body["accepted"], 0);
    EXPECT_EQ(again.body["duplicates"], 3);
    // The retry overlapping new events takes only the new ones.
    auto overlap = Post("/analytics/engine/events", Batch(Json::array({Event(3, "c"), Event(4, "d")})));
    // Event 3 now carries the first day's time, yet it still counts as already received: the seq
    // decides, not the content. Only event 4 is new.
    EXPECT_EQ(overlap.body["accepted"], 1);
    // Another installation counts on its own.
    EXPECT_EQ(Post("/analytics/engine/events", Batch(Json::array({Event(1, "x")}), "i2")).body["accepted"], 1);

    std::vector<std::string> names;
    for (const auto& line : Lines("engine")) names.push_back(line["name"]);
    // Lines stand in the order of arrival. "c" is absent because its accepted copy belongs to the
    // next day and the second copy was dropped as a duplicate.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "d", "x"}));
    ASSERT_EQ(Lines("engine", nextDay).size(), 1u);
    const auto line = Lines("engine")[0];
    // Sent as a list of pairs, stored as an object with the keys in the order sent.
    EXPECT_EQ(line["parameters"].dump(), R"({"level":"3-1","order":2})");
    EXPECT_EQ(line["installation"], "i1");
    // The time of receipt comes from the platform's clock, not from the event.
    EXPECT_EQ(line["received"], now.load());
}

TEST_F(AnalyticsModuleTest, TheReportCountsEventsFollowsRunsThroughTheFunnelAndSumsDrops) {
    // Run s1: menu, two matches, one end page. Run s2: menu, one match, no end page. Run s3: started only.
    ASSERT_EQ(
        Post("/analytics/crashreporter/events",
             Batch(Json::array({Crumb(1, "Scene loaded: StarterScene"), Crumb(2, "Scene loaded: MenuScene"),
                                Crumb(3, "Scene loaded: GameplayScene"), Crumb(4, "Scene loaded: MenuScene"),
                                Crumb(5, "Scene loaded: GameplayScene"), Crumb(6, "Scene loaded: MenuScene", "s2"),
                                Crumb(7, "Scene loaded: GameplayScene", "s2"),
                                Crumb(8, "Scene loaded: StarterScene", "s3")}),
                   "i1", 4))
            .status,
        200);
    // These reuse session s1 and seqs 1 to 3, already taken on the crashreporter channel, and
    // still count, so duplicates are judged per channel.
    ASSERT_EQ(Post("/analytics/engine/events",
                   Batch(Json::array({Event(1, "level_end"), Event(2, "clicked"), Event(3, "clicked")}), "i1", 2))
                  .status,
              200);
    ASSERT_EQ(Post("/analytics/engine/events", Batch(Json::array({Event(1, "clicked", "s9")}), "i2", 5)).status, 200);
    app.reset();  // the report is read while the platform is stopped, as well as while it runs

    const auto report = ReadAnalyticsReport(dataDir, UtcDay(1'800'000'000));
    // Two clicks from installation i1 and one from i2.
    EXPECT_EQ(report.counts.at("engine").at("clicked"), 3);
    EXPECT_EQ(report.counts.at("engine").at("level_end"), 1);
    EXPECT_EQ(report.counts.at("crashreporter").at("breadcrumb"), 8);
    // Runs s1, s2, s3 and s9 each count as started, although s2 has no StarterScene crumb and s9
    // has no crumbs at all: one event of any kind is enough.
    EXPECT_EQ(report.funnel.start, 4);
    EXPECT_EQ(report.funnel.menu, 2);
    EXPECT_EQ(report.funnel.match, 2);
    // Only s1 gets here, through its level_end event on the engine channel, so the funnel joins a
    // run's entries across channels.
    EXPECT_EQ(report.funnel.endPage, 1);
    // s1 loaded GameplayScene twice, s2 once.
    EXPECT_EQ(report.funnel.secondMatch, 1);
    // One drop count per batch, added up over both channels and both installations: 11.
    EXPECT_EQ(report.droppedOnDevices, 4 + 2 + 5);
    const std::string text = FormatAnalyticsReport(report);
    EXPECT_NE(text.find("start 4 -> menu 2 -> match 2 -> end page 1 -> second match 1"), std::string::npos) << text;
    EXPECT_NE(text.find("engine: 4 events"), std::string::npos) << text;

    // A day without files gives an empty report, not a failure.
    const auto empty = ReadAnalyticsReport(dataDir, "2001-01-01");
    EXPECT_TRUE(empty.counts.empty());
    EXPECT_EQ(empty.funnel.start, 0);
}

}  // namespace
}  // namespace zk::platform::test
