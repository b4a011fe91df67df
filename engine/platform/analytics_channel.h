#pragma once
// One analytics channel of the phone platform: the engine's analytics, Firebase (which collects only once its
// dependency check has passed), the crash reporter (breadcrumbs and purchase events) and the social network's
// app events (the social network service's event calls end here). Sending never reports an error to the
// caller: a channel keeps what it could not deliver yet and sends it later. Main thread only. Lives for the
// whole process.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zk {

enum class AnalyticsChannelId { Engine = 0, Firebase = 1, CrashReporter = 2, Social = 3 };
inline constexpr int ANALYTICS_CHANNEL_COUNT = 4;
std::string_view ToString(AnalyticsChannelId channel);

using AnalyticsValue = std::variant<std::string, std::int64_t, double>;
// Parameters in the order they are given.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

// The status a dependency check answers; 0 is "available" (the statuses: common/analytics_wire.h).
inline constexpr int ANALYTICS_AVAILABLE = 0;

class AnalyticsChannel {
  public:
    virtual ~AnalyticsChannel() = default;
    // Answers `done`, later and on the main thread, with the status (ANALYTICS_AVAILABLE or another) and its
    // name. Only Firebase has dependencies; the other channels answer available.
    virtual void CheckDependencies(std::function<void(int status, std::string statusName)> done) = 0;
    // An event with its parameters; `valueToSum` is the number the social network sums for it.
    virtual void LogEvent(std::string_view name, const AnalyticsParameters& parameters,
                          std::optional<double> valueToSum) = 0;
    // A purchase: its amount in `currency`, whether it succeeded, and the channel's parameters for it.
    virtual void LogPurchase(double amount, std::string_view currency, bool success,
                             const AnalyticsParameters& parameters) = 0;
    // A line of the crash reporter's breadcrumb log.
    virtual void Breadcrumb(std::string_view text) = 0;
    // Sends what waits now rather than with the next batch: the game is about to quit.
    virtual void SendNow() {}
};

}  // namespace zk
