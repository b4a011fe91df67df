/*
 * Puts the social service, the backend and the player record behind one component, with all its
 * collaborators in `_links`, so Init comes before anything else. Sign-in passes through LogIn,
 * FbConnectRequest and OnConnected, and the last sets the record flag that IsLoggedIn reads next
 * to the service's own state. App events become closures handed to Send, which runs them or parks
 * them in `_waitingEvents` until StartSdk's completion drains the list. Answers that touch the
 * controller hold a Ref to it and do nothing once it is gone.
 */
#include "game/social/facebook_controller.h"

#include "common/wire/social_dto.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "game/net/network_controller.h"
#include "game/profile/user_controller.h"
#include "game/social/friends_controller.h"

namespace zk {

void FacebookController::Init(Links links) {
    _links = std::move(links);
    StartSdk();
}

void FacebookController::StartSdk() {
    // Send comes through here for each event it parks, so `_initializing` holds the service to one
    // Initialize at a time: three events sent while it runs add three entries to the list but no
    // second call.
    if (!_links.sdk || _initializing) return;
    if (_links.sdk->IsInitialized()) {
        log::Info("Facebook SDK activated");
        return;
    }
    // Set before the call, so that a completion running inside Initialize has the last word when
    // it sets the flag back to false.
    _initializing = true;
    Ref<FacebookController> self(this);
    _links.sdk->Initialize([self](bool ready) {
        if (!self) return;
        // Cleared after a failure too, which lets the next event sent try Initialize again.
        self->_initializing = false;
        if (ready && self->_links.sdk->IsInitialized()) {
            log::Info("Succeed to Initialize the Facebook SDK");
            log::Info("Facebook SDK activated");
        } else {
            log::Info("Failed to Initialize the Facebook SDK");
        }
        // What waited for the initialisation goes out from its completion, whichever way it went.
        auto waiting = std::move(self->_waitingEvents);
        // The list is moved to a local first because an event that sends another would grow the
        // vector being walked. A moved-from vector is not guaranteed to be empty, hence the clear.
        self->_waitingEvents.clear();
        // These closures call the sinks directly and not Send, so after a failed start they go out
        // once instead of being parked again.
        for (auto& event : waiting) event();
    });
}

// The service can be signed in while the backend has yet to answer; with the record's flag still
// unset, that state counts as not logged in.
bool FacebookController::IsLoggedIn() const {
    return _links.sdk && _links.sdk->IsLoggedIn() && _links.user && _links.user->GetIsFbLoggedIn();
}

void FacebookController::SigninToFacebook(SigninCallback callback) {
    log::Info("Fb login start");
    if (!_links.sdk || !_links.network) {
        log::Info("There is a problem with facebook signin.");
        if (callback) callback(false, nullptr);
        return;
    }
    Ref<FacebookController> self(this);
    _links.sdk->LogIn(
        {"public_profile", "user_friends"}, [self, callback = std::move(callback)](const SocialLoginResult& result) {
            if (!self) return;
            SocialNetworkService& sdk = *self->_links.sdk;
            // A reported success is not enough: the service must also say it is signed in, because
            // the token is read from it next.
            if (!result.success || !sdk.IsLoggedIn()) {
                if (callback) callback(false, nullptr);
                log::Info("There is a problem with facebook signin.");
                return;
            }
            self->AccessTokenString = sdk.AccessToken();
            log::Info("Facebook logged in with FacebookId: {}", result.userId);
            // This lambda is const, so `callback` is copied into the second request rather than
            // moved. The outcome is reported from OnConnected, once the backend has answered.
            self->_links.network->FbConnectRequest(result.userId, self->AccessTokenString,
                                                   [self, callback](const FbConnectResponseDTO& response) {
                                                       if (self) self->OnConnected(response, callback);
                                                   });
        });
}

void FacebookController::OnConnected(const FbConnectResponseDTO& response, const SigninCallback& callback) {
    if (!response.success) {
        log::Info("Facebook cannot connect to backend!");
        // The platform session is already open at this point, so a refused link has to close it.
        // Doing so before the callback means a caller that asks IsLoggedIn() there gets false.
        LogoutToFacebook();
        if (callback) callback(false, nullptr);
        return;
    }
    log::Info("Facebook connect to backend!");
    log::Info("Facebook logged in with UserId: {}", response.userId);
    // Set ahead of the callback, so the caller already finds the new sign-in state when it runs.
    if (_links.user) _links.user->SetIsFbLoggedIn(true);
    // The answer is only lent for the length of the call; a callback copies what it wants to keep.
    if (callback) callback(true, &response);
}

// Also the way back from a sign-in the backend refused. Each link is tested on its own, so a
// missing one does not stop the others from being reset.
void FacebookController::LogoutToFacebook() {
    log::Info("Fb logout!");
    if (_links.sdk) _links.sdk->LogOut();
    if (_links.user) {
        _links.user->SetIsFbLoggedIn(false);
        _links.user->ProfilePicture.clear();
    }
    // Beyond emptying the list, this makes friend answers still under way count as outdated.
    if (_links.friends) _links.friends->ClearFriends();
}

namespace {

// The common path of the graph queries. With no service it answers before returning, with an error
// text, so callers handle a missing service like a failed request.
void Query(SocialNetworkService* sdk, std::string path, std::function<void(const SocialGraphResult&)> callback) {
    if (!sdk) {
        SocialGraphResult none;
        none.error = "no social network";
        if (callback) callback(none);
        return;
    }
    // The wrapper lets callers pass an empty callback: calling an empty std::function would throw.
    sdk->GraphRequest(std::move(path), [callback = std::move(callback)](const SocialGraphResult& result) {
        if (callback) callback(result);
    });
}

}  // namespace

void FacebookController::GetFacebookFriends(std::function<void(const SocialGraphResult&)> callback) {
    Query(_links.sdk, "me/friends", std::move(callback));
}

void FacebookController::GetProfilePictureUrl(const std::string& fbId,
                                              std::function<void(const SocialGraphResult&)> callback) {
    Query(_links.sdk, fbId + "/picture?height=100", std::move(callback));
}

void FacebookController::GetMyProfilePictureUrl(std::function<void(const SocialGraphResult&)> callback) {
    Query(_links.sdk, "me/picture?height=100", std::move(callback));
}

void FacebookController::AppRequest(const std::string& message) {
    if (!_links.sdk) return;
    _links.sdk->AppRequest(message, [](bool, const std::string& result) { log::Info("{}", result); });
}

// With no service linked the event runs at once, since there is no initialisation to wait for and
// the sinks are links of their own.
void FacebookController::Send(std::function<void()> event) {
    if (_links.sdk && !_links.sdk->IsInitialized()) {
        // Queued before StartSdk: a completion that comes inside that call drains the list, and an
        // event added afterwards would miss it.
        _waitingEvents.push_back(std::move(event));
        StartSdk();
        return;
    }
    event();
}

// The closure owns its name and parameters because it may run long after the caller's strings are
// gone; the public methods turn their views into strings for the same reason.
void FacebookController::SendEvent(std::string name, AnalyticsParameters parameters, std::optional<double> valueToSum) {
    Ref<FacebookController> self(this);
    Send([self, name = std::move(name), parameters = std::move(parameters), valueToSum] {
        if (!self) return;
        log::Debug("Social event {} ({} parameters)", name, parameters.size());
        if (self->_links.logEvent) self->_links.logEvent(name, parameters, valueToSum);
    });
}

void FacebookController::LogAchievedLevelEvent(std::string_view level) {
    SendEvent("fb_mobile_level_achieved", {{"fb_level", std::string(level)}}, std::nullopt);
}

void FacebookController::LogCompletedTutorialEvent(std::string_view contentId, bool success) {
    // The outcome travels as an integer, so success = false is sent as fb_success 0.
    SendEvent("fb_mobile_tutorial_completion",
              {{"fb_content_id", std::string(contentId)}, {"fb_success", std::int64_t{success ? 1 : 0}}}, std::nullopt);
}

void FacebookController::LogUnlockedAchievementEvent(std::string_view description) {
    SendEvent("fb_mobile_achievement_unlocked", {{"fb_description", std::string(description)}}, std::nullopt);
}

void FacebookController::LogInitiatedCheckoutEvent(std::string_view contentId, std::string_view contentType,
                                                   int numItems, bool paymentInfoAvailable, std::string_view currency,
                                                   double totalPrice) {
    // The price goes as the value to sum and is not among the parameters, while its currency is.
    SendEvent("fb_mobile_initiated_checkout",
              {{"fb_content_id", std::string(contentId)},
               {"fb_content_type", std::string(contentType)},
               {"fb_num_items", std::int64_t{numItems}},
               {"fb_payment_info_available", std::int64_t{paymentInfoAvailable ? 1 : 0}},
               {"fb_currency", std::string(currency)}},
              totalPrice);
}

// Uses Send directly, as SendEvent would end in `logEvent`; a purchase has its own sink, which
// takes amount and currency as separate arguments. The currency is in the parameters as well.
void FacebookController::LogPurchasedEvent(int numItems, std::string_view contentType, std::string_view contentId,
                                           std::string_view currency, double price) {
    AnalyticsParameters parameters{{"fb_num_items", std::int64_t{numItems}},
                                   {"fb_content_type", std::string(contentType)},
                                   {"fb_content_id", std::string(contentId)},
                                   {"fb_currency", std::string(currency)}};
    Ref<FacebookController> self(this);
    Send([self, parameters = std::move(parameters), currency = std::string(currency), price] {
        if (!self) return;
        log::Debug("Social purchase {} {}", price, currency);
        if (self->_links.logPurchase) self->_links.logPurchase(price, currency, parameters);
    });
}

namespace {

// A std::map is walked in key order, so entries set as "b", then "a" come out as "a", "b".
AnalyticsParameters TextParameters(const std::map<std::string, std::string>& parameters) {
    AnalyticsParameters out;
    for (const auto& [key, value] : parameters) out.emplace_back(key, value);
    return out;
}

}  // namespace

void FacebookController::CustomEvent(std::string_view name, const std::map<std::string, std::string>& parameters) {
    SendEvent(std::string(name), TextParameters(parameters), std::nullopt);
}

void FacebookController::CustomEvent(std::string_view name, const std::map<std::string, std::string>& parameters,
                                     float valToSum) {
    // Widening keeps the float's rounding: 0.1f arrives as about 0.1000000015.
    SendEvent(std::string(name), TextParameters(parameters), static_cast<double>(valToSum));
}

}  // namespace zk
