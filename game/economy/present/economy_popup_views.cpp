/*
 * Builds the object trees of the car information popup and the no-gold warning, and registers them
 * as templates with the engine. The factories create the panel, add the popup component, and store
 * references to the parts that the component will change later. Prices, names, levels and button
 * visibility are left to CarInfoPopup::Init, so the values set here are placeholders. Click
 * handlers forward to the component's methods, which hold the behaviour.
 */
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/art/palette.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/economy/present/car_info_popup.h"
#include "game/economy/present/economy_views.h"
#include "game/economy/present/no_gold_warning_popup.h"
#include "game/ui/present/car_picture.h"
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

const Vec2 LEFT{0, 0.5f};

// The four stat rows, laid out at the bars' own size (487 wide, 50 high) and shown at STATS_SCALE.
constexpr float STATS_SCALE = 0.78f;
// The order must match the levels array in CarInfoPopup::InitProgressBars, or a bar would appear
// under the wrong name.
constexpr const char* STAT_NAMES[CarInfoPopup::STATS] = {"Speed", "Acceleration", "Boost force", "Boost storage"};

void BuildStats(GameObject& popup, CarInfoPopup& info) {
    RectTransform& stats = ui::CreateRect(popup, "Stats", CENTRE, {225, 20}, {520, 460});
    // Scaling the whole group lets CarInfoPopup go on setting widths up to 487 without knowing the
    // size on screen, where a full bar is about 380 wide and 39 high.
    stats.Owner().GetTransform().SetLocalScale({STATS_SCALE, STATS_SCALE, 1});
    for (int i = 0; i < CarInfoPopup::STATS; ++i) {
        // Gives 165, 55, -55 and -165, which centres the four rows on the middle of the group.
        const float y = 165 - 110 * static_cast<float>(i);
        GameObject& row =
            ui::CreateRect(stats.Owner(), std::string("Stat") + std::to_string(i), CENTRE, {0, y}, {500, 100}).Owner();
        Label(row, "Name", {0, 1}, {170, -20}, {340, 40}, STAT_NAMES[i], 32, C(palette::INK_DIM),
              TextAnchor::MiddleLeft);
        info.UpgradeLevelTexts[i] =
            &Label(row, "Level", {1, 1}, {-60, -22}, {120, 48}, "", 34, C(palette::GOLD), TextAnchor::MiddleRight);
        RectTransform& track =
            ui::CreateRect(row, "Track", {0, 0}, {6, 28}, {487, CarInfoPopup::BAR_HEIGHT}, {0, 0.5f});
        ui::AddImage(track.Owner(), Sprite::RoundedRect(14), Color(0, 0, 0, 0.4f));
        // Starts at zero width and is held by its left edge, so it grows to the right along the
        // track when InitProgressBars sets its size.
        RectTransform& bar = ui::CreateRect(track.Owner(), "Bar", LEFT, {}, {0, CarInfoPopup::BAR_HEIGHT}, {0, 0.5f});
        ui::AddImage(bar.Owner(), Sprite::RoundedRect(14), C(palette::GREEN));
        info.UpgradeProgressImages[i] = &bar;
    }
}

void BuildButtons(GameObject& popup, CarInfoPopup& info) {
    CarInfoPopup* self = &info;
    Button& buy =
        FaceButton(popup, "BuyButton", {0.5f, 0}, {0, 72}, {300, 88}, palette::ORANGE, "0", art::Icon::Coin, 32);
    OnClick(buy, [self] { self->OnBuyButtonClicked(); });
    info.BuyButton = &buy.Owner();
    info.BuyButtonImage = buy.Owner().GetComponent<Image>();
    // If the caption is not found, PriceText stays unset and InitButton leaves the price out.
    if (GameObject* caption = buy.Owner().FindChild("Caption")) info.PriceText = caption->GetComponent<Text>();
    // Stored here but not applied; InitButton copies it to the button's image when the player's
    // gold is below the price.
    info.RedButtonSprite = {Sprite::ButtonFace(18), C(palette::RED)};

    Button& select =
        FaceButton(popup, "SelectButton", {0.5f, 0}, {0, 72}, {300, 88}, palette::GREEN, "Select", art::Icon::Play, 32);
    OnClick(select, [self] { self->OnSelectButtonClicked(); });
    info.SelectButton = &select.Owner();

    // Built from a plain rectangle and images without a click handler, as it just reports that the
    // car is already selected.
    RectTransform& selected = ui::CreateRect(popup, "SelectedButton", {0.5f, 0}, {0, 72}, {300, 88});
    ui::AddImage(selected.Owner(), Sprite::RoundedRect(18), C(palette::PANEL_LIGHT));
    RectTransform& check = ui::CreateRect(selected.Owner(), "Icon", LEFT, {44, 2}, {44, 44});
    ui::AddImage(check.Owner(), Sprite::FromIcon(art::Icon::Check), C(palette::GREEN));
    Label(selected.Owner(), "Caption", CENTRE, {24, 2}, {200, 60}, "Selected", 32);
    info.SelectedButton = &selected.Owner();
}

