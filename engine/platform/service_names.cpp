// The names the services' enumerations are logged with.
#include "engine/platform/ad_network_service.h"
#include "engine/platform/analytics_channel.h"
#include "engine/platform/purchase_service.h"

namespace zk {

// The returned views point at string literals, so callers may keep them without copying. The
// switch has no default label, which lets compilers that check enum switches point out an
// enumerator added without a name.
std::string_view ToString(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

std::string_view ToString(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    // Gives the same text as the Unknown enumerator, so a log cannot tell the two apart.
    return "Unknown";
}

// A two-way test: a value other than AdMob gets the second name, so another network needs a branch
// of its own here.
std::string_view ToString(AdNetworkId network) {
    return network == AdNetworkId::AdMob ? "AdMob" : "Vidora";
}

// A new channel needs its own case, or it is logged as "Unknown".
std::string_view ToString(AnalyticsChannelId channel) {
    switch (channel) {
        case AnalyticsChannelId::Engine:
            return "Engine";
        case AnalyticsChannelId::Firebase:
            return "Firebase";
        case AnalyticsChannelId::CrashReporter:
            return "CrashReporter";
        case AnalyticsChannelId::Social:
            return "Social";
    }
    return "Unknown";
}

}  // namespace zk
