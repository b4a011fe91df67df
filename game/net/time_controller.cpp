/*
 * Tracks how far the server's clock is from the device's and turns durations in seconds into short
 * display text.
 */
#include "game/net/time_controller.h"

#include <chrono>

#include <fmt/format.h>

namespace zk {

TimeController::TimeController(UtcSource deviceUtc) : _deviceUtc(std::move(deviceUtc)) {
    // Calling an empty std::function throws, so a null source is replaced here once and the
    // getters need no check.
    if (!_deviceUtc) _deviceUtc = SystemUtcSeconds;
}

int TimeController::SystemUtcSeconds() {
    auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return static_cast<int>(seconds);
}

// Server time 1000 against device time 940 gives an offset of 60, which GetServerUTCTimestamp then
// adds to the device reading.
void TimeController::SetServerTimestamp(int serverTime) {
    // In 64 bits: a wild server value must not overflow the subtraction.
    long long delta = static_cast<long long>(serverTime) - GetClientUTCTimestamp();
    _serverDeltaTimestamp = static_cast<int>(delta);
}

std::string TimeController::GetPrettyTimeText(int timeStamp, bool withSec) {
    // Truncating division, so a negative duration has negative parts and falls to the last rule.
    int days = timeStamp / 86400;
    int hours = timeStamp % 86400 / 3600;
    int minutes = timeStamp % 3600 / 60;
    int seconds = timeStamp % 60;
    // From one day up the smaller parts are dropped: 90061 seconds is a day, 1h 1m 1s, and reads
    // "1 day".
    if (days >= 2) return fmt::format("{0} days", days);
    if (days == 1) return fmt::format("{0} day", days);
    if (hours >= 1) {
        if (minutes == 0) return fmt::format("{0}h", hours);
        return withSec ? fmt::format("{0}h {1}m {2}s ", hours, minutes, seconds)
                       : fmt::format("{0}h {1}m ", hours, minutes);
    }
    if (minutes >= 1) return seconds != 0 ? fmt::format("{0}m {1}s ", minutes, seconds) : fmt::format("{0}m", minutes);
    return fmt::format("{0}s ", seconds);
}

}  // namespace zk