void RegisterCarInfoPopup(Engine& engine, PopupController& popups, const EconomyLinks& links) {
    // The links are captured by value because the factory can run after RegisterEconomyPopups has
    // returned, when a reference to the argument might no longer be valid.
    engine.RegisterTemplate(popups.CarInfoPopup, [links](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("CarInfoPopup");
        PopupPanel(object, {1000, 620}, "");
        auto& info = object.AddComponent<CarInfoPopup>();
        // Must come after PopupPanel, which supplies the Title child even though the text passed
        // is empty; Init writes the car's name into it.
        info.TitleText = object.FindChild("Title")->GetComponent<Text>();
        info.Garage = links.garage;
        info.Config = links.config;
        info.User = links.user;
        info.Network = links.network;
        info.SendBuyCarEvent = links.sendBuyCarEvent;

        RectTransform& showcase = ui::CreateRect(object, "Showcase", CENTRE, {-235, 20}, {430, 300});
        ui::AddImage(showcase.Owner(), Sprite::RoundedRect(26), C(palette::PANEL_LIGHT));
        RectTransform& picture = ui::CreateRect(showcase.Owner(), "CarImage", CENTRE, {0, 0}, {360, 180});
        info.CarImage = &picture.Owner().AddComponent<CarPicture>();
        // The component has to exist before these two calls, since they store their bars, texts
        // and buttons in it.
        BuildStats(object, info);
        BuildButtons(object, info);

        // Stretches from corner to corner over the popup. Init hides it, a sent purchase shows it,
        // and the answer hides it again.
        RectTransform& loading = ui::CreateStretched(object, "Loading", {0, 0}, {1, 1});
        ui::AddImage(loading.Owner(), Sprite::Panel(30), Color(0, 0, 0, 0.55f));
        Label(loading.Owner(), "Text", CENTRE, {}, {400, 60}, "Buying...", 40);
        info.Loading = &loading.Owner();

        CarInfoPopup* self = &info;
        // Closing is not blocked while a purchase is under way; OnBuyCarRequestComplete is written
        // to work without the popup.
        OnClick(CloseButton(object), [self] { self->OnCloseButtonClicked(); });
        return object;
    });
}

void RegisterNoGoldWarningPopup(Engine& engine, PopupController& popups) {
    // Captures nothing, as this popup is given no economy links: its text is fixed and its two
    // buttons call its own methods.
    engine.RegisterTemplate(popups.NoGoldWarningPopup, [](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("NoGoldWarningPopup");
        PopupPanel(object, {640, 400}, "Not enough gold");
        RectTransform& coin = ui::CreateRect(object, "Icon", CENTRE, {0, 40}, {80, 80});
        ui::AddImage(coin.Owner(), Sprite::FromIcon(art::Icon::Coin));
        Label(object, "Message", CENTRE, {0, -30}, {540, 50}, "Get more gold in the store.", 28, C(palette::INK_DIM),
              TextAnchor::MiddleCenter, false);
        auto& popup = object.AddComponent<NoGoldWarningPopup>();
        NoGoldWarningPopup* self = &popup;
        OnClick(FaceButton(object, "StoreButton", {0.5f, 0}, {0, 70}, {260, 80}, palette::ORANGE, "Store",
                           art::Icon::Store),
                [self] { self->OnStoreButtonClicked(); });
        OnClick(CloseButton(object), [self] { self->OnCloseButtonClicked(); });
        return object;
    });
}

}  // namespace

void RegisterEconomyPopups(Engine& engine, PopupController& popups, const EconomyLinks& links) {
    // The two belong together: a tap on the buy button with too little gold asks the popup
    // controller for the second one.
    RegisterCarInfoPopup(engine, popups, links);
    RegisterNoGoldWarningPopup(engine, popups);
}

}  // namespace zk
