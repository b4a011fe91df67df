/*
 * Plays a parsed script step by step from LateFrame, as a small state machine. Begin starts a step
 * and says whether it is already over; if not, _phase records what is pending and Continue is
 * asked again in later frames. Key presses and taps are injected into the PresentSystem, so that
 * system must exist before such a step begins. Fail and the quit step set _stopped, which ends the
 * machine for good, and a non-empty _failure tells the two apart.
 */
#include "game/automation/script_runner.h"

#include <cstdio>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/present/present_system.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/graphic.h"
#include "engine/present/ui/input_field.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/ui_tree.h"
#include "game/automation/bot_driver.h"

namespace zk {

namespace {

// The first finger id of the script's taps, far from what a real device reports.
constexpr long long FIRST_SCRIPT_FINGER = 0x5C4170000LL;

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, Script script, ScriptRunnerOptions options)
    : _engine(engine), _script(std::move(script)), _options(options), _fingerId(FIRST_SCRIPT_FINGER) {}

double ScriptRunner::Now() const {
    return _engine.GetTime().RealTimeSinceStart();
}

void ScriptRunner::LateFrame() {
    if (_stopped) return;
    // Steps that end at once follow each other within one frame; the loop returns as soon as one
    // has to wait.
    while (true) {
        if (_phase != Phase::Idle) {
            const ScriptStep& step = _script.steps[_next];
            if (!Continue(step)) return;
            // Continue reports a failed step as over as well, so _stopped is tested before moving
            // on.
            if (_stopped) return;
            _phase = Phase::Idle;
            ++_next;
        }
        if (_next >= _script.steps.size()) {
            _stopped = true;
            log::Info("Script finished");
            if (_options.quitAtEnd) _engine.Quit(0);
            return;
        }
        const ScriptStep& step = _script.steps[_next];
        std::printf("script: %s\n", DescribeStep(step).c_str());
        std::fflush(stdout);
        log::Info("Script step {}", DescribeStep(step));
        // Time and phase are set before Begin: a wait measures from _stepStart inside it, and a
        // tap or screenshot replaces Running with its own phase.
        _stepStart = Now();
        _phase = Phase::Running;
        bool over = Begin(step);
        if (_stopped) return;
        if (!over) return;
        _phase = Phase::Idle;
        ++_next;
        // One button change per frame, so that a hold and a release never cancel out unseen.
        if (step.kind == ScriptStepKind::Hold || step.kind == ScriptStepKind::Release) return;
    }
}

bool ScriptRunner::Begin(const ScriptStep& step) {
    switch (step.kind) {
        case ScriptStepKind::Tap:
            return BeginTap(step);
        case ScriptStepKind::Type:
            TypeInto(step);
            return true;
        case ScriptStepKind::Hold:
        case ScriptStepKind::Release:
            if (_engine.GetSystem<PresentSystem>() == nullptr) {
                Fail(step, "there is no input in this run");
                return true;
            }
            // Hold sends the key down and Release sends it up, so a hold lasts across the steps in
            // between.
            _engine.GetSystem<PresentSystem>()->InjectKey(Key::Space, step.kind == ScriptStepKind::Hold);
            return true;
        case ScriptStepKind::BotOn:
        case ScriptStepKind::BotOff: {
            auto* bot = _engine.GetSystem<BotDriver>();
            if (bot == nullptr) {
                Fail(step, "there is no autopilot in this run");
                return true;
            }
            bot->SetEnabled(step.kind == ScriptStepKind::BotOn);
            return true;
        }
        case ScriptStepKind::Screenshot: {
            auto* present = _engine.GetSystem<PresentSystem>();
            if (present == nullptr || present->Mode() == PresentMode::Headless) {
                Fail(step, "this run draws no pixels (a headless run with a screenshot step draws offscreen)");
                return true;
            }
            std::filesystem::path file = step.argument;
            // An error here is dropped: if the folder is really missing, the write fails and the
            // step fails with it.
            std::error_code ignored;
            if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
            // Cleared before the request, so the outcome of an earlier screenshot cannot end this
            // one.
            _screenshotDone = false;
            _screenshotOk = false;
            _phase = Phase::Screenshot;
            present->RequestScreenshot(file, [this](bool ok) {
                _screenshotDone = true;
                _screenshotOk = ok;
            });
            return false;
        }
        case ScriptStepKind::Quit:
            _stopped = true;
            log::Info("Script quits the game");
            _engine.Quit(0);
            return true;
        case ScriptStepKind::Wait:
        case ScriptStepKind::WaitScene:
        case ScriptStepKind::WaitObject:
            // Checked at once, so a condition that already holds costs no frame and "wait 0"
            // passes straight through.
            return Continue(step);
    }
    return true;
}

bool ScriptRunner::Continue(const ScriptStep& step) {
    const double elapsed = Now() - _stepStart;
    switch (step.kind) {
        case ScriptStepKind::Tap:
            // A tap spans frames: pressed in frame 10, released in frame 11, over in frame 12,
            // where the next step may begin.
            if (_phase == Phase::FingerDown) {
                Finger(false);
                _phase = Phase::FingerUp;
                return false;
            }
            return true;  // the finger went up in this frame
        case ScriptStepKind::Wait:
            return elapsed >= step.seconds;
        case ScriptStepKind::WaitScene:
            // The goal is tested before the time-out, so a scene that opens in the very frame the
            // time runs out still counts.
            if (_engine.ActiveSceneName() == step.argument) return true;
            if (elapsed >= step.seconds) {
                Fail(step, fmt::format("\"{}\" did not open within {} s (the active scene is \"{}\")", step.argument,
                                       step.seconds, _engine.ActiveSceneName()));
                return true;
            }
            return false;
        case ScriptStepKind::WaitObject:
            if (FindActive(step.argument) != nullptr) return true;
            if (elapsed >= step.seconds) {
                Fail(step, fmt::format("no active object \"{}\" appeared within {} s", step.argument, step.seconds));
                return true;
            }
            return false;
        case ScriptStepKind::Screenshot:
            if (!_screenshotDone) return false;
            if (!_screenshotOk) Fail(step, fmt::format("cannot write the screenshot {}", step.argument));
            return true;
        default:
            return true;
    }
}

GameObject* ScriptRunner::FindActive(std::string_view name) const {
    const std::size_t slash = name.find('/');
    // Without a slash, substr takes the whole name. In a path with several slashes, all that
    // follows the first one goes to FindChild as it is.
    GameObject* root = _engine.Find(name.substr(0, slash));
    if (root == nullptr || slash == std::string_view::npos) return root;
    GameObject* child = root->FindChild(name.substr(slash + 1));
    // A child that is inactive or being destroyed counts as absent, so a wait for it goes on.
    return child != nullptr && child->ActiveInHierarchy() && !child->IsBeingDestroyed() ? child : nullptr;
}

bool ScriptRunner::BeginTap(const ScriptStep& step) {
    auto* present = _engine.GetSystem<PresentSystem>();
    if (present == nullptr) {
        Fail(step, "there is no input in this run");
        return true;
    }
    GameObject* object = FindActive(step.argument);
    if (object == nullptr) {
        Fail(step, fmt::format("no active object \"{}\"", step.argument));
        return true;
    }
    const auto* rect = object->GetComponent<RectTransform>();
    if (rect == nullptr) {
        Fail(step, fmt::format("\"{}\" is not a user-interface object", step.argument));
        return true;
    }
    const ui::Rect2 local = rect->Rect();
    // A rectangle at x -50 with width 100 has its local centre at 0; LocalToScreen then turns that
    // into a screen position.
    const gfx::Point centre = ui::LocalToScreen(*object).Apply({local.x + local.width / 2, local.y + local.height / 2});
    const Input& input = present->GetInput();
    const auto width = static_cast<float>(input.ScreenWidth());
    const auto height = static_cast<float>(input.ScreenHeight());
    if (centre.x < 0 || centre.y < 0 || centre.x > width || centre.y > height) {
        Fail(step,
             fmt::format("\"{}\" is off the screen (centre at {:.0f}, {:.0f})", step.argument, centre.x, centre.y));
        return true;
    }
    // Not a failure (a finger would land there too), but the first thing to know when a script stalls.
    const Graphic* top = present->GraphicAt({centre.x, centre.y});
    bool onTarget = false;
    // Walks up from the touched graphic, so a label inside the button counts as a hit on the
    // button.
    for (const GameObject* o = top != nullptr ? &top->Owner() : nullptr; o != nullptr && !onTarget; o = o->Parent()) {
        onTarget = o == object;
    }
    if (!onTarget) {
        log::Warning("Script {}: the touch lands on {}, not on \"{}\"", DescribeStep(step),
                     top != nullptr ? "\"" + top->Owner().Name() + "\"" : std::string("nothing"), step.argument);
    } else if (const auto* button = object->GetComponent<Button>(); button != nullptr && !button->IsInteractable()) {
        log::Warning("Script {}: \"{}\" is not interactable", DescribeStep(step), step.argument);
    }
    // Position and id must be set before Finger reads them. The increment gives each tap a finger
    // id of its own.
    _fingerAt = {centre.x, centre.y};
    ++_fingerId;
    Finger(true);
    _phase = Phase::FingerDown;
    return false;
}

// The whole edit happens in one call, so the step needs no later frame; on failure Fail has
// already stopped the script when this returns.
void ScriptRunner::TypeInto(const ScriptStep& step) {
    GameObject* object = FindActive(step.argument);
    if (object == nullptr) {
        Fail(step, fmt::format("no active object \"{}\"", step.argument));
        return;
    }
    auto* field = object->GetComponent<InputField>();
    if (field == nullptr) {
        Fail(step, fmt::format("\"{}\" is not an input field", step.argument));
        return;
    }
    if (!field->interactable) {
        Fail(step, fmt::format("\"{}\" is not interactable", step.argument));
        return;
    }
    // Focus, the typed text, then the end of the edit: what a tap, the keyboard and Enter would do.
    field->Focus();
    field->ApplyTyping(step.typed, 0, false);
    field->EndEdit();
}

// The release reuses the stored position and id, so it lands where the press did even if the
// object has moved since. The PresentSystem is not tested for null: BeginTap has done so.
void ScriptRunner::Finger(bool down) {
    _engine.GetSystem<PresentSystem>()->InjectFinger(down ? PointerAction::Press : PointerAction::Release, _fingerId,
                                                     _fingerAt);
}

// Does not leave the calling function, so callers return right after. The message must not be
// empty, as Failed and Finished judge by it; DescribeStep ensures that.
void ScriptRunner::Fail(const ScriptStep& step, const std::string& reason) {
    _failure = fmt::format("{}: {}", DescribeStep(step), reason);
    _stopped = true;
    std::fprintf(stderr, "zipkart: script %s\n", _failure.c_str());
    log::Error("Script step failed: {}", _failure);
    _engine.Quit(EXIT_STEP_FAILED);
}

}  // namespace zk
