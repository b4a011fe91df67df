#pragma once
// Multicast events with RAII subscriptions: a listener keeps the Subscription (usually as a member) and
// is unsubscribed when it goes away, so "unsubscribe when destroyed" cannot be forgotten.
//
// Dispatch is re-entrant-safe: a handler may unsubscribe itself or others, subscribe new handlers (they
// are first called on the next Invoke), destroy the listener that owns a Subscription, or even destroy
// the Event itself. A handler that throws is logged and the others still run: a listener's failure never
// reaches the code that raised the event. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/internal/guarded_call.h"

namespace zk {

namespace detail {
// Type-erased side of an event that a Subscription needs to cancel itself.
class EventCore {
  public:
    virtual ~EventCore() = default;
    virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

// Cancels its handler when destroyed or reset. Movable, not copyable. Safe to outlive the Event.
class [[nodiscard]] Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> core, std::uint64_t id) : _core(std::move(core)), _id(id) {}
    Subscription(Subscription&& other) noexcept : _core(std::move(other._core)), _id(other._id) { other._id = 0; }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _core = std::move(other._core);
            _id = other._id;
            other._id = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Unsubscribes now; the handler is not called again, even later in a dispatch already running.
    void Reset() {
        if (auto core = _core.lock()) core->Remove(_id);
        _core.reset();
        _id = 0;
    }
    // True while subscribed to an Event that still exists.
    bool Active() const { return _id != 0 && !_core.expired(); }

  private:
    std::weak_ptr<detail::EventCore> _core;
    std::uint64_t _id = 0;
};

template <typename... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Adds a handler, called in subscription order. Keep the result: dropping it unsubscribes at once.
    Subscription Subscribe(Handler handler) {
        auto id = ++_core->nextId;
        _core->slots.push_back(std::make_shared<Slot>(Slot{id, std::move(handler)}));
        return Subscription(_core, id);
    }

    // Calls every handler subscribed before this call that is still subscribed when its turn comes.
    void Invoke(Args... args) const {
        std::shared_ptr<Core> core = _core;  // keeps the slots alive if a handler destroys this Event
        ++core->dispatching;
        const std::size_t count = core->slots.size();
        for (std::size_t i = 0; i < count && i < core->slots.size(); ++i) {
            std::shared_ptr<Slot> slot = core->slots[i];
            if (slot->id != 0) internal::GuardedCall("event handler", "Event::Invoke", [&] { slot->handler(args...); });
        }
        if (--core->dispatching == 0) core->Compact();
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (const auto& slot : _core->slots) n += slot->id != 0;
        return n;
    }

  private:
    struct Slot {
        std::uint64_t id;  // 0 once removed
        Handler handler;
    };
    struct Core : detail::EventCore {
        std::vector<std::shared_ptr<Slot>> slots;
        std::uint64_t nextId = 0;
        int dispatching = 0;

        void Remove(std::uint64_t id) override {
            for (auto& slot : slots) {
                if (slot->id == id) slot->id = 0;
            }
            if (dispatching == 0) Compact();
        }
        void Compact() {
            std::erase_if(slots, [](const std::shared_ptr<Slot>& slot) { return slot->id == 0; });
        }
    };
    std::shared_ptr<Core> _core = std::make_shared<Core>();
};

}  // namespace zk
