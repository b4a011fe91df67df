// buy-car, claim-free-gift, claim-crown-gift, purchase-v2.

#include <algorithm>

#include <nlohmann/json.hpp>

#include "common/crypto.h"
#include "common/rules.h"
#include "common/wire/economy_dto.h"
#include "server/features/context.h"
#include "server/http/router.h"
#include "server/protocol/signature.h"

namespace zk::server {

namespace {

// What is kept of a verified payload: the product, compared with the one requested, and the
// transaction, passed to the store with the credit.
struct Receipt {
    std::string productId;
    std::string transactionId;
};

// A receipt of the local purchase service: {"payload": "<JSON text>", "signature": "<Base64 Ed25519 signature of
// the payload text>"}, the payload holding productId, transactionId and purchaseTime. None unless the signature
// verifies under the configured key and the payload is well-formed.
std::optional<Receipt> VerifyReceipt(const std::string& publicKeyHex, const std::string& text) {
    // With exceptions turned off, malformed text gives a discarded value. That is not an object,
    // so it ends in the same refusal as a missing field.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("payload") || !json.contains("signature") || !json["payload"].is_string() ||
        !json["signature"].is_string())
        return std::nullopt;
    // The signature covers the exact bytes of this string, so it is checked as received; parsing
    // and writing it again could change spaces or key order and break the match. The reference
    // stays good while `json` lives.
    const auto& payloadText = json["payload"].get_ref<const std::string&>();
    auto signature = crypto::Base64Decode(json["signature"].get_ref<const std::string&>());
    // Nothing inside the payload is read until its signature has verified.
    if (!signature || !VerifyEd25519(publicKeyHex, payloadText, *signature)) return std::nullopt;
    // A second parse is needed because the payload is JSON text held inside a JSON string.
    auto payload = nlohmann::json::parse(payloadText, nullptr, false);
    if (!payload.is_object() || !payload.contains("productId") || !payload.contains("transactionId") ||
        !payload["productId"].is_string() || !payload["transactionId"].is_string())
        return std::nullopt;
    Receipt receipt{payload["productId"].get<std::string>(), payload["transactionId"].get<std::string>()};
    // Bounds the id to 1 to 128 bytes before it reaches the store.
    if (receipt.transactionId.empty() || receipt.transactionId.size() > 128) return std::nullopt;
    return receipt;
}

// Looks the price up by id in the settings. An unknown car gives -1, which stays distinct from a
// price of 0 and is passed on to BuyCar as it is.
int CarPrice(const ServerSettings& settings, int carId) {
    for (const auto& car : settings.config.carConfigs)
        if (car.id == carId) return car.price;
    return -1;
}

}  // namespace

