#pragma once
// A popup set up with a car id (the car information popup), so that the popup manager can open it without
// knowing the garage's views.

#include "game/ui/present/popup.h"

namespace zk {

class CarIdPopup : public Popup {
  public:
    // Called by the popup manager right after it creates the popup, before it is shown.
    virtual void Init(int carID) = 0;
};

}  // namespace zk
