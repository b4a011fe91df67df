/*
 * Checks the connectivity monitors without a network or real time: TestClock moves only when a
 * test advances it, and FakeHttpClient holds each probe until the test answers it. ProcessInput
 * starts a probe when one is due, and the answer comes back later through the completion stored in
 * the fake. That completion updates IsConnected and raises OnConnectivityChanged when the state
 * differs from before.
 */
#include "engine/net/connectivity_monitor.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "tests/engine/net/fake_http_client.h"

namespace zk {
namespace {

using testing_support::FakeHttpClient;

TEST(ProbingConnectivityMonitor, ProbesOnTheIntervalWithoutWaitingAndReportsOnlyChanges) {
    TestClock clock;
    Engine engine(clock);
    FakeHttpClient http;
    ProbingConnectivityMonitor monitor(engine, http, "https://api.example.test:8443/dune/", 5, 2);
    std::vector<bool> changes;
    auto subscription = monitor.OnConnectivityChanged.Subscribe([&](bool connected) { changes.push_back(connected); });

    EXPECT_TRUE(monitor.IsConnected());
    monitor.ProcessInput();
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_TRUE(http.sent[0].connectOnly);
    EXPECT_EQ(http.sent[0].url, "https://api.example.test:8443/dune/");
    EXPECT_DOUBLE_EQ(http.sent[0].connectTimeoutSeconds, 2);

    clock.AdvanceSeconds(30);
    monitor.ProcessInput();  // the first probe has not answered: no second one
    EXPECT_EQ(http.sent.size(), 1u);
    http.AnswerStatus(0, "");
    EXPECT_TRUE(changes.empty());  // still connected: no event

    monitor.ProcessInput();  // 30 s since the last start: probe again
    ASSERT_EQ(http.sent.size(), 2u);
    http.Fail();
    EXPECT_FALSE(monitor.IsConnected());
    EXPECT_EQ(changes, std::vector<bool>{false});

    // Probe 2 started at 30 s and the interval is 5 s, so 34.9 s is too early and 35.1 s is due.
    // Staying 0.1 s away from the limit keeps floating-point rounding out of the result.
    clock.AdvanceSeconds(4.9);
    monitor.ProcessInput();
    EXPECT_EQ(http.sent.size(), 2u);  // not yet
    clock.AdvanceSeconds(0.2);
    monitor.ProcessInput();
    ASSERT_EQ(http.sent.size(), 3u);
    http.Fail();
    EXPECT_EQ(changes, std::vector<bool>{false});  // repeated failure: no second event

    clock.AdvanceSeconds(5);
    monitor.ProcessInput();
    http.AnswerStatus(0, "");
    EXPECT_TRUE(monitor.IsConnected());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST(ProbingConnectivityMonitor, AProbeAnsweringAfterTheMonitorIsGoneIsIgnored) {
    TestClock clock;
    Engine engine(clock);
    FakeHttpClient http;
    {
        ProbingConnectivityMonitor monitor(engine, http, "http://127.0.0.1:1/");
        monitor.ProcessInput();
    }
    // The fake still holds the completion of the probe, so Fail really calls into code whose
    // monitor has gone out of scope.
    http.Fail();  // must not touch the destroyed monitor (ASan would report it)
    EXPECT_EQ(http.InFlight(), 0u);
}

TEST(ManualConnectivityMonitor, RaisesOnlyOnChange) {
    ManualConnectivityMonitor monitor;
    int calls = 0;
    auto subscription = monitor.OnConnectivityChanged.Subscribe([&](bool) { ++calls; });
    // The monitor starts connected, so this first call changes nothing; only the first false and
    // the last true count.
    monitor.SetConnected(true);
    monitor.SetConnected(false);
    monitor.SetConnected(false);
    monitor.SetConnected(true);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(monitor.IsConnected());
}

}  // namespace
}  // namespace zk
