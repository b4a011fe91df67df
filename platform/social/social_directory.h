#pragma once
// The social network's data: this machine's social accounts (id, display name), the friendships between
// them, which accounts use which app, the signed-in session of each platform account per app (the phone
// keeps it between the game's runs), tokens signed out before their expiry, and the app requests (invites)
// sent. All in the platform's database; thread-safe (every call is one transaction).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zk::platform {

struct ModuleContext;

struct SocialAccount {
    std::string id;    // digits, like the social network's own ids
    std::string name;  // display name
};

struct SocialSession {
    std::string socialId;
    std::string accessToken;
    std::int64_t expires = 0;
};

class SocialDirectory {
  public:
    // `context` must outlive the directory.
    explicit SocialDirectory(const ModuleContext& context) : _context(context) {}
    void Migrate();

    // Every account, first made first.
    std::vector<SocialAccount> Accounts();
    std::optional<SocialAccount> Find(const std::string& socialId);
    // A new account; an empty `name` gets a generated one.
    SocialAccount Create(const std::string& name);
    // Makes two accounts friends (both ways); nothing for an account with itself.
    void Befriend(const std::string& a, const std::string& b);
    // The account's friends, first made first: those who use `appId`, or (`usingApp` false) those who do not.
    std::vector<SocialAccount> Friends(const std::string& socialId, const std::string& appId, bool usingApp);

    // Signs platform account `account` in to `appId` as `socialId` (replacing its session there, whose token
    // is signed out) and marks the social account as a user of the app. None for an unknown social id.
    std::optional<SocialSession> SignIn(const std::string& account, const std::string& appId,
                                        const std::string& socialId);
    // The platform account's session in `appId`; none when signed out or expired.
    std::optional<SocialSession> Session(const std::string& account, const std::string& appId);
    // Ends the session; false when there was none.
    bool SignOut(const std::string& account, const std::string& appId);
    // The account a token names, when this platform signed it and it is neither expired nor signed out;
    // the token's app id in `*appId`.
    std::optional<SocialAccount> Holder(const std::string& accessToken, std::string* appId);

    // Records an app request from `from` to `to` (friends of theirs) with `message`; its id.
    std::string RecordAppRequest(const std::string& from, const std::string& appId, const std::string& message,
                                 const std::vector<std::string>& to);

    // `count` new accounts (generated names), all friends of each other with `friends`; the new accounts.
    std::vector<SocialAccount> Seed(int count, bool friends);

  private:
    const ModuleContext& _context;
};

}  // namespace zk::platform
