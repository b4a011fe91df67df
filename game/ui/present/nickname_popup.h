#pragma once
// Asks for a nickname of ASCII letters and digits, at least three characters long. Every way out (a
// valid name, an empty field, the close button) closes the popup and then resumes the caller's flow.

#include <functional>
#include <regex>
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/ui/present/popup.h"

namespace zk {

class InputField;
class Text;

class NicknamePopup : public Popup {
  public:
    static constexpr int MIN_LENGTH = 3;
    static constexpr const char* TOO_SHORT_WARNING = "At least 3 character needed!";
    static constexpr const char* INVALID_WARNING = "Invalid character!";

    Ref<Text> WarningText;  // hidden until needed
    Ref<InputField> NicknameInputField;
    const std::regex rgx{"^[a-zA-Z0-9]+$"};
    // Takes an accepted name; the hub wires it to UserController::SetNickname (which sends it to the
    // backend) and the nickname-entered analytics event. Unset: the name is not kept anywhere.
    std::function<void(const std::string& nickname)> OnNicknameAccepted;

    // `onClose` runs after the popup has closed, whichever way (may be empty).
    void Init(std::function<void()> onClose);
    void Start() override;

    // Empty: close. Too short: warn, stay. Letters and digits only: accept and close. Otherwise: warn, stay.
    // Ignored once the popup is closing, so a second tap cannot send the name twice.
    void OnDoneClicked();
    void OnCloseButtonClicked();
    void Close();

  private:
    void Warn(const char* text);
    // A name OnDoneClicked accepts: long enough, letters and digits only.
    bool Acceptable(const std::string& name) const;

    std::function<void()> _onClose;
    bool _closing = false;
    Subscription _edited;  // hides the warning once the name is fixed
};

}  // namespace zk
