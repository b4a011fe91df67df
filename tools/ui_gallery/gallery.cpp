/*
 * Builds a scene of fixed sample content, a small game world and three canvases of widgets, then
 * runs it for a set number of frames or until the engine stops. RunUiGalleryApp picks the clock,
 * creates the engine and adds the presentation system; RunUiGallery checks for that system, has
 * BuildUiGallery create the objects, then steps the frames and asks for the screenshot. Pill, Card
 * and FaceButton make the repeated widget shapes. Positions are written by hand to fit one
 * another, so moving one part can mean adjusting its neighbours.
 */
#include "tools/ui_gallery/gallery.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/present/art/palette.h"
#include "engine/present/present_system.h"
#include "engine/present/ui/animation_player.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/input_field.h"
#include "engine/present/ui/rect_mask.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/scroll_view.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "engine/present/world/camera.h"
#include "engine/present/world/particle_system.h"
#include "engine/present/world/sprite_renderer.h"
#include "engine/present/world/world_text.h"

namespace zk {

namespace {

namespace palette = art::palette;

// Palette entries are Rgba8 while sprites, text and particles take a Color, so palette values pass
// through here.
Color C(gfx::Rgba8 c) {
    return FromRgba8(c);
}

// Anchors are fractions of the parent's rectangle with y running upwards. An offset from a top
// anchor therefore needs a negative y to move down into the parent.
const Vec2 CENTRE{0.5f, 0.5f};
const Vec2 TOP_LEFT{0, 1};
const Vec2 TOP_RIGHT{1, 1};
const Vec2 LEFT{0, 0.5f};

// Soil, grass, cars and the car's marker take their height from here, so a changed wave moves them
// together. The two sines add at most 0.7 either way, which keeps the result between -3.3 and
// -1.9.
float GroundHeight(float x) {
    return -2.6f + 0.45f * std::sin(x * 0.45f) + 0.25f * std::sin(x * 1.3f + 1);
}

// Sorting orders decide what covers what: hills -10, grass 1, ghost 2, car 3 and the marker's
// canvas 20. The soil keeps the default order.
void BuildWorld(Engine& engine) {
    GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0, 0.6f, -10});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.backgroundColor = C(palette::SKY_TOP);

    // Far hills, then the ground with its grass edge.
    GameObject& hills = engine.CreateObject("Hills");
    hills.GetTransform().SetPosition({0, 0, 8});
    // The outline starts at the bottom left corner, follows the crest through 61 points and closes
    // at the bottom right. Whole-number steps are exact in float, so the loop does reach x = 30.
    std::vector<Vec2> hillPoints{{-30, -12}};
    for (float x = -30; x <= 30; x += 1.0f) {
        hillPoints.push_back({x, -1.0f + 1.2f * std::sin(x * 0.22f) + 0.5f * std::sin(x * 0.6f)});
    }
    hillPoints.push_back({30, -12});
    auto& hillSprite = hills.AddComponent<SpriteRenderer>();
    hillSprite.sprite = Sprite::Polygon(hillPoints);
    hillSprite.color = C(palette::Shade(palette::GRASS, 0.78f));
    hillSprite.sortingOrder = -10;

    // The soil's top lies 0.3 below the surface and the grass band reaches down 0.35, so the two
    // overlap by 0.05 and leave no gap.
    std::vector<Vec2> soil{{-14, -12}};
    std::vector<Vec2> grass;
    for (float x = -14; x <= 14.01f; x += 0.5f) {
        soil.push_back({x, GroundHeight(x) - 0.3f});
    }
    soil.push_back({14, -12});
    for (float x = -14; x <= 14.01f; x += 0.5f) {
        grass.push_back({x, GroundHeight(x)});
    }
    // The lower edge runs back from right to left, so the 114 points go once round the band. Added
    // from left to right, they would make the outline cross itself.
    for (float x = 14; x >= -14.01f; x -= 0.5f) {
        grass.push_back({x, GroundHeight(x) - 0.35f});
    }
    GameObject& ground = engine.CreateObject("Ground");
    auto& soilSprite = ground.AddComponent<SpriteRenderer>();
    soilSprite.sprite = Sprite::Polygon(soil);
    soilSprite.color = C(palette::SOIL);
    GameObject& edge = engine.CreateObject("Grass");
    auto& grassSprite = edge.AddComponent<SpriteRenderer>();
    grassSprite.sprite = Sprite::Polygon(grass);
    grassSprite.color = C(palette::GRASS);
    grassSprite.sortingOrder = 1;

