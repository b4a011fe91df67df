// fb-connect, get-friends, and the support ticket.

#include <atomic>
#include <cctype>
#include <memory>

#include <nlohmann/json.hpp>

#include "common/crypto.h"
#include "common/wire/social_dto.h"
#include "common/wire/support_dto.h"
#include "server/features/context.h"
#include "server/http/rate_limit.h"
#include "server/http/router.h"
#include "server/protocol/password_hash.h"
#include "server/protocol/signature.h"
#include "server/storage/redis/redis_shared.h"

namespace zk::server {

namespace {

constexpr std::size_t MAX_FRIENDS = 1000;

// An access token of our local social network: "<Base64url payload>.<Base64url Ed25519 signature of the first
// part>", the payload {"sub": social id, "aud": app id, "exp": Unix seconds}. True when it is signed by the
// network, issued for this app to `fbId`, and not expired.
bool VerifySocialToken(const SocialSettings& settings, const std::string& token, const std::string& fbId,
                       std::int64_t now) {
    auto dot = token.find('.');
    if (dot == std::string::npos) return false;
    std::string encodedPayload = token.substr(0, dot);
    auto signature = crypto::Base64UrlDecode(token.substr(dot + 1));
    if (!signature || !VerifyEd25519(settings.tokenPublicKeyHex, encodedPayload, *signature)) return false;
    auto payloadText = crypto::Base64UrlDecode(encodedPayload);
    if (!payloadText) return false;
    auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
    if (!payload.is_object()) return false;
    auto sub = payload.find("sub");
    auto aud = payload.find("aud");
    auto exp = payload.find("exp");
    return sub != payload.end() && sub->is_string() && *sub == fbId && aud != payload.end() && aud->is_string() &&
           *aud == settings.appId && exp != payload.end() && exp->is_number_integer() && exp->get<std::int64_t>() > now;
}

// Binds the caller's account to a social id; when the id is bound to another account already, hands that
// account to this device with a password of its own.
HttpResponse FbConnect(ServerContext& ctx, const HttpRequest& http) {
    return ctx.api.Handle<FbConnectRequestDTO, FbConnectResponseDTO>(
        http, [&](const std::string& userId, const FbConnectRequestDTO& request, FbConnectResponseDTO& response) {
            if (request.fbId.empty() || request.fbId.size() > 128) return HttpStatus::BadRequest;
            if (!VerifySocialToken(ctx.settings.social, request.accessToken, request.fbId, ctx.now())) {
                log::Warning("fb-connect refused user={} reason=token", userId);
                return HttpStatus::Forbidden;
            }
            auto key = CallerAccount(ctx, userId).key;
            auto bound = ctx.accounts.BindFbId(key, request.fbId);
            if (!bound) return HttpStatus::Conflict;  // this account is bound to another social id already
            auto owner = ctx.accounts.FindByKey(*bound);
            if (!owner) return HttpStatus::InternalError;
            response.userId = owner->userId;
            response.nickname = owner->nickname;
            response.trophy = owner->trophy;
            if (owner->key != key) {
                // The caller may switch to the bound account: give this device a password of its own for
                // it, since stored passwords are hashes only and the other devices keep theirs.
                auto password = GeneratePassword();
                auto hash = password ? HashPassword(*password, ctx.settings.passwordHashIterations) : std::nullopt;
                if (!hash) return HttpStatus::InternalError;
                ctx.accounts.AddCredential(owner->key, *hash, ctx.now());
                response.password = *password;
            }
            log::Info("fb-connect user={} bound={}", userId, owner->userId);
            response.success = true;
            return HttpStatus::Ok;
        });
}

}  // namespace

void RegisterSocialApi(Router& router, ServerContext& ctx) {
    // A hand-over to another device spends nearly all its time in the new password's hash.
    router.Add("/dune/fb-connect", [&ctx](const HttpRequest& http) { return FbConnect(ctx, http); }, {.hashes = true});
    router.Add("/dune/get-friends", [&ctx](const HttpRequest& http) {
        return ctx.api.Handle<GetFriendsRequestDTO,
                              GetFriendsResponseDTO>(http, [&](const std::string&, const GetFriendsRequestDTO& request,
                                                               GetFriendsResponseDTO& response) {
            if (request.friendFbIds.size() > MAX_FRIENDS) return HttpStatus::PayloadTooLarge;
            for (auto& account : ctx.accounts.FindByFbIds(request.friendFbIds))
                response.friends.push_back(FriendDTO{account.userId, account.fbId, account.nickname, account.trophy});
            response.success = true;
            return HttpStatus::Ok;
        });
    });
}

namespace {

// A ticket needs no login, so its limits are what keeps a flood out of the database: per client address,
// and per sender (the e-mail address, the one thing a ticket says of who sent it).
struct SupportGuard {
    SupportGuard(const SupportSettings& limits, Metrics& metrics)
        : byAddress(limits.ticketsPerAddress, limits.windowSeconds),
          bySender(limits.ticketsPerSender, limits.windowSeconds),
          refusedByAddress(metrics.AddCounter("zipkart_support_tickets_refused_address_total",
                                              "Support tickets refused: too many from one client address.")),
          refusedBySender(metrics.AddCounter("zipkart_support_tickets_refused_sender_total",
                                             "Support tickets refused: too many from one e-mail address.")) {}
    RateLimit byAddress, bySender;
    std::atomic<std::uint64_t>& refusedByAddress;
    std::atomic<std::uint64_t>& refusedBySender;
};

}  // namespace

void RegisterSupportApi(Router& router, ServerContext& ctx) {
    auto guard = std::make_shared<SupportGuard>(ctx.settings.support, router.RequestMetrics());
    if (RedisClient* redis = ctx.redis) {
        // Counted across the servers of the database.
        guard->byAddress.Share([redis](const std::string& key, std::int64_t start, int seconds) {
            return RedisCountOne(*redis, "support-address", key, start, seconds);
        });
        guard->bySender.Share([redis](const std::string& key, std::int64_t start, int seconds) {
            return RedisCountOne(*redis, "support-sender", key, start, seconds);
        });
    }
    router.Add("/base/support-ticket", [&ctx, guard](const HttpRequest& http) {
        if (http.method != "POST") return Failure(HttpStatus::MethodNotAllowed);
        SupportDTO ticket;
        if (!ParseRequest(http.body, ticket) || ticket.email.size() > 254 || ticket.content.empty() ||
            ticket.content.size() > 20000 || ticket.gameID.size() > 64)
            return Failure(HttpStatus::BadRequest);
        if (!guard->byAddress.Allow(http.remoteAddress, ctx.now())) {
            guard->refusedByAddress.fetch_add(1, std::memory_order_relaxed);
            return Failure(HttpStatus::TooManyRequests);
        }
        std::string sender = ticket.email;
        for (char& c : sender) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!guard->bySender.Allow(sender, ctx.now())) {
            guard->refusedBySender.fetch_add(1, std::memory_order_relaxed);
            return Failure(HttpStatus::TooManyRequests);
        }
        auto id = ctx.support.AddTicket(ticket.email, ticket.content, ticket.gameID, ctx.now());
        log::Info("support ticket id={} game={}", id, ticket.gameID);
        SyncResponseDTO response;
        response.success = true;
        response.data = "ticket " + std::to_string(id) + " received";
        return HttpResponse{HttpStatus::Ok, ToJson(response)};
    });
}

}  // namespace zk::server
