#include "game/scenes/rankup_celebration_view.h"

#include "engine/core/game_object.h"
#include "engine/present/art/palette.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/ui_factory.h"
#include "game/ui/present/rankup_celebration_ui.h"
#include "game/ui/present/ui_parts.h"

namespace zk {

namespace {

using ui_parts::CENTRE;

namespace palette = art::palette;

// One arena: a round plate with the badge and the arena's name under it, `x` right of the centre.
CanvasGroup& RankArea(GameObject& parent, const char* name, float x, Image*& badge, Text*& label) {
    RectTransform& area = ui::CreateRect(parent, name, CENTRE, {x, 30}, {260, 300});
    // The plate hangs from the area's top edge with its centre 120 below it. At 220 high it covers
    // 10 to 230 of the area's 300, which leaves the foot free for the name.
    RectTransform& plate = ui::CreateRect(area.Owner(), "Plate", {0.5f, 1}, {0, -120}, {220, 220});
    ui::AddImage(plate.Owner(), Sprite::Circle(), FromRgba8(palette::PANEL_LIGHT)).raycastTarget = false;
    RectTransform& picture = ui::CreateRect(plate.Owner(), "Badge", CENTRE, {}, {160, 160});
    // Badge and label go back through the reference parameters, as the return value is the area's
    // group.
    badge = &ui::AddImage(picture.Owner(), Sprite::FromIcon(art::Icon::Trophy));
    badge->preserveAspect = true;
    badge->raycastTarget = false;
    label = &ui_parts::Label(area.Owner(), "Name", {0.5f, 0}, {0, 30}, {260, 50}, "", 34);
    // The group sits on the area, so plate, badge and name fade as one.
    return area.Owner().AddComponent<CanvasGroup>();
}

}  // namespace

RankupCelebrationUI& BuildRankupCelebration(GameObject& canvas, const RankController* ranks, const RankBadges* badges) {
    GameObject& root = ui::CreateStretched(canvas, "RankupCelebration", {0, 0}, {1, 1}).Owner();
    auto& group = root.AddComponent<CanvasGroup>();
    // The veil takes every touch, so the menu under it cannot be used during the celebration.
    ui::AddImage(root, Sprite::Rect(), Color(0.06f, 0.07f, 0.12f, 0.94f));
    ui_parts::Label(root, "Title", {0.5f, 1}, {0, -90}, {700, 90}, "RANK UP!", 72, FromRgba8(palette::GOLD_LIGHT));

    Image* oldBadge = nullptr;
    Image* newBadge = nullptr;
    Text* oldName = nullptr;
    Text* newName = nullptr;
    // The new arena takes the old one's place: it grows in where the old one fades out.
    CanvasGroup& oldArea = RankArea(root, "OldRankArea", 0, oldBadge, oldName);
    CanvasGroup& newArea = RankArea(root, "NewRankArea", 0, newBadge, newName);
    newArea.Owner().GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    // What the new arena pays, under its name (it comes in with the arena).
    Text& rewards = ui_parts::Label(newArea.Owner(), "Rewards", {0.5f, 0}, {0, -22}, {760, 36}, "", 26,
                                    FromRgba8(palette::GOLD_LIGHT));

    RectTransform& track = ui::CreateRect(root, "RankTrack", CENTRE, {0, -185}, {520, 34});
    ui::AddImage(track.Owner(), Sprite::RoundedRect(17), Color(1, 1, 1, 0.15f)).raycastTarget = false;
    RectTransform& fill = ui::CreateStretched(track.Owner(), "RankProgress", {0, 0}, {1, 1}, {-8, -8});
    Image& progress = ui::AddImage(fill.Owner(), Sprite::RoundedRect(13), FromRgba8(palette::GOLD));
    progress.type = ImageType::Filled;
    progress.raycastTarget = false;

    Button& button = ui_parts::FaceButton(root, "RankupButton", {0.5f, 0}, {0, 90}, {280, 88}, palette::GREEN, "Great!",
                                          std::nullopt, 34);

    root.SetActive(false);
    auto& celebration = root.AddComponent<RankupCelebrationUI>();
    celebration.CanvasGroup = &group;
    celebration.OldRankArea = &oldArea;
    celebration.NewRankArea = &newArea;
    celebration.OldRankImage = oldBadge;
    celebration.NewRankImage = newBadge;
    celebration.OldRankName = oldName;
    celebration.NewRankName = newName;
    celebration.NewRankRewards = &rewards;
    celebration.RankProgress = &progress;
    celebration.RankupButton = &button;
    celebration.Ranks = ranks;
    celebration.Badges = badges;
    return celebration;
}

}  // namespace zk
