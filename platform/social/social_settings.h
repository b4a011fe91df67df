#pragma once
// Settings of the social-network module: the apps that may sign players in, and how long an access token
// lasts.

#include <cstdint>
#include <string>
#include <vector>

#include "common/record.h"

namespace zk::platform {

struct SocialNetworkSettings {
    // The app ids a sign-in may name; a token's "aud" is one of them (the game's is "zipkart").
    std::vector<std::string> appIds = {"zipkart"};
    // Seconds an access token stays valid after its sign-in.
    std::int64_t tokenLifetimeSeconds = 7 * 24 * 3600;
};
ZK_RECORD(SocialNetworkSettings, appIds, tokenLifetimeSeconds)

bool ValidateSocialNetworkSettings(const SocialNetworkSettings& settings, std::string* error);

}  // namespace zk::platform
