#pragma once
// Answers the ad networks give after their latency: a thread of the module runs each at its time, so no
// HTTP thread sleeps while a slow unit "thinks". Stopping drops what has not run (the server is going away).

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace zk::platform {

class DelayedAnswers {
  public:
    DelayedAnswers() = default;
    ~DelayedAnswers() { Stop(); }
    DelayedAnswers(const DelayedAnswers&) = delete;
    DelayedAnswers& operator=(const DelayedAnswers&) = delete;

    // Runs `work` on the module's thread `delay` from now. Thread-safe.
    void After(std::chrono::milliseconds delay, std::function<void()> work);
    void Stop();

  private:
    void Run();
    std::mutex _mutex;
    std::condition_variable _wake;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> _due;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace zk::platform
