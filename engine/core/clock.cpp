/*
 * Reads monotonic time, unaffected by system clock changes, and waits by blocking the calling
 * thread.
 */
#include "engine/core/clock.h"

#include <thread>

namespace zk {

Nanoseconds RealClock::Now() const {
    return std::chrono::duration_cast<Nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void RealClock::Sleep(Nanoseconds duration) {
    if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

}  // namespace zk
