#pragma once
// One row of the social popup's friend leaderboard: order ("2."), trophies, nickname, the highlight of the
// player's own row, and the profile picture once it has arrived (the player's own, or the friend's).

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/social/friend.h"

namespace zk {

class GameObject;
class Image;
class Text;
class UserController;

class FriendListItem : public Component {
  public:
    Ref<Text> OrderText;
    Ref<Text> TrophyText;
    Ref<Text> NickNameText;
    Ref<GameObject> Highlighter;
    Ref<Image> ProfileImage;
    // Set by the row template; the player's picture is read from it.
    UserController* User = nullptr;

    bool IsMe = false;
    int Order = 0;

    // Fills the row and waits, without a limit, for its picture: the player's (`isMe`) or `friendEntry`'s
    // (none: no picture).
    void Init(int order, int trophy, const std::string& nickname, bool isMe, FriendPtr friendEntry);

  private:
    Routine ShowPictureWhenThere();
    FriendPtr _friend;
};

}  // namespace zk
