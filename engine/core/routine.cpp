/*
 * Runs started routines, one record each, from Start and then from Tick. The record's root is the
 * outermost coroutine frame, destroyed in End; its leaf is the innermost one, whose wait is
 * checked and which is resumed. Awaiting a nested routine moves the leaf down to the child, and
 * the child's end moves it back up. Finished records stay in the list until the end of Tick.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/component.h"
#include "engine/core/game_time.h"
#include "engine/core/internal/guarded_call.h"
#include "engine/core/internal/routine_scheduler.h"
#include "engine/core/log.h"

namespace zk {

// Returning the parent's handle passes control straight to it, inside the same resume call. A
// failed child returns the no-op coroutine instead, so control falls back to Resume, which ends
// the whole record; the parent never sees the exception.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> done) noexcept {
    promise_type& promise = done.promise();
    if (promise.continuation && !promise.failed) {
        promise.record->leaf = promise.continuation;
        return promise.continuation;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error("Routine failed: {}", e.what());
    } catch (...) {
        log::Error("Routine failed: unknown exception");
    }
    // Two flags are needed: the promise's stops FinalAwaiter from continuing the parent, the
    // record's makes Resume end the routine.
    failed = true;
    if (record) record->failed = true;
}

// The child shares the parent's record, so a wait inside it is found through the leaf. Returning
// its handle starts it at once.
std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    internal::RoutineRecord* record = parent.promise().record;
    child.promise().record = record;
    child.promise().continuation = parent;
    parent.promise().wait = RoutineWait{};
    parent.promise().wait.kind = RoutineWait::Kind::Nested;
    if (record) record->leaf = child;
    return child;
}

namespace internal {

// Time counts from the co_await, not from the creation of the awaitable: a 2 second wait begun at
// 10 s ends at 12 s.
void WaitAwaiter::await_suspend(Routine::Handle routine) {
    const Time& time = routine.promise().record->scheduler->GetTime();
    wait.suspendedInFrame = time.FrameCount();
    if (wait.kind == RoutineWait::Kind::GameTime) wait.until = time.GameTimeNs() + SecondsToNanoseconds(seconds);
    if (wait.kind == RoutineWait::Kind::RealTime) wait.until = time.RealTimeNs() + SecondsToNanoseconds(seconds);
    routine.promise().wait = std::move(wait);
}

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

void RoutineScheduler::StopAll() {
    for (std::size_t i = 0; i < _records.size(); ++i) {
        RoutineRecord& record = *_records[i];
        if (!record.finished && !record.running) End(record);
    }
}

RoutineId RoutineScheduler::Start(const Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    auto record = std::make_unique<RoutineRecord>();
    record->id = _nextId++;
    record->owner = &owner;
    record->scheduler = this;
    record->root = record->leaf = handle;
    handle.promise().record = record.get();
    // The record lives on the heap, so this reference holds even if the resumed routine starts
    // others and the list reallocates.
    RoutineRecord& ref = *record;
    _records.push_back(std::move(record));
    Resume(ref);
    return RoutineId{ref.id};
}

void RoutineScheduler::Stop(const Component& owner, RoutineId id) {
    for (auto& record : _records) {
        if (record->id != id.value || record->owner != &owner || record->finished) continue;
        // A frame can't be destroyed while its code is running, so a routine that stops itself
        // only leaves a request, which Resume honours once the routine suspends.
        if (record->running) {
            record->stopRequested = true;
        } else {
            End(*record);
        }
    }
}

void RoutineScheduler::StopAllOf(const Component& owner) {
    for (std::size_t i = 0; i < _records.size(); ++i) {
        RoutineRecord& record = *_records[i];
        if (record.owner != &owner || record.finished) continue;
        if (record.running) {
            record.stopRequested = true;
        } else {
            End(record);  // may run destructors that start or stop routines: hence the index loop
        }
    }
}

std::size_t RoutineScheduler::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(_records.begin(), _records.end(), [](const auto& r) { return !r->finished; }));
}

bool RoutineScheduler::Ready(RoutineRecord& record) {
    RoutineWait& wait = record.leaf.promise().wait;
    if (wait.kind == RoutineWait::Kind::Nested) return false;
    if (_time->FrameCount() <= wait.suspendedInFrame) return false;
    switch (wait.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::GameTime:
            return _time->GameTimeNs() >= wait.until;
        case RoutineWait::Kind::RealTime:
            return _time->RealTimeNs() >= wait.until;
        case RoutineWait::Kind::Until: {
            bool ready = false;
            // Cleared only when the condition returns normally. Otherwise the record is marked
            // failed and reported ready, so that Resume ends it without running it again.
            bool threw = true;
            GuardedCall("WaitUntil condition", "routine", [&] {
                ready = wait.condition();
                threw = false;
            });
            if (threw) record.failed = true;
            return ready || threw;
        }
        case RoutineWait::Kind::Nested:
            return false;
    }
    return false;
}

void RoutineScheduler::Resume(RoutineRecord& record) {
    if (!record.failed) {
        record.running = true;
        record.leaf.resume();
        record.running = false;
    }
    // The root is tested, not the leaf, because a nested routine that ends is not the end of the
    // sequence.
    if (record.failed || record.stopRequested || record.root.done()) End(record);
}

// The finished flag is set and the handles are emptied before the frame is destroyed, because
// destructors in it may call back into the scheduler; a second End then returns at once.
void RoutineScheduler::End(RoutineRecord& record) {
    if (record.finished) return;
    record.finished = true;
    // Destroying the root frame destroys any nested routine it is awaiting (the parent frame owns it).
    Routine::Handle root = std::exchange(record.root, {});
    record.leaf = {};
    root.destroy();
}

void RoutineScheduler::Tick() {
    const std::size_t count = _records.size();  // routines started during the tick wait for the next one
    for (std::size_t i = 0; i < count; ++i) {
        RoutineRecord& record = *_records[i];
        if (record.finished || record.owner->IsBeingDestroyed()) continue;
        if (Ready(record)) Resume(record);
    }
    std::erase_if(_records, [](const auto& r) { return r->finished; });
}

}  // namespace internal
}  // namespace zk
