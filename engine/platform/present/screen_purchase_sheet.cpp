#include "engine/platform/present/screen_purchase_sheet.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/gfx/sprite.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/ui_factory.h"

namespace zk {
namespace {

// The platform's colours, not the game's: a pale sheet, dark text, the system's blue.
const Color SHEET{0.96f, 0.96f, 0.97f, 1};
const Color INK{0.11f, 0.11f, 0.12f, 1};
const Color QUIET{0.45f, 0.45f, 0.48f, 1};
const Color SYSTEM_BLUE{0.0f, 0.48f, 1.0f, 1};
const Color RULE{0.82f, 0.82f, 0.85f, 1};

// Holds the buttons' handlers for as long as the sheet exists, and answers Cancel when the sheet is
// destroyed unanswered (a scene change took it away).
class SheetLifetime : public Component {
  public:
    Subscription buy;
    Subscription cancel;
    std::function<void()> onGone;
    void OnDestroy() override {
        if (auto gone = std::move(onGone)) gone();
    }
};

Text& Line(GameObject& parent, const char* name, float y, float height, const std::string& text, float size,
           Color color, bool bold, TextAnchor alignment = TextAnchor::MiddleLeft) {
    RectTransform& rect = ui::CreateRect(parent, name, {0.5f, 1}, {0, y}, {640, height});
    return ui::AddText(rect.Owner(), text, size, color, alignment, bold);
}

Button& SheetButton(GameObject& parent, const char* name, Vec2 position, const std::string& caption, bool primary) {
    RectTransform& rect = ui::CreateRect(parent, name, {0.5f, 0}, position, {310, 72});
    ui::AddImage(rect.Owner(), Sprite::RoundedRect(14), primary ? SYSTEM_BLUE : Color{0.89f, 0.89f, 0.91f, 1});
    auto& button = rect.Owner().AddComponent<Button>();
    RectTransform& text = ui::CreateStretched(rect.Owner(), "Caption", {0, 0}, {1, 1});
    ui::AddText(text.Owner(), caption, 28, primary ? Color::White() : SYSTEM_BLUE, TextAnchor::MiddleCenter, true)
        .raycastTarget = false;
    return button;
}

}  // namespace

ScreenPurchaseSheet::~ScreenPurchaseSheet() {
    _done = nullptr;
    if (GameObject* root = _root.Get()) {
        if (auto* lifetime = root->GetComponent<SheetLifetime>()) lifetime->onGone = nullptr;
        _engine.Destroy(*root);
    }
}

void ScreenPurchaseSheet::Show(const PurchaseSheetRequest& request, std::function<void(bool buy)> done) {
    Answer(false);
    _done = std::move(done);

    Canvas& canvas = ui::CreateCanvas(_engine, "PurchaseSheet", SORTING_ORDER);
    GameObject& root = canvas.Owner();
    root.AddComponent<RectTransform>();
    _root = &root;
    auto& lifetime = root.AddComponent<SheetLifetime>();
    lifetime.onGone = [this] {
        _root = nullptr;
        Answer(false);
    };
    // The dimmed game behind catches every touch, as the system's sheet does.
    RectTransform& dim = ui::CreateStretched(root, "Dim", {0, 0}, {1, 1});
    ui::AddImage(dim.Owner(), Sprite::Rect(), Color{0, 0, 0, 0.45f});

    RectTransform& panel = ui::CreateRect(root, "Sheet", {0.5f, 0}, {0, -20}, {720, 400}, {0.5f, 0});
    ui::AddImage(panel.Owner(), Sprite::RoundedRect(26), SHEET);
    GameObject& sheet = panel.Owner();
    Line(sheet, "Header", -40, 40, "Confirm Your In-App Purchase", 26, QUIET, true, TextAnchor::MiddleCenter);
    RectTransform& rule = ui::CreateRect(sheet, "Rule", {0.5f, 1}, {0, -74}, {680, 2});
    ui::AddImage(rule.Owner(), Sprite::Rect(), RULE);
    Line(sheet, "ProductTitle", -118, 48, request.title, 34, INK, true);
    Line(sheet, "ProductPrice", -118, 48, request.price, 34, INK, true, TextAnchor::MiddleRight);
    Line(sheet, "Account", -176, 36, "Account: " + request.account, 24, QUIET, false);
    Line(sheet, "Notice", -222, 36, "You will be charged when you tap Buy.", 22, QUIET, false);

    Button& cancel = SheetButton(sheet, "CancelButton", {-170, 64}, "Cancel", false);
    Button& buy = SheetButton(sheet, "BuyButton", {170, 64}, "Buy", true);
    lifetime.cancel = cancel.OnClick.Subscribe([this] { Answer(false); });
    lifetime.buy = buy.OnClick.Subscribe([this] { Answer(true); });
}

void ScreenPurchaseSheet::Answer(bool buy) {
    if (GameObject* root = _root.Get()) {
        _root = nullptr;
        if (auto* lifetime = root->GetComponent<SheetLifetime>()) lifetime->onGone = nullptr;
        _engine.Destroy(*root);
    }
    if (auto done = std::move(_done)) {
        _done = nullptr;
        done(buy);
    }
}

}  // namespace zk
