#pragma once
// The social popup: signed in, the friend leaderboard (friends who play and the player, by trophies, with
// their pictures) and the invite button; signed out, the player's own row and the connect button. A
// sign-in whose social account belongs to another player record opens the social-account alert instead.
//
// Lifetime: a popup (Part of the popup manager's one-at-a-time rule). Main thread only.

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "game/ui/present/popup.h"

namespace zk {

class CanvasGroup;
class FacebookController;
class FriendListItem;
class FriendsController;
class GameObject;
class RectTransform;
class Text;
class UserController;

class SocialPopup : public Popup {
  public:
    static constexpr float ROW_HEIGHT = 66;
    static constexpr float CONTENT_WIDTH = 656;
    // Seconds between a failed friends fetch and the next, while the popup is open.
    static constexpr double FETCH_RETRY_SECONDS = 3;
    static constexpr const char* INVITE_MESSAGE = "Come and Race with me!";

    Ref<GameObject> ConnectedPanel;
    Ref<GameObject> NotConnectedPanel;
    Ref<GameObject> Preloader;
    std::string FriendListItemTemplate;
    Ref<RectTransform> FriendContentArea;
    Ref<zk::CanvasGroup> CanvasGroup;
    Ref<FriendListItem> MyNotConnectedListItem;
    // Tells the player a sign-in did not go through.
    Ref<Text> StatusText;

    // Set by the template's builder; must outlive the popup (the hub's controllers do).
    FacebookController* Facebook = nullptr;
    UserController* User = nullptr;
    FriendsController* Friends = nullptr;

    void Start() override;
    void ArrangePopup();
    void InitFriendLeaderboard();
    void OnCloseButtonClicked();
    void OnFacebookConnectButtonClicked();
    void OnFacebookInviteButtonClicked();

    // The content height that shows `rows` rows.
    static float ContentHeight(int rows) { return ROW_HEIGHT * static_cast<float>(rows); }

  private:
    void SetBusy(bool busy);
    void FetchFriends();
    Routine FetchFriendsAfterPause();
    Routine FetchOwnPicture();
    void ClearRows();

    std::vector<Ref<GameObject>> _rows;
    bool _fetchingPicture = false;
};

}  // namespace zk
