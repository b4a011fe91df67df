/*
 * Holds the text and focus of a one-line input. Focus and EndEdit tell the PresentSystem which
 * field is focused, and typing goes through SetText, which applies the limit, refreshes the label
 * and raises the change event. DrawUi adds just the caret.
 */
#include "engine/present/ui/input_field.h"

#include "engine/present/gfx/sprite.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/present_system.h"
#include "engine/present/text/text_layout.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/rect_transform.h"

namespace zk {

std::string InputField::Limited(const std::string& text) const {
    if (characterLimit <= 0) {
        return text;
    }
    return text::Utf8Prefix(text, static_cast<std::size_t>(characterLimit));
}

void InputField::SetText(const std::string& text) {
    std::string limited = Limited(text);
    // Compared after the cut, so typing into a full field raises no event.
    if (limited == _text) {
        return;
    }
    _text = limited;
    Refresh();
    OnValueChanged.Invoke(_text);
}

void InputField::Refresh() {
    if (Text* label = _textComponent.Get()) {
        label->text = _text;
    }
    if (Graphic* placeholder = _placeholder.Get()) {
        placeholder->SetEnabled(_text.empty());
    }
}

void InputField::Focus() {
    if (_focused || !interactable || !CanvasGroup::IsInteractable(Owner())) {
        return;
    }
    _focused = true;
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) {
        system->SetFocusedField(this);
    }
}

void InputField::EndEdit() {
    if (!_focused) {
        return;
    }
    // Cleared before the calls below, so a listener that disables the field or calls EndEdit again
    // returns early and OnEndEdit is not raised twice.
    _focused = false;
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) {
        system->SetFocusedField(nullptr);
    }
    OnEndEdit.Invoke(_text);
}

void InputField::OnDisable() {
    EndEdit();
}

void InputField::OnPointerClick(const PointerEvent&) {
    Focus();
}

void InputField::ApplyTyping(const std::string& typed, int backspaces, bool enter) {
    if (!_focused) {
        return;
    }
    std::string text = _text;
    // Backspaces apply before the new text: "ab" with one backspace and "c" typed gives "ac".
    // Stopping at empty text keeps length - 1 from wrapping around.
    for (int i = 0; i < backspaces && !text.empty(); ++i) {
        std::size_t length = text::Utf8Length(text);
        text = text::Utf8Prefix(text, length - 1);
    }
    // Control characters never reach the text (a pasted line break, say).
    for (char c : typed) {
        // Without the cast, bytes of multi-byte UTF-8 characters would be negative where char is
        // signed, and would be dropped.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
            text += c;
        }
    }
    SetText(text);
    // Ends the edit after SetText, so OnEndEdit carries the text typed in the same frame.
    if (enter) {
        EndEdit();
    }
}

void InputField::DrawUi(UiDrawContext& context, const ui::Rect2& rect) {
    ++_caretFrames;
    // The caret shows for 32 draws, then hides for 32.
    if (!_focused || (_caretFrames / 32) % 2 == 1) {
        return;
    }
    const Text* label = _textComponent.Get();
    float width = label != nullptr ? label->RenderedWidth() : 0;
    float height = label != nullptr ? label->fontSize * 1.1f : rect.height * 0.6f;
    float x = rect.x + 8 + width;
    if (label != nullptr) {
        int column = static_cast<int>(label->alignment) % 3;
        if (const auto* labelRect = label->Owner().GetComponent<RectTransform>()) {
            ui::Rect2 r = labelRect->Rect();
            Vec2 at = label->Owner().GetTransform().LocalPosition().XY();
            // The rectangle is already in this object's space when the label sits on it, so adding
            // its local position would shift the caret.
            if (&label->Owner() == &Owner()) {
                at = {};
            }
            // For centred text, a label 200 wide from x -100 with 40 of text puts the caret at 20,
            // the text's right end.
            x = column == 0 ? at.x + r.x + width : column == 1 ? at.x + r.x + (r.width + width) / 2 : at.x + r.XMax();
        }
    }
    Color caret = caretColor;
    caret.a *= context.alpha;
    context.draw.FillRect({x + 1, rect.y + (rect.height - height) / 2, 3, height}, ToRgba8(caret));
}

}  // namespace zk
