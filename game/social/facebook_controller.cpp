/*
 * Stands in for the social network with calls that finish at once: sign-in reports failure,
 * sign-out resets what the user and friends controllers hold, and events become debug log lines.
 * Both controllers arrive through Init; before that, sign-out only logs.
 */
#include "game/social/facebook_controller.h"

#include "engine/core/log.h"
#include "game/profile/user_controller.h"
#include "game/social/friends_controller.h"

namespace zk {

void FacebookController::SigninToFacebook(std::function<void(bool, const FbConnectResponseDTO*)> callback) {
    log::Info("Facebook sign-in: no social-network service on this platform");
    // The callback runs before this method returns, so the caller must be ready for it when
    // calling. The response is null and must not be read on failure.
    if (callback) callback(false, nullptr);
}

void FacebookController::LogoutToFacebook() {
    log::Info("Fb logout!");
    if (_links.user) _links.user->SetIsFbLoggedIn(false);
    if (_links.friends) _links.friends->ClearFriends();
}

void FacebookController::LogAchievedLevelEvent(std::string_view level) {
    log::Debug("Social hook fb_mobile_level_achieved {}", level);
}

void FacebookController::LogPurchasedEvent(int numItems, std::string_view contentType, std::string_view contentId,
                                           std::string_view currency, double price) {
    log::Debug("Social hook purchase {} x {} {} {} {}", numItems, contentType, contentId, price, currency);
}

void FacebookController::CustomEvent(std::string_view name, const std::map<std::string, std::string>& parameters) {
    // Only the number of parameters is logged, not their names or values.
    log::Debug("Social hook event {} ({} parameters)", name, parameters.size());
}

void FacebookController::CustomEvent(std::string_view name, const std::map<std::string, std::string>& parameters,
                                     float valToSum) {
    log::Debug("Social hook event {} ({} parameters) value {}", name, parameters.size(), valToSum);
}

}  // namespace zk