    // The player's car and a ghost (ghosts are see-through).
    auto addCar = [&](const char* name, float x, float alpha, int order) -> GameObject& {
        GameObject& car = engine.CreateObject(name);
        // The two heights are taken 1 unit apart, so their difference is already the slope and
        // needs no division. For the player at x = -0.6 they are about -2.43 and -2.92: a rise of
        // 0.49, which tilts the car about 26 degrees.
        float slope = std::atan((GroundHeight(x + 0.5f) - GroundHeight(x - 0.5f))) * RAD_TO_DEG;
        car.GetTransform().SetPosition({x, GroundHeight(x) + 0.55f, 0});
        car.GetTransform().SetRotation(slope);
        auto& sprite = car.AddComponent<SpriteRenderer>();
        sprite.sprite = Sprite::FromIcon(art::Icon::Car);
        sprite.size = {2.0f, 2.0f};
        sprite.color = Color(1, 1, 1, alpha);
        sprite.sortingOrder = order;
        return car;
    };
    addCar("Ghost", 1.9f, 0.45f, 2);
    GameObject& player = addCar("Car", -0.6f, 1.0f, 3);

    GameObject& exhaust = engine.CreateObject("Exhaust");
    // Parented first, so the local position set next is measured from the car and the smoke source
    // keeps its place behind it.
    exhaust.SetParent(&player, false);
    exhaust.GetTransform().SetLocalPosition({-0.95f, -0.15f, 0});
    auto& smoke = exhaust.AddComponent<ParticleSystem>();
    smoke.direction = 170;
    smoke.coneAngle = 15;
    smoke.rateOverTime = 24;
    smoke.startLifetime = {0.6f, 1.0f};
    smoke.startSpeed = {0.8f, 1.4f};
    smoke.startSize = {0.18f, 0.3f};
    smoke.endSizeFactor = 2.2f;
    smoke.startColor = Color(0.92f, 0.94f, 0.98f, 0.85f);
    smoke.gravityModifier = -0.05f;

    GameObject& sparks = engine.CreateObject("Sparks");
    sparks.GetTransform().SetPosition({1.2f, 2.4f, 0});
    auto& burst = sparks.AddComponent<ParticleSystem>();
    burst.duration = 1.2f;
    // With no steady rate, the stars come from the single burst of 40 at time 0. They live at
    // least 0.8 s, so they are still present in a 30-frame screenshot, whose last frame comes at
    // 29/60, about 0.48 s.
    burst.rateOverTime = 0;
    burst.bursts = {{0, 40}};
    burst.coneAngle = 180;
    burst.startSpeed = {1.5f, 3.5f};
    burst.startLifetime = {0.8f, 1.2f};
    burst.startSize = {0.12f, 0.2f};
    burst.gravityModifier = 0.25f;
    burst.startColor = C(palette::GOLD);
    burst.randomBetweenColors = true;
    burst.startColorAlt = C(palette::ORANGE);
    burst.endColor = Color(1, 1, 1, 0.35f);
    burst.sprite = Sprite::FromIcon(art::Icon::Star);
    burst.angularVelocity = {-180, 180};

    GameObject& flips = engine.CreateObject("FlipLabel");
    flips.GetTransform().SetPosition({1.9f, 0.9f, 0});
    auto& label = flips.AddComponent<WorldText>();
    label.text = "+2";
    label.fontSize = 0.6f;
    label.color = C(palette::GOLD_LIGHT);

