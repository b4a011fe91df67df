/*
 * Builds the menu and popup objects in code and wires them to the controllers and hooks passed in.
 * BuildMenuLayout makes the canvas, drag area and MainMenuUI first, then the pages and bottom bar,
 * because the page buttons capture the menu pointer as they are built. Button handlers and popup
 * factories copy the hooks they need, so the link structs may go away after the call, while the
 * objects behind their pointers may not. BuildPopupLayer creates only the canvas and backdrop; the
 * popups themselves are factories registered with the engine, each assembling a panel, its
 * component and its buttons.
 */
#include "game/ui/present/menu_layout.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/art/palette.h"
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
#include "game/profile/rank_controller.h"
#include "game/ui/present/car_picture.h"
#include "game/ui/present/main_menu_ui.h"
#include "game/ui/present/nickname_popup.h"
#include "game/ui/present/no_connection_popup.h"
#include "game/ui/present/popup_controller.h"
#include "game/ui/present/rank_badges.h"
#include "game/ui/present/rank_button.h"
#include "game/ui/present/rank_info_element.h"
#include "game/ui/present/rank_info_popup.h"
#include "game/ui/present/rate_us_popup.h"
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

// Anchor at the middle of the parent's left edge, so positive x offsets run inward.
const Vec2 LEFT{0, 0.5f};

// A round icon button (settings, leaderboard, social).
Button& IconButton(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, art::Icon icon, gfx::Rgba8 face) {
    // The face is the tap area: the glyph on top has its raycast turned off, so a press on the
    // picture still reaches the Button on this rectangle.
    RectTransform& rect = ui::CreateRect(parent, name, anchor, position, {84, 84});
    ui::AddImage(rect.Owner(), Sprite::ButtonFace(22), C(face));
    RectTransform& glyph = ui::CreateRect(rect.Owner(), "Icon", CENTRE, {0, 2}, {48, 48});
    ui::AddImage(glyph.Owner(), Sprite::FromIcon(icon)).raycastTarget = false;
    return rect.Owner().AddComponent<Button>();
}

// A page's frame: a panel with its title, for the pages whose contents come later.
void PageFrame(GameObject& page, const char* title, art::Icon icon) {
    // The negative size shrinks the panel against the page it stretches over: 120 units narrower
    // and 260 shorter at any screen size.
    RectTransform& panel = ui::CreateStretched(page, "Frame", {0, 0}, {1, 1}, {-120, -260});
    panel.SetAnchoredPosition({0, 10});
    ui::AddImage(panel.Owner(), Sprite::Panel(30), C(palette::PANEL));
    RectTransform& iconRect = ui::CreateRect(panel.Owner(), "Icon", {0.5f, 1}, {-110, -52}, {52, 52});
    ui::AddImage(iconRect.Owner(), Sprite::FromIcon(icon));
    Label(panel.Owner(), "Title", {0.5f, 1}, {30, -52}, {220, 56}, title, 40, Color::White(), TextAnchor::MiddleLeft);
}

// The stretched page in slot -1, 0 or 1 of the drag area.
GameObject& Page(GameObject& dragArea, const char* name, float slot) {
    // Anchors are fractions of the drag area, so slot -1 spans -1 to 0 and lies one full width to
    // the left, while slot 1 spans 1 to 2 on the right. Moving the drag area by one width
    // therefore brings a neighbouring page exactly into view.
    RectTransform& page = ui::CreateStretched(dragArea, name, {slot, 0}, {slot + 1, 1});
    return page.Owner();
}

// The main page's car: the selected one's look, followed from frame to frame.
class SelectedCarPicture : public Component {
  public:
    // All three fields must be set before the first Update, which uses them without a check.
    CarPicture* picture = nullptr;
    std::function<int()> selectedCarId;
    std::function<CarLook(int)> carLook;
    void Update() override {
        const int id = selectedCarId();
        // The look is fetched again only when the id changes, so an unchanged selection costs one
        // call and one comparison per frame.
        if (id == _shown) return;
        _shown = id;
        picture->SetLook(carLook(id));
    }

  private:
    // Starts at -1, so the first Update with any other id sets the look.
    int _shown = -1;
};

