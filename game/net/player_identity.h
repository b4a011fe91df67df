#pragma once
// What the request pipeline needs to know about the player; implemented by UserController. Kept as an
// interface so the pipeline does not depend on the profile, which itself sends requests.

#include <string>

namespace zk {

class PlayerIdentity {
  public:
    virtual ~PlayerIdentity() = default;
    virtual std::string GetUserId() const = 0;
    // The session token of the last login, sent as `jwt`.
    virtual std::string GetUserToken() const = 0;
    virtual std::string GetUserPassword() const = 0;
    // True once the id and password came from a social-network connect (sent as `isFbUser`).
    virtual bool GetIsPasswordNew() const = 0;
    virtual bool IsUserInGame() const = 0;
    // Lower-case country code, or "unknown".
    virtual std::string GetCountryCode() const = 0;
};

}  // namespace zk
