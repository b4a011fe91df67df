/*
 * Turns the three claims into one signed text and back. Issuing signs the encoded payload, not the
 * JSON inside it, so reading can verify the bytes just as they arrived and parse them only once
 * the signature holds.
 */
#include "platform/social/social_token.h"

#include <nlohmann/json.hpp>

#include "common/crypto.h"
#include "common/ed25519.h"
#include "platform/signing_key.h"

namespace zk::platform {

std::string IssueSocialToken(const SigningKey& key, const SocialTokenClaims& claims) {
    const nlohmann::ordered_json payload = {{"sub", claims.socialId}, {"aud", claims.appId}, {"exp", claims.expires}};
    const std::string encoded = crypto::Base64UrlEncode(payload.dump());
    return encoded + "." + crypto::Base64UrlEncode(key.Sign(encoded));
}

std::optional<SocialTokenClaims> ReadSocialToken(const SigningKey& key, std::string_view token) {
    // Base64url has no dot in its alphabet, so the first dot is where the signature starts.
    const auto dot = token.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view encoded = token.substr(0, dot);
    auto signature = crypto::Base64UrlDecode(token.substr(dot + 1));
    auto publicKey = crypto::HexDecode(key.PublicKeyHex());
    if (!signature || !publicKey || !crypto::Ed25519Verify(*publicKey, encoded, *signature)) return std::nullopt;
    auto text = crypto::Base64UrlDecode(encoded);
    if (!text) return std::nullopt;
    // The `false` turns exceptions off: broken JSON gives a discarded value, which is not an
    // object and is refused by the next check.
    auto payload = nlohmann::json::parse(*text, nullptr, false);
    if (!payload.is_object()) return std::nullopt;
    auto sub = payload.find("sub");
    auto aud = payload.find("aud");
    auto exp = payload.find("exp");
    if (sub == payload.end() || !sub->is_string() || aud == payload.end() || !aud->is_string() ||
        exp == payload.end() || !exp->is_number_integer())
        return std::nullopt;
    return SocialTokenClaims{sub->get<std::string>(), aud->get<std::string>(), exp->get<std::int64_t>()};
}

}  // namespace zk::platform
