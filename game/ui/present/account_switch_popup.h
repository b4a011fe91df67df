#pragma once
// A popup that offers to switch this device to another player record: the social-account alert, which
// the social popup builds. The popup manager opens it through ShowFacebookAlertPopup.

#include <string>

#include "game/ui/present/popup.h"

namespace zk {

class AccountSwitchPopup : public Popup {
  public:
    // Called by the popup manager right after it creates the popup, before it is shown: the social access
    // token and the other record's id, password (a secret: never shown or logged), nickname and trophies.
    virtual void Init(const std::string& accessToken, const std::string& userId, const std::string& password,
                      const std::string& nickname, int trophy) = 0;
};

}  // namespace zk
