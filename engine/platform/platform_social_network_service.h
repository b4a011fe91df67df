#pragma once
// The social network of zipkart-platform: the session the platform keeps for this machine's platform
// account and the game's app (so a sign-in lasts across runs until sign-out or expiry), sign-in on the
// platform's sheet (an account of this machine, or a new one), graph queries with the access token, and
// invitations confirmed on the platform's invitation sheet. Main thread only; answers come with the HTTP
// client's completions or through the AnswerQueue, never from inside a call.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/answer_queue.h"
#include "engine/platform/platform_client.h"
#include "engine/platform/social_network_service.h"

namespace zk {

class SocialSheets;

class PlatformSocialNetworkService final : public SocialNetworkService {
  public:
    // `account` is the platform account of this machine, `appId` the game's app id at the social network.
    // `http`, `sheets` and `answers` must outlive the service.
    PlatformSocialNetworkService(std::string baseUrl, std::string account, std::string appId, HttpClient& http,
                                 SocialSheets& sheets, AnswerQueue& answers);

    void Initialize(std::function<void(bool ready)> done) override;
    bool IsInitialized() const override { return _initialized; }
    bool IsLoggedIn() const override;
    std::string AccessToken() const override { return IsLoggedIn() ? _token : std::string(); }
    void LogIn(std::vector<std::string> readPermissions, std::function<void(SocialLoginResult)> done) override;
    void LogOut() override;
    void GraphRequest(std::string query, std::function<void(SocialGraphResult)> done) override;
    void AppRequest(std::string message, std::function<void(bool sent, std::string result)> done) override;

  private:
    using Json = PlatformClient::Json;
    using LoginDone = std::function<void(SocialLoginResult)>;
    void SignInAs(const std::string& socialId, LoginDone done);
    // Takes a session answer (sign-in or kept session); false when it holds none.
    bool TakeSession(const Json& answer);
    void Fail(const LoginDone& done, std::string error);

    PlatformClient _platform;
    std::string _account;
    std::string _appId;
    SocialSheets& _sheets;
    AnswerQueue& _answers;
    bool _initialized = false;
    bool _signingIn = false;
    std::string _token;
    std::string _userId;
    std::int64_t _expires = 0;  // Unix seconds
    // Cleared by the destructor: sheet answers still on their way then do nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace zk
