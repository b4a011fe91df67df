#pragma once
// Plays named animation clips, each made of tweens (tracks) that move, fade, scale, rotate, fill or
// tint their targets over time: Play("StartCounterAnimation"). Playing a clip restarts it and stops
// the clip that was playing. A track does nothing before its delay, follows its ease during its
// duration and holds its end value afterwards. Targets are weak: a track whose target was destroyed
// is skipped. Time is the game's delta time unless `useUnscaledTime`.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ease.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace zk {

class CanvasGroup;
class GameObject;
class Graphic;
class Image;
class RectTransform;

struct AnimationTrack {
    float delay = 0;     // seconds from the clip's start
    float duration = 0;  // seconds; 0 jumps to the end value at the delay
    Ease ease = Ease::Linear;
    // Applies the eased progress 0..1; returns false once its target is gone.
    std::function<bool(float)> apply;
};

struct AnimationClip {
    std::string name;
    std::vector<AnimationTrack> tracks;
    bool loop = false;
    // The end of the last track.
    float Length() const;
};

// Tracks for the usual targets, eased with the engine's curves.
namespace tracks {
AnimationTrack Fade(CanvasGroup& group, float from, float to, float duration, float delay = 0,
                    Ease ease = Ease::Linear);
AnimationTrack Scale(GameObject& object, Vec3 from, Vec3 to, float duration, float delay = 0, Ease ease = Ease::Linear);
AnimationTrack Move(RectTransform& rect, Vec2 from, Vec2 to, float duration, float delay = 0, Ease ease = Ease::Linear);
AnimationTrack Rotate(GameObject& object, float from, float to, float duration, float delay = 0,
                      Ease ease = Ease::Linear);
AnimationTrack Fill(Image& image, float from, float to, float duration, float delay = 0, Ease ease = Ease::Linear);
AnimationTrack Tint(Graphic& graphic, Color from, Color to, float duration, float delay = 0, Ease ease = Ease::Linear);
// Shows or hides the object at `at` seconds.
AnimationTrack SetActive(GameObject& object, bool active, float at);
}  // namespace tracks

class AnimationPlayer : public Component {
  public:
    bool useUnscaledTime = false;
    // Played when the component starts, if set.
    std::string playOnStart;

    // Raised with the clip's name when a clip that does not loop reaches its end.
    Event<const std::string&> OnClipFinished;

    void AddClip(AnimationClip clip);
    bool HasClip(const std::string& name) const { return _clips.count(name) != 0; }
    // Starts `name` from its beginning; false (and logged) for an unknown name.
    bool Play(const std::string& name);
    void Stop();
    bool IsPlaying() const { return _playing; }
    bool IsPlaying(const std::string& name) const { return _playing && _current == name; }
    // The clip playing or last played; empty before any.
    const std::string& CurrentClip() const { return _current; }
    float CurrentTime() const { return _time; }

    // Moves the playing clip on by `dt` seconds (Update does this).
    void Advance(float dt);

    void Start() override;
    void Update() override;

  private:
    void Sample(float time);

    std::map<std::string, AnimationClip> _clips;
    std::string _current;
    bool _playing = false;
    float _time = 0;
};

}  // namespace zk
