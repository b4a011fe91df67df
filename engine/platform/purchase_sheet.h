#pragma once
// The platform's confirmation sheet of a purchase: drawn over the game like a system dialog (the product,
// its price, the platform account, Cancel / Buy), answering which the player chose. Main thread only.

#include <functional>
#include <string>

namespace zk {

struct PurchaseSheetRequest {
    std::string title;
    std::string price;
    std::string account;
};

class PurchaseSheet {
  public:
    virtual ~PurchaseSheet() = default;
    // Shows the sheet; `done` runs once with true for Buy, false for Cancel (or when the sheet goes away
    // unanswered). A sheet already showing is answered false first.
    virtual void Show(const PurchaseSheetRequest& request, std::function<void(bool buy)> done) = 0;
};

}  // namespace zk
