/*
 * Checks how Event calls its handlers and how a Subscription keeps one registered. Handlers append
 * to a local list or raise a counter, so a test can compare what ran, and in which order, after
 * Subscribe, Invoke and Reset. A registration lasts as long as its Subscription, which may be
 * moved, reset or destroyed even while Invoke is still going through the handlers.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/event.h"

namespace zk {
namespace {

using ::testing::ElementsAre;

TEST(Event, HandlersRunInOrderUntilTheirSubscriptionDies) {
    Event<int> event;
    std::vector<std::string> calls;
    Subscription a = event.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    {
        Subscription b = event.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
        event.Invoke(1);
    }
    event.Invoke(2);
    // Moving hands the registration over without ending it: "a3" still arrives, and resetting the
    // new holder is what prevents "a4".
    Subscription moved = std::move(a);
    event.Invoke(3);
    moved.Reset();
    event.Invoke(4);
    EXPECT_THAT(calls, ElementsAre("a1", "b1", "a2", "a3"));
    EXPECT_EQ(event.SubscriberCount(), 0u);
}

TEST(Event, DispatchSurvivesChangesMadeByHandlers) {
    Event<> event;
    std::vector<std::string> calls;
    Subscription second;
    Subscription late;
    struct Listener {
        Subscription sub;
    };
    // The subscription sits in a heap object so that a handler can end it by destroying the owner.
    auto listener = std::make_unique<Listener>();
    Subscription first = event.Subscribe([&] {
        calls.push_back("first");
        second.Reset();    // a later handler removed mid-dispatch is not called
        listener.reset();  // nor is one whose owner is destroyed
        if (!late.Active()) late = event.Subscribe([&] { calls.push_back("late"); });  // next dispatch only
    });
    second = event.Subscribe([&] { calls.push_back("second"); });
    listener->sub = event.Subscribe([&] { calls.push_back("listener"); });
    Subscription self;
    self = event.Subscribe([&] {
        calls.push_back("self");
        self.Reset();
    });
    // The first pass gives "first" and "self", the second "first" and "late", because the other
    // registrations are gone by then.
    event.Invoke();
    event.Invoke();
    EXPECT_THAT(calls, ElementsAre("first", "self", "first", "late"));
}

TEST(Event, EventMayDieDuringDispatchAndSubscriptionsMayOutliveIt) {
    auto event = std::make_unique<Event<>>();
    int after = 0;
    // This handler frees the event that is calling it, so Invoke must finish its list without
    // relying on the event's own members.
    Subscription killer = event->Subscribe([&] { event.reset(); });
    Subscription next = event->Subscribe([&] { ++after; });
    event->Invoke();
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(after, 1);  // handlers already listed still run
    EXPECT_FALSE(next.Active());
    next.Reset();  // harmless
}

TEST(Event, AThrowingHandlerIsContainedAndDispatchStaysUsable) {
    Event<const std::string&> event;
    std::vector<std::string> calls;
    Subscription bad = event.Subscribe([](const std::string&) { throw std::runtime_error("listener failed"); });
    Subscription good = event.Subscribe([&](const std::string& s) { calls.push_back(s); });
    event.Invoke("one");
    bad.Reset();  // removal after a failed dispatch really removes it
    EXPECT_EQ(event.SubscriberCount(), 1u);
    event.Invoke("two");
    EXPECT_THAT(calls, ElementsAre("one", "two"));
}

}  // namespace
}  // namespace zk
