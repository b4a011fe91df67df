#pragma once
// The phone platform's social network: sign-in that hands the game an access token the backend can check,
// graph queries (the player, friends, pictures), and the invitation dialog. The network's app events go
// through its analytics channel (analytics_channel.h). Answers arrive later on the main thread, never from
// inside the call. Lives for the whole process.

#include <functional>
#include <string>
#include <vector>

namespace zk {

struct SocialLoginResult {
    bool success = false;
    bool cancelled = false;  // the player closed the sign-in sheet
    std::string error;
    std::string accessToken;
    std::string userId;
};

struct SocialGraphResult {
    bool success = false;
    std::string error;
    std::string body;     // the answer's JSON text
    std::string picture;  // a picture query's PNG bytes; empty for other queries
};

class SocialNetworkService {
  public:
    virtual ~SocialNetworkService() = default;
    // Answers `done` with whether the service can be used from now on; a session kept from an earlier run
    // is signed in again by then.
    virtual void Initialize(std::function<void(bool ready)> done) = 0;
    virtual bool IsInitialized() const = 0;
    // A signed-in session whose token has not expired.
    virtual bool IsLoggedIn() const = 0;
    // The current access token; empty when not signed in.
    virtual std::string AccessToken() const = 0;
    // The platform's sign-in sheet; `readPermissions` are the grants the game asks for.
    virtual void LogIn(std::vector<std::string> readPermissions, std::function<void(SocialLoginResult)> done) = 0;
    virtual void LogOut() = 0;
    // A graph query: "me", "me/friends", "<id>/picture?height=100" (the picture in `picture`).
    virtual void GraphRequest(std::string query, std::function<void(SocialGraphResult)> done) = 0;
    // The invitation dialog with `message`; `done` tells whether an invitation went out, with the dialog's
    // raw result text.
    virtual void AppRequest(std::string message, std::function<void(bool sent, std::string result)> done) = 0;
};

}  // namespace zk
