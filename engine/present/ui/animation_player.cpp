/*
 * Plays named clips made of tracks, each of which drives one property of one target over time. The
 * functions in tracks build the tracks; AddClip stores a clip, Play selects it and shows its first
 * moment, and Update feeds frame time to Advance, which moves the clock and calls Sample. Sample
 * computes values from the clip time alone, so a frame of any length lands on the right pose.
 */
#include "engine/present/ui/animation_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/graphic.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/rect_transform.h"

namespace zk {

float AnimationClip::Length() const {
    float length = 0;
    for (const AnimationTrack& track : tracks) {
        // A track with delay 0.2 and duration 0.3 ends at 0.5, and the latest end sets the length.
        // A clip without tracks has length 0.
        length = std::max(length, track.delay + track.duration);
    }
    return length;
}

namespace tracks {

namespace {

template <typename T, typename Apply>
AnimationTrack Make(T& target, float duration, float delay, Ease ease, Apply apply) {
    // The track keeps a Ref and not a plain pointer, because a clip can outlive what it animates.
    // Once the Ref yields null the track changes nothing and reports false.
    Ref<T> ref(target);
    AnimationTrack track;
    track.delay = delay;
    track.duration = duration;
    track.ease = ease;
    track.apply = [ref, apply](float t) {
        T* live = ref.Get();
        if (live == nullptr) {
            return false;
        }
        apply(*live, t);
        return true;
    };
    return track;
}

}  // namespace

AnimationTrack Fade(CanvasGroup& group, float from, float to, float duration, float delay, Ease ease) {
    return Make(group, duration, delay, ease, [from, to](CanvasGroup& g, float t) { g.alpha = Lerp(from, to, t); });
}

AnimationTrack Scale(GameObject& object, Vec3 from, Vec3 to, float duration, float delay, Ease ease) {
    return Make(object, duration, delay, ease,
                [from, to](GameObject& o, float t) { o.GetTransform().SetLocalScale(Vec3::Lerp(from, to, t)); });
}

AnimationTrack Move(RectTransform& rect, Vec2 from, Vec2 to, float duration, float delay, Ease ease) {
    return Make(rect, duration, delay, ease,
                [from, to](RectTransform& r, float t) { r.SetAnchoredPosition(Vec2::Lerp(from, to, t)); });
}

AnimationTrack Rotate(GameObject& object, float from, float to, float duration, float delay, Ease ease) {
    return Make(object, duration, delay, ease,
                [from, to](GameObject& o, float t) { o.GetTransform().SetLocalRotation(Lerp(from, to, t)); });
}

AnimationTrack Fill(Image& image, float from, float to, float duration, float delay, Ease ease) {
    return Make(image, duration, delay, ease, [from, to](Image& i, float t) { i.fillAmount = Lerp(from, to, t); });
}

AnimationTrack Tint(Graphic& graphic, Color from, Color to, float duration, float delay, Ease ease) {
    return Make(graphic, duration, delay, ease,
                [from, to](Graphic& g, float t) { g.color = Color::Lerp(from, to, t); });
}

// With zero duration, Sample passes 1 on every call from `at` onwards, so the state is enforced
// while the clip plays; the check avoids repeated SetActive calls. A loop does not undo it on
// restart: that takes another track.
AnimationTrack SetActive(GameObject& object, bool active, float at) {
    return Make(object, 0, at, Ease::Linear, [active](GameObject& o, float) {
        if (o.ActiveSelf() != active) {
            o.SetActive(active);
        }
    });
}

}  // namespace tracks

void AnimationPlayer::AddClip(AnimationClip clip) {
    std::string name = clip.name;
    // A clip with the same name is replaced. If that name is playing, the next Advance uses the
    // new clip at the current time.
    _clips[name] = std::move(clip);
}

bool AnimationPlayer::Play(const std::string& name) {
    if (!HasClip(name)) {
        log::Warning("present: {} has no animation named '{}'", Owner().Name(), name);
        return false;
    }
    _current = name;
    _playing = true;
    _time = 0;
    // Applied at once, so the starting values are in place before the next Update. Playing the
    // current clip again restarts it, while an unknown name leaves any playback untouched.
    Sample(0);
    return true;
}

void AnimationPlayer::Stop() {
    // Targets keep the values they have now, and OnClipFinished is not raised.
    _playing = false;
}

void AnimationPlayer::Start() {
    // A clip already started by an earlier Play call takes precedence.
    if (!playOnStart.empty() && !_playing) {
        Play(playOnStart);
    }
}

void AnimationPlayer::Update() {
    const Time& time = GetEngine().GetTime();
    Advance(useUnscaledTime ? time.UnscaledDeltaTime() : time.DeltaTime());
}

void AnimationPlayer::Advance(float dt) {
    if (!_playing) {
        return;
    }
    auto found = _clips.find(_current);
    if (found == _clips.end()) {
        _playing = false;
        return;
    }
    float length = found->second.Length();
    _time += std::max(0.0f, dt);
    // With length 1, time 0.9 and a step of 0.25, the clock reaches 1.15: the end pose is applied,
    // then the pose at 0.15. The length check keeps fmod from dividing by zero; a looping clip of
    // length 0 just runs until stopped.
    if (found->second.loop && length > 0 && _time >= length) {
        Sample(length);  // each cycle ends on its end values before starting again
        _time = std::fmod(_time, length);
        Sample(_time);
        return;
    }
    Sample(std::min(_time, length));
    if (!found->second.loop && _time >= length) {
        // Playback is ended and the name copied before the event goes out, so a handler can call
        // Play for the next clip without its state being overwritten here.
        _playing = false;
        std::string finished = _current;
        OnClipFinished.Invoke(finished);
    }
}

void AnimationPlayer::Sample(float time) {
    auto found = _clips.find(_current);
    if (found == _clips.end()) {
        return;
    }
    for (AnimationTrack& track : found->second.tracks) {
        // A track leaves its target alone until its delay has passed, so the property keeps
        // whatever value it had.
        if (time < track.delay || !track.apply) {
            continue;
        }
        // With delay 0.2 and duration 0.4, time 0.3 gives t = 0.25 before easing. Past its end a
        // track keeps applying its final value, so when two tracks drive the same property the
        // later one in the list wins once it starts.
        float t = track.duration > 0 ? std::clamp((time - track.delay) / track.duration, 0.0f, 1.0f) : 1.0f;
        track.apply(Evaluate(track.ease, t));
    }
}

}  // namespace zk
