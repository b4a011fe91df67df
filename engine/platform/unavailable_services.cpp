/*
 * Reports failure for the requests that expect an answer. Each method posts a closure to the
 * AnswerQueue instead of calling back directly, so the caller's code does not run inside its own
 * request. Callbacks are moved into the closure and tested before use, so an empty one is allowed.
 */
#include "engine/platform/unavailable_services.h"

#include "common/analytics_wire.h"

namespace zk {

// The closure reads _listener when it runs, so a listener set in the meantime gets the answer and
// null drops it. It captures this, so the service must still exist then.
void UnavailablePurchaseService::Initialize(std::vector<ProductDefinition>, PurchaseListener* listener) {
    _listener = listener;
    _answers.Post([this] {
        if (_listener) _listener->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
    });
}

void UnavailablePurchaseService::Purchase(std::string_view productId) {
    // The id is copied into a string because the view's text may be gone by the time the closure
    // runs.
    _answers.Post([this, id = std::string(productId)] {
        if (_listener) _listener->OnPurchaseFailed(id, PurchaseFailureReason::PurchasingUnavailable);
    });
}

void UnavailablePurchaseService::RestoreTransactions(std::function<void(bool success)> done) {
    _answers.Post([done = std::move(done)] {
        if (done) done(false);
    });
}

void UnavailableSocialNetworkService::Initialize(std::function<void(bool ready)> done) {
    _answers.Post([done = std::move(done)] {
        if (done) done(false);
    });
}

void UnavailableSocialNetworkService::LogIn(std::vector<std::string>, std::function<void(SocialLoginResult)> done) {
    _answers.Post([done = std::move(done)] {
        // Both success and cancelled stay false, so the caller sees an error and not a player who
        // closed the sheet.
        SocialLoginResult result;
        result.error = "no social network on this platform";
        if (done) done(result);
    });
}

void UnavailableSocialNetworkService::GraphRequest(std::string, std::function<void(SocialGraphResult)> done) {
    _answers.Post([done = std::move(done)] {
        SocialGraphResult result;
        result.error = "no social network on this platform";
        if (done) done(result);
    });
}

void UnavailableSocialNetworkService::AppRequest(std::string, std::string, std::function<void(bool sent)> done) {
    _answers.Post([done = std::move(done)] {
        if (done) done(false);
    });
}

void UnavailableAdNetworkService::Initialize(std::string, std::function<void(bool ready)> done) {
    _answers.Post([done = std::move(done)] {
        if (done) done(false);
    });
}

void UnavailableAdNetworkService::Load(AdFormat, std::string, std::function<void(AdLoadResult)> done) {
    _answers.Post([done = std::move(done)] {
        AdLoadResult result;
        result.error = "no ad network on this platform";
        if (done) done(result);
    });
}

void UnavailableAdNetworkService::Show(AdFormat, std::string, AdShowHandlers handlers) {
    // Only the closed handler is kept; it alone reports that nothing was shown.
    _answers.Post([closed = std::move(handlers.closed)] {
        AdShowResult result;
        result.error = "no ad network on this platform";
        if (closed) closed(result);
    });
}

void UnavailableAnalyticsChannel::CheckDependencies(std::function<void(int status, std::string statusName)> done) {
    _answers.Post([done = std::move(done)] {
        // Status and name come from the same constant, so they cannot disagree.
        if (done)
            done(analytics::DEPENDENCIES_UNAVAILABLE_OTHER,
                 std::string(analytics::DependencyStatusName(analytics::DEPENDENCIES_UNAVAILABLE_OTHER)));
    });
}

void UnavailableNotificationService::RequestPermission(std::function<void(bool granted)> done) {
    _answers.Post([done = std::move(done)] {
        if (done) done(false);
    });
}

}  // namespace zk