    // A world-space marker over the player's car: canvas units are 1/100 world unit.
    GameObject& marker = engine.CreateObject("CarIndicator");
    // The car's centre is 0.55 above the ground, so the marker hangs 1.2 above it. It is not a
    // child of the car: a new x for the car must be repeated here.
    marker.GetTransform().SetPosition({-0.6f, GroundHeight(-0.6f) + 1.75f, 0});
    marker.GetTransform().SetLocalScale({0.01f, 0.01f, 1});
    auto& markerCanvas = marker.AddComponent<Canvas>();
    markerCanvas.renderMode = CanvasRenderMode::WorldSpace;
    markerCanvas.sortingOrder = 20;
    // The pointer is used unchecked, so the object must have its RectTransform by now. At scale
    // 0.01 the 150 by 44 units become 1.5 by 0.44 in the world, and the radius of 22 below is half
    // the height, which rounds the ends fully.
    marker.GetComponent<RectTransform>()->SetSizeDelta({150, 44});
    ui::AddImage(marker, Sprite::RoundedRect(22), Color(0, 0, 0, 0.45f));
    RectTransform& crown = ui::CreateRect(marker, "Crown", LEFT, {26, 0}, {30, 30});
    ui::AddImage(crown.Owner(), Sprite::FromIcon(art::Icon::Crown));
    // A stretched rect's size is a difference from its parent: -50 leaves 100 of the 150 units.
    // Shifted by 22 it covers 47 to 147, clear of the crown, which ends at 41.
    RectTransform& name = ui::CreateStretched(marker, "Name", {0, 0}, {1, 1}, {-50, 0});
    name.SetAnchoredPosition({22, 0});
    ui::AddText(name.Owner(), "You", 26, Color::White(), TextAnchor::MiddleCenter, true);
}

// The shape follows from the height. At 52 the corner radius is 26 and the icon is 60 square,
// centred 26 from the left edge, so it sticks out 4 units at the left, top and bottom.
Image& Pill(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, art::Icon icon,
            const char* value) {
    RectTransform& pill = ui::CreateRect(parent, name, anchor, position, size);
    Image& back = ui::AddImage(pill.Owner(), Sprite::RoundedRect(size.y / 2), Color(0, 0, 0, 0.35f));
    RectTransform& iconRect = ui::CreateRect(pill.Owner(), "Icon", LEFT, {size.y / 2, 0}, {size.y + 8, size.y + 8});
    ui::AddImage(iconRect.Owner(), Sprite::FromIcon(icon));
    // In a pill of 210 by 52 the text is 134 wide and shifted 30 to the right, so it covers 68 to
    // 202: 12 units past the icon and 8 short of the right edge.
    RectTransform& text = ui::CreateStretched(pill.Owner(), "Value", {0, 0}, {1, 1}, {-size.y - 24, 0});
    text.SetAnchoredPosition({size.y / 2 + 4, 0});
    ui::AddText(text.Owner(), value, 28, Color::White(), TextAnchor::MiddleCenter, true);
    return back;
}

// Callers hang their content on the returned rect's owner. The title takes the strip from 14 to 54
// units below the top edge, so content has to start lower.
RectTransform& Card(GameObject& parent, const char* name, Vec2 position, Vec2 size, const char* title) {
    RectTransform& card = ui::CreateRect(parent, name, CENTRE, position, size);
    ui::AddImage(card.Owner(), Sprite::Panel(26), C(palette::PANEL));
    RectTransform& heading = ui::CreateRect(card.Owner(), "Title", {0.5f, 1}, {0, -34}, {size.x - 40, 40});
    ui::AddText(heading.Owner(), title, 30, Color::White(), TextAnchor::MiddleLeft, true);
    return card;
}

