/*
 * Finds the fill rule for a unit and checks the ranges of the module's settings. The lookup does
 * no checking of its own, so the settings should pass validation before loads use them.
 */
#include "platform/ads/ads_settings.h"

namespace zk::platform {

// The first entry wins if a unit is listed twice. An unlisted unit gets a rule made from the
// defaults under its own name.
AdUnitRule AdNetworksSettings::RuleFor(const std::string& unit) const {
    for (const auto& rule : units)
        if (rule.unit == unit) return rule;
    return {unit, fillRate, latencyMilliseconds};
}

// Stops at the first problem; `error` may be null and is left alone on success.
bool ValidateAdNetworksSettings(const AdNetworksSettings& settings, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = what;
        return false;
    };
    constexpr int MAX_LATENCY_MILLISECONDS = 120000;
    auto ruleWorks = [](double fillRate, int latency) {
        // Written as what must hold, so a NaN rate fails as well.
        return fillRate >= 0 && fillRate <= 1 && latency >= 0 && latency <= MAX_LATENCY_MILLISECONDS;
    };
    if (!ruleWorks(settings.fillRate, settings.latencyMilliseconds))
        return fail("'ads.fillRate' must be 0 to 1 and 'ads.latencyMilliseconds' 0 to 120000");
    for (const auto& rule : settings.units) {
        if (rule.unit.empty()) return fail("'ads.units' entries must name a unit");
        if (!ruleWorks(rule.fillRate, rule.latencyMilliseconds))
            return fail("'ads.units' fill rates must be 0 to 1 and latencies 0 to 120000");
    }
    auto skipWorks = [](double seconds) { return seconds >= 0 && seconds <= 60; };
    if (!skipWorks(settings.admobSkipAfterSeconds) || !skipWorks(settings.vidoraSkipAfterSeconds))
        return fail("'ads.admobSkipAfterSeconds' and 'ads.vidoraSkipAfterSeconds' must be 0 to 60");
    return true;
}

}  // namespace zk::platform
