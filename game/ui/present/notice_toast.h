#pragma once
// A short message over the screen — "You left the race: −20 trophies" — that fades in near the top, stays a
// few seconds and fades out by itself; it takes no touches.
//
// Main thread only.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/tween.h"

namespace zk {

class CanvasGroup;
class GameObject;
class Text;

class NoticeToast : public Component {
  public:
    static constexpr double FADE_SECONDS = 0.3;
    static constexpr double SHOWN_SECONDS = 3.5;

    Ref<zk::CanvasGroup> Group;
    Ref<Text> Message;

    // Shows `message`, replacing one still up.
    void Show(const std::string& message);
    bool Shown() const;

  private:
    Tween _fade;
};

// The toast as a child of `canvas` (a canvas's object), hidden.
NoticeToast& BuildNoticeToast(GameObject& canvas);

// The words for a race left unfinished that cost `trophies` (0 or negative).
std::string LeftRaceNotice(int trophies);

}  // namespace zk