// Every arena's own badge.
std::vector<Sprite> DefaultRankBadges(int count) {
    std::vector<Sprite> badges;
    // A negative count is clamped before the cast, which would otherwise turn it into a huge size.
    // The loop then adds nothing and the list stays empty.
    badges.reserve(static_cast<std::size_t>(std::max(count, 0)));
    // Badge numbers start at 1 and list positions at 0: the sprite at index 0 is badge 1, and a
    // count of 3 gives badges 1, 2 and 3.
    for (int i = 0; i < count; ++i) badges.push_back(Sprite::ArenaBadge(i + 1));
    return badges;
}

// Builds the arena button at the top left and hands its image, name and bar to a RankButton
// component, along with the controllers it works with. No click handler is attached here, unlike
// the other buttons of the page.
void BuildRankButton(GameObject& page, const MenuLinks& links, MenuLayout& layout) {
    RectTransform& rect = ui::CreateRect(page, "RankButton", {0, 1}, {170, -62}, {300, 92});
    ui::AddImage(rect.Owner(), Sprite::RoundedRect(22), Color(0, 0, 0, 0.35f));
    rect.Owner().AddComponent<Button>();
    RectTransform& badge = ui::CreateRect(rect.Owner(), "RankImage", LEFT, {48, 0}, {72, 72});
    Image& badgeImage = ui::AddImage(badge.Owner(), Sprite::FromIcon(art::Icon::Trophy));
    badgeImage.raycastTarget = false;
    Text& name = Label(rect.Owner(), "RankName", LEFT, {180, 16}, {180, 36}, "Arena 1", 28, Color::White(),
                       TextAnchor::MiddleLeft);
    // The radius is half the height, 9 for 18, which gives the track fully round ends. The bar
    // inside follows the same rule with 6 for 12, so change radius and height together.
    RectTransform& track = ui::CreateRect(rect.Owner(), "RankTrack", LEFT, {180, -20}, {180, 18});
    ui::AddImage(track.Owner(), Sprite::RoundedRect(9), Color(0, 0, 0, 0.4f)).raycastTarget = false;
    // Taking 6 off each dimension leaves the bar 174 by 12 inside the 180 by 18 track, a rim of 3
    // units all round.
    RectTransform& fillRect = ui::CreateStretched(track.Owner(), "RankProgress", {0, 0}, {1, 1}, {-6, -6});
    Image& fill = ui::AddImage(fillRect.Owner(), Sprite::RoundedRect(6), C(palette::GOLD));
    // A filled image shows only a fraction of itself, so progress is drawn without resizing the
    // rectangle or squeezing its round ends.
    fill.type = ImageType::Filled;
    fill.raycastTarget = false;
    auto& button = rect.Owner().AddComponent<RankButton>();
    button.RankImage = &badgeImage;
    button.RankName = &name;
    button.RankProgress = &fill;
    button.Ranks = links.ranks;
    button.Badges = links.badges;
    button.Popups = links.popups;
    button.PlayOpenSound = links.playOpenSound;
    // The menu scene animates the bar after a race; until then it shows the standing as it is.
    if (links.ranks) button.ArrangeProgress(links.ranks->GetCurrentRankProgressAmount());
    layout.rankButton = &button;
}

