/*
 * Stands in for the platform services with classes that do no work of their own. Questions that
 * return a value are answered on the spot with a constant, requests with a callback or listener go
 * through an AnswerQueue, and plain notifications to the service have empty bodies. The queue is
 * held by reference and must outlive the services that post to it. The purchase service's listener
 * is the only state that changes after construction.
 */
#pragma once
// The services of a platform that has none of them: each answers truthfully that it is not there (nothing
// loaded, not signed in, store not ready, nothing scheduled, no remote values), later and on the main
// thread like a real one, so callers run their failure paths exactly as on a phone without the service.

#include "engine/platform/ad_network_service.h"
#include "engine/platform/analytics_channel.h"
#include "engine/platform/answer_queue.h"
#include "engine/platform/notification_service.h"
#include "engine/platform/purchase_service.h"
#include "engine/platform/remote_settings_service.h"
#include "engine/platform/social_network_service.h"

namespace zk {

// Never becomes initialised, so Initialize may be called repeatedly; each call replaces the
// listener and queues another failure answer.
class UnavailablePurchaseService final : public PurchaseService {
  public:
    explicit UnavailablePurchaseService(AnswerQueue& answers) : _answers(answers) {}
    void Initialize(std::vector<ProductDefinition> products, PurchaseListener* listener) override;
    // Also redirects answers already queued, since they look up the listener when they run.
    void SetListener(PurchaseListener* listener) override { _listener = listener; }
    bool IsInitialized() const override { return false; }
    // Matches the interface's rule that a product is known only once the service is initialised.
    std::optional<StoreProduct> GetProduct(std::string_view) const override { return std::nullopt; }
    void Purchase(std::string_view productId) override;
    // RestoreTransactions can be called all the same and answers false.
    bool SupportsRestore() const override { return false; }
    void RestoreTransactions(std::function<void(bool success)> done) override;

  private:
    AnswerQueue& _answers;
    // Not owned. A listener about to be destroyed has to be replaced or set to null first, because
    // queued answers would still call it.
    PurchaseListener* _listener = nullptr;
};

class UnavailableSocialNetworkService final : public SocialNetworkService {
  public:
    explicit UnavailableSocialNetworkService(AnswerQueue& answers) : _answers(answers) {}
    void Initialize(std::function<void(bool ready)> done) override;
    bool IsInitialized() const override { return false; }
    bool IsLoggedIn() const override { return false; }
    // Empty means not signed in, which agrees with IsLoggedIn.
    std::string AccessToken() const override { return {}; }
    void LogIn(std::vector<std::string> readPermissions, std::function<void(SocialLoginResult)> done) override;
    // There is never a session to end.
    void LogOut() override {}
    void GraphRequest(std::string query, std::function<void(SocialGraphResult)> done) override;
    void AppRequest(std::string message, std::string title, std::function<void(bool sent)> done) override;
    void LogAppEvent(std::string_view, std::optional<double>, const SocialEventParameters&) override {}
    void LogPurchase(double, std::string_view, const SocialEventParameters&) override {}

  private:
    AnswerQueue& _answers;
};

// Load always ends in an error and IsLoaded stays false, so code that waits for a loaded ad before
// showing it does not reach Show.
class UnavailableAdNetworkService final : public AdNetworkService {
  public:
    explicit UnavailableAdNetworkService(AnswerQueue& answers) : _answers(answers) {}
    void Initialize(std::string appId, std::function<void(bool ready)> done) override;
    bool IsInitialized() const override { return false; }
    void SetMetadata(std::string, std::string, std::string) override {}
    void Load(AdFormat format, std::string unitId, std::function<void(AdLoadResult)> done) override;
    bool IsLoaded(AdFormat, std::string_view) const override { return false; }
    void Show(AdFormat format, std::string unitId, AdShowHandlers handlers) override;
    void HideBanner(std::string_view) override {}

  private:
    AnswerQueue& _answers;
};

// Events, purchases and breadcrumbs are discarded without being stored, so nothing is sent later;
// the dependency check is the only call that answers.
class UnavailableAnalyticsChannel final : public AnalyticsChannel {
  public:
    explicit UnavailableAnalyticsChannel(AnswerQueue& answers) : _answers(answers) {}
    // Answers a status other than available, named "Unavailable".
    void CheckDependencies(std::function<void(int status, std::string statusName)> done) override;
    void LogEvent(std::string_view, const AnalyticsParameters&, std::optional<double>) override {}
    void LogPurchase(double, std::string_view, bool, const AnalyticsParameters&) override {}
    void Breadcrumb(std::string_view) override {}

  private:
    AnswerQueue& _answers;
};

class UnavailableNotificationService final : public NotificationService {
  public:
    explicit UnavailableNotificationService(AnswerQueue& answers) : _answers(answers) {}
    void RequestPermission(std::function<void(bool granted)> done) override;
    // Keeps no record of the notification and returns an empty string, which leaves Cancel with
    // nothing to remove.
    std::string Schedule(const LocalNotification&) override { return {}; }
    void Cancel(std::string_view) override {}

  private:
    AnswerQueue& _answers;
};

// Needs no AnswerQueue, because Fetch takes no callback and the lookups return directly.
class UnavailableRemoteSettingsService final : public RemoteSettingsService {
  public:
    // Nothing ever arrives, so OnUpdated is never raised.
    void Fetch() override {}
    bool HasKey(std::string_view) const override { return false; }
    // Hands back the caller's default for each key, in step with HasKey being false, so the game
    // runs on its built-in values.
    int GetInt(std::string_view, int defaultValue) const override { return defaultValue; }
};

}  // namespace zk
