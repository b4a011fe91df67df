/*
 * Runs each piece of work at its due time on one thread, started by the first call to After. The
 * queue is ordered by due time, and the mutex guards it and the stop flag.
 */
#include "platform/ads/delayed_answers.h"

#include "engine/core/log.h"

namespace zk::platform {

void DelayedAnswers::After(std::chrono::milliseconds delay, std::function<void()> work) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) return;
        _due.emplace(std::chrono::steady_clock::now() + delay, std::move(work));
        if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
    }
    _wake.notify_all();
}

// Waits for work already running, so it must not be called from such work.
void DelayedAnswers::Stop() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _due.clear();
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void DelayedAnswers::Run() {
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        if (_due.empty()) {
            _wake.wait(lock, [this] { return _stopping || !_due.empty(); });
            continue;
        }
        auto first = _due.begin();
        if (first->first > std::chrono::steady_clock::now()) {
            _wake.wait_until(lock, first->first);
            continue;
        }
        auto work = std::move(first->second);
        _due.erase(first);
        // Unlocked so that work may call After itself and does not hold up other callers.
        lock.unlock();
        try {
            work();
        } catch (const std::exception& e) {
            log::Error("ads: a delayed answer failed: {}", e.what());
        }
        lock.lock();
    }
}

}  // namespace zk::platform
