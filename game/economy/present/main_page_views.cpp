/*
 * Assembles the main page's top bar and its two gift buttons, and hands the created parts to the
 * components that drive them. The bar is built first because both gift buttons keep a reference to
 * it, for freezing the gold counter and for playing the reward. A shared template function builds
 * what the gifts have in common; the free gift then gets its extra caption and the crown gift its
 * fill bar. The layer for flying coins comes at the very end.
 */
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/art/palette.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/economy/gift_controller.h"
#include "game/economy/present/crown_gift_ui.h"
#include "game/economy/present/economy_views.h"
#include "game/economy/present/free_gift_ui.h"
#include "game/economy/present/top_bar_ui.h"
#include "game/ui/present/main_menu_ui.h"
#include "game/ui/present/ui_parts.h"

namespace zk {

namespace {

using ui_parts::C;
using ui_parts::CENTRE;

namespace palette = art::palette;
using ui_parts::Label;
using ui_parts::OnClick;

// Anchors as fractions of the parent: the middle of its left edge and of its right edge.
const Vec2 LEFT{0, 0.5f};
const Vec2 RIGHT{1, 0.5f};

constexpr const char* COIN_TEMPLATE = "Menu/CollectCoin";
// At 190 wide and centred 115 from the right edge, a gift button leaves a margin of 115 - 95 = 20.
constexpr Vec2 GIFT_SIZE{190, 150};
constexpr float GIFT_X = -115;  // from the right edge, clear of the play buttons at every width
// The crown bar is laid out at its own size (CrownLevel × 70 wide, 146 high) and shown at this scale.
constexpr float CROWN_BAR_SCALE = 0.22f;

// A pill with an icon and a value (the top bar's gold and trophies); returns the value's text.
Text& Pill(GameObject& parent, const char* name, Vec2 position, Vec2 size, art::Icon icon, const char* valueName,
           GameObject*& iconObject) {
    RectTransform& pill = ui::CreateRect(parent, name, {1, 0.5f}, position, size);
    ui::AddImage(pill.Owner(), Sprite::RoundedRect(size.y / 2), Color(0, 0, 0, 0.35f));
    // The icon is 8 larger than the pill is high, so it stands out a little above and below. In a
    // pill 56 high it is 64 across, centred 28 from the left end.
    RectTransform& iconRect = ui::CreateRect(pill.Owner(), "Icon", LEFT, {size.y / 2, 0}, {size.y + 8, size.y + 8});
    ui::AddImage(iconRect.Owner(), Sprite::FromIcon(icon));
    iconObject = &iconRect.Owner();
    // The text gives up room for the icon: at a height of 56 it is 80 narrower than the pill, so
    // 150 in the 230 wide gold pill, and the next line moves it 32 to the right.
    RectTransform& text = ui::CreateStretched(pill.Owner(), valueName, {0, 0}, {1, 1}, {-size.y - 24, 0});
    text.SetAnchoredPosition({size.y / 2 + 4, 0});
    return ui::AddText(text.Owner(), "0", 28, Color::White(), TextAnchor::MiddleCenter, true);
}

void RegisterCoin(Engine& engine) {
    // Only the recipe is stored here; the bar is given the same template name in CollectItem.
    engine.RegisterTemplate(COIN_TEMPLATE, [](Engine& e) -> GameObject& {
        GameObject& coin = e.CreateObject("CollectCoin");
        RectTransform& rect = coin.AddComponent<RectTransform>();
        rect.SetSize({48, 48});
        // The coins fly over the whole page, so they must not catch taps meant for the buttons
        // below.
        ui::AddImage(coin, Sprite::FromIcon(art::Icon::Coin)).raycastTarget = false;
        return coin;
    });
}

// The parts both gift buttons have: the face, the icon, the "Open!" caption, the countdown, the busy text.
template <typename Gift>
Gift& GiftButton(GameObject& page, const char* name, float y, art::Icon icon, gfx::Rgba8 face, TopBarUI& topBar,
                 const EconomyLinks& links) {
    // Gift must derive from GiftButtonUI, whose fields and click handler are used below.
    RectTransform& rect = ui::CreateRect(page, name, RIGHT, {GIFT_X, y}, GIFT_SIZE);
    ui::AddImage(rect.Owner(), Sprite::ButtonFace(24), C(face));
    auto& button = rect.Owner().AddComponent<Button>();
    RectTransform& iconRect = ui::CreateRect(rect.Owner(), "Icon", CENTRE, {0, 28}, {72, 72});
    ui::AddImage(iconRect.Owner(), Sprite::FromIcon(icon)).raycastTarget = false;
    auto& gift = rect.Owner().AddComponent<Gift>();
    gift.GiftButton = &button;
    gift.TopBar = &topBar;
    gift.Gifts = links.gifts;
    gift.MainMenuUI = links.menu;
    gift.OpenText =
        &Label(rect.Owner(), "OpenText", CENTRE, {0, -40}, {170, 44}, "Open!", 34, C(palette::GOLD_LIGHT)).Owner();
    gift.TimeText = &Label(rect.Owner(), "TimeText", CENTRE, {0, -50}, {176, 36}, "", 28);
    // Lies on the same spot as the "Open!" caption. OnGiftClicked hides that caption before it
    // shows this one, and UpdateTexts hides this one again.
    gift.Loading = &Label(rect.Owner(), "Loading", CENTRE, {0, -40}, {170, 44}, "...", 34).Owner();
    // Button and gift component sit on the same object, so the click handler can hold a plain
    // pointer to the gift.
    Gift* self = &gift;
    OnClick(button, [self] { self->OnGiftClicked(); });
    return gift;
}

TopBarUI& BuildTopBar(Engine& engine, GameObject& mainPage, const EconomyLinks& links) {
    RegisterCoin(engine);
    // A strip 124 high across the full page width. Moving the pivot to its top edge makes position
    // zero hang it down from the top of the page.
    RectTransform& barRect = ui::CreateStretched(mainPage, "TopBarUI", {0, 1}, {1, 1}, {0, 124});
    barRect.SetPivot({0.5f, 1});
    barRect.SetAnchoredPosition({0, 0});
    auto& bar = barRect.Owner().AddComponent<TopBarUI>();
    bar.User = links.user;
    bar.CollectItem = COIN_TEMPLATE;
    // Pill hands the icon back through a reference parameter. Only the gold icon is passed on to
    // the bar.
    GameObject* goldIcon = nullptr;
    GameObject* trophyIcon = nullptr;
    bar.GoldText = &Pill(barRect.Owner(), "GoldBar", {-400, 0}, {230, 56}, art::Icon::Coin, "GoldText", goldIcon);
    bar.TrophyText =
        &Pill(barRect.Owner(), "TrophyBar", {-150, 0}, {200, 56}, art::Icon::Trophy, "TrophyText", trophyIcon);
    bar.GoldImage = goldIcon;

    // The reward's "+N" rises from just under the gold counter.
    RectTransform& amountAnchor =
        ui::CreateRect(barRect.Owner(), "CollectAmountAnchor", {1, 0.5f}, {-400, -56}, {200, 48});
    // Sits at zero offset inside its own anchor, so its local position is measured from the place
    // under the gold counter.
    RectTransform& amount = ui::CreateRect(amountAnchor.Owner(), "CollectAmountParent", CENTRE, {}, {200, 48});
    bar.CollectAmountParent = &amount.Owner();
    bar.CollectAmountText =
        &Label(amount.Owner(), "CollectAmountText", CENTRE, {}, {200, 48}, "", 36, C(palette::GOLD));

    // Coins start between the two gift buttons.
    bar.CollectStartPosition = &ui::CreateRect(mainPage, "CollectStartPosition", RIGHT, {GIFT_X, 0}, {10, 10}).Owner();
    return bar;
}

void BuildGiftButtons(GameObject& mainPage, TopBarUI& topBar, const EconomyLinks& links) {
    // At 150 high, this button spans y 20 to 170 and the crown button at -85 spans -160 to -10.
    // That leaves a gap of 30 between them, in which the coins' start position at y 0 lies.
    auto& free = GiftButton<FreeGiftUI>(mainPage, "FreeGiftUI", 95, art::Icon::Gift, palette::BLUE, topBar, links);
    free.NextInText = &Label(free.Owner(), "NextInText", CENTRE, {0, -22}, {170, 28}, "Next in", 22,
                             C(palette::INK_DIM), TextAnchor::MiddleCenter, false)
                           .Owner();
    // Two units lower than the shared layout puts it, since only this gift has a caption above the
    // countdown.
    free.TimeText->Owner().GetComponent<RectTransform>()->SetAnchoredPosition({0, -52});

    auto& crown =
        GiftButton<CrownGiftUI>(mainPage, "CrownGiftUI", -85, art::Icon::Crown, palette::PURPLE, topBar, links);
    RectTransform& barParent =
        ui::CreateRect(crown.Owner(), "FillBarParent", CENTRE, {0, -42},
                       {GiftController::CROWN_BAR * CrownGiftUI::CROWN_WIDTH, CrownGiftUI::BAR_HEIGHT});
    // The scale applies to the children too, so their sizes are given in the large layout: the 600
    // wide text box appears 132 wide and its size 100 lettering about 22, which fits the 190 wide
    // button.
    barParent.Owner().GetTransform().SetLocalScale({CROWN_BAR_SCALE, CROWN_BAR_SCALE, 1});
    ui::AddImage(barParent.Owner(), Sprite::RoundedRect(60), Color(0, 0, 0, 0.45f)).raycastTarget = false;
    // Starts with no width. Anchor and pivot are both at the left, so a growing width extends the
    // bar to the right only.
    RectTransform& fill =
        ui::CreateRect(barParent.Owner(), "FillBar", LEFT, {}, {0, CrownGiftUI::BAR_HEIGHT}, {0, 0.5f});
    ui::AddImage(fill.Owner(), Sprite::RoundedRect(60), C(palette::GOLD)).raycastTarget = false;
    crown.FillBar = &fill;
    crown.FillBarText = &Label(barParent.Owner(), "FillBarText", CENTRE, {}, {600, 140}, "", 100);
    crown.FillBarParent = &barParent.Owner();
}

}  // namespace

TopBarUI& BuildMainPageViews(Engine& engine, GameObject& mainPage, const EconomyLinks& links) {
    // The bar's CoinParent is still unset while the gift buttons are built; it is filled in below,
    // before the bar is returned.
    TopBarUI& bar = BuildTopBar(engine, mainPage, links);
    BuildGiftButtons(mainPage, bar, links);
    // Last, so the coins fly over everything on the page.
    bar.CoinParent = &ui::CreateStretched(mainPage, "CoinParent", {0, 0}, {1, 1}).Owner();
    return bar;
}

}  // namespace zk
