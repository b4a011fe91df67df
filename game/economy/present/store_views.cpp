/*
 * Builds the store page and the template of the popup shown while a purchase is validated. The
 * page holds six gold packs in a grid, a tall tile for removing ads and a notice about the store
 * being unavailable. Taps go straight to the callbacks in the links, while the text labels are
 * handed to StorePageUI, which fills them from the purchase service.
 */
#include "game/economy/present/store_views.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/art/palette.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/economy/present/purchase_validating_popup.h"
#include "game/economy/present/store_page_ui.h"
#include "game/ui/present/popup_controller.h"
#include "game/ui/present/ui_parts.h"

namespace zk {

namespace {

using ui_parts::C;
using ui_parts::CENTRE;

namespace palette = art::palette;
using ui_parts::Label;
using ui_parts::OnClick;

constexpr Vec2 PACK{250, 168};
constexpr float GAP = 16;
constexpr Vec2 PRICE{200, 52};

// The two labels that change once the store is ready, returned so the caller can hand them to the
// page component.
struct TileTexts {
    Text* caption = nullptr;
    Text* price = nullptr;
};

// A tappable tile with a picture of `coins` coins, a caption and a price label on a green face.
TileTexts Tile(GameObject& tile, int coins, const std::string& caption, const std::string& priceName) {
    ui::AddImage(tile, Sprite::RoundedRect(22), C(palette::PANEL_LIGHT));
    const float side = 40;
    // Neighbouring coins are 22 apart but 40 wide, so they overlap into a row. Three coins stand
    // at x -22, 0 and 22; six reach from -55 to 55. With zero coins the loop does nothing and the
    // picture area stays free.
    const float spread = side * 0.55f;
    for (int i = 0; i < coins; ++i) {
        const float x = (static_cast<float>(i) - static_cast<float>(coins - 1) / 2) * spread;
        RectTransform& coin = ui::CreateRect(tile, "Coin" + std::to_string(i + 1), {0.5f, 1}, {x, -40}, {side, side});
        ui::AddImage(coin.Owner(), Sprite::FromIcon(art::Icon::Coin)).raycastTarget = false;
    }
    Text& title = Label(tile, "Caption", {0.5f, 1}, {0, -84}, {PACK.x - 20, 34}, caption, 26, C(palette::INK));
    // The tile's parts do not take taps themselves, so a tap anywhere on the tile reaches the
    // button on the tile object.
    title.raycastTarget = false;
    RectTransform& face = ui::CreateRect(tile, "PriceFace", {0.5f, 0}, {0, 38}, PRICE);
    ui::AddImage(face.Owner(), Sprite::ButtonFace(16), C(palette::GREEN)).raycastTarget = false;
    // Left blank here; StorePageUI::Start puts in the placeholder until the real price is known.
    Text& price = Label(face.Owner(), priceName.c_str(), CENTRE, {0, 2}, PRICE, "", 28);
    price.raycastTarget = false;
    return {&title, &price};
}

}  // namespace

StorePageUI& BuildStorePage(GameObject& page, const StoreLinks& links) {
    auto& store = page.AddComponent<StorePageUI>();
    store.Purchases = links.purchases;

    // Three packs a row on the left, the ad removal on the right, below the page's title.
    RectTransform& packs =
        ui::CreateRect(page, "GoldPacks", CENTRE, {-170, -20}, {3 * PACK.x + 2 * GAP, 2 * PACK.y + GAP});
    for (int type = 1; type <= 6; ++type) {
        // Type 1 lands in column 0 of the upper row, at x = -266 and y = 92; type 5 in the middle
        // of the lower row, at x = 0 and y = -92. The row test handles two rows only, so more
        // packs would need a new formula.
        const int column = (type - 1) % 3;
        const int row = (type - 1) / 3;
        const Vec2 at{(static_cast<float>(column) - 1) * (PACK.x + GAP), (row == 0 ? 1 : -1) * (PACK.y + GAP) / 2};
        RectTransform& rect = ui::CreateRect(packs.Owner(), "GoldPack" + std::to_string(type), CENTRE, at, PACK);
        auto& button = rect.Owner().AddComponent<Button>();
        const TileTexts texts =
            Tile(rect.Owner(), type, "Gold Pack " + std::to_string(type), "GoldPriceText" + std::to_string(type));
        // The slot must match the pack type, since StorePageUI writes the price of product type n
        // into slot n - 1.
        store.GoldPriceTexts[static_cast<std::size_t>(type - 1)] = texts.price;
        store.GoldTitleTexts[static_cast<std::size_t>(type - 1)] = texts.caption;
        // The callback is copied into the click handler, which outlasts this call and so must not
        // refer to the links passed in.
        auto buy = links.buyGold;
        OnClick(button, [buy, type] {
            // An empty callback makes the tap do nothing; calling it would throw.
            if (buy) buy(type);
        });
    }

    // As high as both pack rows with their gap, 2 * 168 + 16 = 352, and level with them. The packs
    // end at x 221 and this tile begins at 290.
    RectTransform& removeAds = ui::CreateRect(page, "RemoveAdsButton", CENTRE, {420, -20}, {260, 2 * PACK.y + GAP});
    auto& removeButton = removeAds.Owner().AddComponent<Button>();
    // Uses the shared tile for its background and price face only: no coins, an empty caption that
    // is not kept, and its own icon and titles placed on top.
    store.RemoveAdsPriceText = Tile(removeAds.Owner(), 0, "", "RemoveAdsPriceText").price;
    RectTransform& glyph = ui::CreateRect(removeAds.Owner(), "Icon", {0.5f, 1}, {0, -90}, {96, 96});
    ui::AddImage(glyph.Owner(), Sprite::FromIcon(art::Icon::Video)).raycastTarget = false;
    // A thin bar turned by 35 degrees over the icon serves as the strike-through. It is created
    // after the icon so that it is drawn above it.
    RectTransform& cross = ui::CreateRect(removeAds.Owner(), "Cross", {0.5f, 1}, {0, -90}, {120, 12});
    cross.Owner().GetTransform().SetLocalRotation(-35);
    ui::AddImage(cross.Owner(), Sprite::RoundedRect(6), C(palette::RED)).raycastTarget = false;
    Label(removeAds.Owner(), "Title", {0.5f, 1}, {0, -180}, {240, 44}, "Remove Ads", 32).raycastTarget = false;
    Label(removeAds.Owner(), "Subtitle", {0.5f, 1}, {0, -220}, {240, 34}, "No more ads", 22, C(palette::INK_DIM))
        .raycastTarget = false;
    auto remove = links.removeAds;
    OnClick(removeButton, [remove] {
        if (remove) remove();
    });

    // Visible from the start; FillPrices hides it once the store is initialized, and it stays if
    // that never happens.
    RectTransform& notice = ui::CreateRect(page, "StoreUnavailable", {0.5f, 0}, {0, 150}, {760, 44});
    ui::AddImage(notice.Owner(), Sprite::RoundedRect(20), Color(0, 0, 0, 0.45f)).raycastTarget = false;
    Label(notice.Owner(), "Text", CENTRE, {0, 1}, {740, 40}, "The store is not available right now", 26,
          C(palette::GOLD_LIGHT))
        .raycastTarget = false;
    store.StoreUnavailableNotice = &notice.Owner();
    return store;
}

void RegisterPurchaseValidatingPopup(Engine& engine, PopupController& popups) {
    // In the first argument PurchaseValidatingPopup is the popup manager's template name, while
    // further down it is the component type. The builder captures nothing, so it does not depend
    // on the popup manager's lifetime.
    engine.RegisterTemplate(popups.PurchaseValidatingPopup, [](Engine& e) -> GameObject& {
        GameObject& object = e.CreateObject("PurchaseValidatingPopup");
        ui_parts::PopupPanel(object, {560, 300}, "Purchase");
        object.AddComponent<PurchaseValidatingPopup>();
        // The panel gets a message and a picture but no button, so closing it is left to other
        // code.
        Label(object, "Message", CENTRE, {0, -10}, {500, 50}, "Validating your purchase...", 30, C(palette::INK_DIM));
        RectTransform& coin = ui::CreateRect(object, "Coin", CENTRE, {0, -80}, {56, 56});
        ui::AddImage(coin.Owner(), Sprite::FromIcon(art::Icon::Coin));
        return object;
    });
}

}  // namespace zk
