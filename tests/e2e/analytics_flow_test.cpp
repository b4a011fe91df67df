// Analytics end to end: the game, zipkart-server and zipkart-platform as built, on loopback. One scripted
// session (menu, page clicks, the nickname, one autopilot match, back to the menu, quit) leaves exactly the
// expected events in the collector's files, in order and with their parameters, and `analytics-report`
// counts them and follows the run through the funnel. With the collector down the events wait in the
// game's queue files within their bound, and arrive, once, at the next start.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/store/key_value_store.h"
#include "tests/e2e/e2e_support.h"

namespace zk::e2e {
namespace {

// Fifteen minutes for one game run. It is a bound against a hang, as a run normally ends with the
// script's quit.
constexpr double RUN_LIMIT_SECONDS = 900;

// The collector's lines of `channel`, every day, in file order.
std::vector<nlohmann::ordered_json> Collected(const std::filesystem::path& platformDir, const std::string& channel) {
    std::vector<std::filesystem::path> files;
    const auto folder = platformDir / "analytics" / channel;
    // A channel that has received nothing may have no folder, and iterating a missing one would
    // throw, so it reads as no lines.
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    // A directory iterator gives its entries in no fixed order. Sorting by path makes the joined
    // list the same each time, which the order checks in the tests rely on.
    std::sort(files.begin(), files.end());
    std::vector<nlohmann::ordered_json> lines;
    for (const auto& file : files) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    }
    return lines;
}

// "name {parameters}" of one session's events, in order.
std::vector<std::string> Events(const std::vector<nlohmann::ordered_json>& lines, const std::string& session) {
    // The ordered JSON type keeps the parameters in the order they have in the file, so comparing
    // these strings checks the parameter order as well as the values.
    std::vector<std::string> events;
    for (const auto& line : lines)
        if (line["session"] == session)
            events.push_back(line["name"].get<std::string>() + " " + line["parameters"].dump());
    return events;
}

// The queue file's events (its header left out).
std::vector<nlohmann::json> Queued(const std::filesystem::path& file) {
    std::vector<nlohmann::json> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, a line that does not parse becomes a discarded value, which is not
        // an object and is left out below. The header is known by its "version" key.
        auto value = nlohmann::json::parse(line, nullptr, false);
        if (value.is_object() && !value.contains("version")) events.push_back(std::move(value));
    }
    return events;
}

// Each test gets its own folder, platform and server. The game's folder under the same root is
// shared by the runs of one test, so the user, the store and the queued events carry over from one
// run to the next.
class AnalyticsFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The platform comes first because the server's settings take in the public keys that the
        // platform's program prints from its data folder.
        platform = std::make_unique<TestPlatform>(root / "platform");
        std::string error;
        ASSERT_TRUE(platform->Start(error)) << error;
        server = std::make_unique<TestServer>(root / "server");
        server->SetExtraSettings(platform->TrustSettings());
        ASSERT_TRUE(server->Start(error)) << error;
    }
    // Each call builds a new TestGame over the same folder and writes its settings afresh, so an
    // extra setting such as the queue bound must be passed again for a second run.
    void Run(const std::string& script, const std::string& name, const std::string& extraSettings = "{}") {
        TestGame game(root / "game", server->Url(), server->GeolocationUrl());
        game.UsePlatform(platform->Url(), "ann");
        game.SetExtraSettings(extraSettings);
        ASSERT_TRUE(game.Start(script, name));
        const auto status = game.Wait(RUN_LIMIT_SECONDS);
        ASSERT_EQ(status, 0) << name << ": " << game.Errors().substr(0, 4000);
    }
    // The session id the game logged for its run `name`.
    std::string SessionOf(const std::string& name) {
        // The id is taken from the run's error output: from the word after "session ", looked for
        // past the "analytics: installation " line's start, up to the next space or line end. An
        // output without that line gives an empty id.
        const std::string errors = ReadText(root / "game" / (name + "-err.txt"));
        const std::string marker = "session ";
        const auto at = errors.find("analytics: installation ");
        if (at == std::string::npos) return {};
        const auto start = errors.find(marker, at) + marker.size();
        return errors.substr(start, errors.find_first_of(" \n", start) - start);
    }

    // Members are destroyed in reverse order, so the server is stopped before the platform.
    std::filesystem::path root;
    std::unique_ptr<TestPlatform> platform;
    std::unique_ptr<TestServer> server;
};

