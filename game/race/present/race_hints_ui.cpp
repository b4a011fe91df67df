/*
 * Turns the state of the player's car into hints on screen, with one current hint at most. Awake
 * builds the texts and the finger hidden, each with its animator. Update then hands a snapshot of
 * the car to _hints and, when the answer changes, has Show play the old hint's disappearance and
 * the new one's appearance.
 */
#include "game/race/present/race_hints_ui.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/ui/animation_player.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/race/car.h"
#include "game/race/present/hint_text.h"

namespace zk {

void RaceHintsUI::Awake() {
    Canvas& canvas = ui::CreateCanvas(GetEngine(), "RaceHintsCanvas", 20);
    GameObject& root = canvas.Owner();
    struct Entry {
        RaceHint hint;
        const char* name;
        const char* text;
        Color color;
    };
    for (const Entry& e : {Entry{RaceHint::Hold, "HoldHint", HOLD_TEXT, Color::White()},
                           Entry{RaceHint::Release, "ReleaseHint", RELEASE_TEXT, HINT_YELLOW},
                           Entry{RaceHint::Respawn, "RespawnHint", RESPAWN_TEXT, HINT_YELLOW}}) {
        Text& text = AddHintText(root, e.name, e.text, e.color);
        // The enum value is the slot in both arrays, so it must stay below 4; None's slot stays
        // null.
        const auto i = static_cast<std::size_t>(e.hint);
        _texts[i] = &text;
        _animators[i] = &AddHintTextAnimator(text);
        text.Owner().SetActive(false);
    }
    _finger = &AddHintFinger(root);
    _fingerAnimator = &AddHintFingerAnimator(*_finger);
    _finger->Owner().SetActive(false);
}

void RaceHintsUI::Update() {
    Car* car = _car.Get();
    // With no car, the current hint stays as it is.
    if (car == nullptr) return;
    RaceHints::Car seen;
    seen.started = car->StartFrame() > 0;
    seen.exploded = car->IsExploded();
    seen.inAir = car->TouchGroundCount() == 0;
    seen.pressing = car->IsPressing();
    seen.position = car->Position();
    const RaceHint hint = _hints.Observe(seen, GetEngine().GetTime().GameTime());
    // Without this return the appear animation would restart on every frame.
    if (hint == _shown) return;
    // From Hold to Release, Hold's text and finger disappear while Release's text appears; from
    // None, this first call does nothing.
    Show(_shown, false);
    Show(hint, true);
    _shown = hint;
}

void RaceHintsUI::Show(RaceHint hint, bool shown) {
    if (hint == RaceHint::None) return;
    const auto i = static_cast<std::size_t>(hint);
    GameObject& object = _texts[i]->Owner();
    object.SetActive(true);  // a player only runs on an active object
    _animators[i]->Play(shown ? "TutorialTextAppearAnimation" : "TutorialTextDisappearAnimation");
    if (hint == RaceHint::Hold) {
        _finger->Owner().SetActive(true);
        _fingerAnimator->Play(shown ? "FingerAppearAnimation" : "FingerDisappearAnimation");
    }
}

}  // namespace zk
