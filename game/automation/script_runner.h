#pragma once
// Runs an automation script (game/automation/script.h) inside the game, one step after the other, in the
// engine's late update, so it works the same in a window and headless on the test clock.
//
// Taps go through the real input path: a finger goes down on the centre of the named object's rectangle
// in one frame and up in the next, and the presentation system's hit testing decides what it touches. So a
// button that is covered (a popup, a curtain), not interactable or inactive is not pressed; the tap itself
// only fails when no active object of that name is on the screen. `hold` / `release` are the space bar, the
// one race button. `type` focuses the named input field, types its text and ends the edit (an input field
// that is not interactable fails the step). `bot on` / `bot off` go to the BotDriver system.
//
// A step that cannot be done (no such object, a time-out, an unwritable screenshot) prints a message naming
// the step to stderr, logs it and ends the game with EXIT_STEP_FAILED. After the last step the game ends
// with status 0 when `quitAtEnd` is set (headless runs: nothing else would end them), else it goes on.
//
// Add it with engine.AddSystem<ScriptRunner>(script, options) after the PresentSystem and the BotDriver;
// main thread only.

#include <string>
#include <string_view>

#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "game/automation/script.h"

namespace zk {

class Engine;
class GameObject;

struct ScriptRunnerOptions {
    bool quitAtEnd = false;
};

class ScriptRunner final : public EngineSystem {
  public:
    static constexpr int EXIT_STEP_FAILED = 8;
    // Scripts print one line per step begun ("script: line 3 (tap PlayButton4)") so that whoever watches
    // the output can follow, and tests can wait for a step.
    ScriptRunner(Engine& engine, Script script, ScriptRunnerOptions options = {});

    // Every step was done (or a quit step reached).
    bool Finished() const { return _stopped && _failure.empty(); }
    bool Failed() const { return !_failure.empty(); }
    // The message of the failed step; empty while none failed.
    const std::string& Failure() const { return _failure; }

    void LateFrame() override;

  private:
    enum class Phase { Idle, Running, FingerDown, FingerUp, Screenshot };
    // Begins step `_next`; true when it is over at once.
    bool Begin(const ScriptStep& step);
    // Carries on with the current step; true when it is over.
    bool Continue(const ScriptStep& step);
    bool BeginTap(const ScriptStep& step);
    void TypeInto(const ScriptStep& step);
    // The active object of that name, or with "Parent/Child" the active child under the first active
    // object named Parent (for names that repeat, such as a card's "Content").
    GameObject* FindActive(std::string_view name) const;
    // Presses or lifts the tapping finger at _fingerAt.
    void Finger(bool down);
    void Fail(const ScriptStep& step, const std::string& reason);
    double Now() const;

    Engine& _engine;
    Script _script;
    ScriptRunnerOptions _options;
    std::size_t _next = 0;
    Phase _phase = Phase::Idle;
    double _stepStart = 0;
    Vec2 _fingerAt;  // where the tapping finger is, screen pixels (y up)
    long long _fingerId = 0;
    bool _screenshotDone = false;
    bool _screenshotOk = false;
    std::string _failure;
    bool _stopped = false;
};

}  // namespace zk
