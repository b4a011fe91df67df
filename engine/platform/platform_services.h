#pragma once
// The phone services the game talks to, one implementation of each chosen by the build's platform
// settings (PlatformSettings: "platform" for the platform service's client, "unavailable" for none).
// Made once per process and kept across restarts of the game's hub; an engine system, so that the
// services' answers run on the main thread each frame, before the components' Update.

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "common/build_settings.h"
#include "engine/core/engine_system.h"
#include "engine/platform/ad_network_service.h"
#include "engine/platform/analytics_channel.h"
#include "engine/platform/answer_queue.h"
#include "engine/platform/notification_service.h"
#include "engine/platform/purchase_service.h"
#include "engine/platform/remote_settings_service.h"
#include "engine/platform/social_network_service.h"

namespace zk {

class Engine;
class HttpClient;
class PurchaseSheet;
class AdPresenter;

// What the implementations may need of the machine. `http`, `sheet` and `adPresenter` must outlive the
// services; a service chosen as "platform" needs `http` (purchases also the sheet the player confirms on, the
// ad networks the presenter their ads are drawn by).
struct PlatformContext {
    PlatformSettings settings;
    HttpClient* http = nullptr;
    PurchaseSheet* sheet = nullptr;
    // The backend's base address (BuildSettings::serverUrl), for services the backend serves.
    std::string serverUrl;
    // The game's data folder, where services keep what must survive a restart (analytics' queues); empty
    // (tools) leaves those services "unavailable".
    std::filesystem::path dataDir;
    AdPresenter* adPresenter = nullptr;
};

class PlatformServices : public EngineSystem {
  public:
    // Every service "unavailable".
    PlatformServices();
    ~PlatformServices() override;
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    // The engine's platform services; an engine that has none (tools, tests) gets every service
    // "unavailable".
    static PlatformServices& Of(Engine& engine);

    // Replaces the services with those `context.settings` chooses. Call before any service is used. False,
    // with the reason in `*error` and every service left "unavailable", for a choice that names no
    // implementation.
    bool Configure(const PlatformContext& context, std::string* error);

    PurchaseService& Purchases() { return *_purchases; }
    SocialNetworkService& SocialNetwork() { return *_socialNetwork; }
    AdNetworkService& AdNetwork(AdNetworkId network) { return *_adNetworks[static_cast<int>(network)]; }
    AnalyticsChannel& Analytics(AnalyticsChannelId channel) { return *_analytics[static_cast<int>(channel)]; }
    NotificationService& Notifications() { return *_notifications; }
    RemoteSettingsService& RemoteSettings() { return *_remoteSettings; }

    // Where the implementations post their answers.
    AnswerQueue& Answers() { return _answers; }
    // Runs the posted answers (the engine calls it once per frame; tests call it directly).
    void ProcessInput() override { _answers.RunPosted(); }
    // The analytics channels send what waits at once.
    void OnApplicationQuit() override;

  private:
    void MakeAllUnavailable();
    // Each service's choice; one function per service, so a new implementation is one line in its own.
    bool ChoosePurchases(const PlatformContext& context, std::string* error);
    bool ChooseSocialNetwork(const PlatformContext& context, std::string* error);
    bool ChooseAdNetworks(const PlatformContext& context, std::string* error);
    bool ChooseAnalytics(const PlatformContext& context, std::string* error);
    bool ChooseNotifications(const PlatformContext& context, std::string* error);
    bool ChooseRemoteSettings(const PlatformContext& context, std::string* error);

    // Declared first: the services post into it, and it must outlive them.
    AnswerQueue _answers;
    std::unique_ptr<PurchaseService> _purchases;
    std::unique_ptr<SocialNetworkService> _socialNetwork;
    std::array<std::unique_ptr<AdNetworkService>, AD_NETWORK_COUNT> _adNetworks;
    std::array<std::unique_ptr<AnalyticsChannel>, ANALYTICS_CHANNEL_COUNT> _analytics;
    std::unique_ptr<NotificationService> _notifications;
    std::unique_ptr<RemoteSettingsService> _remoteSettings;
};

}  // namespace zk
