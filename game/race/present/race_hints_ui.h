#pragma once
// The race's hints on screen (RaceHints decides which): the first match's "hold to drive" with the tapping
// finger and "let go in the air", and what to do after repeated crashes at one checkpoint. Drawn like the
// tutorial overlay (hint_text.h), on a canvas of its own above the HUD.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/race/race_hints.h"

namespace zk {

class AnimationPlayer;
class Car;
class Text;

class RaceHintsUI : public Component {
  public:
    static constexpr const char* HOLD_TEXT = "Hold anywhere to drive";
    static constexpr const char* RELEASE_TEXT = "Let go in the air to land on your wheels";
    static constexpr const char* RESPAWN_TEXT = "Crashing here? Let go of the button in the air to land on your wheels";

    void Awake() override;
    void Update() override;
    // The player's car; hints follow it from the next frame.
    void SetTarget(Car& car) { _car = &car; }
    // Teaches the button in this race (the first match of a player who skipped the tutorial).
    void SetFirstMatch(bool firstMatch) { _hints.SetFirstMatch(firstMatch); }

    RaceHint Shown() const { return _shown; }

  private:
    void Show(RaceHint hint, bool shown);

    RaceHints _hints;
    Ref<Car> _car;
    RaceHint _shown = RaceHint::None;
    Text* _texts[4] = {};  // by RaceHint, none for None
    AnimationPlayer* _animators[4] = {};
    Text* _finger = nullptr;
    AnimationPlayer* _fingerAnimator = nullptr;
};

}  // namespace zk
