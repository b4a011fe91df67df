#pragma once
// One visible leaderboard row: rank, trophies, nickname, flag, and a highlight on the player's own row.
// Rows are pooled by the list views and filled again as they are recycled.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace zk {

class CountryFlagController;
class GameObject;
class Image;
class Text;
class UserController;

class LeaderboardItem : public Component {
  public:
    Ref<Text> OrderText;
    Ref<Text> TrophyText;
    Ref<Text> NickNameText;
    Ref<GameObject> Highlighter;
    Ref<Image> FlagImage;
    // Set by the row template; either may be unset (no flag then).
    CountryFlagController* Flags = nullptr;
    UserController* User = nullptr;

    bool IsMe = false;
    int Order = 0;

    // Shows rank `order` ("12."), `trophy`, `nickname` and the flag: the player's own flag on the player's
    // row, whatever `countryCode` says; otherwise the flag of `countryCode` in lower case.
    void Init(int order, int trophy, const std::string& nickname, const std::string& countryCode, bool isMe);
};

}  // namespace zk
