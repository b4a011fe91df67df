/*
 * Builds the garage page from code: a header, a masked scroll view and a grid with one tile per
 * car in the garage's list. Each tile gets its GarageElement wired to the linked controllers and
 * to the parts created for it; that component later chooses which part is visible and fills in the
 * texts. The page component is added last, as it needs the finished scroll view.
 */
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/art/palette.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_mask.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/scroll_view.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/economy/garage_controller.h"
#include "game/economy/present/economy_views.h"
#include "game/economy/present/garage_element.h"
#include "game/economy/present/garage_page_ui.h"
#include "game/ui/present/car_picture.h"
#include "game/ui/present/main_menu_ui.h"
#include "game/ui/present/ui_parts.h"

namespace zk {

namespace {

using ui_parts::C;
using ui_parts::CENTRE;

namespace palette = art::palette;
using ui_parts::FaceButton;
using ui_parts::Label;
using ui_parts::OnClick;

constexpr int COLUMNS = 4;
constexpr Vec2 TILE{280, 250};
constexpr float GAP = 20;
constexpr Vec2 TILE_BUTTON{240, 64};

// One of the tile's three buttons at its foot; every one opens the car's popup.
GameObject& TileButton(GameObject& tile, GarageElement& element, const char* name, gfx::Rgba8 face,
                       const std::string& caption, art::Icon icon) {
    // The three buttons share this spot, centred 46 above the tile's bottom edge. They can overlap
    // because GarageElement::Init leaves at most one of them active.
    Button& button = FaceButton(tile, name, {0.5f, 0}, {0, 46}, TILE_BUTTON, face, caption, icon, 26);
    // The click keeps a bare pointer, which holds as long as the button lives no longer than the
    // tile object that owns the element.
    GarageElement* self = &element;
    OnClick(button, [self] { self->OnButtonClicked(); });
    return button.Owner();
}

void BuildTile(GameObject& content, int carId, int index, const EconomyLinks& links) {
    // Tiles fill row by row, centred on the content's top middle. With four columns, index 5 gives
    // row 1, column 1, so x = (1 - 1.5) * 300 = -150 and y = -270 - 20 = -290. The pivot is the
    // tile's top middle, so y is its upper edge.
    const int row = index / COLUMNS;
    const int column = index % COLUMNS;
    const float x = (static_cast<float>(column) - (COLUMNS - 1) / 2.0f) * (TILE.x + GAP);
    const float y = -(static_cast<float>(row) * (TILE.y + GAP)) - GAP;
    RectTransform& rect =
        ui::CreateRect(content, "GarageElement" + std::to_string(carId), {0.5f, 1}, {x, y}, TILE, {0.5f, 1});
    GameObject& tile = rect.Owner();
    ui::AddImage(tile, Sprite::RoundedRect(24), C(palette::PANEL_LIGHT));
    auto& element = tile.AddComponent<GarageElement>();
    // These fields must be set before Start runs: without User the tile never subscribes to
    // changes, and without Garage it shows neither picture nor state.
    element.CarID = carId;
    element.Garage = links.garage;
    element.Popups = links.popups;
    element.User = links.user;
    element.MainMenuUI = links.menu;
    element.PlayOpenSound = links.playOpenSound;
    element.TitleText = &Label(tile, "TitleText", {0.5f, 1}, {0, -32}, {250, 40}, "", 28);
    RectTransform& picture = ui::CreateRect(tile, "CarImage", CENTRE, {0, 14}, {190, 96});
    element.CarImage = &picture.Owner().AddComponent<CarPicture>();

    element.GreenButton = &TileButton(tile, element, "GreenButton", palette::GREEN, "Selected", art::Icon::Check);
    element.PurpleButton = &TileButton(tile, element, "PurpleButton", palette::PURPLE, "Owned", art::Icon::Car);
    // The "0" is a placeholder; Init writes the formatted price when the car is for sale.
    GameObject& orange = TileButton(tile, element, "OrangeButton", palette::ORANGE, "0", art::Icon::Coin);
    element.OrangeButton = &orange;
    // The price is written into the button's own caption, found by its object name. If no such
    // child exists, PriceText stays null and Init skips the price.
    if (GameObject* caption = orange.FindChild("Caption")) element.PriceText = caption->GetComponent<Text>();

    // Created after the buttons and stretched over the whole tile, so the dark layer and its icon
    // cover the picture and title of a locked car.
    RectTransform& lock = ui::CreateStretched(tile, "Lock", {0, 0}, {1, 1});
    ui::AddImage(lock.Owner(), Sprite::RoundedRect(24), Color(0, 0, 0, 0.55f));
    RectTransform& glyph = ui::CreateRect(lock.Owner(), "Icon", CENTRE, {0, 0}, {72, 72});
    ui::AddImage(glyph.Owner(), Sprite::FromIcon(art::Icon::Lock)).raycastTarget = false;
    element.Lock = &lock.Owner();
}

}  // namespace

void BuildGaragePage(GameObject& page, const EconomyLinks& links) {
    RectTransform& header = ui::CreateRect(page, "Header", {0.5f, 1}, {0, -52}, {400, 60});
    RectTransform& icon = ui::CreateRect(header.Owner(), "Icon", {0.5f, 0.5f}, {-110, 0}, {52, 52});
    ui::AddImage(icon.Owner(), Sprite::FromIcon(art::Icon::Garage));
    Label(header.Owner(), "Title", CENTRE, {30, 0}, {220, 56}, "Garage", 40, Color::White(), TextAnchor::MiddleLeft);

    // The list: between the header and the bottom icons, as wide as four tiles.
    const float width = COLUMNS * TILE.x + (COLUMNS - 1) * GAP + 2 * GAP;
    // The width comes to 4 * 280 + 3 * 20 + 2 * 20 = 1220, which leaves one gap on either side of
    // the grid. The height follows the page, less 216.
    RectTransform& viewport = ui::CreateStretched(page, "GarageScroll", {0.5f, 0}, {0.5f, 1}, {width, -216});
    viewport.SetAnchoredPosition({0, -2});
    ui::AddImage(viewport.Owner(), Sprite::Panel(30), C(palette::PANEL));
    viewport.Owner().AddComponent<RectMask>();
    auto& scroll = viewport.Owner().AddComponent<ScrollView>();
    // Without a garage the count is zero: the page still gets its header and an empty list, and
    // the loop below never touches the null pointer.
    const int cars = links.garage ? static_cast<int>(links.garage->CarList().size()) : 0;
    // Rounds up so a partly filled last row counts. Nine cars give (9 + 3) / 4 = 3 rows and a
    // content height of 3 * 270 + 20 = 830.
    const int rows = (cars + COLUMNS - 1) / COLUMNS;
    RectTransform& content =
        ui::CreateRect(viewport.Owner(), "Content", {0.5f, 1}, {}, {width, rows * (TILE.y + GAP) + GAP}, {0.5f, 1});
    scroll.SetContent(&content);
    for (int i = 0; i < cars; ++i) BuildTile(content.Owner(), links.garage->CarList()[i].CarId, i, links);

    auto& garagePage = page.AddComponent<GaragePageUI>();
    garagePage.MainMenuUI = links.menu;
    garagePage.Scroll = &scroll;
}

}  // namespace zk
