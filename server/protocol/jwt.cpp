#include "server/protocol/jwt.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <unordered_map>

#include "common/crypto.h"

namespace zk::server {

namespace {
// The only header this server issues; a token with any other header (another algorithm, "none") is refused.
constexpr std::string_view HEADER = R"({"alg":"HS256","typ":"JWT"})";
}  // namespace

// Each signer gets its own serial: a signer made later at a freed address (a restarted server in the same
// process, another key) must not inherit the verdicts remembered for the one before it.
JwtSigner::JwtSigner(std::string key, std::int64_t lifetimeSeconds)
    : _key(std::move(key)), _lifetime(lifetimeSeconds), _serial(NextSerial()) {}

std::uint64_t JwtSigner::NextSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::string JwtSigner::Issue(std::string_view userId, std::int64_t now) const {
    nlohmann::ordered_json payload = {{"sub", userId}, {"iat", now}, {"exp", now + _lifetime}};
    std::string signingInput = crypto::Base64UrlEncode(HEADER) + "." + crypto::Base64UrlEncode(payload.dump());
    return signingInput + "." + crypto::Base64UrlEncode(crypto::HmacSha256(_key, signingInput));
}

std::optional<std::string> JwtSigner::Verify(std::string_view token, std::int64_t now) const {
    // A player sends the same token with every request: tokens verified on this thread are remembered
    // (with the signer that checked them and their expiry, which is still compared every time), at most a
    // few hundred.
    struct Verified {
        std::uint64_t signer;
        std::string userId;
        std::int64_t expires;
    };
    thread_local std::unordered_map<std::string, Verified> verified;
    std::string key(token);
    if (auto found = verified.find(key); found != verified.end() && found->second.signer == _serial) {
        if (found->second.expires <= now) return std::nullopt;
        return found->second.userId;
    }
    auto claims = Check(token);
    if (!claims || claims->expires <= now) return std::nullopt;
    if (verified.size() >= 256) verified.clear();
    verified[key] = Verified{_serial, claims->userId, claims->expires};
    return claims->userId;
}

std::optional<JwtSigner::Claims> JwtSigner::Check(std::string_view token) const {
    auto firstDot = token.find('.');
    if (firstDot == std::string_view::npos) return std::nullopt;
    auto secondDot = token.find('.', firstDot + 1);
    if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos)
        return std::nullopt;
    std::string_view signingInput = token.substr(0, secondDot);
    auto signature = crypto::Base64UrlDecode(token.substr(secondDot + 1));
    if (!signature || !crypto::ConstantTimeEquals(*signature, crypto::HmacSha256(_key, signingInput)))
        return std::nullopt;
    auto header = crypto::Base64UrlDecode(token.substr(0, firstDot));
    if (!header || *header != HEADER) return std::nullopt;
    auto payloadText = crypto::Base64UrlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1));
    if (!payloadText) return std::nullopt;
    auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
    if (!payload.is_object()) return std::nullopt;
    auto sub = payload.find("sub");
    auto exp = payload.find("exp");
    if (sub == payload.end() || !sub->is_string() || exp == payload.end() || !exp->is_number_integer())
        return std::nullopt;
    return Claims{sub->get<std::string>(), exp->get<std::int64_t>()};
}

}  // namespace zk::server
