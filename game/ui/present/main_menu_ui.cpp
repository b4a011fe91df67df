/*
 * Slides the menu's pages sideways, by drag or by button. Update turns the pointer state into
 * begin, drag and end calls; a drag moves DragArea directly, and its release picks a page for
 * OpenPage, which animates the rest of the way. The threshold flags latch during a press and are
 * cleared on release, so a gesture keeps the direction it was first recognised with. The selection
 * highlight is derived from DragArea's position every frame and so follows drags and slides alike.
 */
#include "game/ui/present/main_menu_ui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/tween_runner.h"
#include "engine/present/input/input.h"
#include "engine/present/present_system.h"
#include "engine/present/ui/rect_transform.h"
#include "game/ui/present/popup_controller.h"

namespace zk {

void MainMenuUI::Start() {
    // A store request from a popup takes the same path as the store button, click event included.
    if (Popups) _openStore = Popups->OnOpenStoreTriggered.Subscribe([this] { OnStoreButtonClicked(); });
}

void MainMenuUI::Update() {
    if (auto* present = GetEngine().GetSystem<PresentSystem>()) {
        const Input& input = present->GetInput();
        if (input.PointerPressedThisFrame()) {
            OnDragBegin(input.PointerPosition());
        } else if (input.PointerReleasedThisFrame()) {
            // Release and hold count only after a press that this menu has seen.
            if (_pressed) OnDragEnd(input.PointerPosition());
        } else if (input.PointerHeld() && _pressed) {
            OnDrag(input.PointerPosition());
        }
    }
    PlaceHighlight();
}

void MainMenuUI::OnDragBegin(Vec2 pos) {
    _pressed = true;
    _dragStartPos = pos;
    _lastDragPos = pos;
    _dragStartTime = GetEngine().GetTime().RealTimeSinceStart();
}

// Moves the highlight against the drag area and scales the distance so that it stops at the canvas
// edge. With a canvas 1000 wide and a highlight of 300, an area at -1000 puts the highlight at
// 350, its right edge at 500.
void MainMenuUI::PlaceHighlight() {
    if (!SelectImage || !DragArea) return;
    float canvasWidth = CanvasWidth();
    if (canvasWidth <= 0) return;
    float w = SelectImage->Size().x;
    float x = DragArea->AnchoredPosition().x;
    SelectImage->SetAnchoredPosition({-(canvasWidth / 2 - w / 2) * x / canvasWidth, 0});
}

bool MainMenuUI::IsDragThresholdReached(Vec2 pos) {
    if (_isDragThresholdReached) return true;
    if (std::abs(pos.x - _dragStartPos.x) / ScreenWidth() > _dragThresholdRatio) {
        // Movement is counted from here, so the page doesn't jump by the distance spent reaching
        // the threshold.
        _lastDragPos = pos;
        _isDragThresholdReached = true;
        return true;
    }
    return false;
}

// Vertical gestures are recognised only on the garage page, and only while no horizontal drag has
// latched. Once latched, they block page dragging until release.
bool MainMenuUI::IsYThresholdReached(Vec2 pos) {
    if (_yTresholdReached) return true;
    if (_selectedPage != MenuPage::GaragePage || _isDragThresholdReached) return false;
    // Measured against the width, as the horizontal threshold is.
    if (std::abs(pos.y - _dragStartPos.y) / ScreenWidth() > Y_THRESHOLD_RATIO) {
        _yTresholdReached = true;
        return true;
    }
    return false;
}

bool MainMenuUI::IsDragPossible(Vec2 pos) {
    // Both tests run on every call because they set the latches. Horizontal goes first, so it wins
    // when both limits are passed at once.
    bool horizontal = IsDragThresholdReached(pos);
    bool vertical = IsYThresholdReached(pos);
    // A press that began at a y below a tenth of the screen height never drags the pages: on a
    // screen 1920 high, that is below 192.
    return !vertical && horizontal && _dragStartPos.y >= ScreenHeight() / 10 && !(Popups && Popups->IsPopupActive()) &&
           !_isDragDisabled;
}

void MainMenuUI::OnDrag(Vec2 pos) {
    if (!IsDragPossible(pos)) return;
    if (!_isPageDragingNow) {
        _isPageDragingNow = true;
        OnPageDragBegin.Invoke();
    }
    // A slide still running would keep overwriting the position set by the finger.
    _activeTweener.Kill();
    if (DragArea) {
        Vec2 at = DragArea->AnchoredPosition();
        // Converts screen pixels to canvas units: 54 pixels on a screen 1080 wide move a canvas
        // 720 wide by 36.
        at.x += (pos.x - _lastDragPos.x) / ScreenWidth() * CanvasWidth();
        DragArea->SetAnchoredPosition(at);
    }
    _lastDragPos = pos;
}

// Ends every press, dragged or not, so OnPageDragEnd can fire without an OnPageDragBegin before
// it.
void MainMenuUI::OnDragEnd(Vec2 pos) {
    if (IsDragPossible(pos)) {
        float d = (pos.x - _dragStartPos.x) / ScreenWidth();
        double t = GetEngine().GetTime().RealTimeSinceStart() - _dragStartTime;
        // A quick flick and a slower drag have separate distances to pass before the page changes.
        float threshold = t < FLICK_SECONDS ? FLICK_DISTANCE : DRAG_DISTANCE;
        // Dragging right goes to the lower page number, dragging left to the higher. Short of the
        // threshold, or past the last page, the same page is opened again, which slides it back
        // into place.
        int step = d > threshold ? -1 : (d < -threshold ? 1 : 0);
        int page = std::clamp(static_cast<int>(_selectedPage) + step, -1, 1);
        OpenPage(static_cast<MenuPage>(page));
    }
    _pressed = false;
    _isDragThresholdReached = false;
    _yTresholdReached = false;
    _isPageDragingNow = false;
    OnPageDragEnd.Invoke();
}

void MainMenuUI::OpenPage(MenuPage page) {
    _selectedPage = page;
    _activeTweener.Kill();
    if (!DragArea) return;
    // Page 1 on a canvas 1000 wide rests at -1000, page -1 at 1000 and page 0 at 0.
    float target = -static_cast<float>(page) * CanvasWidth();
    // The tween's setter holds its own Ref, so a step that runs after the area is gone does
    // nothing.
    Ref<RectTransform> area = DragArea;
    _activeTweener = GetEngine()
                         .Tweens()
                         .FromTo<Vec2>(area.Get(), area->AnchoredPosition(), Vec2{target, 0}, SLIDE_SECONDS,
                                       [area](const Vec2& at) {
                                           if (area) area->SetAnchoredPosition(at);
                                       })
                         .SetEase(Ease::OutCubic);
}

void MainMenuUI::OnStoreButtonClicked() {
    OpenPage(MenuPage::StorePage);
    if (SendClickEvent) SendClickEvent("store_page");
}

void MainMenuUI::OnMainPageButtonClicked() {
    OpenPage(MenuPage::MainPage);
    if (SendClickEvent) SendClickEvent("main_page");
}

void MainMenuUI::OnGarageButtonClicked() {
    OpenPage(MenuPage::GaragePage);
    if (SendClickEvent) SendClickEvent("garage_page");
}

// Never less than 1, since the drag code divides by it.
float MainMenuUI::ScreenWidth() const {
    auto* present = GetEngine().GetSystem<PresentSystem>();
    return present ? std::max(1.0f, static_cast<float>(present->ScreenWidth())) : 1.0f;
}

float MainMenuUI::ScreenHeight() const {
    auto* present = GetEngine().GetSystem<PresentSystem>();
    return present ? static_cast<float>(present->ScreenHeight()) : 0.0f;
}

float MainMenuUI::CanvasWidth() const {
    return Canvas ? Canvas->Size().x : 0.0f;
}

}  // namespace zk