// Needs layout.menu to be set already: the click handlers below take a copy of that pointer, and
// with a null one they would skip the drag check.
void BuildMainPage(GameObject& page, const MenuLinks& links, MenuLayout& layout) {
    BuildRankButton(page, links, layout);

    Label(page, "Title", CENTRE, {0, 170}, {700, 130}, "ZIPKART", 96, C(palette::GOLD_LIGHT));
    RectTransform& car = ui::CreateRect(page, "Car", CENTRE, {0, 40}, {260, 130});
    if (links.selectedCarId && links.carLook) {
        // The car the player drives, redrawn when the garage selects another.
        auto& shown = car.Owner().AddComponent<SelectedCarPicture>();
        // The picture sits on the same object as the component that follows it, so the raw pointer
        // between them stays good for as long as both exist. Both hooks were tested above because
        // Update calls them directly, and calling an empty std::function throws.
        shown.picture = &car.Owner().AddComponent<CarPicture>();
        shown.selectedCarId = links.selectedCarId;
        shown.carLook = links.carLook;
        // Runs one update by hand so that the car already has its look before the first frame.
        shown.Update();
    } else {
        // Without both hooks a fixed icon is used; preserveAspect keeps it from being stretched to
        // the 260 by 130 rectangle.
        ui::AddImage(car.Owner(), Sprite::FromIcon(art::Icon::Car)).preserveAspect = true;
    }

    // Copied out of the layout so that the handlers capture the pointer itself; the layout is a
    // local of the caller and is returned by value.
    MainMenuUI* menu = layout.menu;
    const struct {
        const char* name;
        int participants;
        const char* caption;
        gfx::Rgba8 face;
        float x;
    } plays[] = {{"PlayButton2", 2, "2 Racers", palette::BLUE, -300},
                 {"PlayButton4", 4, "4 Racers", palette::GREEN, 0},
                 {"PlayButton8", 8, "8 Racers", palette::ORANGE, 300}};
    for (const auto& p : plays) {
        Button& button = FaceButton(page, p.name, CENTRE, {p.x, -120}, {260, 92}, p.face, p.caption, art::Icon::Play);
        // The handler outlives both the local table and the caller's links, so the count and the
        // play hook are copied into locals and captured by value.
        int participants = p.participants;
        auto play = links.play;
        // The drag state is read at click time. A swipe that starts and ends over a play button
        // would otherwise start a search when the finger lifts.
        OnClick(button, [menu, play, participants] {
            if (menu && menu->IsPageDragingNow()) return;
            if (play) play(participants);
        });
    }
    // The table below pairs each button with two ways to act: a handler from the links, or a
    // PopupController method as the fallback when that handler is empty.
    PopupController* popups = links.popups;
    const struct {
        const char* name;
        art::Icon icon;
        float y;
        void (PopupController::*show)();
        std::function<void()> handler;
    } icons[] = {
        {"SettingsButton", art::Icon::Settings, 110, &PopupController::ShowSettingsPopup, links.settingsClicked},
        {"LeaderboardButton", art::Icon::Leaderboard, 10, &PopupController::ShowLeaderboardPopup,
         links.leaderboardClicked},
        {"SocialButton", art::Icon::Friends, -90, &PopupController::ShowSocialPopup, links.socialClicked}};
    // A column at the left edge, clear of the play buttons at every width.
    for (const auto& i : icons) {
        // The offsets 110, 10 and -90 are 100 apart and the buttons are 84 high, which leaves gaps
        // of 16 units.
        Button& button = IconButton(page, i.name, LEFT, {70, i.y}, i.icon, palette::PANEL_LIGHT);
        if (i.handler) {
            OnClick(button, i.handler);  // the menu scene's handler checks the drag itself
            continue;
        }
        auto show = i.show;
        // The fallback path makes the drag check itself and tolerates a null controller; the
        // member pointer is copied because the table it comes from is local.
        OnClick(button, [menu, popups, show] {
            if (menu && menu->IsPageDragingNow()) return;
            if (popups) (popups->*show)();
        });
    }
    // The hint that the player is about to pass the next competitor of the tournament, pointing at the
    // leaderboard button; hidden until the menu scene shows it.
    if (GameObject* leaderboard = page.FindChild("LeaderboardButton")) {
        // Being a child of the button, the arrow moves with it. It is anchored to the button's
        // right edge, and its centre lies 30 units beyond, so its 40-unit width starts 10 units
        // clear of the button.
        RectTransform& arrow = ui::CreateRect(*leaderboard, "LeaderboardArrow", {1, 0.5f}, {30, 0}, {40, 40});
        ui::AddImage(arrow.Owner(), Sprite::FromIcon(art::Icon::Back), C(palette::GOLD)).raycastTarget = false;
        arrow.Owner().SetActive(false);
    }
}