// The face image and the Button share one object, with the icon and caption as children on top.
// Without an icon the caption stays centred; with one it moves 16 units to the right to make room.
Button& FaceButton(GameObject& parent, const char* name, Vec2 position, Vec2 size, gfx::Rgba8 face, const char* caption,
                   std::optional<art::Icon> icon) {
    RectTransform& rect = ui::CreateRect(parent, name, CENTRE, position, size);
    ui::AddImage(rect.Owner(), Sprite::ButtonFace(18), C(face));
    auto& button = rect.Owner().AddComponent<Button>();
    float textShift = 0;
    if (icon) {
        RectTransform& iconRect = ui::CreateRect(rect.Owner(), "Icon", LEFT, {30, 2}, {34, 34});
        // The icon lies over the face, so it is taken out of hit testing and a press on it goes to
        // the button.
        ui::AddImage(iconRect.Owner(), Sprite::FromIcon(*icon)).raycastTarget = false;
        textShift = 16;
    }
    RectTransform& text = ui::CreateStretched(rect.Owner(), "Caption", {0, 0}, {1, 1});
    text.SetAnchoredPosition({textShift, 2});
    Text& label = ui::AddText(text.Owner(), caption, 26, Color::White(), TextAnchor::MiddleCenter, true);
    label.shadowColor = Color(0, 0, 0, 0.25f);
    label.shadowOffset = {0, -2};
    return button;
}

