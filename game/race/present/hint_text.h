#pragma once
// The look of the race's hints, shared by the tutorial overlay and the match hints: a big centred text high
// on the screen, a pointing finger, and their clips ("TutorialTextAppearAnimation",
// "TutorialTextAppearImmediateAnimation", "TutorialTextDisappearAnimation" — which hides the text at its end —
// on a text; "FingerAppearAnimation", "FingerDisappearAnimation" on the finger).

#include <string>

#include "engine/core/math.h"

namespace zk {

class AnimationPlayer;
class GameObject;
class Text;

inline constexpr Color HINT_YELLOW{1, 0.9f, 0.3f, 1};

// A hint text on `canvasRoot` (a canvas's object), 900 × 90 (two lines fit) at 70 % of the height.
Text& AddHintText(GameObject& canvasRoot, const char* name, const std::string& text, Color color);
// The finger that taps the screen, right of centre, low.
Text& AddHintFinger(GameObject& canvasRoot);
AnimationPlayer& AddHintTextAnimator(Text& text);
AnimationPlayer& AddHintFingerAnimator(Text& finger);

}  // namespace zk
