#include "game/race/present/nickname_displayer.h"

#include <algorithm>

#include "engine/core/routine.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"

namespace zk {

void NicknameDisplayer::Bind(RectTransform& parent, Image& flag, Text& name, CanvasGroup& group) {
    Parent = &parent;
    FlagImage = &flag;
    NameText = &name;
    Group = &group;
}

void NicknameDisplayer::Start() {
    if (Group != nullptr) Group->alpha = 0;
}

void NicknameDisplayer::InitUser(const std::string& nickname, const std::string& countryCode) {
    if (NameText == nullptr) return;
    if (FlagImage != nullptr && FlagOf) FlagImage->sprite = FlagOf(countryCode);
    NameText->text = nickname;
    StartRoutine(CentreWhenLaidOut());
}

Routine NicknameDisplayer::CentreWhenLaidOut() {
    co_await WaitUntil([this] { return NameText->RenderedWidth() > 1; });
    // A name wider than its row shrinks until it fits, so the flag beside it stays inside its card.
    const float room = Parent->Size().x;
    if (room > 1 && NameText->RenderedWidth() > room) {
        NameText->fontSize *= room / NameText->RenderedWidth() * 0.97f;
        co_await NextFrame();  // laid out again at the smaller size
    }
    const float width = room > 1 ? std::min(NameText->RenderedWidth(), room) : NameText->RenderedWidth();
    Vec2 at = Parent->AnchoredPosition();
    Parent->SetAnchoredPosition({(width - FLAG_AND_GAP_WIDTH) * -0.5f, at.y});
    Group->alpha = 1;
}

}  // namespace zk
