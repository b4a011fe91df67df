#pragma once
// The phone platform's social network: sign-in that hands the game an access token the backend can check,
// graph queries (the player, friends, pictures), the invitation dialog, and app events. Answers arrive
// later on the main thread, never from inside the call. Lives for the whole process.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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
    std::string body;  // the answer's JSON text
};

using SocialEventParameters = std::map<std::string, std::string>;

class SocialNetworkService {
  public:
    virtual ~SocialNetworkService() = default;
    // Answers `done` with whether the service can be used from now on.
    virtual void Initialize(std::function<void(bool ready)> done) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsLoggedIn() const = 0;
    // The current access token; empty when not signed in.
    virtual std::string AccessToken() const = 0;
    virtual void LogIn(std::vector<std::string> readPermissions, std::function<void(SocialLoginResult)> done) = 0;
    virtual void LogOut() = 0;
    // A graph query such as "me/friends?fields=id,name".
    virtual void GraphRequest(std::string query, std::function<void(SocialGraphResult)> done) = 0;
    // The invitation dialog; `done` tells whether an invitation went out.
    virtual void AppRequest(std::string message, std::string title, std::function<void(bool sent)> done) = 0;
    virtual void LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                             const SocialEventParameters& parameters) = 0;
    virtual void LogPurchase(double amount, std::string_view currency, const SocialEventParameters& parameters) = 0;
};

}  // namespace zk
