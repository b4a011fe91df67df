// The "unavailable" services answer that they are not there, later and never from inside the call; the
// settings pick implementations and refuse names of none.

#include <gtest/gtest.h>

#include <utility>

#include "engine/platform/platform_services.h"

namespace zk {
namespace {

// Checks the facade that hands the game its platform services, first with nothing configured and
// then with settings that name an implementation. Unconfigured services take each call, stay
// silent until ProcessInput runs and then report failure through the listener or the callback.
// Configure either accepts a context or returns false with an error that names the bad key. The
// listener here turns its calls into strings, so one comparison covers content and order.
struct RecordingListener : PurchaseListener {
    std::vector<std::string> calls;
    void OnInitialized() override { calls.push_back("initialized"); }
    void OnInitializeFailed(InitializationFailureReason reason) override {
        calls.push_back("init failed " + std::string(ToString(reason)));
    }
    void ProcessPurchase(const std::string& productId, const std::string&) override {
        calls.push_back("delivered " + productId);
    }
    void OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) override {
        calls.push_back("failed " + productId + " " + std::string(ToString(reason)));
    }
};

TEST(PlatformServicesTest, UnavailableServicesAnswerTruthfullyOnTheNextRunAndNotBefore) {
    PlatformServices platform;
    RecordingListener listener;
    platform.Purchases().Initialize({{"zipkart.gold1", ProductType::Consumable}}, &listener);
    platform.Purchases().Purchase("zipkart.gold1");
    // The flags start at the opposite of the expected answer, as do login.success and
    // analyticsStatus below. A callback that never ran would leave its value unchanged and fail
    // the checks at the end.
    bool restored = true, ready = true, granted = true, loaded = true;
    SocialLoginResult login;
    login.success = true;
    int analyticsStatus = ANALYTICS_AVAILABLE;
    platform.Purchases().RestoreTransactions([&](bool ok) { restored = ok; });
    platform.SocialNetwork().Initialize([&](bool ok) { ready = ok; });
    platform.SocialNetwork().LogIn({"public_profile"}, [&](SocialLoginResult r) { login = std::move(r); });
    platform.Notifications().RequestPermission([&](bool ok) { granted = ok; });
    platform.AdNetwork(AdNetworkId::Vidora).Load(AdFormat::RewardedVideo, "video", [&](const AdLoadResult& r) {
        loaded = r.loaded;
    });
    platform.Analytics(AnalyticsChannelId::Firebase).CheckDependencies([&](int status, const std::string&) {
        analyticsStatus = status;
    });
    // Callers may rely on no callback running before their own call has returned. Both the
    // listener and a plain callback, here restored, are checked for this.
    EXPECT_TRUE(listener.calls.empty()) << "answered from inside the call";
    EXPECT_TRUE(restored);

    // One run hands out the answers that were held back; the callbacks write to locals of this
    // test, which must still be alive at this point.
    platform.ProcessInput();
    // Comparing the whole vector also fixes the order: the failed initialisation is reported
    // before the purchase that was asked for after it.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"init failed PurchasingUnavailable",
                                                        "failed zipkart.gold1 PurchasingUnavailable"}));
    EXPECT_FALSE(platform.Purchases().IsInitialized());
    EXPECT_FALSE(platform.Purchases().GetProduct("zipkart.gold1"));
    EXPECT_FALSE(restored);
    EXPECT_FALSE(ready);
    EXPECT_FALSE(login.success);
    // A refused login also has to say why, not just leave success false.
    EXPECT_FALSE(login.error.empty());
    EXPECT_FALSE(platform.SocialNetwork().IsLoggedIn());
    EXPECT_FALSE(granted);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(platform.AdNetwork(AdNetworkId::AdMob).IsLoaded(AdFormat::Interstitial, "unit"));
    EXPECT_NE(analyticsStatus, ANALYTICS_AVAILABLE);
    // An empty id is how Schedule says that no notification was scheduled.
    EXPECT_TRUE(platform.Notifications().Schedule(LocalNotification{}).empty());
    // With no remote value the caller's own default comes back, here 15.
    EXPECT_EQ(platform.RemoteSettings().GetInt("Timeout", 15), 15);
}

TEST(PlatformServicesTest, TheSettingsChooseImplementationsAndRefuseUnknownNames) {
    // Each row pairs a change to one setting with the key the error must contain. The lambdas
    // capture nothing, which is what lets them convert to plain function pointers. The quotes are
    // part of the text searched for.
    const std::pair<void (*)(PlatformSettings&), const char*> unknown[] = {
        {[](PlatformSettings& s) { s.purchases = "elsewhere"; }, "'platform.purchases'"},
        {[](PlatformSettings& s) { s.socialNetwork = "x"; }, "'platform.socialNetwork'"},
        {[](PlatformSettings& s) { s.adNetworks = "x"; }, "'platform.adNetworks'"},
        {[](PlatformSettings& s) { s.analytics = "x"; }, "'platform.analytics'"},
        {[](PlatformSettings& s) { s.notifications = "x"; }, "'platform.notifications'"},
        {[](PlatformSettings& s) { s.remoteSettings = "x"; }, "'platform.remoteSettings'"},
    };
    for (const auto& [change, key] : unknown) {
        PlatformContext context;
        change(context.settings);
        // A new object per row, so that a refusal cannot be left over from the row before.
        PlatformServices platform;
        std::string error;
        EXPECT_FALSE(platform.Configure(context, &error)) << key;
        EXPECT_NE(error.find(key), std::string::npos) << error;
        // After a refused configuration the purchase service must still be there to be asked, and
        // must say it is not initialised.
        EXPECT_FALSE(platform.Purchases().IsInitialized());
    }
    PlatformServices platform;
    std::string error;
    // The default settings name implementations that exist, so an untouched context is accepted.
    EXPECT_TRUE(platform.Configure(PlatformContext{}, &error)) << error;
}

}  // namespace
}  // namespace zk
