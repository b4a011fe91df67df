#pragma once
// The platform's own sheets of its social network, drawn over the game like system dialogs: the sign-in
// sheet (pick one of this machine's social accounts, make a new one, or Cancel) and the invitation sheet
// (the message, the friends it goes to, Send / Cancel). Main thread only.

#include <functional>
#include <string>
#include <vector>

namespace zk {

struct SocialSheetAccount {
    std::string id;
    std::string name;
};

struct SocialSignInChoice {
    enum class Kind { Account, CreateAccount, Cancel };
    Kind kind = Kind::Cancel;
    std::string accountId;  // for Account
};

class SocialSheets {
  public:
    virtual ~SocialSheets() = default;
    // Shows the sign-in sheet listing `accounts` in their order; `done` runs once with the choice (Cancel
    // also when the sheet goes away unanswered). A sheet already showing is answered Cancel first.
    virtual void ShowSignIn(const std::vector<SocialSheetAccount>& accounts,
                            std::function<void(SocialSignInChoice)> done) = 0;
    // Shows the invitation sheet; `done` runs once with true for Send, false for Cancel. Without recipients
    // only Cancel can be chosen.
    virtual void ShowInvite(const std::string& message, const std::vector<std::string>& recipientNames,
                            std::function<void(bool send)> done) = 0;
};

}  // namespace zk
