/*
 * Tests the social settings rule by rule and stops at the first one broken, whose message goes to
 * `error` when the caller passed one.
 */
#include "platform/social/social_settings.h"

namespace zk::platform {

bool ValidateSocialNetworkSettings(const SocialNetworkSettings& settings, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = what;
        return false;
    };
    if (settings.appIds.empty()) return fail("'social.appIds' must name at least one app");
    for (const auto& id : settings.appIds)
        if (id.empty() || id.size() > 64) return fail("'social.appIds' must hold texts of 1 to 64 characters");
    // Both ends are allowed: 60 and 31,536,000 seconds (365 days) pass.
    if (settings.tokenLifetimeSeconds < 60 || settings.tokenLifetimeSeconds > 365LL * 24 * 3600)
        return fail("'social.tokenLifetimeSeconds' must be a minute to a year");
    return true;
}

}  // namespace zk::platform
