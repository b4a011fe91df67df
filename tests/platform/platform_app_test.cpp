// The service's frame: its signing key made once and kept private, the settings it prints for the server,
// health and metrics, and the settings file's checks.

#include <sys/stat.h>

#include <fstream>

#include "common/crypto.h"
#include "tests/platform/platform_fixture.h"

namespace zk::platform::test {
namespace {

using Json = nlohmann::json;

// Starts, stops and reopens the service on one data directory to check its signing key, then
// probes its HTTP routes and its settings check. The key tests depend on order: a first start
// creates the key file, and app.reset() stops the service before the file is changed or read
// again.
class PlatformAppTest : public PlatformFixture {};

TEST_F(PlatformAppTest, TheSigningKeyIsMadeOnceOwnerOnlyAndThePrintedTrustNamesItsPublicHalf) {
    Start();
    const auto keyFile = dataDir / "signing-key";
    struct stat info {};
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    // The mask drops the file type bits, leaving read and write for the owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const Json trust = Json::parse(app->TrustSettingsText());
    const std::string key = trust["economy"]["receiptPublicKeyHex"];
    // 64 hex digits make a 32-byte key.
    EXPECT_EQ(key.size(), 64u);
    EXPECT_EQ(trust["social"]["tokenPublicKeyHex"], key);

    // A second start keeps the key, so a server that trusts it goes on trusting it.
    app.reset();
    Start();
    EXPECT_EQ(Json::parse(app->TrustSettingsText())["economy"]["receiptPublicKeyHex"], key);
}

TEST_F(PlatformAppTest, AKeyFileOthersCanReadOrThatHoldsNoKeyStopsTheStart) {
    Start();
    app.reset();
    const auto keyFile = dataDir / "signing-key";
    std::filesystem::permissions(keyFile, std::filesystem::perms::group_read, std::filesystem::perm_options::add);
    // Built directly because Open is expected to fail here.
    PlatformApp readable(settings);
    std::string error;
    EXPECT_FALSE(readable.Open(&error));
    EXPECT_NE(error.find("chmod 600"), std::string::npos);

    // Replaces the mode with 0600 again, so that the next failure comes from the content and not
    // from the permissions.
    std::filesystem::permissions(keyFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The temporary stream truncates the file and closes it at the end of the statement, so the
    // text is on disk before Open reads it.
    std::ofstream(keyFile) << "not a key\n";
    PlatformApp garbled(settings);
    EXPECT_FALSE(garbled.Open(&error));
    EXPECT_NE(error.find("does not hold a signing key"), std::string::npos);
}

TEST_F(PlatformAppTest, HealthAndMetricsAnswerAndRequestsAreCounted) {
    Start();
    EXPECT_EQ(server::test::Send(app->Port(), "GET", "/healthz", "").status, 200);
    // Sent only to give the metrics a request to show; its own status does not matter.
    PostText("/store/catalogue", "{}");
    auto metrics = server::test::Send(app->Port(), "GET", "/metrics", "");
    EXPECT_EQ(metrics.status, 200);
    EXPECT_NE(metrics.body.find("/store/catalogue"), std::string::npos);
    EXPECT_EQ(server::test::Send(app->Port(), "POST", "/nowhere", "{}").status, 404);
}

TEST(PlatformSettingsTest, ValuesThatCannotWorkAreRefusedByName) {
    struct Case {
        const char* name;
        void (*change)(ServiceSettings&);
        const char* key;
    };
    // The last column is text the error must contain, so a refusal for another reason fails the
    // test.
    const Case cases[] = {
        {"threads", [](ServiceSettings& s) { s.threads = 0; }, "'threads'"},
        {"log level", [](ServiceSettings& s) { s.logLevel = "loud"; }, "'logLevel'"},
        {"outcome", [](ServiceSettings& s) { s.store.purchaseOutcome = "maybe"; }, "'store.purchaseOutcome'"},
        {"delay", [](ServiceSettings& s) { s.store.deliveryDelaySeconds = -1; }, "'store.deliveryDelaySeconds'"},
        {"twice", [](ServiceSettings& s) { s.store.products.push_back(s.store.products.front()); }, "twice"},
        {"type", [](ServiceSettings& s) { s.store.products[0].type = 2; }, "types"},
    };
    for (const auto& c : cases) {
        // Fresh defaults for each case, so changes do not add up.
        ServiceSettings settings;
        c.change(settings);
        std::string error;
        EXPECT_FALSE(ValidateServiceSettings(settings, &error)) << c.name;
        EXPECT_NE(error.find(c.key), std::string::npos) << c.name << ": " << error;
    }
    // The unchanged defaults must pass, which ties each refusal above to its one change.
    std::string error;
    EXPECT_TRUE(ValidateServiceSettings(ServiceSettings{}, &error)) << error;
}

}  // namespace
}  // namespace zk::platform::test