void BuildWidgetsCard(GameObject& canvas) {
    RectTransform& card = Card(canvas, "Widgets", {-395, -28}, {450, 560}, "Widgets");
    // Children are placed from the card's centre, so x runs from -225 to 225 and y from -280 to
    // 280. This c is the card's object, while C converts colours.
    GameObject& c = card.Owner();

    FaceButton(c, "Play", {-108, 178}, {190, 64}, palette::GREEN, "PLAY", art::Icon::Play);
    Button& disabled = FaceButton(c, "Disabled", {100, 178}, {190, 64}, palette::BLUE, "Locked", art::Icon::Lock);
    disabled.interactable = false;

    // A boost bar: a track, a horizontal fill and its icon with a radial fill.
    RectTransform& bar = ui::CreateRect(c, "BoostBar", CENTRE, {22, 92}, {330, 30});
    ui::AddImage(bar.Owner(), Sprite::RoundedRect(15), Color(0, 0, 0, 0.35f));
    // Taking 8 off both sizes leaves a margin of 4 all round: the fill is 322 by 22, and its
    // radius of 11 is half that height.
    RectTransform& fillRect = ui::CreateStretched(bar.Owner(), "Fill", {0, 0}, {1, 1}, {-8, -8});
    Image& fill = ui::AddImage(fillRect.Owner(), Sprite::RoundedRect(11), C(palette::ORANGE));
    fill.type = ImageType::Filled;
    // Shows about 219 of the 322 units. The radial icon below repeats the same 0.68 by hand, there
    // about 245 degrees, so change both together.
    fill.fillAmount = 0.68f;
    RectTransform& boostIcon = ui::CreateRect(c, "BoostIcon", CENTRE, {-175, 92}, {52, 52});
    ui::AddImage(boostIcon.Owner(), Sprite::Circle(), Color(0, 0, 0, 0.35f));
    RectTransform& boostFill = ui::CreateStretched(boostIcon.Owner(), "IconFill", {0, 0}, {1, 1}, {-10, -10});
    Image& radialIcon = ui::AddImage(boostFill.Owner(), Sprite::FromIcon(art::Icon::Boost), C(palette::GOLD));
    radialIcon.type = ImageType::Filled;
    radialIcon.fillMethod = FillMethod::Radial360;
    radialIcon.fillAmount = 0.68f;

    // A countdown ring with its number, an offer timer in the same style.
    RectTransform& ring = ui::CreateRect(c, "CountdownRing", CENTRE, {-150, -8}, {110, 110});
    ui::AddImage(ring.Owner(), Sprite::Ring(10), Color(1, 1, 1, 0.15f));
    RectTransform& ringFillRect = ui::CreateStretched(ring.Owner(), "RingFill", {0, 0}, {1, 1});
    Image& ringFill = ui::AddImage(ringFillRect.Owner(), Sprite::Ring(10), C(palette::GREEN));
    ringFill.type = ImageType::Filled;
    ringFill.fillMethod = FillMethod::Radial360;
    // 0.72 of a turn is about 259 degrees, drawn over the faint full ring. The number inside is
    // fixed text and does not follow this value.
    ringFill.fillAmount = 0.72f;
    RectTransform& number = ui::CreateStretched(ring.Owner(), "Seconds", {0, 0}, {1, 1});
    ui::AddText(number.Owner(), "4", 46, Color::White(), TextAnchor::MiddleCenter, true);

    // Text: alignment, emoji and wrapping.
    RectTransform& texts = ui::CreateRect(c, "Texts", CENTRE, {62, -8}, {250, 110});
    ui::AddImage(texts.Owner(), Sprite::RoundedRect(14), C(palette::PANEL_LIGHT));
    // The anchors split the box at half its height, this text above and the next below. Taking 24
    // off the width leaves 12 on each side and 226 for the text.
    RectTransform& upper = ui::CreateStretched(texts.Owner(), "Upper", {0, 0.5f}, {1, 1}, {-24, 0});
    ui::AddText(upper.Owner(), "Finish! 🏁 1st", 26, Color::White(), TextAnchor::MiddleLeft, true);
    RectTransform& lower = ui::CreateStretched(texts.Owner(), "Lower", {0, 0}, {1, 0.5f}, {-24, 0});
    ui::AddText(lower.Owner(), "Wrapped text keeps to its box width.", 17, C(palette::INK_DIM), TextAnchor::UpperLeft);

    // A focused input field with a character limit.
    RectTransform& field = ui::CreateRect(c, "Nickname", CENTRE, {0, -118}, {390, 56});
    ui::AddImage(field.Owner(), Sprite::RoundedRect(14), Color(0, 0, 0, 0.35f));
    RectTransform& fieldText = ui::CreateStretched(field.Owner(), "Text", {0, 0}, {1, 1}, {-36, 0});
    Text& typed = ui::AddText(fieldText.Owner(), "", 26, Color::White(), TextAnchor::MiddleLeft);
    auto& input = field.Owner().AddComponent<InputField>();
    input.characterLimit = 12;
    // The field is given its Text before its content, so SetText has a label to show the name in.
    // The 8 characters fit the limit of 12.
    input.SetTextComponent(&typed);
    input.SetText("Racer_42");
    input.Focus();

    // Icons and badges.
    const art::Icon icons[] = {art::Icon::Coin, art::Icon::Crown, art::Icon::Trophy,
                               art::Icon::Star, art::Icon::Gift,  art::Icon::Gem};
    // The count must match the array above. Centres run from -175 to 175 in steps of 70.
    for (int i = 0; i < 6; ++i) {
        RectTransform& slot = ui::CreateRect(c, "Icon", CENTRE, {-175 + 70.0f * i, -205}, {56, 56});
        ui::AddImage(slot.Owner(), Sprite::FromIcon(icons[i]));
    }
    // The 4 is the gift's index: its centre is at 105, so the badge lands at 127, and 22 above the
    // row, on the icon's top right corner.
    RectTransform& badge = ui::CreateRect(c, "Badge", CENTRE, {-175 + 70 * 4 + 22, -183}, {30, 30});
    ui::AddImage(badge.Owner(), Sprite::Circle(), Color::White());
    RectTransform& badgeInner = ui::CreateStretched(badge.Owner(), "Inner", {0, 0}, {1, 1}, {-5, -5});
    ui::AddImage(badgeInner.Owner(), Sprite::Circle(), C(palette::RED));
    RectTransform& badgeText = ui::CreateStretched(badge.Owner(), "Count", {0, 0}, {1, 1});
    ui::AddText(badgeText.Owner(), "3", 18, Color::White(), TextAnchor::MiddleCenter, true);

    // The play button breathes: a looping clip of two scale tweens.
    GameObject* play = c.FindChild("Play");
    auto& player = play->AddComponent<AnimationPlayer>();
    AnimationClip pulse;
    pulse.name = "Pulse";
    pulse.loop = true;
    // This tween grows the button from 0 to 0.6 s and the next shrinks it from 0.6 to 1.2 s. The
    // last scale equals the first, so the loop restarts without a jump.
    pulse.tracks.push_back(tracks::Scale(*play, {1, 1, 1}, {1.06f, 1.06f, 1}, 0.6f, 0, Ease::InOutSine));
    pulse.tracks.push_back(tracks::Scale(*play, {1.06f, 1.06f, 1}, {1, 1, 1}, 0.6f, 0.6f, Ease::InOutSine));
    player.AddClip(pulse);
    // Must equal the clip's name set above.
    player.playOnStart = "Pulse";
}

