/*
 * Fills a row's texts at once and leaves the picture to a coroutine, which watches a string that
 * other code fills later.
 */
#include "game/social/present/friend_list_item.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/present/gfx/sprite.h"
#include "engine/present/present_system.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/text.h"
#include "game/profile/user_controller.h"

namespace zk {

void FriendListItem::Init(int order, int trophy, const std::string& nickname, bool isMe, FriendPtr friendEntry) {
    Order = order;
    if (OrderText) OrderText->text = std::to_string(order) + ".";
    if (TrophyText) TrophyText->text = std::to_string(trophy);
    if (NickNameText) NickNameText->text = nickname;
    if (Highlighter) Highlighter->SetActive(isMe);
    IsMe = isMe;
    _friend = std::move(friendEntry);
    // Started last, since the routine reads `IsMe` and `_friend`. A row with neither has no source
    // for a picture and would wait for nothing.
    if (ProfileImage && (IsMe || _friend)) StartRoutine(ShowPictureWhenThere());
}

Routine FriendListItem::ShowPictureWhenThere() {
    // Looks the source up afresh on each call, as the bytes arrive later. It returns a reference,
    // so `none` is static to outlive the call.
    auto picture = [this]() -> const std::string& {
        static const std::string none;
        if (IsMe) return User ? User->ProfilePicture : none;
        return _friend ? _friend->ProfilePicture : none;
    };
    co_await WaitUntil([picture] { return !picture().empty(); });
    auto* present = GetEngine().GetSystem<PresentSystem>();
    gfx::TexturePtr texture = present ? present->TextureFromPng(picture()) : nullptr;
    // The image is tested again because it may have gone during the wait. Without a texture the
    // placeholder stays.
    if (texture && ProfileImage) {
        ProfileImage->sprite = Sprite::FromTexture(texture);
        ProfileImage->color = Color::White();
        log::Info("Friend picture shown: row {}", Order);
    }
}

}  // namespace zk
