#pragma once
// The social popup, its row template and the social-account alert, assembled in code: "Popups/SocialPopup"
// (signed in: the rows "FriendListItem<order>" in a scrolled list and "InviteButton"; signed out: the
// player's own row and "ConnectButton"; "CloseButton"), "Social/FriendListItem" and
// "Popups/FacebookAlertPopup" ("OkButton", "CloseButton").

#include <functional>

namespace zk {

class Engine;
class FacebookController;
class FriendsController;
class PopupController;
class UserController;

struct SocialPopupLinks {
    FacebookController* facebook = nullptr;
    UserController* user = nullptr;
    FriendsController* friends = nullptr;
    // ControllerManager::RestartGame (the alert's OK).
    std::function<void()> restartGame;
};

// Registers the templates under `popups`' SocialPopup and FacebookAlertPopup names and the row's name.
// Pointers must outlive every popup made from them (the hub's controllers do).
void RegisterSocialPopups(Engine& engine, PopupController& popups, const SocialPopupLinks& links);

}  // namespace zk
