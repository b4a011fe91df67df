/*
 * Shows a short message that fades in and out through one tween on a canvas group's alpha, and
 * builds the object that carries it. The builder leaves the toast inactive and transparent; Show
 * activates it, and the tween's completion deactivates it again.
 */
#include "game/ui/present/notice_toast.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/tween_runner.h"
#include "engine/present/art/palette.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/ui/present/ui_parts.h"

namespace zk {

void NoticeToast::Show(const std::string& message) {
    if (Message) Message->text = message;
    Owner().SetActive(true);
    if (!Group) return;
    Ref<zk::CanvasGroup> group = Group;
    Ref<GameObject> self(&Owner());
    // An earlier fade left running would write the same alpha, and its completion would hide the
    // new message too early.
    _fade.Kill();
    // In, stay, out: one tween over the whole time, its alpha a trapezoid.
    const double total = 2 * FADE_SECONDS + SHOWN_SECONDS;
    _fade = GetEngine().Tweens().FromTo<float>(this, 0.0f, static_cast<float>(total), static_cast<float>(total),
                                               [group, total](const float& t) {
                                                   if (!group) return;
                                                   // The lowest of the two ramps and 1 is the alpha.
                                                   // With a total of 4.1 s, t = 0.15 gives 0.15 / 0.3 =
                                                   // 0.5, t = 2 is capped at 1, and t = 3.95 gives 0.5
                                                   // again on the way out.
                                                   const double in = t / FADE_SECONDS;
                                                   const double out = (total - t) / FADE_SECONDS;
                                                   group->alpha = static_cast<float>(std::min({1.0, in, out}));
                                               });
    // Holds the object through a reference and checks it, as it may be gone when the fade ends.
    _fade.OnComplete([self] {
        if (self) self->SetActive(false);
    });
}

bool NoticeToast::Shown() const {
    return Owner().ActiveSelf() && Group && Group->alpha > 0;
}

NoticeToast& BuildNoticeToast(GameObject& canvas) {
    RectTransform& rect = ui::CreateRect(canvas, "NoticeToast", {0.5f, 1}, {0, -150}, {760, 76});
    GameObject& object = rect.Owner();
    ui::AddImage(object, Sprite::RoundedRect(24), Color(0.06f, 0.07f, 0.12f, 0.9f)).raycastTarget = false;
    auto& toast = object.AddComponent<NoticeToast>();
    auto& group = object.AddComponent<CanvasGroup>();
    group.alpha = 0;
    group.interactable = false;
    group.blocksRaycasts = false;
    toast.Group = &group;
    toast.Message = &ui_parts::Label(object, "Message", ui_parts::CENTRE, {}, {720, 60}, "", 30,
                                     FromRgba8(art::palette::GOLD_LIGHT));
    toast.Message->raycastTarget = false;
    object.SetActive(false);
    return toast;
}

std::string LeftRaceNotice(int trophies) {
    // Zero has no loss to name, so it gets the general wording. For -20 the number is negated and
    // a typographic minus (U+2212) put before it, giving "−20 trophies".
    if (trophies >= 0) return "You left the race: it counts as lost";
    return "You left the race: " + std::string("\u2212") + std::to_string(-trophies) + " trophies";
}

}  // namespace zk