// The expected lists in the test below follow these steps: the store and home taps give the two
// clicks, the nickname popup gives nickname_entered, and the one match gives level_end. Changing a
// step means changing those lists.
const char* SESSION_SCRIPT =
    "wait-scene MenuScene 120\nwait 6\n"
    "tap StoreIcon\nwait 1\ntap HomeIcon\nwait 1\n"
    "tap PlayButton4\nwait-object NicknamePopup 10\nwait 1\ntype NicknameInputField AnnRacer\ntap DoneButton\n"
    "wait-scene GameplayScene 120\nbot on\nwait-object MenuButton 600\nwait 2\ntap MenuButton\n"
    "wait-scene MenuScene 60\nwait 3\nquit\n";
// A second start: what the first could not send before it quit goes out now.
const char* NEXT_START_SCRIPT = "wait-scene MenuScene 120\nwait 4\nquit\n";

// The expected values that vary from run to run (level, place, segment and test group) are read
// from the server's database and the game's store, then put into the event texts to compare.
TEST_F(AnalyticsFlowTest, AScriptedSessionLeavesTheExpectedEventsInOrderAndTheReportCountsThem) {
    Run(SESSION_SCRIPT, "session");
    // Events are compared for the first session only, so this second run adds nothing to those
    // lists. It does count in the report, which expects two starts and two menus.
    Run(NEXT_START_SCRIPT, "next");
    const std::string session = SessionOf("session");
    ASSERT_FALSE(session.empty());

    const ClientState client = ReadClientState(root / "game");
    ASSERT_TRUE(client.hasUser);
    const auto matches = ReadServerMatches(server->Database(), client.user.UserId);
    ASSERT_EQ(matches.size(), 1u);
    // The event names a level by its id and a fixed "-1": level 7 would be "7-1".
    const std::string level = fmt::format("{}-1", matches[0].levelId);
    const int order = matches[0].place;
    const int segment = KeyValueStore(root / "game" / "store.db").GetInt("deviceUniqueSegment", -1);
    const int group = client.user.VidoraAdsAbStatus;
    // Doubled braces are how fmt writes a single one: group 2 gives ab-test
    // {"vidora-ads-status":2}, while group 0 sends the event with no parameters.
    const std::string abTest = group == 0 ? "ab-test {}" : fmt::format(R"(ab-test {{"vidora-ads-status":{}}})", group);

    const std::vector<std::string> engine = {
        abTest,
        fmt::format(R"(segment {{"segmentId":{}}})", segment),
        R"(clicked {"clickableName":"store_page"})",
        R"(clicked {"clickableName":"main_page"})",
        "nickname_entered {}",
        fmt::format(R"(level_end {{"level":"{}","trophyBlock":"0","order":{},"carId":0}})", level, order),
        abTest,
        fmt::format(R"(session_match_info {{"played_game_count":1,"last_played_level":"{}","last_race_order":{}}})",
                    level, order),
    };
    const auto engineLines = Collected(platform->Dir(), "engine");
    EXPECT_EQ(Events(engineLines, session), engine);

    // This channel gets a different list from the engine's: it opens with login, has no
    // nickname_entered or session_match_info, carries carId as a string, and has ab-test only for
    // a group other than 0.
    std::vector<std::string> firebase = {"login {}"};
    if (group != 0) firebase.push_back(abTest);
    firebase.push_back(fmt::format(R"(segment {{"segmentId":{}}})", segment));
    firebase.push_back(R"(clicked {"clickableName":"store_page"})");
    firebase.push_back(R"(clicked {"clickableName":"main_page"})");
    firebase.push_back(
        fmt::format(R"(level_end {{"level":"{}","trophyBlock":"0","order":{},"carId":"0"}})", level, order));
    if (group != 0) firebase.push_back(abTest);
    EXPECT_EQ(Events(Collected(platform->Dir(), "firebase"), session), firebase);

    // The crash reporter has the run's breadcrumbs, scene loads among them.
    std::vector<std::string> scenes;
    // A reverse search from position 0 can match only at the start, so this keeps the breadcrumbs
    // that begin with the prefix.
    for (const auto& line : Collected(platform->Dir(), "crashreporter"))
        if (line["session"] == session && line["text"].get<std::string>().rfind("Scene loaded: ", 0) == 0)
            scenes.push_back(line["text"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Scene loaded: StarterScene", "Scene loaded: MenuScene",
                                                "Scene loaded: GameplayScene", "Scene loaded: MenuScene"}));

    ASSERT_FALSE(engineLines.empty());
    char day[16];
    // The report is asked for the UTC day of the last engine event rather than for today, so it
    // still finds the events if midnight passes before it runs.
    const std::time_t time = engineLines.back()["time"].get<std::int64_t>();
    std::strftime(day, sizeof day, "%Y-%m-%d", std::gmtime(&time));
    const std::string report = platform->AnalyticsReport(day);
    SCOPED_TRACE(report);
    EXPECT_NE(report.find("analytics " + std::string(day)), std::string::npos);
    for (const char* line : {"  nickname_entered", "  level_end", "  session_match_info", "  segment"})
        EXPECT_NE(report.find(line), std::string::npos) << line;
    // The count takes in both runs, since engineLines is not filtered by session.
    EXPECT_NE(report.find(fmt::format("engine: {} events", engineLines.size())), std::string::npos);
    // Both runs started and reached the menu; the first played a match to its end page.
    EXPECT_NE(report.find("start 2 -> menu 2 -> match 1 -> end page 1 -> second match 0"), std::string::npos);
    EXPECT_NE(report.find("dropped on devices before sending (all days): 0"), std::string::npos);
}

