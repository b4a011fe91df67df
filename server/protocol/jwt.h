#pragma once
// Session tokens: JSON Web Tokens signed with HMAC-SHA256 ("HS256"), carrying the user id (`sub`), the issue
// time (`iat`) and the expiry (`exp`, Unix seconds). Thread-safe: the key is fixed at construction.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zk::server {

class JwtSigner {
  public:
    // `key`: the secret bytes (at least 16); `lifetimeSeconds`: how long a token stays valid.
    JwtSigner(std::string key, std::int64_t lifetimeSeconds);

    std::string Issue(std::string_view userId, std::int64_t now) const;
    // The user id of a well-formed, correctly signed token that has not expired at `now`; none otherwise.
    std::optional<std::string> Verify(std::string_view token, std::int64_t now) const;

  private:
    struct Claims {
        std::string userId;
        std::int64_t expires = 0;
    };
    // The claims of a well-formed, correctly signed token, expired or not.
    std::optional<Claims> Check(std::string_view token) const;

    static std::uint64_t NextSerial();

    std::string _key;
    std::int64_t _lifetime;
    std::uint64_t _serial;
};

}  // namespace zk::server
