#pragma once
// The social network's access tokens: "<Base64url payload>.<Base64url Ed25519 signature of the first part>",
// the payload {"sub": social id, "aud": app id, "exp": Unix seconds}, signed with the platform's key, so
// zipkart-server checks them with the public half alone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zk::platform {

class SigningKey;

struct SocialTokenClaims {
    std::string socialId;
    std::string appId;
    std::int64_t expires = 0;
};

std::string IssueSocialToken(const SigningKey& key, const SocialTokenClaims& claims);
// The claims of a token this key signed; none for any other text (a signature that does not verify, a
// payload that is not the three claims). Expiry is the caller's to judge.
std::optional<SocialTokenClaims> ReadSocialToken(const SigningKey& key, std::string_view token);

}  // namespace zk::platform
