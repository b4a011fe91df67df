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

namespace ease {
float Linear(float t) {
    return t;
}
float InQuad(float t) {
    return t * t;
}
float OutQuad(float t) {
    return 1 - (1 - t) * (1 - t);
}
float InOutQuad(float t) {
    return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
}
float InCubic(float t) {
    return t * t * t;
}
float OutCubic(float t) {
    return 1 - std::pow(1 - t, 3.0f);
}
float OutBack(float t) {
    const float c1 = 1.70158f;
    const float c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
}
float InBack(float t) {
    const float c1 = 1.70158f;
    const float c3 = c1 + 1;
    return c3 * t * t * t - c1 * t * t;
}
float InOutSine(float t) {
    return -(std::cos(PI * t) - 1) / 2;
}
}  // namespace ease

float AnimationClip::Length() const {
    float length = 0;
    for (const AnimationTrack& track : tracks) {
        length = std::max(length, track.delay + track.duration);
    }
    return length;
}

namespace tracks {

namespace {

template <typename T, typename Apply>
AnimationTrack Make(T& target, float duration, float delay, std::function<float(float)> curve, Apply apply) {
    Ref<T> ref(target);
    AnimationTrack track;
    track.delay = delay;
    track.duration = duration;
    track.curve = std::move(curve);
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

AnimationTrack Fade(CanvasGroup& group, float from, float to, float duration, float delay,
                    std::function<float(float)> curve) {
    return Make(group, duration, delay, std::move(curve),
                [from, to](CanvasGroup& g, float t) { g.alpha = Lerp(from, to, t); });
}

AnimationTrack Scale(GameObject& object, Vec3 from, Vec3 to, float duration, float delay,
                     std::function<float(float)> curve) {
    return Make(object, duration, delay, std::move(curve),
                [from, to](GameObject& o, float t) { o.GetTransform().SetLocalScale(Vec3::Lerp(from, to, t)); });
}

AnimationTrack Move(RectTransform& rect, Vec2 from, Vec2 to, float duration, float delay,
                    std::function<float(float)> curve) {
    return Make(rect, duration, delay, std::move(curve),
                [from, to](RectTransform& r, float t) { r.SetAnchoredPosition(Vec2::Lerp(from, to, t)); });
}

AnimationTrack Rotate(GameObject& object, float from, float to, float duration, float delay,
                      std::function<float(float)> curve) {
    return Make(object, duration, delay, std::move(curve),
                [from, to](GameObject& o, float t) { o.GetTransform().SetLocalRotation(Lerp(from, to, t)); });
}

AnimationTrack Fill(Image& image, float from, float to, float duration, float delay,
                    std::function<float(float)> curve) {
    return Make(image, duration, delay, std::move(curve),
                [from, to](Image& i, float t) { i.fillAmount = Lerp(from, to, t); });
}

AnimationTrack Tint(Graphic& graphic, Color from, Color to, float duration, float delay,
                    std::function<float(float)> curve) {
    return Make(graphic, duration, delay, std::move(curve),
                [from, to](Graphic& g, float t) { g.color = Color::Lerp(from, to, t); });
}

AnimationTrack SetActive(GameObject& object, bool active, float at) {
    return Make(object, 0, at, ease::Linear, [active](GameObject& o, float) {
        if (o.ActiveSelf() != active) {
            o.SetActive(active);
        }
    });
}

}  // namespace tracks

void AnimationPlayer::AddClip(AnimationClip clip) {
    std::string name = clip.name;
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
    Sample(0);
    return true;
}

void AnimationPlayer::Stop() {
    _playing = false;
}

void AnimationPlayer::Start() {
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
    if (found->second.loop && length > 0 && _time >= length) {
        Sample(length);  // each cycle ends on its end values before starting again
        _time = std::fmod(_time, length);
        Sample(_time);
        return;
    }
    Sample(std::min(_time, length));
    if (!found->second.loop && _time >= length) {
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
        if (time < track.delay || !track.apply) {
            continue;
        }
        float t = track.duration > 0 ? std::clamp((time - track.delay) / track.duration, 0.0f, 1.0f) : 1.0f;
        track.apply(track.curve ? track.curve(t) : t);
    }
}

}  // namespace zk