void BuildLeaderboardCard(GameObject& canvas) {
    RectTransform& card = Card(canvas, "Leaderboard", {395, -28}, {450, 560}, "Leaderboard");
    // Leaves a window of 418 by 460 that starts 80 below the card's top, under the title, and ends
    // 20 above its bottom.
    RectTransform& viewport = ui::CreateStretched(card.Owner(), "Viewport", {0, 0}, {1, 1}, {-32, -100});
    viewport.SetAnchoredPosition({0, -30});
    viewport.Owner().AddComponent<RectMask>();
    ui::AddImage(viewport.Owner(), Sprite::Rect(), Color::Clear());
    auto& scroll = viewport.Owner().AddComponent<ScrollView>();

    const int rows = 24;
    const float rowHeight = 58;
    // Anchor and pivot are both at the top centre, so the content hangs down from the viewport's
    // top edge. It is 24 x 58 = 1392 high, of which 460 fit in view.
    RectTransform& content =
        ui::CreateRect(viewport.Owner(), "Content", {0.5f, 1}, {0, 0}, {418, rows * rowHeight}, {0.5f, 1});
    scroll.SetContent(&content);
    // The loop indexes this array by row without a check, so it needs at least as many names as
    // there are rows.
    const char* names[] = {"Blaze",  "Nova",  "Kite",  "Ziggy", "Racer_42", "Echo",  "Pixel", "Turbo",
                           "Comet",  "Drift", "Rook",  "Lumen", "Orbit",    "Sable", "Flux",  "Mango",
                           "Quartz", "Vex",   "Ember", "Jolt",  "Nimbus",   "Pogo",  "Rally", "Slick"};
    for (int i = 0; i < rows; ++i) {
        // Index 4 is "Racer_42", the name shown in the nickname field of the other card. Keep the
        // index in step with the array.
        bool me = i == 4;
        // Each slot of 58 holds a row of 50 with 4 free above and below: row 0 covers 4 to 54, row
        // 1 covers 62 to 112.
        RectTransform& row =
            ui::CreateRect(content.Owner(), "Row", {0.5f, 1}, {0, -i * rowHeight - 4}, {410, rowHeight - 8}, {0.5f, 1});
        ui::AddImage(row.Owner(), Sprite::RoundedRect(12), me ? C(palette::BLUE) : C(palette::PANEL_LIGHT));
        RectTransform& order = ui::CreateRect(row.Owner(), "Order", LEFT, {36, 0}, {56, 40});
        // The first three places get a tinted crown and the rest a number, "4." onwards. The rect
        // is 56 by 40, so preserveAspect keeps the crown from being stretched.
        if (i < 3) {
            ui::AddImage(order.Owner(), Sprite::FromIcon(art::Icon::Crown),
                         i == 0   ? Color::White()
                         : i == 1 ? Color(0.8f, 0.85f, 0.95f, 1)
                                  : Color(0.85f, 0.6f, 0.4f, 1))
                .preserveAspect = true;
        } else {
            ui::AddText(order.Owner(), std::to_string(i + 1) + ".", 24, C(palette::INK_DIM), TextAnchor::MiddleCenter,
                        true);
        }
        RectTransform& nick = ui::CreateRect(row.Owner(), "Name", LEFT, {76, 0}, {200, 40}, {0, 0.5f});
        ui::AddText(nick.Owner(), names[i], 24, Color::White(), TextAnchor::MiddleLeft, me);
        // The pivot on the right edge puts the end of the number 56 units from the row's right
        // side, 12 short of the cup, so the figures line up on the right.
        RectTransform& trophies = ui::CreateRect(row.Owner(), "Trophies", {1, 0.5f}, {-56, 0}, {110, 40}, {1, 0.5f});
        // Falls by 37 a row, from 2400 to 1549, so the counts agree with the ranking.
        ui::AddText(trophies.Owner(), std::to_string(2400 - i * 37), 24, C(palette::GOLD_LIGHT),
                    TextAnchor::MiddleRight, true);
        RectTransform& cup = ui::CreateRect(row.Owner(), "Cup", {1, 0.5f}, {-28, 0}, {32, 32});
        ui::AddImage(cup.Owner(), Sprite::FromIcon(art::Icon::Trophy));
    }
    // Scrolled a little: the rows slide under the viewport's mask.
    content.SetAnchoredPosition({0, 20});
}

