#pragma once
// The menu's three pages side by side (store left, main centre, garage right): switched by a horizontal
// swipe or the bottom icons, with a highlight sliding under the icons. Publishes the drag state so that
// a menu button released at the end of a swipe ignores the click.
//
// Reads the primary pointer of the presentation system's input every frame. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/tween.h"

namespace zk {

class PopupController;
class RectTransform;

// The value is also the page's horizontal slot, in screen widths from the main page.
enum class MenuPage : std::int32_t { StorePage = -1, MainPage = 0, GaragePage = 1 };

class MainMenuUI : public Component {
  public:
    static constexpr double SLIDE_SECONDS = 0.5;
    static constexpr double FLICK_SECONDS = 0.2;   // a release sooner than this after the press is a flick
    static constexpr float FLICK_DISTANCE = 0.1f;  // screen widths a flick must cover to change page
    static constexpr float DRAG_DISTANCE = 0.5f;   // screen widths a slow drag must cover
    static constexpr float Y_THRESHOLD_RATIO = 0.05f;

    Event<> OnPageDragBegin;  // a horizontal page drag started
    Event<> OnPageDragEnd;    // the pointer was released after a press (a drag or a tap)

    // Scene references. DragArea holds the three pages and moves horizontally; Canvas is the root canvas
    // rectangle (one page wide); SelectImage is the highlight under the bottom icons.
    Ref<RectTransform> DragArea;
    Ref<RectTransform> Canvas;
    Ref<RectTransform> SelectImage;
    // Set by the scene code; outlives the menu (a hub controller). Unset: popups never block a drag.
    PopupController* Popups = nullptr;
    // The analytics click event; the hub wires AnalyticsController::SendClickEvent. Unset: none sent.
    std::function<void(const std::string& name)> SendClickEvent;

    // True from the moment a page drag starts until the pointer is released.
    bool IsPageDragingNow() const { return _isPageDragingNow; }
    // While true no page drag can start (celebrations, interstitials).
    bool IsDragDisabled() const { return _isDragDisabled; }
    void SetDragDisabled(bool disabled) { _isDragDisabled = disabled; }
    MenuPage SelectedPage() const { return _selectedPage; }
    // Screen widths a press must move sideways before it becomes a page drag (default 0.05).
    float DragThresholdRatio() const { return _dragThresholdRatio; }

    void Start() override;
    void Update() override;

    // The bottom icons (not gated by the drag state).
    void OnStoreButtonClicked();
    void OnMainPageButtonClicked();
    void OnGarageButtonClicked();
    // Slides the drag area to `page` over SLIDE_SECONDS (ease-out cubic).
    void OpenPage(MenuPage page);

  private:
    void OnDragBegin(Vec2 pos);
    void OnDrag(Vec2 pos);
    void OnDragEnd(Vec2 pos);
    bool IsDragPossible(Vec2 pos);
    bool IsDragThresholdReached(Vec2 pos);
    bool IsYThresholdReached(Vec2 pos);
    void PlaceHighlight();
    float ScreenWidth() const;
    float ScreenHeight() const;
    float CanvasWidth() const;

    MenuPage _selectedPage = MenuPage::MainPage;
    Tween _activeTweener;
    Vec2 _dragStartPos;
    Vec2 _lastDragPos;
    bool _isDragThresholdReached = false;
    float _dragThresholdRatio = 0.05f;
    bool _yTresholdReached = false;
    double _dragStartTime = 0;
    bool _pressed = false;  // a press began while the menu was watching
    bool _isPageDragingNow = false;
    bool _isDragDisabled = false;
    Subscription _openStore;
};

}  // namespace zk