// The bar is a child of the canvas and not of the drag area, so it stays in place while the pages
// slide.
void BuildBottomBar(GameObject& canvas, MainMenuUI& menu) {
    RectTransform& bar = ui::CreateStretched(canvas, "BottomBar", {0, 0}, {1, 0}, {0, 96});
    // With the pivot on the bottom edge and a zero offset, the 96-unit height grows upward from
    // the screen's edge. A centred pivot would put half of the bar below the screen.
    bar.SetPivot({0.5f, 0});
    bar.SetAnchoredPosition({0, 0});
    ui::AddImage(bar.Owner(), Sprite::Rect(), Color(0, 0, 0, 0.35f));
    // Made before the icons so that it precedes them among the bar's children. It takes no
    // raycasts, so it can move beneath an icon without catching the tap.
    RectTransform& select = ui::CreateRect(bar.Owner(), "SelectImage", CENTRE, {}, {300, 84});
    ui::AddImage(select.Owner(), Sprite::RoundedRect(20), C(palette::BLUE)).raycastTarget = false;
    menu.SelectImage = &select;
    const struct {
        const char* name;
        art::Icon icon;
        float anchorX;
        void (MainMenuUI::*open)();
    } icons[] = {{"StoreIcon", art::Icon::Store, 0.1f, &MainMenuUI::OnStoreButtonClicked},
                 {"HomeIcon", art::Icon::Home, 0.5f, &MainMenuUI::OnMainPageButtonClicked},
                 {"GarageIcon", art::Icon::Garage, 0.9f, &MainMenuUI::OnGarageButtonClicked}};
    for (const auto& i : icons) {
        RectTransform& rect = ui::CreateRect(bar.Owner(), i.name, {i.anchorX, 0.5f}, {}, {120, 84});
        // The clear image is the tap area: it fills the whole 120 by 84 rectangle, while the
        // visible glyph is only 56 by 56 and ignores raycasts.
        ui::AddImage(rect.Owner(), Sprite::Rect(), Color::Clear());
        RectTransform& glyph = ui::CreateRect(rect.Owner(), "Icon", CENTRE, {}, {56, 56});
        ui::AddImage(glyph.Owner(), Sprite::FromIcon(i.icon)).raycastTarget = false;
        auto& button = rect.Owner().AddComponent<Button>();
        // Captured as a pointer by value. The menu component lives on the same canvas as these
        // icons, so the two go away together.
        MainMenuUI* target = &menu;
        auto open = i.open;
        OnClick(button, [target, open] { (target->*open)(); });
    }
}

}  // namespace

// Builds the text from the last digit to the first, putting a comma in front after each complete
// group of three. For 12500 it collects "500", adds the comma, then 2 and 1, giving "12,500";
// -1234 becomes "-1,234" and 0 stays "0".
std::string FormatGold(int gold) {
    // Widened before abs because the lowest int has no positive counterpart in an int. The sign is
    // left out here and put back at the end, so it never counts as a digit.
    std::string digits = std::to_string(std::abs(static_cast<long long>(gold)));
    std::string out;
    int count = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        // The comma is placed only when another digit follows the full group, so 500 does not
        // become ",500"; the count > 0 test keeps one from trailing the last digit.
        if (count > 0 && count % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++count;
    }
    return gold < 0 ? "-" + out : out;
}

// The order of steps matters: the menu component comes before the pages, whose buttons capture it,
// and before the bottom bar, which sets its SelectImage.
MenuLayout BuildMenuLayout(Engine& engine, const MenuLinks& links) {
    MenuLayout layout;
    GameObject& canvas = ui::CreateCanvas(engine, "MenuCanvas", 0).Owner();
    // A child of the canvas, outside the drag area, so the colour stays still and covers the
    // screen while the pages move over it.
    RectTransform& background = ui::CreateStretched(canvas, "Background", {0, 0}, {1, 1});
    ui::AddImage(background.Owner(), Sprite::Rect(), C(palette::NIGHT)).raycastTarget = false;

    RectTransform& dragArea = ui::CreateStretched(canvas, "DragArea", {0, 0}, {1, 1});
    auto& menu = canvas.AddComponent<MainMenuUI>();
    menu.DragArea = &dragArea;
    // The canvas rectangle gives the menu its page width, since each page is exactly as wide as
    // the stretched drag area.
    menu.Canvas = canvas.GetComponent<RectTransform>();
    menu.Popups = links.popups;
    menu.SendClickEvent = links.sendClickEvent;
    // Must come before BuildMainPage, which reads the menu from the layout.
    layout.menu = &menu;

    GameObject& store = Page(dragArea.Owner(), "StorePage", -1);
    PageFrame(store, "Store", art::Icon::Store);
    layout.storePage = &store;
    GameObject& main = Page(dragArea.Owner(), "MainPage", 0);
    BuildMainPage(main, links, layout);
    layout.mainPage = &main;
    layout.garagePage = &Page(dragArea.Owner(), "GaragePage", 1);
    BuildBottomBar(canvas, menu);
    // The shared badge object is filled in place, so the rank button, which already holds the same
    // pointer, sees the sprites too. A list the caller has filled is left as it is.
    if (links.ranks && links.badges && links.badges->sprites.empty()) {
        links.badges->sprites = DefaultRankBadges(links.ranks->GetTotalNumberOfRanks());
    }
    return layout;
}