void BuildTopAndBottomBars(GameObject& canvas) {
    Pill(canvas, "Gold", TOP_LEFT, {130, -46}, {210, 52}, art::Icon::Coin, "12,345");
    Pill(canvas, "Trophies", TOP_LEFT, {370, -46}, {190, 52}, art::Icon::Trophy, "1,250");
    RectTransform& settings = ui::CreateRect(canvas, "Settings", TOP_RIGHT, {-52, -46}, {64, 64});
    ui::AddImage(settings.Owner(), Sprite::ButtonFace(18), C(palette::PURPLE));
    settings.Owner().AddComponent<Button>();
    RectTransform& gear = ui::CreateStretched(settings.Owner(), "Gear", {0, 0}, {1, 1}, {-22, -22});
    gear.SetAnchoredPosition({0, 2});
    ui::AddImage(gear.Owner(), Sprite::FromIcon(art::Icon::Settings)).raycastTarget = false;

    // The menu's bottom icons with the highlight under the selected page.
    RectTransform& bar = ui::CreateRect(canvas, "BottomBar", {0.5f, 0}, {0, 44}, {360, 76});
    ui::AddImage(bar.Owner(), Sprite::RoundedRect(38), Color(0, 0, 0, 0.35f));
    // Made before the icons so that it lies behind them. The selected page is written in two
    // places, this centre position and the i == 1 test below; change them together.
    RectTransform& select = ui::CreateRect(bar.Owner(), "SelectImage", CENTRE, {0, 0}, {110, 64});
    ui::AddImage(select.Owner(), Sprite::RoundedRect(32), C(palette::BLUE));
    const art::Icon pages[] = {art::Icon::Store, art::Icon::Home, art::Icon::Garage};
    for (int i = 0; i < 3; ++i) {
        RectTransform& icon = ui::CreateRect(bar.Owner(), "PageIcon", CENTRE, {-115.0f + 115 * i, 0}, {44, 44});
        ui::AddImage(icon.Owner(), Sprite::FromIcon(pages[i]), i == 1 ? Color::White() : Color(1, 1, 1, 0.6f));
        icon.Owner().AddComponent<Button>();
    }
}