// The handlers share one shape: find the caller's account, let the economy store decide and write,
// then copy its outcome into the answer. `success` says that the request was handled; whether a
// car was bought or a purchase credited is told by `status`.
void RegisterEconomyApi(Router& router, ServerContext& ctx) {
    router.Add("/dune/buy-car", [&ctx](const HttpRequest& http) {
        return ctx.api.Handle<BuyCarRequestDTO, BuyCarResponseDTO>(
            http, [&](const std::string& userId, const BuyCarRequestDTO& request, BuyCarResponseDTO& response) {
                auto key = CallerAccount(ctx, userId).key;
                // The price comes from the server's own settings; the request names only the car.
                auto outcome = ctx.economy.BuyCar(key, request.carId, CarPrice(ctx.settings, request.carId), ctx.now());
                response.success = true;
                response.status = static_cast<int>(outcome.status);
                response.gold = outcome.gold;
                return HttpStatus::Ok;
            });
    });
    // Gives a function from trophies to gold, so the store can be handed the rule instead of a
    // finished amount. The routes copy `giftReward` because it is a local that is gone once
    // registration returns, while their handlers run later.
    auto giftReward = [&ctx](bool crown) {
        return [&ctx, crown](int trophy) {
            // Trophies are first turned into a rank by the arena table, and the rank then sets the
            // reward.
            int rank = rules::RankOrder(trophy, ctx.settings.config.arenaConfigs);
            return crown ? rules::CrownGiftReward(rank) : rules::FreeGiftReward(rank);
        };
    };
    router.Add("/dune/claim-free-gift", [&ctx, giftReward](const HttpRequest& http) {
        return ctx.api.Handle<TokenDTO, ClaimFreeGiftResponseDTO>(
            http, [&](const std::string& userId, const TokenDTO&, ClaimFreeGiftResponseDTO& response) {
                auto key = CallerAccount(ctx, userId).key;
                // Read once, so the time the claim is judged by is also the currentTime the
                // countdown starts from.
                auto now = ctx.now();
                // A gift not yet due answers the true times and no reward, so the game shows the right countdown.
                auto outcome = ctx.economy.ClaimFreeGift(key, now, ctx.settings.economy.freeGiftIntervalSeconds,
                                                         giftReward(false));
                response.success = true;
                response.gold = outcome.gold;
                response.rewardedGold = outcome.reward;
                response.currentTime = static_cast<int>(now);
                response.nextFreeGiftTime = static_cast<int>(outcome.next);
                return HttpStatus::Ok;
            });
    });
    router.Add("/dune/claim-crown-gift", [&ctx, giftReward](const HttpRequest& http) {
        return ctx.api.Handle<TokenDTO, ClaimCrownGiftResponseDTO>(
            http, [&](const std::string& userId, const TokenDTO&, ClaimCrownGiftResponseDTO& response) {
                auto key = CallerAccount(ctx, userId).key;
                auto now = ctx.now();
                // Works as the free gift does, with its own interval and reward rule, and also
                // answers the crown level.
                auto outcome = ctx.economy.ClaimCrownGift(key, now, ctx.settings.economy.crownGiftIntervalSeconds,
                                                          giftReward(true));
                response.success = true;
                response.crownLevel = outcome.crownLevel;
                response.gold = outcome.gold;
                response.rewardedGold = outcome.reward;
                response.currentTime = static_cast<int>(now);
                response.nextCrownGiftTime = static_cast<int>(outcome.next);
                return HttpStatus::Ok;
            });
    });
    router.Add("/dune/purchase-v2", [&ctx](const HttpRequest& http) {
        return ctx.api.Handle<PurchaseRequestDTO, PurchaseResponseDTO>(
            http, [&](const std::string& userId, const PurchaseRequestDTO& request, PurchaseResponseDTO& response) {
                // The whole account is read here, not just the key, because a rejected purchase
                // still answers the balance.
                auto account = CallerAccount(ctx, userId);
                response.success = true;
                response.value = account.gold;
                // The answer starts as a rejection with the balance unchanged, so the early return
                // below needs to fill in nothing more. A credited purchase overwrites both fields.
                response.status = static_cast<int>(PurchaseStatus::REJECTED);
                const auto& packs = ctx.settings.economy.goldPacks;
                auto pack = std::find_if(packs.begin(), packs.end(),
                                         [&](const GoldPackSetting& p) { return p.productId == request.productId; });
                // The receipt travels as Base64 around its JSON text; text that does not decode
                // counts as no receipt.
                auto text = crypto::Base64Decode(request.receipt);
                auto receipt = text ? VerifyReceipt(ctx.settings.economy.receiptPublicKeyHex, *text) : std::nullopt;
                // The signed product must be the requested one, or a receipt for a small pack
                // could be presented for a large one. The order matters too: `pack` and `receipt`
                // are dereferenced only once both are known to exist.
                if (pack == packs.end() || !receipt || receipt->productId != request.productId) {
                    log::Warning("purchase rejected user={} product={}", userId, request.productId);
                    return HttpStatus::Ok;
                }
                // The amount is the configured pack's gold, not a figure from the request or the
                // receipt.
                auto outcome = ctx.economy.CreditPurchase(account.key, receipt->transactionId, request.productId,
                                                          pack->gold, ctx.now());
                response.status = static_cast<int>(outcome.status);
                log::Info("purchase user={} product={} status={}", userId, request.productId, response.status);
                // Replaces the balance read earlier with the one the store reports after its
                // decision.
                response.value = outcome.gold;
                return HttpStatus::Ok;
            });
    });
}

}  // namespace zk::server
