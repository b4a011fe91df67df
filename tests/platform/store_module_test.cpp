// The store module over HTTP: purchases through the sheet's answer, receipts the server's check accepts,
// the settings that make purchases fail, cancel or arrive late, unfinished transactions, restore per
// account, and malformed requests.

#include "common/crypto.h"
#include "common/ed25519.h"
#include "tests/platform/platform_fixture.h"

namespace zk::platform::test {
namespace {

using Json = nlohmann::json;

// Exercises the /store endpoints along the path of a purchase: /store/purchase opens it and gives
// a `purchaseId`, and /store/confirm carries the answer to the sheet and brings the outcome, with
// a signed receipt when delivered. A delivered transaction is listed by /store/pending until
// /store/finish takes it, while /store/restore lists what an account owns for good. Tests set
// `settings.store` before Start() and move `now` to make a late delivery arrive. Buy covers the
// first two steps, and VerifiedPayload checks a receipt against the public key in the trust
// settings.
class StoreModuleTest : public PlatformFixture {
  protected:
    // Starts a purchase and answers the sheet; the confirmation's answer.
    Json Buy(const std::string& account, const std::string& productId, bool buy = true) {
        // Both steps must answer 200 here. Tests in which the purchase itself is turned down post
        // to /store/purchase themselves.
        auto started = Post("/store/purchase", Json{{"account", account}, {"productId", productId}});
        EXPECT_EQ(started.status, 200);
        auto confirmed =
            Post("/store/confirm", Json{{"purchaseId", started.body.value("purchaseId", "")}, {"buy", buy}});
        EXPECT_EQ(confirmed.status, 200);
        return confirmed.body;
    }
    Json Transactions(const std::string& path, const std::string& account) {
        return Post(path, Json{{"account", account}}).body["transactions"];
    }
    // The payload of a receipt whose signature verifies under the platform's printed key; null otherwise.
    Json VerifiedPayload(const std::string& receiptText) {
        Json receipt = Json::parse(receiptText);
        // The payload is a JSON text held in a string, and the signature covers exactly those
        // bytes. It is verified as received and parsed only afterwards, since writing it out again
        // could change the bytes.
        const std::string payload = receipt["payload"];
        // Receipts use plain base64, unlike the social tokens, which use base64url.
        auto signature = crypto::Base64Decode(receipt["signature"].get<std::string>());
        auto key = crypto::HexDecode(
            Json::parse(app->TrustSettingsText())["economy"]["receiptPublicKeyHex"].get<std::string>());
        if (!signature || !key || !crypto::Ed25519Verify(*key, payload, *signature)) return nullptr;
        return Json::parse(payload);
    }
};

TEST_F(StoreModuleTest, TheCatalogueHasTheSixGoldPacksAndTheAdRemovalWithPrices) {
    Start();
    auto products = PostText("/store/catalogue", "{}").body["products"];
    ASSERT_EQ(products.size(), 7u);
    EXPECT_EQ(products[0]["id"], "cliffdash.removeads");
    EXPECT_EQ(products[0]["type"], 1);
    // The ad removal takes index 0, so pack n stands at index n: products[1] is zipkart.gold1.
    // Type 0 marks the packs, which can be bought again, and type 1 the ad removal, which is
    // bought once.
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(products[n]["id"], "zipkart.gold" + std::to_string(n));
        EXPECT_EQ(products[n]["type"], 0);
        EXPECT_FALSE(products[n]["price"].get<std::string>().empty());
    }
}

TEST_F(StoreModuleTest, ABoughtPackComesWithASignedReceiptOfItsOwnTransaction) {
    Start();
    auto first = Buy("ann", "zipkart.gold2");
    // Same account, same product and an unmoved clock, so the transaction ids cannot differ by any
    // of these alone.
    auto second = Buy("ann", "zipkart.gold2");
    ASSERT_EQ(first["status"], "delivered");
    ASSERT_EQ(second["status"], "delivered");
    EXPECT_NE(first["transactionId"], second["transactionId"]);
    Json payload = VerifiedPayload(first["receipt"]);
    ASSERT_TRUE(payload.is_object());
    EXPECT_EQ(payload["productId"], "zipkart.gold2");
    EXPECT_EQ(payload["transactionId"], first["transactionId"]);
    EXPECT_EQ(payload["purchaseTime"], now.load());

    // An altered payload no longer verifies.
    Json forged = Json::parse(first["receipt"].get<std::string>());
    std::string text = forged["payload"];
    // The replacement has the same length and leaves valid JSON, so the old signature is the only
    // thing that no longer fits.
    text.replace(text.find("gold2"), 5, "gold6");
    forged["payload"] = text;
    EXPECT_TRUE(VerifiedPayload(forged.dump()).is_null());
}

TEST_F(StoreModuleTest, TheSheetsAnswerAndTheOutcomeSettingDecideWhatAConfirmationBrings) {
    struct Case {
        const char* outcome;
        bool buy;
        const char* status;
    };
    // The first case shows that declining the sheet cancels even when the setting would deliver.
    // The others accept the sheet, so there the setting decides.
    const Case cases[] = {{"deliver", false, "cancelled"},
                          {"cancel", true, "cancelled"},
                          {"fail", true, "failed"},
                          {"deliver", true, "delivered"}};
    for (const auto& c : cases) {
        // Set before Start() in each round, because the platform is started with these settings.
        settings.store.purchaseOutcome = c.outcome;
        Start();
        auto answer = Buy("ann", "zipkart.gold1", c.buy);
        EXPECT_EQ(answer["status"], c.status) << c.outcome << " buy=" << c.buy;
        // Only a delivery leaves a transaction to take.
        EXPECT_EQ(Transactions("/store/pending", "ann").size(), std::string(c.status) == "delivered" ? 1u : 0u)
            << c.outcome;
        // The platform goes before the folder it works in. The folder is emptied because each
        // round counts ann's pending transactions, which must not include those of an earlier
        // round.
        app.reset();
        std::filesystem::remove_all(dataDir);
    }
}

TEST_F(StoreModuleTest, AConfirmationAnsweredAgainGetsTheSameReceipt) {
    Start();
    auto started = Post("/store/purchase", Json{{"account", "ann"}, {"productId", "zipkart.gold3"}});
    Json confirm{{"purchaseId", started.body["purchaseId"]}, {"buy", true}};
    auto first = Post("/store/confirm", confirm).body;
    // The same `purchaseId` again, as from a client that never got the first answer. It must not
    // buy a second time, which the single pending transaction below confirms.
    auto again = Post("/store/confirm", confirm).body;
    EXPECT_EQ(first["status"], "delivered");
    EXPECT_EQ(again["receipt"], first["receipt"]);
    EXPECT_EQ(Transactions("/store/pending", "ann").size(), 1u);
}

TEST_F(StoreModuleTest, ALatePurchaseArrivesAfterItsDelayAndStaysPendingUntilFinished) {
    settings.store.deliveryDelaySeconds = 30;
    Start();
    EXPECT_EQ(Buy("ann", "zipkart.gold1")["status"], "pending");
    EXPECT_TRUE(Transactions("/store/pending", "ann").empty());
    // This reaches exactly the second at which the delivery is due, and the transaction is already
    // there.
    now += 30;
    auto pending = Transactions("/store/pending", "ann");
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_TRUE(VerifiedPayload(pending[0]["receipt"]).is_object());
    // Another account's finish does not finish ann's.
    EXPECT_FALSE(Post("/store/finish", Json{{"account", "bob"}, {"transactionId", pending[0]["transactionId"]}})
                     .body["finished"]
                     .get<bool>());
    EXPECT_TRUE(Post("/store/finish", Json{{"account", "ann"}, {"transactionId", pending[0]["transactionId"]}})
                    .body["finished"]
                    .get<bool>());
    EXPECT_TRUE(Transactions("/store/pending", "ann").empty());
}

TEST_F(StoreModuleTest, TheAdRemovalIsBoughtOnceAndRestoredToItsAccountOnly) {
    Start();
    ASSERT_EQ(Buy("ann", "cliffdash.removeads")["status"], "delivered");
    // A consumable in the same account, so that the single restored entry shows the packs were
    // left out.
    Buy("ann", "zipkart.gold1");
    // Refused at the purchase step, before there is a sheet to answer.
    auto again = Post("/store/purchase", Json{{"account", "ann"}, {"productId", "cliffdash.removeads"}}).body;
    EXPECT_EQ(again["status"], "failed");
    EXPECT_EQ(again["reason"], "AlreadyOwned");

    auto restored = Transactions("/store/restore", "ann");
    ASSERT_EQ(restored.size(), 1u);  // consumables are not restored
    EXPECT_EQ(restored[0]["productId"], "cliffdash.removeads");
    EXPECT_TRUE(Transactions("/store/restore", "bob").empty());
    // It survives the platform's restart.
    app.reset();
    // The data folder is kept this time, so the ownership has to come from what the platform
    // stored there.
    Start();
    EXPECT_EQ(Transactions("/store/restore", "ann").size(), 1u);
}

TEST_F(StoreModuleTest, MalformedRequestsGet400AndChangeNothing) {
    Start();
    // Besides missing fields and wrong types, these cover an account that is empty, holds a
    // control character (the `\n` is a JSON escape) or is 200 characters long. `Pnone` is well
    // formed but names no purchase, and that is a 400 too.
    const std::pair<const char*, std::string> cases[] = {
        {"/store/purchase", "not json"},
        {"/store/purchase", "[]"},
        {"/store/purchase", R"({"account": "ann"})"},
        {"/store/purchase", R"({"account": 7, "productId": "zipkart.gold1"})"},
        {"/store/purchase", R"({"account": "", "productId": "zipkart.gold1"})"},
        {"/store/purchase", R"({"account": "a\nb", "productId": "zipkart.gold1"})"},
        {"/store/purchase", Json{{"account", std::string(200, 'a')}, {"productId", "zipkart.gold1"}}.dump()},
        {"/store/confirm", R"({"purchaseId": "P0"})"},
        {"/store/confirm", R"({"purchaseId": "P0", "buy": "yes"})"},
        {"/store/confirm", R"({"purchaseId": "Pnone", "buy": true})"},
        {"/store/pending", R"({})"},
        {"/store/finish", R"({"account": "ann"})"},
        {"/store/restore", R"({"account": null})"},
        {"/store/catalogue", "x"},
    };
    for (const auto& [path, body] : cases) {
        auto answer = PostText(path, body);
        EXPECT_EQ(answer.status, 400) << path << " " << body;
        EXPECT_TRUE(answer.body.contains("error")) << path << " " << body;
    }
    // Ann is named in several of the refused bodies, so a purchase made in spite of a 400 would be
    // looked for under her account.
    EXPECT_TRUE(Transactions("/store/pending", "ann").empty());
    EXPECT_TRUE(Transactions("/store/restore", "ann").empty());
}

TEST_F(StoreModuleTest, AnUnknownProductFailsWithoutAPurchase) {
    Start();
    // The request is well formed and the packs end at gold6, so the answer carries a status and a
    // reason instead of the `error` of a malformed request.
    auto answer = Post("/store/purchase", Json{{"account", "ann"}, {"productId", "zipkart.gold9"}}).body;
    EXPECT_EQ(answer["status"], "failed");
    EXPECT_EQ(answer["reason"], "ProductUnavailable");
}

}  // namespace
}  // namespace zk::platform::test
