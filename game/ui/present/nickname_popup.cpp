/*
 * Lets the player enter a nickname, checks it and closes the popup. Done leads to a warning or to
 * Close, and Close hands the caller's callback to the popup manager, which runs it once the
 * fade-out has finished. The closing flag, set in Close, makes later taps on Done do nothing.
 */
#include "game/ui/present/nickname_popup.h"

#include <cstddef>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/present/ui/input_field.h"
#include "engine/present/ui/text.h"
#include "game/ui/present/popup_controller.h"

namespace zk {

namespace {

// Characters, not bytes: "äb" is two characters however many bytes it takes.
std::size_t CodePoints(const std::string& text) {
    std::size_t count = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "äb" is C3 A4 62: C3 and
    // 62 count, A4 does not, giving 2.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

}  // namespace

void NicknamePopup::Init(std::function<void()> onClose) {
    _onClose = std::move(onClose);
}

void NicknamePopup::Start() {
    if (WarningText) WarningText->Owner().SetActive(false);
    if (NicknameInputField)
        _edited = NicknameInputField->OnValueChanged.Subscribe([this](const std::string& text) {
            // Only hides the warning; a new one appears on Done, not while typing.
            if (WarningText && Acceptable(text)) WarningText->Owner().SetActive(false);
        });
}

bool NicknamePopup::Acceptable(const std::string& name) const {
    return CodePoints(name) >= MIN_LENGTH && std::regex_match(name, rgx);
}

void NicknamePopup::OnDoneClicked() {
    if (_closing) return;
    std::string input = NicknameInputField ? NicknameInputField->GetText() : std::string();
    if (input.empty()) {
        Close();
        return;
    }
    // Tested before the pattern, so "äb" is reported as too short and "äbc" as invalid.
    if (CodePoints(input) < MIN_LENGTH) {
        Warn(TOO_SHORT_WARNING);
        return;
    }
    if (Acceptable(input)) {
        if (WarningText) WarningText->Owner().SetActive(false);
        if (OnNicknameAccepted) OnNicknameAccepted(input);
        Close();
        return;
    }
    Warn(INVALID_WARNING);
}

void NicknamePopup::OnCloseButtonClicked() {
    Close();
}

void NicknamePopup::Close() {
    _closing = true;
    // Taken now: a second tap while the popup fades must not resume the caller's flow twice.
    std::function<void()> onClose = std::move(_onClose);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    _onClose = nullptr;
    PopupController* popups = Controller();
    // Without a manager nothing fades, so the caller's flow resumes at once.
    if (!popups) {
        if (onClose) onClose();
        return;
    }
    popups->CloseActivePopup(true, std::move(onClose));
}

void NicknamePopup::Warn(const char* text) {
    if (!WarningText) return;
    WarningText->text = text;
    WarningText->Owner().SetActive(true);
}

}  // namespace zk
