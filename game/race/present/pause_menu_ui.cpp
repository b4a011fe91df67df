/*
 * Builds a race's pause button and its full-screen pause page, and stops the game clock while that
 * page is open. Awake creates both and leaves the page hidden; clicks and the back button then
 * lead to Pause, Resume or Leave. Those three share the _paused flag, so pausing twice or resuming
 * without a pause does nothing. Update polls the back button and, depending on the flag, refreshes
 * the page's note or the button's visibility.
 */
#include "game/race/present/pause_menu_ui.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/present/input/input.h"
#include "engine/present/present_system.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "engine/present/ui/ui_tree.h"

namespace zk {
namespace {

constexpr Color FACE_BLUE{0.23f, 0.55f, 0.98f, 1};
constexpr Color FACE_RED{0.90f, 0.30f, 0.30f, 1};

// `at` is the offset from the page's centre. Resume at y -40 and Leave at y -150 are 110 apart, so
// faces 84 high leave a gap of 26.
Button& PageButton(GameObject& parent, const char* name, Vec2 at, const char* caption, Color face) {
    RectTransform& rect = ui::CreateRect(parent, name, {0.5f, 0.5f}, at, {300, 84});
    ui::AddImage(rect.Owner(), Sprite::ButtonFace(20), face);
    ui::AddText(ui::CreateStretched(rect.Owner(), "Caption", {0, 0}, {1, 1}).Owner(), caption, 32, Color::White(),
                TextAnchor::MiddleCenter, true);
    return rect.Owner().AddComponent<Button>();
}

}  // namespace

void PauseMenuUI::Awake() {
    Canvas& canvas = ui::CreateCanvas(GetEngine(), "PauseCanvas", 30);
    GameObject& root = canvas.Owner();

    // Two bars on a dark disc, clear of the position and the minimap.
    RectTransform& pause = ui::CreateRect(root, "PauseButton", {1, 1}, {-64, -62}, {84, 84});
    ui::AddImage(pause.Owner(), Sprite::Circle(), Color{0, 0, 0, 0.45f});
    for (float x : {-11.0f, 11.0f}) {
        RectTransform& bar = ui::CreateRect(pause.Owner(), "Bar", {0.5f, 0.5f}, {x, 0}, {13, 36});
        // The bars ignore touches, so a press on them lands on the disc, which carries the button.
        ui::AddImage(bar.Owner(), Sprite::RoundedRect(4), Color::White()).raycastTarget = false;
    }
    _button = &pause.Owner();
    _pauseClick = pause.Owner().AddComponent<Button>().OnClick.Subscribe([this] { Pause(); });

    RectTransform& page = ui::CreateStretched(root, "PausePage", {0, 0}, {1, 1});
    ui::AddImage(page.Owner(), Sprite::Rect(), Color{0.06f, 0.07f, 0.12f, 0.82f});
    ui::AddText(ui::CreateRect(page.Owner(), "Title", {0.5f, 0.5f}, {0, 170}, {600, 100}).Owner(), "Paused", 72,
                Color{1, 0.88f, 0.55f, 1}, TextAnchor::MiddleCenter, true);
    _note = &ui::AddText(ui::CreateRect(page.Owner(), "Note", {0.5f, 0.5f}, {0, 70}, {900, 80}).Owner(), "", 28,
                         Color::White(), TextAnchor::MiddleCenter, false);
    _resumeClick =
        PageButton(page.Owner(), "ResumeButton", {0, -40}, "Resume", FACE_BLUE).OnClick.Subscribe([this] { Resume(); });
    _leaveClick = PageButton(page.Owner(), "LeaveButton", {0, -150}, "Leave race", FACE_RED).OnClick.Subscribe([this] {
        Leave();
    });
    _page = &page.Owner();
    _page->SetActive(false);
}

void PauseMenuUI::Update() {
    auto* present = GetEngine().GetSystem<PresentSystem>();
    const bool back = present != nullptr && present->GetInput().BackPressedThisFrame();
    if (_paused) {
        // Real time, because game time stands still at time scale 0. With keepRaceSeconds 2.5 and
        // 0.6 s away, 1.9 s remain and the note rounds up to 2.
        const double away = GetEngine().GetTime().RealTimeSinceStart() - _pausedAt;
        if (_note) {
            _note->text = away <= keepRaceSeconds
                              ? fmt::format("Resume within {:.0f} s to keep racing", std::ceil(keepRaceSeconds - away))
                              : "Away too long: the race counts as left";
        }
        if (back) Resume();
        // Leaving here keeps one back press from resuming and then pausing again in the same
        // frame.
        return;
    }
    // A hidden button also makes OnPauseButton false, so it claims no touches.
    if (_button) _button->SetActive(!canPause || canPause());
    if (back) Pause();
}

void PauseMenuUI::Pause() {
    // A second call while paused would restart _pausedAt and with it the countdown.
    if (_paused || (canPause && !canPause())) return;
    _paused = true;
    _pausedAt = GetEngine().GetTime().RealTimeSinceStart();
    GetEngine().GetTime().SetTimeScale(0);
    if (_page) _page->SetActive(true);
    log::Info("Race paused");
    if (onPausedChanged) onPausedChanged(true);
}

void PauseMenuUI::Resume() {
    if (!_paused) return;
    _paused = false;
    GetEngine().GetTime().SetTimeScale(1);
    if (_page) _page->SetActive(false);
    log::Info("Race resumed");
    if (onPausedChanged) onPausedChanged(false);
}

// Ends the pause without onPausedChanged(false): only onLeave is called, and last, once the clock
// and the page are restored.
void PauseMenuUI::Leave() {
    if (!_paused) return;
    _paused = false;
    GetEngine().GetTime().SetTimeScale(1);
    if (_page) _page->SetActive(false);
    log::Info("Race left from the pause page");
    if (onLeave) onLeave();
}

void PauseMenuUI::OnDestroy() {
    // The time scale is the engine's and outlasts this component, so destruction in mid-pause
    // would otherwise leave the clock stopped.
    if (_paused) GetEngine().GetTime().SetTimeScale(1);
}

bool PauseMenuUI::OnPauseButton(Vec2 screen) const {
    return _button != nullptr && _button->ActiveInHierarchy() && ui::ContainsScreenPoint(*_button, screen);
}

}  // namespace zk
