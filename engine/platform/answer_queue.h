#pragma once
// Answers of the platform services waiting for the main thread: a service posts a completion instead of
// calling it from inside the request, and the frame runs what was posted (PlatformServices does, before
// the components' Update). Delayed answers wait for real time (the platform's clock is not the game's).
// Main thread only.

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace zk {

class AnswerQueue {
  public:
    using Clock = std::chrono::steady_clock;

    void Post(std::function<void()> answer) { _posted.push_back(std::move(answer)); }
    // Runs `answer` at the first run at least `delay` from now.
    void PostAfter(Clock::duration delay, std::function<void()> answer) {
        _later.emplace_back(Clock::now() + delay, std::move(answer));
    }
    // Runs what was posted before this call and the delayed answers whose time has come; answers posted
    // meanwhile wait for the next run.
    void RunPosted() {
        std::vector<std::function<void()>> ready;
        ready.swap(_posted);
        const auto now = Clock::now();
        for (std::size_t i = 0; i < _later.size();) {
            if (_later[i].first <= now) {
                ready.push_back(std::move(_later[i].second));
                _later.erase(_later.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        for (auto& answer : ready) answer();
    }
    bool Empty() const { return _posted.empty() && _later.empty(); }

  private:
    std::vector<std::function<void()>> _posted;
    std::vector<std::pair<Clock::time_point, std::function<void()>>> _later;
};

}  // namespace zk
