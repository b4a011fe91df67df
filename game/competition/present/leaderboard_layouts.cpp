/*
 * Builds the leaderboard popup in code: two row templates, then a popup template with a tournament
 * tab and two list tabs. RegisterLeaderboardPopup only registers builders; the objects are made
 * when a template is instantiated. Each builder creates the widgets, stores pointers to them in
 * the view component and passes on the controllers from the links, so the views find everything
 * wired before they start. The popup's tabs, the pinned rows and the claim and next panels are
 * created inactive, and the components switch them on.
 */
#include "game/competition/present/leaderboard_layouts.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/art/palette.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_mask.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/scroll_view.h"
#include "engine/present/ui/ui_factory.h"
#include "game/competition/present/leaderboard_item.h"
#include "game/competition/present/leaderboard_popup.h"
#include "game/competition/present/leaderboard_scroll_ui.h"
#include "game/competition/present/tournament_item.h"
#include "game/competition/present/tournament_scroll_ui.h"
#include "game/ui/present/popup_controller.h"
#include "game/ui/present/ui_parts.h"

namespace zk {

namespace {

using ui_parts::C;
using ui_parts::CENTRE;

namespace palette = art::palette;
using ui_parts::CloseButton;
using ui_parts::FaceButton;
using ui_parts::Label;
using ui_parts::OnClick;
using ui_parts::PopupPanel;

// Anchors are fractions of the parent with y pointing up, so offsets from a top anchor are
// negative to move down.
const Vec2 LEFT{0, 0.5f};
const Vec2 TOP{0.5f, 1};
const Vec2 TOP_LEFT{0, 1};
const Vec2 TOP_RIGHT{1, 1};

// The views receive these same names as ItemTemplate, so registration and use have to stay on one
// constant.
constexpr const char* LEADERBOARD_ITEM = "Leaderboard/LeaderboardItem";
constexpr const char* TOURNAMENT_ITEM = "Leaderboard/TournamentItem";

// The lists are laid out in their own units (rows 27 and 30 apart) and drawn larger.
constexpr float LIST_WIDTH = 640;
// A list viewport is 640 + 16 units wide, drawn 787.2 wide at this scale, which fits the 840 of a
// tab area.
constexpr float LIST_SCALE = 1.2f;
constexpr float STANDINGS_WIDTH = 520;
constexpr float STANDINGS_HEIGHT = 270;  // nine rows: the standings scroll puts the player mid-way
// Draws the 536 by 270 standings viewport at about 724 by 364.
constexpr float STANDINGS_SCALE = 1.35f;

// A rectangle hanging from the top centre of its parent: the anchoring list rows and contents share.
RectTransform& TopRect(GameObject& parent, const char* name, Vec2 size) {
    // The pivot is at the top as well, so a change of height grows the rectangle downwards and its
    // top edge stays put.
    return ui::CreateRect(parent, name, TOP, {0, 0}, size, TOP);
}

Image& Picture(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, Sprite sprite,
               Color color = Color::White()) {
    RectTransform& rect = ui::CreateRect(parent, name, anchor, position, size);
    Image& image = ui::AddImage(rect.Owner(), std::move(sprite), color);
    // Decoration must not take pointer hits meant for the list or button it lies on.
    image.raycastTarget = false;
    return image;
}

// A row's background and its highlight (the player's row).
GameObject& RowBackground(GameObject& row) {
    ui::AddImage(row, Sprite::RoundedRect(6), C(palette::PANEL_LIGHT)).raycastTarget = false;
    RectTransform& highlight = ui::CreateStretched(row, "Highlighter", {0, 0}, {1, 1});
    ui::AddImage(highlight.Owner(), Sprite::RoundedRect(6), C(palette::BLUE)).raycastTarget = false;
    // Starts hidden; LeaderboardItem::Init sets the state again on each fill, so a recycled row
    // does not keep the highlight of its former player.
    highlight.Owner().SetActive(false);
    return highlight.Owner();
}

void RegisterRows(Engine& engine, const LeaderboardPopupLinks& links) {
    // The links are captured by value because the builder runs after this function has returned.
    // Only the pointers are copied, so the controllers must outlive the template.
    engine.RegisterTemplate(LEADERBOARD_ITEM, [links](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("LeaderboardItem");
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(TOP, TOP);
        rect.SetPivot(TOP);
        rect.SetSize({LIST_WIDTH, 25});
        auto& item = object.AddComponent<LeaderboardItem>();
        item.Highlighter = &RowBackground(object);
        item.OrderText =
            &Label(object, "Order", LEFT, {36, 0}, {56, 24}, "", 15, Color::White(), TextAnchor::MiddleRight);
        item.FlagImage = &Picture(object, "Flag", LEFT, {86, 0}, {28, 20}, Sprite::RoundedRect(3));
        // Positions give the centre of each part: 303 with a width of 394 covers 106 to 500,
        // between the flag's end at 100 and the trophy icon's start at 518. Widening one part
        // means moving its neighbours.
        item.NickNameText = &Label(object, "Nickname", LEFT, {303, 0}, {394, 24}, "", 15, Color::White(),
                                   TextAnchor::MiddleLeft, false);
        Picture(object, "TrophyIcon", LEFT, {528, 0}, {20, 20}, Sprite::FromIcon(art::Icon::Trophy));
        item.TrophyText =
            &Label(object, "Trophy", LEFT, {588, 0}, {84, 24}, "", 15, C(palette::GOLD), TextAnchor::MiddleRight);
        item.Flags = links.flags;
        item.User = links.user;
        return object;
    });
    engine.RegisterTemplate(TOURNAMENT_ITEM, [links](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("TournamentItem");
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(TOP, TOP);
        rect.SetPivot(TOP);
        rect.SetSize({STANDINGS_WIDTH, 28});
        auto& item = object.AddComponent<TournamentItem>();
        item.Highlighter = &RowBackground(object);
        item.OrderText =
            &Label(object, "Order", LEFT, {28, 0}, {44, 26}, "", 15, Color::White(), TextAnchor::MiddleRight);
        item.FlagImage = &Picture(object, "Flag", LEFT, {70, 0}, {26, 19}, Sprite::RoundedRect(3));
        // Narrower than in the other row, 92 to 330, because the crowns and the reward badge also
        // have to fit into 520 units.
        item.NickNameText = &Label(object, "Nickname", LEFT, {211, 0}, {238, 26}, "", 15, Color::White(),
                                   TextAnchor::MiddleLeft, false);
        Picture(object, "CrownIcon", LEFT, {346, 0}, {20, 20}, Sprite::FromIcon(art::Icon::Crown));
        item.GoldText =
            &Label(object, "Crowns", LEFT, {392, 0}, {60, 26}, "", 15, C(palette::GOLD), TextAnchor::MiddleLeft);
        // Covers 424 to 512, so the badge ends 8 units before the row does. The icon and the text
        // are its children and are hidden along with it.
        RectTransform& badge = ui::CreateRect(object, "RewardParent", LEFT, {468, 0}, {88, 22});
        ui::AddImage(badge.Owner(), Sprite::RoundedRect(11), C(palette::GOLD)).raycastTarget = false;
        Picture(badge.Owner(), "CoinIcon", LEFT, {12, 0}, {16, 16}, Sprite::FromIcon(art::Icon::Coin));
        item.RewardText = &Label(badge.Owner(), "RewardText", LEFT, {52, 0}, {64, 20}, "0", 13, C(palette::INK_DARK));
        badge.Owner().SetActive(false);
        item.RewardParent = &badge.Owner();
        item.Flags = links.flags;
        item.User = links.user;
        return object;
    });
}

// The area below the tab buttons that one tab's content fills.
GameObject& TabArea(GameObject& popup, const char* name) {
    return ui::CreateRect(popup, name, CENTRE, {0, -75}, {840, 500}).Owner();
}

// A clipped, scrolled viewport of `size` list units drawn at `scale`, with its content hanging from its top.
RectTransform& ListViewport(GameObject& tab, const char* name, Vec2 position, Vec2 size, float scale,
                            ScrollView*& scroll) {
    RectTransform& viewport = ui::CreateRect(tab, name, CENTRE, position, size);
    // Scaling the viewport scales the rows inside it too, so row sizes and scroll positions stay
    // in list units.
    viewport.Owner().GetTransform().SetLocalScale({scale, scale, 1});
    viewport.Owner().AddComponent<RectMask>();
    // Invisible, but its raycastTarget is not switched off as it is on the row pictures, which
    // lets the viewport receive the pointer between and over the rows.
    ui::AddImage(viewport.Owner(), Sprite::Rect(), Color::Clear());
    scroll = &viewport.Owner().AddComponent<ScrollView>();
    // The height starts at 0 because there are no rows yet; the width matches the viewport.
    RectTransform& content = TopRect(viewport.Owner(), "Content", {size.x, 0});
    scroll->SetContent(&content);
    return content;
}

Image& OwnFlag(GameObject& tab) {
    return Picture(tab, "CountryFlag", TOP_LEFT, {44, -22}, {40, 30}, Sprite::RoundedRect(4));
}

Text& Preloader(GameObject& tab) {
    return Label(tab, "Preloader", CENTRE, {0, 0}, {400, 50}, "Loading…", 30, C(palette::INK_DIM));
}

// Builds the world tab or the country tab. They differ only in the view class and the heading, and
// the country view is handled through its base class, so wiring added here reaches both.
void BuildListTab(Engine& engine, GameObject& tab, const LeaderboardPopupLinks& links, bool local) {
    LeaderboardScrollUI& view =
        local ? tab.AddComponent<LocalLeaderboardScrollUI>() : tab.AddComponent<LeaderboardScrollUI>();
    view.ItemTemplate = LEADERBOARD_ITEM;
    view.Leaderboard = links.leaderboard;
    view.User = links.user;
    view.Flags = links.flags;
    view.CountryFlag = &OwnFlag(tab);
    Label(tab, "Heading", TOP, {0, -22}, {360, 36}, local ? "Your country" : "World", 28);
    view.LeftTimeText = &Label(tab, "LeftTimeText", TOP_RIGHT, {-150, -22}, {280, 34}, "", 24, C(palette::INK_DIM),
                               TextAnchor::MiddleRight);
    // One row spacing taller than WINDOW_HEIGHT: the lower pinned row hangs from -WINDOW_HEIGHT
    // and would otherwise be clipped away completely.
    const float window = LeaderboardScrollUI::WINDOW_HEIGHT + LeaderboardScrollUI::ROW_SPACING;
    ScrollView* scroll = nullptr;
    RectTransform& content = ListViewport(tab, "ViewPort", {0, -22}, {LIST_WIDTH + 16, window}, LIST_SCALE, scroll);
    view.ContentParent = &content;
    view.Scroll = scroll;
    // The pinned rows are children of the viewport, not of the content, so they stay in place
    // while the list scrolls under them.
    GameObject& viewport = *content.Owner().Parent();
    // The target is a reference to the view's own field, so the assignment in the loop fills
    // TopFakeMe and BottomFakeMe directly.
    const struct {
        const char* name;
        float y;
        Ref<LeaderboardItem>& target;
    } pinned[] = {{"TopFakeMe", 0, view.TopFakeMe},
                  {"BottomFakeMe", -LeaderboardScrollUI::WINDOW_HEIGHT, view.BottomFakeMe}};
    for (const auto& p : pinned) {
        // Needs the row template to be registered already, as the result is used without a null
        // check.
        GameObject* row = engine.Instantiate(LEADERBOARD_ITEM, {}, &viewport);
        row->SetName(p.name);
        // Rows hang from the top centre, so y is the row's top edge: 0 for the first place in the
        // window.
        row->GetComponent<RectTransform>()->SetAnchoredPosition({0, p.y});
        row->SetActive(false);
        p.target = row->GetComponent<LeaderboardItem>();
    }
    view.Preloader = &Preloader(tab).Owner();
}

void BuildTournamentTab(GameObject& tab, PopupController& popups, const LeaderboardPopupLinks& links,
                        LeaderboardPopup& popup) {
    auto& view = tab.AddComponent<TournamentScrollUI>();
    // Sits on the tab object itself, so the group covers the lists and both buttons below it.
    view.InputGroup = &tab.AddComponent<CanvasGroup>();
    view.ItemTemplate = TOURNAMENT_ITEM;
    view.Tournament = links.tournament;
    view.User = links.user;
    view.Popups = &popups;
    view.Flags = links.flags;
    view.CountryFlag = &OwnFlag(tab);
    view.EndTimeText = &Label(tab, "EndTimeText", TOP, {0, -22}, {520, 40}, "", 28, C(palette::GOLD));
    const Vec2 size{STANDINGS_WIDTH + 16, STANDINGS_HEIGHT};
    // ListViewport requires this output. The second call overwrites the first, and the tournament
    // view is not handed either scroll component.
    ScrollView* scroll = nullptr;
    // Both lists occupy the same place, so only one should be active at a time. Measured from the
    // tab's centre, the scaled list reaches from about 194 down to -170, which leaves room for the
    // end time above it and for the claim panel, whose top is at -186.
    view.ContentParent = &ListViewport(tab, "ActiveList", {0, 12}, size, STANDINGS_SCALE, scroll);
    view.ActiveList = view.ContentParent->Owner().Parent();
    view.ClaimContentParent = &ListViewport(tab, "ClaimList", {0, 12}, size, STANDINGS_SCALE, scroll);
    view.ClaimList = view.ClaimContentParent->Owner().Parent();
    view.ActiveList->SetActive(false);
    view.ClaimList->SetActive(false);

    // The click handlers hold this pointer by value. The buttons are built under the same tab as
    // the view, so they belong to one object tree.
    TournamentScrollUI* self = &view;
    RectTransform& claim = ui::CreateRect(tab, "ClaimParent", {0.5f, 0}, {0, 34}, {460, 60});
    Picture(claim.Owner(), "CoinIcon", LEFT, {24, 0}, {40, 40}, Sprite::FromIcon(art::Icon::Coin));
    view.ClaimRewardText = &Label(claim.Owner(), "ClaimRewardText", LEFT, {120, 0}, {140, 50}, "", 32, C(palette::GOLD),
                                  TextAnchor::MiddleLeft);
    OnClick(FaceButton(claim.Owner(), "ClaimButton", {1, 0.5f}, {-110, 0}, {220, 60}, palette::GREEN, "Claim",
                       std::nullopt),
            [self] { self->OnClaimButtonClicked(); });
    claim.Owner().SetActive(false);
    view.ClaimParent = &claim.Owner();
    // Laid out exactly over ClaimParent; showing both would stack their buttons.
    RectTransform& next = ui::CreateRect(tab, "NextParent", {0.5f, 0}, {0, 34}, {460, 60});
    OnClick(
        FaceButton(next.Owner(), "JoinButton", CENTRE, {}, {320, 60}, palette::BLUE, "Next tournament", std::nullopt),
        [self] { self->OnClaimButtonClicked(); });
    next.Owner().SetActive(false);
    view.NextParent = &next.Owner();
    GameObject& preloader = Preloader(tab).Owner();
    view.Preloader = &preloader;
    // The popup and the tournament view share this one object, so either can show or hide it.
    popup.TournamentPreloader = &preloader;
}

}  // namespace

// The rows are registered first because building a list tab instantiates LEADERBOARD_ITEM for its
// pinned rows. The popup controller is captured as a pointer and must outlive the template.
void RegisterLeaderboardPopup(Engine& engine, PopupController& popups, const LeaderboardPopupLinks& links) {
    RegisterRows(engine, links);
    PopupController* manager = &popups;
    engine.RegisterTemplate(popups.LeaderboardPopup, [links, manager](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("LeaderboardPopup");
        PopupPanel(object, {880, 680}, "Leaderboards");
        auto& popup = object.AddComponent<LeaderboardPopup>();
        popup.Leaderboard = links.leaderboard;
        popup.Tournament = links.tournament;
        popup.User = links.user;
        LeaderboardPopup* self = &popup;
        // The position in this array is the tab index used for TabMarks and OnTabClicked, so
        // reordering the entries changes which tab a button opens.
        const struct {
            const char* name;
            const char* caption;
        } tabs[] = {{"TournamentTab", "Tournament"}, {"GlobalTab", "Global"}, {"CountryTab", "Country"}};
        for (int i = 0; i < 3; ++i) {
            // The centres are at -260, 0 and 260; with buttons 240 wide, that leaves gaps of 20.
            Button& button = FaceButton(object, tabs[i].name, TOP, {-260.0f + 260.0f * static_cast<float>(i), -122},
                                        {240, 60}, palette::PANEL_LIGHT, tabs[i].caption, std::nullopt, 26);
            // The mark is a child of its button, so it follows the button when that is moved.
            RectTransform& mark = ui::CreateRect(button.Owner(), "Selected", {0.5f, 0}, {0, 2}, {200, 6});
            ui::AddImage(mark.Owner(), Sprite::RoundedRect(3), C(palette::GOLD)).raycastTarget = false;
            popup.TabMarks[i] = &mark.Owner();
            // The index is captured by value, since the loop variable is gone by the time of a
            // click.
            OnClick(button, [self, i] { self->OnTabClicked(i); });
        }
        GameObject& weekly = TabArea(object, "WeeklyTournamentTab");
        BuildTournamentTab(weekly, *manager, links, popup);
        popup.WeeklyTournamentTab = &weekly;
        GameObject& global = TabArea(object, "GlobalLeaderboardTab");
        BuildListTab(e, global, links, false);
        popup.GlobalLeaderboardTab = &global;
        GameObject& local = TabArea(object, "LocalLeaderboardTab");
        BuildListTab(e, local, links, true);
        popup.LocalLeaderboardTab = &local;
        // Hidden until the popup picks its first tab, so a tab that is never opened never starts.
        for (GameObject* tab : {&weekly, &global, &local}) tab->SetActive(false);
        OnClick(CloseButton(object), [self] { self->OnCloseButtonClicked(); });
        return object;
    });
}

}  // namespace zk
