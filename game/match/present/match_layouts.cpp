/*
 * Builds the match screens out of UI parts in code and wires them to the components that run them.
 * The search popup is registered as three templates that share one builder: a Layout holds the
 * measurements, RacerCard makes each racer's card, RewardRow the prizes, and the builder stores
 * the pieces in the FindOpponentPopup. The end page is built at once by BuildEndGamePage, whose
 * helpers make the rays, confetti, standings and crowns and hand back the objects the EndGamePage
 * will fill or play. Texts start empty or with fixed captions; names, trophies and amounts are
 * left to the two components.
 */
#include "game/match/present/match_layouts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/present/art/palette.h"
#include "engine/present/ui/animation_player.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/match/present/find_opponent_popup.h"
#include "game/race/present/nickname_displayer.h"
#include "game/ui/present/car_picture.h"
#include "game/ui/present/popup_controller.h"
#include "game/ui/present/ui_parts.h"

namespace zk {

namespace {

using ui_parts::C;
using ui_parts::CENTRE;

namespace palette = art::palette;
using ui_parts::Label;

// Turns the loader's arc.
class LoaderSpin : public Component {
  public:
    // At this default a full turn takes 360 / 300 = 1.2 seconds. Shine reuses the component at
    // -12, which makes 30 seconds a turn.
    float degreesPerSecond = -300;
    void Update() override {
        // The step is scaled by the frame's time, so the speed in degrees per second does not
        // depend on the frame rate.
        Transform& t = Owner().GetTransform();
        t.SetLocalRotation(t.LocalRotation() + degreesPerSecond * GetEngine().GetTime().DeltaTime());
    }
};

// Sizes of one layout: the panel, the racer cards (in rows of up to four) and the type.
struct Layout {
    // RegisterFindOpponentPopups fills these fields by position, so a field added or moved here
    // has to be matched in all three initialisers there.
    int participants;
    Vec2 panel;
    Vec2 card;
    float gapX;  // between cards in a row
    float nameFont;
    // Distance from the panel's top edge to the top edge of the first card row; despite its name
    // it does not place the title.
    float titleY;   // card rows are placed from the panel's top down
    float rewardY;  // centre of the reward row, from the panel's bottom
};

// What RacerCard hands back to the template's builder. The loader stays null on the player's own
// card, so it may be used for opponents only.
struct Card {
    GameObject* content = nullptr;
    GameObject* loader = nullptr;
    NicknameDisplayer* nickname = nullptr;
    Text* trophy = nullptr;
    CarPicture* car = nullptr;
};

// A racer's card: the name with its flag on top, the car, the trophies below. An opponent's card also
// has the loader that turns until the opponent is known (the content is hidden until then).
Card RacerCard(GameObject& parent, const std::string& name, Vec2 position, const Layout& layout, bool mine) {
    Card card;
    Vec2 size = layout.card;
    RectTransform& rect = ui::CreateRect(parent, name, CENTRE, position, size);
    ui::AddImage(rect.Owner(), Sprite::RoundedRect(20), mine ? C(palette::BLUE) : C(palette::PANEL_LIGHT));
    GameObject& content = ui::CreateStretched(rect.Owner(), "Content", {0, 0}, {1, 1}).Owner();
    card.content = &content;

    // The nickname display centres flag and name together once the name is laid out.
    float nameWidth = size.x - 24 - NicknameDisplayer::FLAG_AND_GAP_WIDTH;
    // The pivot is at the left middle, so the row's position is its left edge. The flag hangs
    // outside the row, to the left of that edge, which is why the name's width above leaves out
    // the flag and its gap.
    RectTransform& row = ui::CreateRect(content, "Nickname", {0.5f, 1}, {0, -28}, {nameWidth, 36}, {0, 0.5f});
    auto& rowGroup = row.Owner().AddComponent<CanvasGroup>();
    RectTransform& flag = ui::CreateRect(row.Owner(), "Flag", {0, 0.5f}, {-NicknameDisplayer::FLAG_AND_GAP_WIDTH, 0},
                                         {52, 34}, {0, 0.5f});
    Image& flagImage = ui::AddImage(flag.Owner(), Sprite::RoundedRect(6), C(palette::INK));
    flagImage.preserveAspect = true;
    RectTransform& nameRect = ui::CreateStretched(row.Owner(), "Name", {0, 0}, {1, 1});
    Text& nameText = ui::AddText(nameRect.Owner(), "", layout.nameFont, C(palette::INK), TextAnchor::MiddleLeft, true);
    nameText.wrap = false;
    card.nickname = &row.Owner().AddComponent<NicknameDisplayer>();
    // The display gets its row, flag, text and group here, after all of them exist; it has no
    // other way in this code to learn of them.
    card.nickname->Bind(row, flagImage, nameText, rowGroup);

    // The car fills the room between the name row and the trophy pill.
    float carTop = size.y / 2 - 28 - 18 - 8;
    // Both limits are measured from the card's centre: the name row's offset 28 plus half its
    // height 18, and the pill's offset 32 plus half its height 22, each with 8 units of air. A
    // change to the row or the pill has to be carried over here.
    float carBottom = -size.y / 2 + 32 + 22 + 8;
    // The picture keeps a height of 0.55 of its width and takes the tighter of two limits. A 270
    // by 300 card has 96 + 88 = 184 units of room, so the width rule wins with about 92 high and
    // 167 wide. A 270 by 200 card has only 46 + 38 = 84, so the room wins and the car is about 153
    // wide.
    float carHeight = std::min(carTop - carBottom, size.x * 0.62f * 0.55f);
    RectTransform& car =
        ui::CreateRect(content, "Car", CENTRE, {0, (carTop + carBottom) / 2}, {carHeight / 0.55f, carHeight});
    card.car = &car.Owner().AddComponent<CarPicture>();

    RectTransform& pill = ui::CreateRect(content, "TrophyPill", {0.5f, 0}, {0, 32}, {150, 44});
    ui::AddImage(pill.Owner(), Sprite::RoundedRect(22), Color(0, 0, 0, 0.3f));
    RectTransform& icon = ui::CreateRect(pill.Owner(), "Icon", {0, 0.5f}, {24, 0}, {40, 40});
    ui::AddImage(icon.Owner(), Sprite::FromIcon(art::Icon::Trophy)).raycastTarget = false;
    card.trophy = &Label(pill.Owner(), "Trophy", CENTRE, {18, 0}, {96, 38}, "", 24, C(palette::GOLD_LIGHT));

    // The loader is a child of the card and not of the content, so it can turn while the content
    // is hidden. Of its two rings the faint one stands still and the golden one, filled to 0.3 of
    // the circle, carries the spin.
    if (!mine) {
        RectTransform& loader = ui::CreateRect(rect.Owner(), "Loader", CENTRE, {}, {96, 96});
        GameObject& spinner = loader.Owner();
        RectTransform& ring = ui::CreateStretched(spinner, "Ring", {0, 0}, {1, 1});
        ui::AddImage(ring.Owner(), Sprite::Ring(10), Color(1, 1, 1, 0.15f)).raycastTarget = false;
        RectTransform& arcRect = ui::CreateStretched(spinner, "Arc", {0, 0}, {1, 1});
        Image& arc = ui::AddImage(arcRect.Owner(), Sprite::Ring(10), C(palette::GOLD));
        arc.type = ImageType::Filled;
        arc.fillMethod = FillMethod::Radial360;
        arc.fillAmount = 0.3f;
        arc.raycastTarget = false;
        arcRect.Owner().AddComponent<LoaderSpin>();
        card.loader = &spinner;
    }
    return card;
}

// Places count from 1; anything outside 1 to 8 gives an empty text instead of reading past the
// table.
const char* PlaceName(int place) {
    static const char* NAMES[] = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th"};
    return place >= 1 && place <= 8 ? NAMES[place - 1] : "";
}

// The gold each place pays, in a row of chips along the panel's foot.
void RewardRow(GameObject& panel, FindOpponentPopup& popup, const Layout& layout) {
    const float chip = 118;
    const float gap = 12;
    int n = layout.participants;
    // Centre of the first chip, so that the row is centred on the panel. The chips are 130 apart:
    // two sit at -65 and 65, and eight run from -455 to 455, which is 1028 wide with the chips'
    // own width and fits the 1180 panel.
    float x0 = -(n - 1) * (chip + gap) / 2;
    for (int i = 0; i < n; ++i) {
        std::string name = "RewardText" + std::to_string(i + 1);
        RectTransform& rect = ui::CreateRect(panel, "Reward" + std::to_string(i + 1), {0.5f, 0},
                                             {x0 + i * (chip + gap), layout.rewardY}, {chip, 74});
        ui::AddImage(rect.Owner(), Sprite::RoundedRect(16), Color(0, 0, 0, 0.3f));
        Label(rect.Owner(), "Place", {0.5f, 1}, {0, -16}, {100, 24}, PlaceName(i + 1), 18, C(palette::INK_DIM));
        RectTransform& coin = ui::CreateRect(rect.Owner(), "Coin", {0, 0}, {26, 24}, {30, 30});
        ui::AddImage(coin.Owner(), Sprite::FromIcon(art::Icon::Coin)).raycastTarget = false;
        // Pushed in the order of places, so index 0 is the first place's text, as the popup
        // expects.
        popup.RewardTexts.push_back(
            &Label(rect.Owner(), name.c_str(), {0, 0}, {72, 24}, {72, 32}, "", 24, C(palette::GOLD_LIGHT)));
    }
}

void RegisterLayout(Engine& engine, const std::string& templateName, const Layout& layout,
                    const MatchViewLinks& links) {
    // The builder runs later, whenever a popup is created, so it keeps its own copies of the
    // layout and links. The controllers behind the copied pointers are not copied and must still
    // be alive then.
    engine.RegisterTemplate(templateName, [layout, links](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("FindOpponentPopup");
        ui_parts::PopupPanel(object, layout.panel, "Finding opponents");
        auto& popup = object.AddComponent<FindOpponentPopup>();
        popup.MatchMaking = links.matchMaking;
        popup.User = links.user;
        popup.Ranks = links.ranks;
        popup.Garage = links.garage;
        // PopupPanel has to come first: it provides the Title child that is looked up and used
        // here.
        popup.TitleText = object.FindChild("Title")->GetComponent<Text>();

        // Cards in rows of up to four, the player's first.
        int perRow = layout.participants > 4 ? 4 : layout.participants;
        const float gapY = 18;
        // Heights are measured from the panel's centre. In the eight-racer layout top is 310 - 88
        // = 222, so the rows are centred at 122 and -96.
        float top = layout.panel.y / 2 - layout.titleY;
        for (int i = 0; i < layout.participants; ++i) {
            int row = i / perRow;
            int column = i % perRow;
            // Centres the columns around zero. Four cards 290 apart sit at -435, -145, 145 and
            // 435; two cards 390 apart sit at -195 and 195.
            float x = (column - (perRow - 1) / 2.0f) * (layout.card.x + layout.gapX);
            float y = top - layout.card.y / 2 - row * (layout.card.y + gapY);
            bool mine = i == 0;
            std::string name = mine ? "MyCard" : "Opponent" + std::to_string(i);
            Card card = RacerCard(object, name, {x, y}, layout, mine);
            // Set on every card, the player's included, since each name row looks up its own flag.
            card.nickname->FlagOf = links.flagOf;
            if (mine) {
                popup.MyNickname = card.nickname;
                popup.MyTrophy = card.trophy;
                popup.MyCarImage = card.car;
                // The player's card has no loader and no place in the opponent lists, so it must
                // not reach the lines below.
                continue;
            }
            card.loader->SetName("Loader" + std::to_string(i));
            // All five lists grow together, so one index means the same opponent in each of them:
            // card i is entry i - 1, and Opponent1 is at index 0.
            popup.OpponentParents.push_back(card.content);
            popup.Loaders.push_back(card.loader);
            popup.OpponentNicknames.push_back(card.nickname);
            popup.OpponentTrophies.push_back(card.trophy);
            popup.OpponentCarImages.push_back(card.car);
        }
        if (layout.participants == 2) {
            // Stands in the 120 units left between the two cards, level with their centres.
            Label(object, "Versus", CENTRE, {0, top - layout.card.y / 2}, {80, 60}, "VS", 44, C(palette::GOLD));
        }
        RewardRow(object, popup, layout);
        // The click handler holds a plain pointer to the popup; the button is built inside the
        // popup's own object, so both belong to the same tree.
        FindOpponentPopup* self = &popup;
        Button& cancel = ui_parts::CloseButton(object, "CancelSearchButton");
        ui_parts::OnClick(cancel, [self] { self->OnCancelClicked(); });
        popup.CancelButton = &cancel.Owner();
        return object;
    });
}

}  // namespace

void RegisterFindOpponentPopups(Engine& engine, const PopupController& popups, const MatchViewLinks& links) {
    // Two racers face each other; four sit in a row; eight fill two rows of smaller cards. Every layout fits
    // the 650 canvas units of height a 19.5:9 screen leaves.
    RegisterLayout(engine, popups.FindOpponentPopup2, {2, {740, 520}, {270, 300}, 120, 20, 100, 56}, links);
    RegisterLayout(engine, popups.FindOpponentPopup4, {4, {1180, 520}, {270, 300}, 20, 20, 100, 56}, links);
    // From the top, 88 units and two card rows of 200 with 18 between them use 506 of the 620. The
    // reward chips, 74 high and centred 52 above the foot, reach up to 89, which leaves 25 units
    // free above them.
    RegisterLayout(engine, popups.FindOpponentPopup8, {8, {1180, 620}, {270, 200}, 20, 19, 88, 52}, links);
}

namespace {

// Sorting order of the end page's canvas: above the race HUD, below the popups (100).
constexpr int END_PAGE_SORTING_ORDER = 60;

// A stat of the result: an icon and a value on a dark pill.
Text& StatPill(GameObject& parent, const char* name, float x, art::Icon icon, const char* valueName) {
    // Pills of 210 width placed 240 apart leave 30 units between neighbours. The crown pill in
    // BuildEndGamePage repeats this size and height, so the three have to be changed together.
    RectTransform& pill = ui::CreateRect(parent, name, CENTRE, {x, -10}, {210, 84});
    ui::AddImage(pill.Owner(), Sprite::RoundedRect(24), Color(0, 0, 0, 0.35f));
    RectTransform& iconRect = ui::CreateRect(pill.Owner(), "Icon", {0, 0.5f}, {48, 0}, {58, 58});
    ui::AddImage(iconRect.Owner(), Sprite::FromIcon(icon)).raycastTarget = false;
    return Label(pill.Owner(), valueName, CENTRE, {34, 0}, {120, 56}, "", 40, C(palette::INK));
}

// Rays turning slowly behind the place badge; the clip pops them in. `rays` gets the ray pictures.
AnimationPlayer& Shine(GameObject& parent, Vec2 at, std::vector<Ref<Image>>& rayImages) {
    RectTransform& rect = ui::CreateRect(parent, "ShineParticle", CENTRE, at, {460, 460});
    auto& group = rect.Owner().AddComponent<CanvasGroup>();
    // Invisible until the clip is played, as its fade starts from zero.
    group.alpha = 0;
    GameObject& rays = ui::CreateStretched(rect.Owner(), "Rays", {0, 0}, {1, 1}).Owner();
    constexpr int RAYS = 12;
    for (int i = 0; i < RAYS; ++i) {
        float a = 2 * 3.14159265f * static_cast<float>(i) / RAYS;
        // Half the angle of a ray in radians. Each ray covers 0.22, about 12.6 degrees, of the 30
        // degrees between two ray centres, so the gaps are somewhat wider than the rays.
        float w = 0.11f;
        Vec2 left{std::cos(a - w) * 230, std::sin(a - w) * 230};
        Vec2 right{std::cos(a + w) * 230, std::sin(a + w) * 230};
        RectTransform& ray = ui::CreateStretched(rays, "Ray", {0.5f, 0.5f}, {0.5f, 0.5f});
        Image& image = ui::AddImage(ray.Owner(), Sprite::Polygon({{0, 0}, left, right}), Color(1, 0.86f, 0.35f, 0.22f));
        image.raycastTarget = false;
        rayImages.emplace_back(&image);
    }
    // The spin turns this inner object while the clip scales and fades the outer one, so the two
    // motions do not write to the same object.
    rays.AddComponent<LoaderSpin>().degreesPerSecond = -12;
    auto& player = rect.Owner().AddComponent<AnimationPlayer>();
    // Shine and Confetti give their clips the same name, so the page can start either effect with
    // one constant. Each has its own player, so the names do not clash.
    AnimationClip clip{EndGamePage::EFFECT_CLIP, {}, false};
    clip.tracks.push_back(tracks::Fade(group, 0, 1, 0.5f, 0, Ease::OutQuad));
    clip.tracks.push_back(tracks::Scale(rect.Owner(), {0.4f, 0.4f, 1}, {1, 1, 1}, 0.6f, 0, Ease::OutBack));
    player.AddClip(std::move(clip));
    return player;
}

// Paper bits bursting from the badge and drifting down.
AnimationPlayer& Confetti(GameObject& parent, Vec2 at, Random& random) {
    RectTransform& rect = ui::CreateRect(parent, "ConfetiParticle", CENTRE, at, {10, 10});
    auto& player = rect.Owner().AddComponent<AnimationPlayer>();
    AnimationClip clip{EndGamePage::EFFECT_CLIP, {}, false};
    // The bits take these in turn with i % 6, so the 6 there must follow the length of this list.
    const gfx::Rgba8 colours[] = {palette::GOLD, palette::BLUE,   palette::GREEN,
                                  palette::RED,  palette::PURPLE, palette::ORANGE};
    for (int i = 0; i < 28; ++i) {
        RectTransform& bit = ui::CreateRect(rect.Owner(), "Bit", CENTRE, {}, {14, 9});
        ui::AddImage(bit.Owner(), Sprite::RoundedRect(2), C(colours[i % 6])).raycastTarget = false;
        auto& group = bit.Owner().AddComponent<CanvasGroup>();
        group.alpha = 0;
        // Between about 9 and 171 degrees, so the bits fly into the upper half of the circle. The
        // random values are drawn once, while the page is built, so the same burst is repeated
        // each time this clip plays.
        float angle = random.Range(0.15f, 2.99f);
        float reach = random.Range(180.0f, 420.0f);
        // The height is flattened to 0.6 and then lowered by 160 for the fall. A bit going
        // straight up with the full reach of 420 ends at 252 - 160 = 92 above the badge's centre,
        // while a flat, short one ends about 144 below it.
        Vec2 end{std::cos(angle) * reach, std::sin(angle) * reach * 0.6f - 160};
        float delay = random.Range(0.0f, 0.15f);
        // A fade of no length from 1 to 1: it switches the bit on at its own delay, since its
        // group starts at zero.
        clip.tracks.push_back(tracks::Fade(group, 1, 1, 0, delay));
        clip.tracks.push_back(tracks::Move(bit, {}, end, 1.6f, delay, Ease::OutCubic));
        clip.tracks.push_back(tracks::Rotate(bit.Owner(), 0, random.Range(-540.0f, 540.0f), 1.6f, delay));
        // The fade starts before the 1.6 second move is over and ends 1.8 seconds after the bit's
        // delay. With the longest delay of 0.15 the whole burst lasts 1.95 seconds.
        clip.tracks.push_back(tracks::Fade(group, 1, 0, 0.5f, delay + 1.3f));
    }
    player.AddClip(std::move(clip));
    return player;
}

// The standings at the right edge: the player's time, then one row per racer (at most eight).
void StandingsTable(GameObject& page, EndGamePage& view) {
    constexpr float ROW = EndGamePage::STANDINGS_ROW;
    RectTransform& panel =
        ui::CreateRect(page, "StandingsPanel", {1, 0.5f}, {-148, 0}, {280, EndGamePage::STANDINGS_HEADER + 8 * ROW});
    // With the pivot on the top edge, the header and rows are hung from a fixed line, and a change
    // of the panel's height would move its bottom edge only. The position has to be set again
    // because it now refers to that edge.
    panel.SetPivot({0.5f, 1});
    panel.SetAnchoredPosition({-148, 207});
    ui::AddImage(panel.Owner(), Sprite::RoundedRect(18), Color(0, 0, 0, 0.35f)).raycastTarget = false;
    view.StandingsPanel = &panel.Owner();
    view.RaceTimeText =
        &Label(panel.Owner(), "RaceTimeText", {0.5f, 1}, {0, -26}, {260, 40}, "", 28, C(palette::GOLD_LIGHT));
    // All eight rows are made whatever the size of the race; StandingRows keeps them from top to
    // bottom, so the index is the place minus one.
    for (int i = 0; i < 8; ++i) {
        RectTransform& row = ui::CreateRect(panel.Owner(), "StandingRow" + std::to_string(i + 1), {0.5f, 1},
                                            {0, -66 - ROW * static_cast<float>(i)}, {268, ROW});
        EndGamePage::StandingRow entry;
        entry.row = &row.Owner();
        RectTransform& mark = ui::CreateStretched(row.Owner(), "Highlight", {0, 0}, {1, 1});
        entry.highlight = &ui::AddImage(mark.Owner(), Sprite::RoundedRect(8), Color(1, 0.86f, 0.35f, 0.22f));
        entry.highlight->raycastTarget = false;
        entry.place = &Label(row.Owner(), "Place", {0, 0.5f}, {16, 0}, {26, ROW}, "", 20, C(palette::INK));
        // The columns are fitted to the row's 268 units: the place ends at 29, the name runs from
        // 34 to 178 and the time from 178 to 264. Widening one of them needs room from another.
        entry.name = &Label(row.Owner(), "Name", {0, 0.5f}, {106, 0}, {144, ROW}, "", 18, C(palette::INK),
                            TextAnchor::MiddleLeft);
        entry.time = &Label(row.Owner(), "Time", {1, 0.5f}, {-47, 0}, {86, ROW}, "", 18, C(palette::INK),
                            TextAnchor::MiddleRight);
        view.StandingRows.push_back(entry);
    }
    panel.Owner().SetActive(false);
}

// Three crown slots; the clip of n crowns lights the first n one after another.
AnimationPlayer& CrownBadge(GameObject& pill) {
    auto& player = pill.AddComponent<AnimationPlayer>();
    std::vector<Image*> crowns;
    for (int i = 0; i < 3; ++i) {
        RectTransform& rect =
            ui::CreateRect(pill, "Crown" + std::to_string(i + 1), {0, 0.5f}, {34 + 40.0f * i, 0}, {38, 38});
        Image& image = ui::AddImage(rect.Owner(), Sprite::FromIcon(art::Icon::Crown), Color(1, 1, 1, 0.25f));
        image.raycastTarget = false;
        crowns.push_back(&image);
    }
    // One clip per result, named Crown1Animation to Crown3Animation. There is none for zero
    // crowns, so nothing may be played by such a name; the slots then keep their faint tint.
    for (int n = 1; n <= 3; ++n) {
        AnimationClip clip{"Crown" + std::to_string(n) + "Animation", {}, false};
        for (int i = 0; i < n; ++i) {
            // The crowns start at 0.5, 0.75 and 1.0 seconds. Each brightens in 0.15 and shrinks
            // from 1.6 to its normal size in 0.35, so the clip of three ends at 1.35 seconds.
            float delay = 0.5f + 0.25f * static_cast<float>(i);
            clip.tracks.push_back(tracks::Tint(*crowns[i], Color(1, 1, 1, 0.25f), Color::White(), 0.15f, delay));
            clip.tracks.push_back(
                tracks::Scale(crowns[i]->Owner(), {1.6f, 1.6f, 1}, {1, 1, 1}, 0.35f, delay, Ease::OutBack));
        }
        player.AddClip(std::move(clip));
    }
    return player;
}

}  // namespace

EndGamePage& BuildEndGamePage(Engine& engine, const EndGamePage::Links& links) {
    Canvas& canvas = ui::CreateCanvas(engine, "EndGameCanvas", END_PAGE_SORTING_ORDER);
    RectTransform& pageRect = ui::CreateStretched(canvas.Owner(), "EndGamePage", {0, 0}, {1, 1});
    GameObject& page = pageRect.Owner();
    auto& group = page.AddComponent<CanvasGroup>();
    // Opaque once faded in: the race's HUD and cars stay behind it.
    ui::AddImage(page, Sprite::Rect(), Color(0.07f, 0.08f, 0.14f, 1));
    auto& view = page.AddComponent<EndGamePage>();
    view.links = links;
    view.Canvas = &canvas;
    view.CanvasGroup = &group;

    const Vec2 badgeAt{0, 150};
    // Built before the badge so that the rays lie behind it, and given the same centre as the
    // badge and the confetti.
    view.ShineParticle = &Shine(page, badgeAt, view.ShineRays);
    view.PlaceText = &Label(page, "PlaceText", {0.5f, 1}, {0, -44}, {520, 60}, "", 44, C(palette::GOLD_LIGHT));
    RectTransform& badge = ui::CreateRect(page, "OrderBadge", CENTRE, badgeAt, {190, 190});
    view.OrderBadge = &ui::AddImage(badge.Owner(), Sprite::Circle(), C(palette::GOLD));
    RectTransform& ring = ui::CreateStretched(badge.Owner(), "Ring", {0, 0}, {1, 1}, {-16, -16});
    ui::AddImage(ring.Owner(), Sprite::Ring(6), Color(0, 0, 0, 0.15f)).raycastTarget = false;
    view.OrderText = &Label(badge.Owner(), "OrderText", CENTRE, {}, {150, 130}, "", 110, C(palette::INK_DARK));
    view.OrderTextRectTransform = view.OrderText->Owner().GetComponent<RectTransform>();
    view.ConfetiParticle = &Confetti(page, badgeAt, engine.GetRandom());

    view.DeltaTrophyText = &StatPill(page, "TrophyPill", -240, art::Icon::Trophy, "DeltaTrophyText");
    view.DeltaGoldText = &StatPill(page, "GoldPill", 0, art::Icon::Coin, "DeltaGoldText");
    // StatPill writes each value in the same ink colour; the gold amount is recoloured afterwards.
    view.DeltaGoldText->color = C(palette::GOLD_LIGHT);
    RectTransform& crownPill = ui::CreateRect(page, "CrownPill", CENTRE, {240, -10}, {210, 84});
    ui::AddImage(crownPill.Owner(), Sprite::RoundedRect(24), Color(0, 0, 0, 0.35f));
    view.CrownAnimator = &CrownBadge(crownPill.Owner());
    view.CrownText = &Label(crownPill.Owner(), "CrownCount", {1, 0.5f}, {-40, 0}, {64, 56}, "", 36, C(palette::INK));
    StandingsTable(page, view);

    // The video offer: watch a video for double gold, its ring running down for five seconds.
    // The offer and the menu button side by side; when the offer goes, the menu button slides to the middle.
    const Vec2 offerAt = EndGamePage::MENU_BUTTON_POSITION + Vec2{-170, 0};
    // The offset of 170 to each side fits the widths of 310 and 290: the offer ends 15 units left
    // of the middle and the menu button begins 25 right of it, which leaves 40 between them.
    const Vec2 menuBesideOffer = EndGamePage::MENU_BUTTON_POSITION + Vec2{170, 0};
    Button& video = ui_parts::FaceButton(page, "RewardedVideoButtonAB", CENTRE, offerAt, {310, 84}, palette::GREEN, "",
                                         art::Icon::Video);
    RectTransform& fillRect = ui::CreateRect(video.Owner(), "RewardedFill", {0, 0.5f}, {38, 2}, {62, 62});
    Image& fill = ui::AddImage(fillRect.Owner(), Sprite::Ring(6), C(palette::GOLD_LIGHT));
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Radial360;
    fill.raycastTarget = false;
    view.RewardedFill = &fill;
    Label(video.Owner(), "DoubleText", CENTRE, {-22, 2}, {84, 50}, "Get", 32, C(palette::INK));
    RectTransform& coin = ui::CreateRect(video.Owner(), "Coin", CENTRE, {42, 2}, {38, 38});
    ui::AddImage(coin.Owner(), Sprite::FromIcon(art::Icon::Coin)).raycastTarget = false;
    view.RewardedGoldText = &Label(video.Owner(), "RewardedGoldText", CENTRE, {106, 2}, {84, 50}, "", 34,
                                   C(palette::INK), TextAnchor::MiddleLeft);
    // The offer starts hidden, although the menu button is already placed beside it.
    video.Owner().SetActive(false);
    view.RewardedVideoButtonAB = &video.Owner();
    EndGamePage* self = &view;
    ui_parts::OnClick(video, [self] { self->OnRewardedVideoClicked(); });
    // The other network's offer, which no group shows.
    GameObject& unused = ui::CreateRect(page, "RewardedVideoButton", CENTRE, offerAt, {310, 84}).Owner();
    unused.SetActive(false);
    view.RewardedVideoButton = &unused;

    Button& menu = ui_parts::FaceButton(page, "MenuButton", CENTRE, menuBesideOffer, {290, 84}, palette::BLUE,
                                        "Continue", art::Icon::Home, 32);
    // Kept as a rect and not as a button, because the page moves it when the offer goes.
    view.MenuButton = menu.Owner().GetComponent<RectTransform>();
    ui_parts::OnClick(menu, [self] { self->OnMainMenuClicked(); });

    // Hidden last, once every part is in place. The page is switched off and not its canvas, so
    // showing it means activating the page's object.
    page.SetActive(false);
    return view;
}

}  // namespace zk