void BuildPopup(Engine& engine) {
    // A second canvas sorted above: popups cover the menu and the race.
    Canvas& popups = ui::CreateCanvas(engine, "PopupCanvas", 10);
    RectTransform& toast = ui::CreateRect(popups.Owner(), "Toast", CENTRE, {0, 250}, {400, 64});
    // The group's alpha covers the toast with its children, so one value fades panel, star and
    // message alike.
    auto& group = toast.Owner().AddComponent<CanvasGroup>();
    group.alpha = 0.96f;
    ui::AddImage(toast.Owner(), Sprite::Panel(32), C(palette::NIGHT));
    RectTransform& star = ui::CreateRect(toast.Owner(), "Star", LEFT, {38, 1}, {40, 40});
    ui::AddImage(star.Owner(), Sprite::FromIcon(art::Icon::Star));
    // The message is 310 wide and covers 69 to 379 of the toast's 400 units, clear of the star,
    // which ends at 58.
    RectTransform& text = ui::CreateStretched(toast.Owner(), "Message", {0, 0}, {1, 1}, {-90, 0});
    text.SetAnchoredPosition({24, 0});
    ui::AddText(text.Owner(), "New rank: Silver II ✨", 26, Color::White(), TextAnchor::MiddleCenter, true);
}

}  // namespace

// Nothing here looks for an earlier build, so a second call on the same scene adds a second set of
// objects.
void BuildUiGallery(Engine& engine) {
    BuildWorld(engine);
    Canvas& canvas = ui::CreateCanvas(engine, "Canvas", 0);
    BuildTopAndBottomBars(canvas.Owner());
    BuildWidgetsCard(canvas.Owner());
    BuildLeaderboardCard(canvas.Owner());
    BuildPopup(engine);
}

int RunUiGallery(Engine& engine, int frames, const std::filesystem::path& screenshot) {
    auto* present = engine.GetSystem<PresentSystem>();
    // Tested before anything is built, so an engine without the system gets no gallery objects.
    if (present == nullptr) {
        log::Error("ui gallery: no presentation system");
        return 1;
    }
    BuildUiGallery(engine);
    // Stays true when no screenshot is asked for, so a plain run of counted frames returns 0.
    bool saved = true;
    // An open-ended run uses the engine's own loop and exit code. A screenshot with no frame count
    // goes on instead and is raised to one frame.
    if (frames <= 0 && screenshot.empty()) {
        return engine.Run();
    }
    frames = std::max(frames, 1);
    for (int i = 0; i < frames && !engine.HasQuit(); ++i) {
        // The request goes in before RunFrame so that it is waiting when the last frame is drawn.
        // The callback writes to a local variable, so it has to run before this function returns.
        if (i == frames - 1 && !screenshot.empty()) {
            present->RequestScreenshot(screenshot, [&saved](bool ok) { saved = ok; });
        }
        engine.RunFrame();
        // A test clock stands still until it is advanced, so each frame moves it by 1/60 s and
        // frame i runs at i/60 s. On another kind of clock the cast gives null and the step is
        // skipped.
        if (auto* clock = dynamic_cast<TestClock*>(&engine.GetClock())) {
            clock->AdvanceSeconds(1.0 / 60.0);
        }
    }
    return saved ? 0 : 1;
}

int RunUiGalleryApp(UiGalleryOptions options) {
    // Works on this function's own copy of the options. Without it RunUiGallery would raise the
    // count to just 1 and capture the scene at time 0, before the animations and particles have
    // moved.
    if (!options.screenshot.empty() && options.frames <= 0) options.frames = 30;
    PresentSettings settings;
    settings.mode = ChoosePresentMode(options.headless, !options.screenshot.empty());
    settings.window.title = "Zipkart UI gallery";
    settings.resolutionScale = options.renderScale;
    // Frames counted for a screenshot run on the test clock, so the picture is the same every time.
    TestClock testClock;
    // A positive count selects the test clock even without a screenshot, so such a run advances by
    // 1/60 s a frame however long the frames really take.
    std::unique_ptr<Engine> engine =
        options.frames > 0 ? std::make_unique<Engine>(testClock) : std::make_unique<Engine>();
    // Must come before RunUiGallery, which returns 1 when this system is absent.
    engine->AddSystem<PresentSystem>(settings);
    return RunUiGallery(*engine, options.frames, options.screenshot);
}

}  // namespace zk
