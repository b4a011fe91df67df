#include "engine/platform/platform_services.h"

#include <algorithm>

#include "common/analytics_wire.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/platform_ad_network_service.h"
#include "engine/platform/platform_analytics_channel.h"
#include "engine/platform/platform_notification_service.h"
#include "engine/platform/platform_purchase_service.h"
#include "engine/platform/server_remote_settings_service.h"
#include "engine/platform/unavailable_services.h"

namespace zk {
namespace {

constexpr const char* UNAVAILABLE = "unavailable";
constexpr const char* PLATFORM = "platform";

// Returns false so that a chooser can return the call directly; `error` may be null. For the key
// "purchases" the text is "'platform.purchases' names no implementation".
bool UnknownChoice(const char* key, std::string* error) {
    if (error) *error = std::string("'platform.") + key + "' names no implementation";
    return false;
}

}  // namespace

PlatformServices::PlatformServices() {
    MakeAllUnavailable();
}

// Serves both as the starting state and as the way back after a failed Configure. Assigning to a
// slot destroys the service it held, so pointers to earlier services do not survive this call.
void PlatformServices::MakeAllUnavailable() {
    _purchases = std::make_unique<UnavailablePurchaseService>(_answers);
    _socialNetwork = std::make_unique<UnavailableSocialNetworkService>(_answers);
    for (auto& network : _adNetworks) network = std::make_unique<UnavailableAdNetworkService>(_answers);
    for (auto& channel : _analytics) channel = std::make_unique<UnavailableAnalyticsChannel>(_answers);
    _notifications = std::make_unique<UnavailableNotificationService>(_answers);
    _remoteSettings = std::make_unique<UnavailableRemoteSettingsService>();
}

PlatformServices::~PlatformServices() = default;

// Adds the system on first use, so callers need not care which of them comes first.
PlatformServices& PlatformServices::Of(Engine& engine) {
    if (auto* services = engine.GetSystem<PlatformServices>()) return *services;
    return engine.AddSystem<PlatformServices>();
}

void PlatformServices::OnApplicationQuit() {
    // A platform channel with a batch in flight sends nothing more here; what does not get out
    // stays in its queue on disk for the next start.
    for (auto& channel : _analytics) channel->SendNow();
}

bool PlatformServices::Configure(const PlatformContext& context, std::string* error) {
    // Stops at the first chooser that fails, so `error` names the first wrong setting only. With
    // purchases "platform" and a misspelt notifications choice, the purchase service has already
    // been made and is dropped again by the reset below.
    if (ChoosePurchases(context, error) && ChooseSocialNetwork(context, error) && ChooseAdNetworks(context, error) &&
        ChooseAnalytics(context, error) && ChooseNotifications(context, error) && ChooseRemoteSettings(context, error))
        return true;
    MakeAllUnavailable();
    return false;
}

bool PlatformServices::ChoosePurchases(const PlatformContext& context, std::string* error) {
    const std::string& choice = context.settings.purchases;
    if (choice == UNAVAILABLE) return true;
    if (choice != PLATFORM) return UnknownChoice("purchases", error);
    // Without a sheet to confirm on (a build without presentation) nothing can be bought.
    if (!context.http || !context.sheet) return true;
    _purchases = std::make_unique<PlatformPurchaseService>(context.settings.url, context.settings.account,
                                                           *context.http, *context.sheet, _answers);
    return true;
}

bool PlatformServices::ChooseSocialNetwork(const PlatformContext& context, std::string* error) {
    if (context.settings.socialNetwork == UNAVAILABLE) return true;
    return UnknownChoice("socialNetwork", error);
}

bool PlatformServices::ChooseAdNetworks(const PlatformContext& context, std::string* error) {
    const std::string& choice = context.settings.adNetworks;
    if (choice == UNAVAILABLE) return true;
    if (choice != PLATFORM) return UnknownChoice("adNetworks", error);
    // Without a presenter to draw the ads on (a build without presentation) no ad can show.
    if (!context.http || !context.adPresenter) return true;
    for (AdNetworkId network : {AdNetworkId::AdMob, AdNetworkId::Vidora}) {
        // The enum value is the index into the slots, so each network id must stay within the
        // array's size.
        _adNetworks[static_cast<int>(network)] = std::make_unique<PlatformAdNetworkService>(
            network, context.settings.url, context.settings.account, *context.http, *context.adPresenter, _answers);
    }
    return true;
}

bool PlatformServices::ChooseAnalytics(const PlatformContext& context, std::string* error) {
    if (context.settings.analytics == UNAVAILABLE) return true;
    if (context.settings.analytics != PLATFORM) return UnknownChoice("analytics", error);
    if (!context.http || context.dataDir.empty()) return true;
    const auto folder = context.dataDir / "analytics";
    // Made once and given to every channel, so all of them report the same installation and
    // session.
    const AnalyticsSource source{context.settings.account, AnalyticsInstallationId(folder / "installation"),
                                 NewAnalyticsSessionId()};
    PlatformAnalyticsChannel::Options options;
    // Clamped before the cast: -5 becomes 1, whereas casting it directly would give a huge
    // unsigned capacity.
    options.queueCapacity = static_cast<std::size_t>(std::max(1, context.settings.analyticsQueueCapacity));
    // A negative delay becomes 0, which makes a batch due as soon as an event waits.
    options.flushSeconds = std::max(0.0, context.settings.analyticsFlushSeconds);
    // The index serves as channel id, slot and position in CHANNEL_NAMES, so the three must keep
    // the same order. Each channel gets a queue file named after it; sharing one would mix their
    // waiting events.
    for (int i = 0; i < ANALYTICS_CHANNEL_COUNT; ++i) {
        const auto channel = static_cast<AnalyticsChannelId>(i);
        _analytics[i] = std::make_unique<PlatformAnalyticsChannel>(
            channel, context.settings.url, source,
            folder / (std::string(analytics::CHANNEL_NAMES[static_cast<std::size_t>(i)]) + ".queue"), *context.http,
            _answers, options);
    }
    log::Info("analytics: installation {} session {}", source.installation, source.session);
    return true;
}

bool PlatformServices::ChooseNotifications(const PlatformContext& context, std::string* error) {
    if (context.settings.notifications == UNAVAILABLE) return true;
    if (context.settings.notifications == "platform") {
        if (context.http == nullptr) return true;
        _notifications = std::make_unique<PlatformNotificationService>(context.settings.url, context.settings.account,
                                                                       *context.http);
        return true;
    }
    return UnknownChoice("notifications", error);
}

// The accepted word here is "server", not "platform": these settings come from `serverUrl`, while
// the platform services above use `settings.url`.
bool PlatformServices::ChooseRemoteSettings(const PlatformContext& context, std::string* error) {
    if (context.settings.remoteSettings == UNAVAILABLE) return true;
    if (context.settings.remoteSettings == "server") {
        // Without an HTTP client (tools) the backend cannot be asked: the service stays unavailable.
        if (context.http == nullptr) return true;
        _remoteSettings = std::make_unique<ServerRemoteSettingsService>(
            ServerRemoteSettingsService::UrlFor(context.serverUrl), *context.http);
        return true;
    }
    return UnknownChoice("remoteSettings", error);
}

}  // namespace zk
