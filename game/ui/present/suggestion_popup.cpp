/*
 * Runs the support form from typing to closing. Each change of an input goes through
 * OnTextUpdated, which works out again whether Send may be pressed. A click builds the ticket
 * text, sets _sending and hands the ticket to links.sendSupport; the answer comes back to
 * OnAnswered, which either opens the form for another try or thanks the player and closes the
 * popup after a delay. The _sending flag ties these steps together: while it is set, nothing can
 * be sent.
 */
#include "game/ui/present/suggestion_popup.h"

#include <regex>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/input_field.h"
#include "engine/present/ui/text.h"
#include "game/ui/present/popup_controller.h"

namespace zk {

namespace {

// Word characters are ASCII letters, digits and "_" (std::regex's \w on bytes).
const std::regex& EmailPattern() {
    static const std::regex pattern(
        R"(^([\w\-.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([\w-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)");
    return pattern;
}

// Both parameters are taken by value so that they live in the coroutine across the wait. The
// controller can go away meanwhile, so the reference is tested only afterwards.
Routine CloseAfter(Ref<PopupController> popups, double seconds) {
    co_await WaitSeconds(seconds);
    if (popups) popups->CloseActivePopup(true);
}

}  // namespace

bool SuggestionPopup::IsValidEmail(std::string_view text) {
    return std::regex_match(text.begin(), text.end(), EmailPattern());
}

bool SuggestionPopup::IsSendAllowed(std::string_view email, std::string_view suggestion) {
    // The cheap test comes first, so the pattern is not run while the message is empty.
    return !suggestion.empty() && IsValidEmail(email);
}

std::string SuggestionPopup::TicketContent(std::string_view suggestion, std::string_view userId,
                                           std::string_view nickname, std::string_view operatingSystem) {
    // For "Hi", "7", "kart" and "iOS" the result is "Hi", a line break, then " UserId: 7,
    // Nickname: kart, OS: iOS". An empty value keeps its label with nothing after it.
    std::string content(suggestion);
    content += "\n UserId: ";
    content += userId;
    content += ", Nickname: ";
    content += nickname;
    content += ", OS: ";
    content += operatingSystem;
    return content;
}

void SuggestionPopup::Start() {
    if (StatusText) StatusText->Owner().SetActive(false);
    // The subscriptions are kept in members because the handlers use this: they must not outlive
    // the popup.
    if (EmailInputField)
        _emailChanged = EmailInputField->OnValueChanged.Subscribe([this](const std::string&) { OnTextUpdated(); });
    if (SuggestionInputField) {
        _suggestionChanged =
            SuggestionInputField->OnValueChanged.Subscribe([this](const std::string&) { OnTextUpdated(); });
    }
    // No change event has come yet, so the button's first state is set here; an empty form starts
    // with Send disabled.
    OnTextUpdated();
}

std::string SuggestionPopup::Email() const {
    return EmailInputField ? EmailInputField->GetText() : std::string();
}

std::string SuggestionPopup::Suggestion() const {
    return SuggestionInputField ? SuggestionInputField->GetText() : std::string();
}

void SuggestionPopup::OnTextUpdated() {
    if (SendButton) SendButton->interactable = !_sending && IsSendAllowed(Email(), Suggestion());
}

void SuggestionPopup::OnSendButtonClicked() {
    // A second guard besides the disabled button, for calls that do not pass through it.
    if (_sending) return;
    PlayClickButtonAudio();
    const std::string email = Email();
    const std::string suggestion = Suggestion();
    if (!IsSendAllowed(email, suggestion) || !links.sendSupport) {
        if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
        return;
    }
    const std::string content = TicketContent(suggestion, links.userId ? links.userId() : std::string(),
                                              links.nickname ? links.nickname() : std::string(),
                                              links.operatingSystem ? links.operatingSystem() : std::string());
    // Set before the call, so that if sendSupport answers at once, OnAnswered has the last word on
    // the flag and the status text.
    _sending = true;
    OnTextUpdated();
    ShowStatus(SENDING_TEXT);
    // The answer may come after the popup is gone; the reference then tests false and the answer
    // is dropped.
    Ref<SuggestionPopup> self(this);
    links.sendSupport(email, content, [self](bool success) {
        if (self) self->OnAnswered(success);
    });
}

void SuggestionPopup::OnAnswered(bool success) {
    _sending = false;
    // The inputs are left alone, and with _sending cleared OnTextUpdated enables Send again for
    // the same texts.
    if (!success) {
        ShowStatus(REFUSED_TEXT);
        OnTextUpdated();
        return;
    }
    ShowStatus(SENT_TEXT);
    if (EmailInputField) EmailInputField->interactable = false;
    if (SuggestionInputField) SuggestionInputField->interactable = false;
    _sending = true;  // nothing more to send from this form
    OnTextUpdated();
    StartRoutine(CloseAfter(Ref<PopupController>(Controller()), SENT_CLOSE_DELAY_SECONDS));
}

void SuggestionPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    if (PopupController* popups = Controller()) popups->CloseActivePopup(true);
}

void SuggestionPopup::ShowStatus(const char* text) {
    if (!StatusText) return;
    StatusText->text = text;
    StatusText->Owner().SetActive(true);
}

}  // namespace zk
