#pragma once
// The support form: an e-mail address and a suggestion, sent to the backend as a support ticket with the
// player's id, nickname and operating system appended. Send is possible only with a suggestion and a
// valid address. The popup stays open until the backend has taken the ticket; a refused ticket keeps the
// texts and tells the player, so nothing typed is lost.
//
// Lifetime: a popup (see Popup). Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/ui/present/popup.h"

namespace zk {

class Button;
class InputField;
class Text;

class SuggestionPopup : public Popup {
  public:
    static constexpr const char* SENDING_TEXT = "Sending...";
    static constexpr const char* SENT_TEXT = "Thank you! We got your message.";
    static constexpr const char* REFUSED_TEXT = "Your message could not be sent. Please try again.";
    // How long the thanks stay on screen before the popup closes (game seconds).
    static constexpr double SENT_CLOSE_DELAY_SECONDS = 1.5;

    // Answers once, on the main thread: whether the backend took the ticket.
    using SendSupport =
        std::function<void(const std::string& email, const std::string& content, std::function<void(bool)> done)>;

    struct Links {
        SendSupport sendSupport;  // NetworkController::SendSupport
        std::function<std::string()> userId;
        std::function<std::string()> nickname;  // the one being set while a change is in flight
        std::function<std::string()> operatingSystem;
    };
    Links links;

    Ref<InputField> EmailInputField;
    Ref<InputField> SuggestionInputField;
    Ref<Button> SendButton;
    Ref<Text> StatusText;  // the backend's answer; hidden until there is one

    // The whole of `text` is an address: a local part of word characters, hyphens and dots, "@", then
    // either a bracketed numeric address or dotted labels, ending in 2 to 4 letters or 1 to 3 digits.
    static bool IsValidEmail(std::string_view text);
    // Send is possible exactly with a suggestion and a valid address.
    static bool IsSendAllowed(std::string_view email, std::string_view suggestion);
    // "<suggestion>\n UserId: <id>, Nickname: <nickname>, OS: <os>".
    static std::string TicketContent(std::string_view suggestion, std::string_view userId, std::string_view nickname,
                                     std::string_view operatingSystem);

    void Start() override;
    // Either input changed: the send button follows IsSendAllowed.
    void OnTextUpdated();
    // Sends the ticket (once at a time); an invalid form only closes the popup.
    void OnSendButtonClicked();
    void OnCloseButtonClicked();

  private:
    void OnAnswered(bool success);
    void ShowStatus(const char* text);
    std::string Email() const;
    std::string Suggestion() const;

    bool _sending = false;
    Subscription _emailChanged;
    Subscription _suggestionChanged;
};

}  // namespace zk
