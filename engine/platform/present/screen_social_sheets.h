#pragma once
// The platform's social-network sheets on screen, light system-style panels rising from the bottom edge
// over a dimmed game, above every canvas of the game: "SocialSignInSheet" (a button per account of this
// machine, "SocialAccount1" … in their order, then "CreateAccountButton" and "CancelButton") and
// "InviteSheet" (the message, the friends it goes to, "SendButton" and "CancelButton"). Made when shown
// and destroyed when answered; a scene change that takes one away answers Cancel.

#include <functional>

#include "engine/core/ref.h"
#include "engine/platform/social_sheets.h"

namespace zk {

class Engine;
class GameObject;

class ScreenSocialSheets final : public SocialSheets {
  public:
    // `engine` must outlive the sheets.
    explicit ScreenSocialSheets(Engine& engine) : _engine(engine) {}
    ~ScreenSocialSheets() override;
    void ShowSignIn(const std::vector<SocialSheetAccount>& accounts,
                    std::function<void(SocialSignInChoice)> done) override;
    void ShowInvite(const std::string& message, const std::vector<std::string>& recipientNames,
                    std::function<void(bool send)> done) override;

    // Accounts listed at most; the sheet says how many more there are.
    static constexpr int MAX_LISTED_ACCOUNTS = 6;

  private:
    // Closes whichever sheet is showing and answers it Cancel.
    void CancelShowing();
    void AnswerSignIn(SocialSignInChoice choice);
    void AnswerInvite(bool send);
    Engine& _engine;
    Ref<GameObject> _root;
    std::function<void(SocialSignInChoice)> _signInDone;
    std::function<void(bool)> _inviteDone;
};

}  // namespace zk