namespace {

// Registers the arena list and the element used for one arena. The template name is read from the
// popup controller at registration, so it must have its final value by then.
void RegisterRankInfo(Engine& engine, PopupController& popups, const PopupLinks& links) {
    RankController* ranks = links.ranks;
    // The links are captured by value because the factory runs after this function has returned;
    // the controllers and badges they point to must still be alive whenever it does.
    engine.RegisterTemplate(popups.RankInfoPopup, [ranks, links](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("RankInfoPopup");
        PopupPanel(object, {520, 660}, "Arenas", true);  // shown without the backdrop: dims the menu itself
        auto& popup = object.AddComponent<RankInfoPopup>();
        popup.Ranks = ranks;
        popup.Badges = links.badges;
        popup.FreeGiftReward = links.freeGiftReward;
        popup.CrownGiftReward = links.crownGiftReward;
        // The list is laid out in units of 780-high arenas and shown at half size: the viewport is twice
        // its on-screen size and scaled by one half. The content hangs from the viewport's centre, so the
        // scroll position puts the player's arena in the middle.
        RectTransform& viewport = ui::CreateRect(object, "ViewPort", CENTRE, {0, -40}, {960, 1080});
        viewport.Owner().GetTransform().SetLocalScale({0.5f, 0.5f, 1});
        viewport.Owner().AddComponent<RectMask>();
        // The invisible image gives the pointer something to hit in the gaps between arenas, so a
        // scroll can start there as well.
        ui::AddImage(viewport.Owner(), Sprite::Rect(), Color::Clear());
        auto& scroll = viewport.Owner().AddComponent<ScrollView>();
        // The last argument is the pivot, at the top centre. The height starts at 0, and any
        // height set later extends downward from the same top edge.
        RectTransform& content = ui::CreateRect(viewport.Owner(), "Content", CENTRE, {}, {720, 0}, {0.5f, 1});
        scroll.SetContent(&content);
        popup.ViewPort = &viewport;
        popup.ScrollContent = &content;
        // The handler holds a plain pointer to the component; the button is a child of the same
        // popup object, so it does not outlive it.
        RankInfoPopup* self = &popup;
        OnClick(CloseButton(object), [self] { self->OnCloseButtonClicked(); });
        return object;
    });
    engine.RegisterTemplate("Popups/RankInfoElement", [](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("RankInfoElement");
        RectTransform& rect = object.AddComponent<RectTransform>();
        // Anchors and pivot are both at the top centre, matching the content's pivot, so an
        // element's offset is its distance from the top of the list.
        rect.SetAnchors({0.5f, 1}, {0.5f, 1});
        rect.SetPivot({0.5f, 1});
        // At 760 high in steps of 780, neighbouring elements are 20 units apart, or 10 on screen
        // after the half scale. A taller element needs a larger step.
        rect.SetSize({700, 760});
        ui::AddImage(object, Sprite::RoundedRect(24), C(palette::PANEL_LIGHT));
        auto& element = object.AddComponent<RankInfoElement>();
        // The standing in the arena: a bar along the element's foot.
        RectTransform& track = ui::CreateRect(object, "BorderTrack", {0.5f, 0}, {0, 36}, {620, 28});
        ui::AddImage(track.Owner(), Sprite::RoundedRect(14), Color(0, 0, 0, 0.35f));
        // The bar is 612 by 20 inside the 620 by 28 track, a rim of 4 units; the radii 10 and 14
        // are again half the heights.
        RectTransform& border = ui::CreateStretched(track.Owner(), "Border", {0, 0}, {1, 1}, {-8, -8});
        Image& borderImage = ui::AddImage(border.Owner(), Sprite::RoundedRect(10), C(palette::GOLD));
        borderImage.type = ImageType::Filled;
        element.Border = &borderImage;
        // Parts with a top anchor are placed by their centre, measured down from the top edge. The
        // badge thus covers 120 to 400, the ornament 615 to 665, and the bar at the foot begins at
        // 710 of 760.
        RectTransform& badge = ui::CreateRect(object, "RankImage", {0.5f, 1}, {0, -260}, {280, 280});
        element.RankImage = &ui::AddImage(badge.Owner(), Sprite::FromIcon(art::Icon::Trophy));
        // The labels start out empty and the element is given a pointer to each one.
        element.ArenaName = &Label(object, "ArenaName", {0.5f, 1}, {0, -64}, {500, 70}, "", 52);
        element.BaseTrophy = &Label(object, "BaseTrophy", {0.5f, 1}, {0, -450}, {400, 50}, "", 36, C(palette::GOLD));
        element.FreeGiftText = &Label(object, "FreeGiftText", {0.5f, 1}, {-150, -540}, {240, 44}, "", 30);
        element.CrownGiftText = &Label(object, "CrownGiftText", {0.5f, 1}, {150, -540}, {240, 44}, "", 30);
        // What each number is: the gift above the free gift's gold, the crown above the crown gift's.
        for (auto [name, icon, x] : {std::tuple{"FreeGiftIcon", art::Icon::Gift, -150.0f},
                                     std::tuple{"CrownGiftIcon", art::Icon::Crown, 150.0f}}) {
            // The icons use the same x as the two gift texts. They cover 466 to 518 and the texts
            // 518 to 562, so each icon stands directly on its number; move them together.
            RectTransform& iconRect = ui::CreateRect(object, name, {0.5f, 1}, {x, -492}, {52, 52});
            ui::AddImage(iconRect.Owner(), Sprite::FromIcon(icon)).raycastTarget = false;
        }
        RectTransform& ornament = ui::CreateRect(object, "Ornament", {0.5f, 1}, {0, -640}, {300, 50});
        ui::AddImage(ornament.Owner(), Sprite::RoundedRect(25), C(palette::GOLD));
        Label(ornament.Owner(), "Text", CENTRE, {}, {280, 44}, "Your arena", 28, C(palette::INK_DARK));
        // The element gets the whole ornament object, so switching it on or off takes the "Your
        // arena" label along.
        element.Ornament = &ornament.Owner();
        return object;
    });
}

// A wide button at the bottom of a popup.
Button& PopupButton(GameObject& popup, const char* name, float x, gfx::Rgba8 face, const char* caption) {
    // Anchored to the bottom centre, the button covers 30 to 110 units above the popup's edge. At
    // 240 wide, a pair placed at -135 and 135 leaves a gap of 30 between them.
    return FaceButton(popup, name, {0.5f, 0}, {x, 70}, {240, 80}, face, caption, std::nullopt);
}

// Registers three templates of the same shape: the factory builds the panel, adds the popup
// component, copies its hooks from the captured links and connects the buttons to the component's
// methods.
void RegisterSmallPopups(Engine& engine, PopupController& popups, const PopupLinks& links) {
    engine.RegisterTemplate(popups.NicknamePopup, [links](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("NicknamePopup");
        PopupPanel(object, {640, 400}, "Your nickname");
        RectTransform& field = ui::CreateRect(object, "NicknameInputField", CENTRE, {0, 20}, {460, 64});
        ui::AddImage(field.Owner(), Sprite::RoundedRect(16), Color(0, 0, 0, 0.35f));
        // The text is 36 units narrower than the field, which keeps 18 units free on each side of
        // the 16-unit rounded corners.
        RectTransform& fieldText = ui::CreateStretched(field.Owner(), "Text", {0, 0}, {1, 1}, {-36, 0});
        auto& input = field.Owner().AddComponent<InputField>();
        // Caps what the player can type; a longer limit has to fit the 424 units left for the text
        // at size 30.
        input.characterLimit = 16;
        input.SetTextComponent(&ui::AddText(fieldText.Owner(), "", 30, Color::White(), TextAnchor::MiddleLeft));
        auto& popup = object.AddComponent<NicknamePopup>();
        popup.NicknameInputField = &input;
        // Starts empty, in the space between the field and the Done button, so a warning can
        // appear without moving anything.
        popup.WarningText = &Label(object, "WarningText", CENTRE, {0, -40}, {520, 40}, "", 24, C(palette::RED));
        popup.OnNicknameAccepted = links.nicknameAccepted;
        NicknamePopup* self = &popup;
        OnClick(PopupButton(object, "DoneButton", 0, palette::GREEN, "Done"), [self] { self->OnDoneClicked(); });
        OnClick(CloseButton(object), [self] { self->OnCloseButtonClicked(); });
        return object;
    });
    engine.RegisterTemplate(popups.RateUsPopup, [links](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("RateUsPopup");
        PopupPanel(object, {640, 400}, "Enjoying Zipkart?");
        Label(object, "Message", CENTRE, {0, 20}, {540, 90}, "Give us a rating, it helps a lot!", 28,
              C(palette::INK_DIM), TextAnchor::MiddleCenter, false);
        auto& popup = object.AddComponent<RateUsPopup>();
        // The store, the page opener and the click event are passed straight from the links and
        // may be unset; nothing is checked here.
        popup.Store = links.store;
        popup.OpenStorePage = links.openStorePage;
        popup.SendClickEvent = links.sendClickEvent;
        RateUsPopup* self = &popup;
        // No close button is added to this popup, so Later is the button for declining.
        OnClick(PopupButton(object, "LaterButton", -135, palette::PANEL_LIGHT, "Later"),
                [self] { self->OnLaterButtonClicked(); });
        OnClick(PopupButton(object, "YesButton", 135, palette::GREEN, "Rate"), [self] { self->OnYesButtonClicked(); });
        return object;
    });
    engine.RegisterTemplate(popups.NoConnectionPopup, [links](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("NoConnectionPopup");
        PopupPanel(object, {640, 380}, "");
        auto& popup = object.AddComponent<NoConnectionPopup>();
        // PopupPanel has to create a child named "Title" with a Text even for an empty title,
        // because the header is looked up here by that name.
        popup.HeaderText = object.FindChild("Title")->GetComponent<Text>();
        popup.IsNetworkConnected = links.isNetworkConnected;
        Label(object, "Message", CENTRE, {0, 10}, {540, 90}, "Please try again in a moment.", 28, C(palette::INK_DIM),
              TextAnchor::MiddleCenter, false);
        NoConnectionPopup* self = &popup;
        // OK and the close button call the same method, so both ways of leaving the popup behave
        // alike.
        OnClick(PopupButton(object, "OkButton", 0, palette::BLUE, "OK"), [self] { self->OnCloseButtonClicked(); });
        OnClick(CloseButton(object), [self] { self->OnCloseButtonClicked(); });
        return object;
    });
}

}  // namespace

// Sorting order 100 against the menu canvas's 0 keeps popups on top. The canvas and backdrop
// pointers are stored in the controller, which must therefore live as long as it uses them.
void BuildPopupLayer(Engine& engine, PopupController& popups, const PopupLinks& links) {
    GameObject& canvas = ui::CreateCanvas(engine, "PopupCanvas", 100).Owner();
    engine.DontDestroyOnLoad(canvas);
    RectTransform& dark = ui::CreateStretched(canvas, "DarkImage", {0, 0}, {1, 1});
    ui::AddImage(dark.Owner(), Sprite::Rect(), Color(0, 0, 0, ui_parts::BACKDROP_ALPHA));
    // The backdrop starts inactive; an active full-screen image would dim the menu with no popup
    // open.
    dark.Owner().SetActive(false);
    popups.PopupCanvas = &canvas;
    popups.DarkImage = &dark.Owner();
    // The template names are taken from the controller's own fields, so any change to them must be
    // made before this call.
    RegisterRankInfo(engine, popups, links);
    RegisterSmallPopups(engine, popups, links);
}

}  // namespace zk
