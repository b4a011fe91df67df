/*
 * Asks the player to confirm a purchase and passes on a yes or no. Show builds the panel and keeps
 * the callback; the buttons, a newer request and the loss of the panel all go through Answer,
 * which closes the sheet and calls back once. Only the Buy button yields true.
 */
#include "engine/platform/present/screen_purchase_sheet.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/present/sheet_parts.h"
#include "engine/present/gfx/sprite.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/ui_factory.h"

namespace zk {

using sheet_parts::CloseSheet;
using sheet_parts::INK;
using sheet_parts::Line;
using sheet_parts::QUIET;
using sheet_parts::RULE;
using sheet_parts::SheetButton;
using sheet_parts::SheetLifetime;
using sheet_parts::SheetPanel;

ScreenPurchaseSheet::~ScreenPurchaseSheet() {
    // Dropped first, so closing the sheet during destruction cannot call back; a pending request
    // gets no answer.
    _done = nullptr;
    if (GameObject* root = _root.Get()) CloseSheet(_engine, *root);
}

void ScreenPurchaseSheet::Show(const PurchaseSheetRequest& request, std::function<void(bool buy)> done) {
    // Declines a request still open, before its callback is overwritten by the new one.
    Answer(false);
    _done = std::move(done);

    GameObject* root = nullptr;
    GameObject& sheet = SheetPanel(_engine, "PurchaseSheet", 400, root);
    _root = root;
    auto& lifetime = root->AddComponent<SheetLifetime>();
    lifetime.onGone = [this] {
        // The panel is already going, so Answer must not find it and close it again.
        _root = nullptr;
        Answer(false);
    };
    Line(sheet, "Header", -40, 40, "Confirm Your In-App Purchase", 26, QUIET, true, TextAnchor::MiddleCenter);
    RectTransform& rule = ui::CreateRect(sheet, "Rule", {0.5f, 1}, {0, -74}, {680, 2});
    ui::AddImage(rule.Owner(), Sprite::Rect(), RULE);
    Line(sheet, "ProductTitle", -118, 48, request.title, 34, INK, true);
    Line(sheet, "ProductPrice", -118, 48, request.price, 34, INK, true, TextAnchor::MiddleRight);
    Line(sheet, "Account", -176, 36, "Account: " + request.account, 24, QUIET, false);
    Line(sheet, "Notice", -222, 36, "You will be charged when you tap Buy.", 22, QUIET, false);

    Button& cancel = SheetButton(sheet, "CancelButton", {-170, 64}, {310, 72}, "Cancel", false);
    Button& buy = SheetButton(sheet, "BuyButton", {170, 64}, {310, 72}, "Buy", true);
    lifetime.handlers.push_back(cancel.OnClick.Subscribe([this] { Answer(false); }));
    lifetime.handlers.push_back(buy.OnClick.Subscribe([this] { Answer(true); }));
}

void ScreenPurchaseSheet::Answer(bool buy) {
    if (GameObject* root = _root.Get()) {
        _root = nullptr;
        CloseSheet(_engine, *root);
    }
    // Cleared before the call, so that `done` can open another sheet without its callback being
    // lost or called twice.
    if (auto done = std::move(_done)) {
        _done = nullptr;
        done(buy);
    }
}

}  // namespace zk
