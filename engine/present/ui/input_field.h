#pragma once
// A one-line text input: a tap focuses it (and opens the on-screen keyboard where there is one),
// typed text is appended, Backspace removes the last character, Enter (or a tap elsewhere) ends the
// edit. `characterLimit` (in characters, 0 = none) cuts typed and set text alike. It shows its text
// through a Text (usually a child) and a placeholder while empty; it draws the caret itself.

#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/present/ui/graphic.h"
#include "engine/present/ui/pointer_handlers.h"
#include "engine/present/ui/text.h"

namespace zk {

class InputField : public Graphic, public PointerHandler {
  public:
    int characterLimit = 0;
    bool interactable = true;
    Color caretColor = Color::White();

    Event<const std::string&> OnValueChanged;
    Event<const std::string&> OnEndEdit;

    InputField() { color = Color::Clear(); }

    const std::string& GetText() const { return _text; }
    // Replaces the text (cut to the limit); raises OnValueChanged when it changed.
    void SetText(const std::string& text);
    void SetTextComponent(Text* text) {
        _textComponent = text;
        Refresh();
    }
    void SetPlaceholder(Graphic* placeholder) {
        _placeholder = placeholder;
        Refresh();
    }

    bool IsFocused() const { return _focused; }
    void Focus();
    void EndEdit();

    // Applies one frame of typing: text entered, backspaces, enter (the presentation system calls it).
    void ApplyTyping(const std::string& typed, int backspaces, bool enter);

    void OnDisable() override;
    void OnPointerClick(const PointerEvent& event) override;
    void DrawUi(UiDrawContext& context, const ui::Rect2& rect) override;

  private:
    void Refresh();
    std::string Limited(const std::string& text) const;

    std::string _text;
    bool _focused = false;
    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
    int _caretFrames = 0;
};

}  // namespace zk
