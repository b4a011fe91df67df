// Remote settings from the backend's answer: integers taken, anything else leaves the values in force,
// the update raised on the first answer and on changes only.
#include "engine/platform/server_remote_settings_service.h"

#include <gtest/gtest.h>

#include "tests/engine/net/fake_http_client.h"

namespace zk {
namespace {

using testing_support::FakeHttpClient;

// Feeds JSON bodies to the remote settings, directly through Apply or as answers to Fetch through
// a fake HTTP client, and reads them back with GetInt. Apply returns whether the body was a JSON
// object, not whether a value changed; changes show in the OnUpdated count. GetInt is given a
// default that differs from the stored value, so a lost value would be noticed.
TEST(ServerRemoteSettings, AnswersChangeOnlyWhatTheyHoldAsIntegers) {
    FakeHttpClient http;
    ServerRemoteSettingsService remote("http://127.0.0.1:1/config/remote-settings", http);
    int updates = 0;
    Subscription updated = remote.OnUpdated.Subscribe([&] { ++updates; });

    ASSERT_TRUE(remote.Apply(R"({"AbTestValue": 3, "Timeout": 20})"));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(remote.GetInt("AbTestValue", 1), 3);
    EXPECT_EQ(remote.GetInt("ConnectionTimeout", 10), 10) << "absent: the caller's value";
    EXPECT_FALSE(remote.HasKey("ConnectionTimeout"));

    // The first two bodies are no objects and are refused. The others are accepted but change
    // nothing: a string, a fraction, a number beyond a 32-bit int (99999999999 against
    // 2147483647), an object under an unknown key, and the value already held.
    const struct {
        const char* body;
        bool object;
    } kept[] = {
        {"not json", false},
        {"[1, 2]", false},
        {R"({"AbTestValue": "7", "Timeout": 2.5})", true},
        {R"({"AbTestValue": 99999999999})", true},
        {R"({"Unknown": {"x": 1}})", true},
        {R"({"AbTestValue": 3})", true},
    };
    for (const auto& k : kept) {
        SCOPED_TRACE(k.body);
        EXPECT_EQ(remote.Apply(k.body), k.object);
        EXPECT_EQ(remote.GetInt("AbTestValue", 1), 3);
        EXPECT_EQ(remote.GetInt("Timeout", 15), 20);
    }
    EXPECT_EQ(updates, 1) << "nothing changed";
    ASSERT_TRUE(remote.Apply(R"({"AbTestValue": 7, "Timeout": 20, "ConnectionTimeout": 4})"));
    // Two values changed in one answer, yet the update is raised once per answer, not once per
    // key.
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(remote.GetInt("AbTestValue", 1), 7);
    EXPECT_EQ(remote.GetInt("ConnectionTimeout", 10), 4);
}

TEST(ServerRemoteSettings, FetchAsksOnceAtATimeAndAFailedAnswerKeepsTheValues) {
    FakeHttpClient http;
    ServerRemoteSettingsService remote("http://127.0.0.1:1/config/remote-settings", http);
    int updates = 0;
    Subscription updated = remote.OnUpdated.Subscribe([&] { ++updates; });
    remote.Fetch();
    // Asked again while the first request is still open, so it must not add a second one.
    remote.Fetch();
    ASSERT_EQ(http.pending.size(), 1u);
    EXPECT_EQ(http.pending.front().request.method, "GET");
    EXPECT_EQ(http.pending.front().request.url, "http://127.0.0.1:1/config/remote-settings");
    http.AnswerStatus(200, R"({"Timeout": 30})");
    EXPECT_EQ(updates, 1);
    remote.Fetch();
    // The body is valid JSON with another Timeout, but the status is an error, so 30 stays and no
    // update is raised.
    http.AnswerStatus(500, R"({"Timeout": 1})");
    EXPECT_EQ(remote.GetInt("Timeout", 15), 30);
    EXPECT_EQ(updates, 1);
}

TEST(ServerRemoteSettings, TheSettingsSitAtTheRootOfTheBackendsHost) {
    // The path /dune/ is dropped while scheme, host and port stay. The second case has no path or
    // trailing slash and must still get exactly one slash.
    EXPECT_EQ(ServerRemoteSettingsService::UrlFor("http://127.0.0.1:8080/dune/"),
              "http://127.0.0.1:8080/config/remote-settings");
    EXPECT_EQ(ServerRemoteSettingsService::UrlFor("https://api.example.com"),
              "https://api.example.com/config/remote-settings");
}

}  // namespace
}  // namespace zk
