#pragma once
// The full-screen notice that covers the game while the backend requires a newer version. The configuration
// controller shows and hides it (SetUpdateBlocker); its one button opens the game's store page. It sits
// above the menu, the race and the popups and takes every touch, so nothing behind it can be played.
//
// Lives with the controller hub. Main thread only.

#include <functional>

#include "engine/core/component.h"

namespace zk {

class UpdateBlockerUI : public Component {
  public:
    std::function<void()> playOpenSound;
    std::function<void()> openStorePage;

    void OnUpdateButtonClicked();
};

}  // namespace zk
