#pragma once
// The tutorial overlay's rules: which action a tutorial zone triggers in which state. The car reports
// its zone in every physics step of overlap, so an action runs only on entering a zone in the right
// state; state 3 (finished) is final.

namespace zk {

enum class TutorialAction { None, ShowAccelerate, StartRotate, ShowAccelerateAgain, Hide };

class TutorialState {
  public:
    static constexpr int FINISHED = 3;

    // Zone `part` (1, 2 or 3) is overlapped: the action to run now, after which the state becomes `part`
    // (unless finished). Other part numbers change nothing.
    TutorialAction OnTutorialPart(int part) {
        if (_state == FINISHED || part < 1 || part > 3) return TutorialAction::None;
        TutorialAction action = TutorialAction::None;
        if (_state == 0 && part == 1) action = TutorialAction::ShowAccelerate;
        if (_state == 1 && part == 2) action = TutorialAction::StartRotate;
        if (_state == 2 && part == 1) action = TutorialAction::ShowAccelerateAgain;
        if (_state == 2 && part == 3) action = TutorialAction::Hide;
        _state = part;
        return action;
    }
    int State() const { return _state; }

  private:
    int _state = 0;
};

}  // namespace zk
