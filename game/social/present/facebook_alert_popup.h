#pragma once
// The social-account alert: the social account the player signed in with belongs to another player record
// (its nickname and trophies shown). OK switches this device to that record and restarts the game; the
// close button signs out of the social network and keeps the record as it is.

#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "game/ui/present/account_switch_popup.h"

namespace zk {

class FacebookController;
class Text;
class UserController;

class FacebookAlertPopup : public AccountSwitchPopup {
  public:
    Ref<Text> NicknameText;
    Ref<Text> TrophyText;
    // Set by the template's builder; must outlive the popup (the hub's controllers do).
    UserController* User = nullptr;
    FacebookController* Facebook = nullptr;
    // ControllerManager::RestartGame.
    std::function<void()> RestartGame;

    void Init(const std::string& accessToken, const std::string& userId, const std::string& password,
              const std::string& nickname, int trophy) override;
    void OnOkClicked();
    void OnCloseButtonClicked();

  private:
    std::string _accessToken;
    std::string _userId;
    std::string _password;
    std::string _nickname;
    int _trophy = 0;
};

}  // namespace zk
