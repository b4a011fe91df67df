#pragma once
// The garage page's scrolling: switched off while the menu's pages are dragged sideways, so a swipe between
// pages does not also scroll the car list.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace zk {

class MainMenuUI;
class ScrollView;

class GaragePageUI : public Component {
  public:
    Ref<zk::MainMenuUI> MainMenuUI;
    Ref<ScrollView> Scroll;  // the page's vertical scroll view

    void Start() override;

  private:
    Subscription _dragBegin;
    Subscription _dragEnd;
};

}  // namespace zk
