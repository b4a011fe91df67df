// The notifications module in-process, on the fixture's clock, with no desktop session bus: what is
// scheduled stays in the schedule until its time, is then shown once (recorded as shown "log"), repeats
// move on, and a cancelled id is never scheduled again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/platform/platform_fixture.h"

namespace zk::platform::test {
namespace {

using Json = nlohmann::json;

class NotificationsModuleTest : public PlatformFixture {
  protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");  // no desktop here: the log path
        settings.notifications.checkMilliseconds = 10;
        Start();
    }
    Json Notification(const std::string& id, std::int64_t fireAt, std::int64_t repeat = 0) {
        return {{"account", "player"},         {"id", id},
                {"title", "Zipkart"},          {"body", "🎁 Free Gift is ready to Open! 🎁"},
                {"fireAtUnix", fireAt},        {"repeatSeconds", repeat},
                {"sound", "Notification.mp3"}, {"data", "{}"}};
    }
    Json Shown() { return Post("/notifications/shown", {{"account", "player"}}).body["notifications"]; }
    // Waits (real time, bounded) until `count` showings are recorded.
    Json WaitShown(std::size_t count) {
        for (int i = 0; i < 500 && Shown().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Shown();
    }
};

TEST_F(NotificationsModuleTest, ANotificationIsShownOnceAtItsTimeAndARepeatMovesOn) {
    ASSERT_TRUE(Post("/notifications/schedule", Notification("gift", now + 3600)).body["scheduled"].get<bool>());
    ASSERT_TRUE(Post("/notifications/schedule", Notification("month", now + 7200, 100)).body["scheduled"].get<bool>());
    EXPECT_FALSE(Post("/notifications/schedule", Notification("gift", now + 60)).body["scheduled"].get<bool>())
        << "an id is scheduled once";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(Shown().empty()) << "nothing is due yet";

    now += 3600;
    Json shown = WaitShown(1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["id"], "gift");
    EXPECT_EQ(shown[0]["via"], "log");
    EXPECT_EQ(shown[0]["body"], "🎁 Free Gift is ready to Open! 🎁");

    now += 3600 + 250;  // past the repeat's first time and two of its repeats
    shown = WaitShown(2);
    ASSERT_EQ(shown.size(), 2u) << "missed repeats are shown once";
    Json pending = Post("/notifications/pending", {{"account", "player"}}).body["notifications"];
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0]["id"], "month");
    EXPECT_EQ(pending[0]["fireAtUnix"].get<std::int64_t>(), 1'800'000'000 + 7200 + 300);
}

TEST_F(NotificationsModuleTest, ACancelledIdIsNeverShownNorScheduledAgainAndBadRequestsChangeNothing) {
    ASSERT_TRUE(Post("/notifications/schedule", Notification("a", now + 10)).body["scheduled"].get<bool>());
    EXPECT_TRUE(Post("/notifications/cancel", {{"account", "player"}, {"id", "a"}}).body["cancelled"].get<bool>());
    // A cancel that overtook its schedule: the late schedule is refused.
    EXPECT_FALSE(Post("/notifications/cancel", {{"account", "player"}, {"id", "b"}}).body["cancelled"].get<bool>());
    EXPECT_FALSE(Post("/notifications/schedule", Notification("b", now + 10)).body["scheduled"].get<bool>());
    EXPECT_FALSE(Post("/notifications/schedule", Notification("a", now + 10)).body["scheduled"].get<bool>());
    const struct {
        const char* body;
    } bad[] = {{"not json"},
               {R"({"account": "player", "id": "c", "body": "x"})"},
               {R"({"account": "player", "id": "c", "body": "x", "fireAtUnix": "soon"})"},
               {R"({"account": "player", "id": "c", "body": "x", "fireAtUnix": 1, "repeatSeconds": -5})"},
               {R"({"account": "", "id": "c", "body": "x", "fireAtUnix": 1})"}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.body);
        EXPECT_EQ(PostText("/notifications/schedule", b.body).status, 400);
    }
    now += 100;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(Post("/notifications/pending", {{"account", "player"}}).body["notifications"].empty());
    EXPECT_TRUE(Post("/notifications/permission", {{"account", "player"}}).body["granted"].get<bool>());
}

}  // namespace
}  // namespace zk::platform::test
