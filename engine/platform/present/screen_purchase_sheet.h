#pragma once
// The platform's purchase sheet on screen: a light system-style panel rising from the bottom edge over a
// dimmed game, above every canvas of the game ("PurchaseSheet", with "BuyButton" and "CancelButton").
// Made when shown and destroyed when answered; a scene change that takes it away answers Cancel.

#include <functional>

#include "engine/core/ref.h"
#include "engine/platform/purchase_sheet.h"

namespace zk {

class Engine;
class GameObject;

class ScreenPurchaseSheet final : public PurchaseSheet {
  public:
    // `engine` must outlive the sheet.
    explicit ScreenPurchaseSheet(Engine& engine) : _engine(engine) {}
    ~ScreenPurchaseSheet() override;
    void Show(const PurchaseSheetRequest& request, std::function<void(bool buy)> done) override;

  private:
    void Answer(bool buy);
    Engine& _engine;
    Ref<GameObject> _root;
    std::function<void(bool)> _done;
};

}  // namespace zk