// The engine queue stays under its bound and must lose nothing, while the crash reporter's
// breadcrumbs go over it and must lose some. One run thus shows both the waiting and the dropping.
TEST_F(AnalyticsFlowTest, WithTheCollectorDownEventsWaitOnDiskWithinTheirBoundAndArriveOnceLater) {
    constexpr int CAPACITY = 8;
    const std::string bounded = fmt::format(R"({{"platform": {{"analyticsQueueCapacity": {}}}}})", CAPACITY);
    // The platform is stopped only after SetUp has taken its keys for the server. The game is
    // still given its address, where nothing answers now.
    platform->Stop();
    Run("wait-scene MenuScene 120\nwait 6\ntap StoreIcon\nwait 1\ntap GarageIcon\nwait 1\ntap HomeIcon\nwait 1\nquit\n",
        "down", bounded);
    const std::string session = SessionOf("down");
    const auto queueDir = root / "game" / "analytics";
    const auto waiting = Queued(queueDir / "engine.queue");
    std::vector<std::string> names;
    for (const auto& event : waiting) names.push_back(event["name"]);
    // Five events fit in the bound of 8, so none may be missing. Stopping here on another count
    // also keeps the index below within the list.
    ASSERT_EQ(names.size(), 5u) << "ab-test, segment and the three clicks wait: " << nlohmann::json(names).dump();
    EXPECT_EQ(names[2], "clicked");
    // The file keeps the dropped lines until half a bound of them has gathered, then rewrites itself.
    EXPECT_LE(Queued(queueDir / "crashreporter.queue").size(), static_cast<std::size_t>(CAPACITY + CAPACITY / 2))
        << "the breadcrumbs are more than the bound: the oldest went";

    std::string error;
    // The same object starts again on the same port and folder, so the game's address stays right
    // and the collector's files are found where the test reads them.
    ASSERT_TRUE(platform->Start(error)) << error;
    Run(NEXT_START_SCRIPT, "up", bounded);
    std::vector<std::string> arrived;
    // The second run sends events of its own, so only those of the first session are compared with
    // what had waited.
    for (const auto& line : Collected(platform->Dir(), "engine"))
        if (line["session"] == session) arrived.push_back(line["name"]);
    EXPECT_EQ(arrived, names) << "all of them, once, in order";
    EXPECT_TRUE(Queued(queueDir / "engine.queue").empty());

    // No day is given, since the dropped count is a total over all days.
    const std::string report = platform->AnalyticsReport();
    const std::string dropped = "dropped on devices before sending (all days): ";
    const auto at = report.find(dropped);
    ASSERT_NE(at, std::string::npos) << report;
    // The number is read from just after the label, and stoi stops at the first character that is
    // not a digit. It must be above 0 because the breadcrumbs went over the bound.
    EXPECT_GT(std::stoi(report.substr(at + dropped.size())), 0) << report;
}

}  // namespace
}  // namespace zk::e2e
