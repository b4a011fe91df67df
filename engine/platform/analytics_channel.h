#pragma once
// One analytics channel of the phone platform: the engine's analytics, a second collector that must
// pass a dependency check before it collects, and the crash reporter (breadcrumbs and purchase events).
// Sending never reports an error to the caller. Lives for the whole process.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace zk {

enum class AnalyticsChannelId { Engine = 0, Firebase = 1, CrashReporter = 2 };
inline constexpr int ANALYTICS_CHANNEL_COUNT = 3;
std::string_view ToString(AnalyticsChannelId channel);

using AnalyticsValue = std::variant<std::string, std::int64_t, double>;
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

// The status a dependency check answers; 0 is "available".
inline constexpr int ANALYTICS_AVAILABLE = 0;

class AnalyticsChannel {
  public:
    virtual ~AnalyticsChannel() = default;
    // Answers `done` with the status (ANALYTICS_AVAILABLE or another) and its name.
    virtual void CheckDependencies(std::function<void(int status, std::string statusName)> done) = 0;
    virtual void LogEvent(std::string_view name, const AnalyticsParameters& parameters) = 0;
    virtual void LogPurchase(double price, std::string_view currency, bool success) = 0;
    // A line of the crash reporter's breadcrumb log.
    virtual void Breadcrumb(std::string_view text) = 0;
};

}  // namespace zk
