// The settings popup and the popups it leads to (support form, developer level page), the data-consent
// popup, as the game draws them, through the popup manager with their links recorded.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/wire/social_dto.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/input_field.h"
#include "engine/present/ui/text.h"
#include "game/ui/present/settings_popup_views.h"
#include "tests/game/ui/present/popup_fixture.h"

namespace zk {
namespace {

// Drives the settings popup and the popups around it through the popup manager, with recorders in
// place of the game's services. A click ends in a link, and the link notes the call in a list or
// changes a flag of the fixture. Sign-in, support tickets and opponent searches do not answer by
// themselves: their callbacks are kept until a test calls them, so the state in between can be
// checked. Closing is animated, so a test lets time pass before it asks whether a popup has gone.
class SettingsPopupsTest : public testing_support::PopupFixture {
  protected:
    SettingsPopupsTest() { Register(); }

    // Registers the game's templates over the fixture's plain ones, with links that record what they are
    // asked. The links are copied into the templates: changed settings need a new registration.
    void Register() {
        SettingsPopupsLinks links;
        // This is a reference, so everything set through s ends up in the links passed on at the
        // end.
        SettingsPopup::Links& s = links.settings;
        // The lambdas capture this and read the fixture's flags when called, so a test can change
        // muted or socialLoggedIn at any time without registering again.
        s.isAudioMuted = [this] { return muted; };
        s.muteAudio = [this] { muted = !muted; };
        // The entry holds the mute state at the moment the sound is played, which tells a click
        // before the switch from one after it.
        s.playOpenSound = [this] { sounds.push_back(muted ? "muted click" : "click"); };
        s.sendClickEvent = [this](const std::string& name) { events.push_back(name); };
        s.openStorePage = [this] { events.push_back("store page"); };
        s.restorePurchases = [this] { events.push_back("restore"); };
        s.isSocialLoggedIn = [this] { return socialLoggedIn; };
        // Only the latest callback is kept. A test ends the sign-in by calling pendingSignIn with
        // the result and the answer, and a null answer stands for none.
        s.signInSocial = [this](std::function<void(bool, const FbConnectResponseDTO*)> done) {
            pendingSignIn = std::move(done);
        };
        s.signOutSocial = [this] { socialLoggedIn = false; };
        s.userId = [] { return std::string("me"); };
        s.showSocialAlert = [this](const FbConnectResponseDTO& answer) { events.push_back("alert " + answer.userId); };
        // This is a plain value, not a lambda, so it is fixed at registration. Setting the field
        // afterwards has no effect until Register runs again.
        s.developmentBuild = developmentBuild;
        // A ticket is noted as address, bar, content, so one string comparison covers both parts.
        links.suggestion.sendSupport = [this](const std::string& email, const std::string& content,
                                              std::function<void(bool)> done) {
            tickets.push_back(email + "|" + content);
            pendingTicket = std::move(done);
        };
        // The support form gets the same id function as the settings, so both see the player as
        // "me".
        links.suggestion.userId = s.userId;
        links.suggestion.nickname = [] { return std::string("Racer7"); };
        links.suggestion.operatingSystem = [] { return std::string("Linux 6.1 x86_64"); };
        links.gdpr.setIsGdprAccepted = [this] { events.push_back("gdpr accepted"); };
        links.gdpr.openTermsOfService = [this] { events.push_back("terms"); };
        links.gdpr.openPrivacyPolicy = [this] { events.push_back("privacy"); };
        // The pair holds the participants first and the level second.
        links.devPage.findOpponents = [this](std::function<void(bool)> done, int participants, int level) {
            searches.push_back({participants, level});
            pendingSearch = std::move(done);
        };
        links.devPage.startMatch = [this] { events.push_back("start match"); };
        RegisterSettingsPopups(engine, *popups, links);
    }

    // The method passed in must open a popup of type T, because the result is cast to T and
    // returned by reference. The popup shown may differ from the last one, so references from an
    // earlier call should not be used after this.
    template <typename T>
    T& Open(void (PopupController::*show)()) {
        std::invoke(show, *popups);
        Settle();  // any popup open before has gone
        auto* popup = dynamic_cast<T*>(popups->ActivePopup());
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    // The name may be a path with slashes, such as ContentArea/DevPageLevelElement6, to reach
    // deeper children.
    GameObject& Child(Popup& popup, const char* name) {
        GameObject* child = popup.Owner().FindChild(name);
        EXPECT_NE(child, nullptr) << name;
        return *child;
    }
    // This raises the button's click event directly, with no pointer input, so the object named
    // must have a Button.
    void Click(Popup& popup, const char* name) { Child(popup, name).GetComponent<Button>()->OnClick.Invoke(); }
    // Lets the closing animation finish.
    void Settle() { Seconds(0.5); }

    bool muted = false;
    bool socialLoggedIn = false;
    bool developmentBuild = false;
    std::vector<std::string> sounds;
    std::vector<std::string> events;
    std::vector<std::string> tickets;
    std::vector<std::pair<int, int>> searches;
    std::function<void(bool, const FbConnectResponseDTO*)> pendingSignIn;
    std::function<void(bool)> pendingTicket;
    std::function<void(bool)> pendingSearch;
};

TEST_F(SettingsPopupsTest, TheSoundButtonFlipsThePictureAtOnceAndClicksTheNextFrameInTheNewState) {
    auto& settings = Open<SettingsPopup>(&PopupController::ShowSettingsPopup);
    const Image& picture = *settings.MuteImage;
    EXPECT_EQ(picture.sprite.GetIcon(), art::Icon::Sound);
    // The flag and the picture change inside the call, while the sound comes a frame later. The
    // first click therefore records "muted click", because muted is already true when the sound
    // plays, and the second records "click".
    settings.OnAudioClicked();
    EXPECT_TRUE(muted);
    EXPECT_EQ(picture.sprite.GetIcon(), art::Icon::Muted);
    EXPECT_TRUE(sounds.empty()) << "the click must wait for the next frame";
    Frame();
    settings.OnAudioClicked();
    EXPECT_EQ(picture.sprite.GetIcon(), art::Icon::Sound);
    Frame();
    EXPECT_EQ(sounds, (std::vector<std::string>{"muted click", "click"}));
    EXPECT_EQ(events, (std::vector<std::string>{"audio", "audio"}));
}

TEST_F(SettingsPopupsTest, TheButtonsRateRestoreAndCloseAndTheDeveloperButtonIsHiddenOutsideDevelopmentBuilds) {
    auto& settings = Open<SettingsPopup>(&PopupController::ShowSettingsPopup);
    EXPECT_FALSE(Child(settings, "DevButton").ActiveSelf());
    Click(settings, "RateUsButton");
    // Comparing the whole list also checks the order, the click event before the store page, and
    // that nothing else was recorded since the popup opened.
    EXPECT_EQ(events, (std::vector<std::string>{"rate_us", "store page"}));
    Click(settings, "RestoreButton");
    EXPECT_EQ(events.back(), "restore");
    Settle();
    EXPECT_FALSE(popups->IsPopupActive());
    EXPECT_FALSE(DarkOn());

    // Support leads from one popup to another, so after the wait the form is the active popup
    // rather than none.
    Open<SettingsPopup>(&PopupController::ShowSettingsPopup).OnSupportClicked();
    Settle();
    EXPECT_EQ(ActiveName(), "SuggestionPopup");
    EXPECT_EQ(events.back(), "support");
}

TEST_F(SettingsPopupsTest, ADevelopmentBuildShowsTheDeveloperButtonWhichOpensTheLevelPage) {
    // The constructor has already registered templates with this flag off, so it must be set
    // before the second Register and before the popup opens.
    developmentBuild = true;
    Register();
    auto& settings = Open<SettingsPopup>(&PopupController::ShowSettingsPopup);
    ASSERT_TRUE(Child(settings, "DevButton").ActiveSelf());
    Click(settings, "DevButton");
    Settle();
    EXPECT_EQ(ActiveName(), "DevPagePopup");
}

TEST_F(SettingsPopupsTest, TheDeveloperPageListsEightLevelsAndStartsTheMatchOrShowsTheNoConnectionPopup) {
    auto& page = Open<DevPagePopup>(&PopupController::ShowDevPagePopup);
    Frame();
    for (int level = 1; level <= DevPagePopup::LEVEL_COUNT; ++level) {
        const GameObject& button = Child(page, ("ContentArea/DevPageLevelElement" + std::to_string(level)).c_str());
        EXPECT_EQ(button.FindChild("ButtonText")->GetComponent<Text>()->text, "Level " + std::to_string(level));
    }
    Click(page, "ContentArea/DevPageLevelElement6");
    // Pressing level 6 asks for a search with 4 participants at level 6. The page stays blocked
    // until the test supplies the answer.
    ASSERT_EQ(searches, (std::vector<std::pair<int, int>>{{4, 6}}));
    EXPECT_FALSE(page.CanvasGroup->interactable) << "a second level cannot be pressed during the search";
    pendingSearch(false);
    Settle();
    EXPECT_EQ(ActiveName(), "NoConnectionPopup");

    // The failed search replaced the first page with another popup, so a fresh page is opened and
    // the old reference is no longer used.
    auto& again = Open<DevPagePopup>(&PopupController::ShowDevPagePopup);
    Frame();
    Click(again, "ContentArea/DevPageLevelElement2");
    pendingSearch(true);
    // The match starts inside the callback, before any time passes. Only the closing of the page
    // needs the wait.
    EXPECT_EQ(events.back(), "start match");
    Settle();
    EXPECT_FALSE(popups->IsPopupActive());
}

TEST_F(SettingsPopupsTest, SocialSignInBlocksThePopupUntilTheAnswerAndTellsOwnAccountsFromOthers) {
    auto& settings = Open<SettingsPopup>(&PopupController::ShowSettingsPopup);
    EXPECT_TRUE(Child(settings, "FbConnectButton").ActiveSelf());
    EXPECT_FALSE(Child(settings, "FbDisconnectButton").ActiveSelf());
    EXPECT_FALSE(Child(settings, "Loader").ActiveSelf());

    settings.OnFacebookConnectButtonClicked();
    EXPECT_FALSE(settings.CanvasGroup->interactable);
    EXPECT_TRUE(Child(settings, "Loader").ActiveSelf());
    // A failed sign-in comes without an answer object. The popup must cope with the null, remove
    // the loader and accept input again.
    pendingSignIn(false, nullptr);
    EXPECT_TRUE(settings.CanvasGroup->interactable);
    EXPECT_FALSE(Child(settings, "Loader").ActiveSelf());

    FbConnectResponseDTO other;
    other.success = true;
    other.userId = "someone-else";
    settings.OnFacebookConnectButtonClicked();
    // The sign-in succeeded, but the id differs from "me", so the player gets an alert carrying
    // the other id.
    pendingSignIn(true, &other);
    EXPECT_EQ(events.back(), "alert someone-else");

    // Copied from the other answer so that only the user id differs, which leaves the id as the
    // thing that decides between an alert and closing.
    FbConnectResponseDTO mine = other;
    mine.userId = "me";
    // The recording sign-in link never changes this flag itself, so the test sets it before the
    // answer, as the disconnect button is expected to appear with it.
    socialLoggedIn = true;
    settings.OnFacebookConnectButtonClicked();
    pendingSignIn(true, &mine);
    EXPECT_TRUE(Child(settings, "FbDisconnectButton").ActiveSelf());
    EXPECT_FALSE(Child(settings, "FbConnectButton").ActiveSelf());
    Settle();
    EXPECT_FALSE(popups->IsPopupActive()) << "an account of this player closes the settings";

    auto& reopened = Open<SettingsPopup>(&PopupController::ShowSettingsPopup);
    // The sign-out link clears the flag during this call, and the connect button must be back
    // without a frame passing.
    reopened.OnFacebookDisconnectClicked();
    EXPECT_TRUE(Child(reopened, "FbConnectButton").ActiveSelf());
}

TEST(SuggestionRules, AnAddressNeedsADottedDomainEndingInTwoToFourLettersOrABracketedNumber) {
    const struct {
        const char* email;
        bool valid;
    } cases[] = {
        {"racer@example.com", true},
        {"first.last-name_1@mail.example.info", true},
        {"a@b.co", true},
        {"someone@[192.168.0.1]", true},
        {"someone@192.168.0.1", true},
        {"racer@localhost", false},
        {"racer@example.museum", false},
        {"racer@example.c", false},
        {"racer example@example.com", false},
        {"@example.com", false},
        {"racer@@example.com", false},
        {"racer@example.com ", false},
        {"", false},
    };
    // Each address is tried three ways. With a text, sending is allowed exactly when the address
    // is valid; with an empty text it is refused even for a valid one. The whole string has to
    // match, so a single trailing space makes an otherwise good address invalid.
    for (const auto& c : cases) {
        EXPECT_EQ(SuggestionPopup::IsValidEmail(c.email), c.valid) << c.email;
        EXPECT_EQ(SuggestionPopup::IsSendAllowed(c.email, "Love it"), c.valid) << c.email;
        EXPECT_FALSE(SuggestionPopup::IsSendAllowed(c.email, "")) << c.email;
    }
}

TEST_F(SettingsPopupsTest, TheSendButtonFollowsTheFormAndTheTicketCarriesThePlayer) {
    auto& form = Open<SuggestionPopup>(&PopupController::ShowSuggestionPopup);
    Button& send = *form.SendButton;
    EXPECT_FALSE(send.interactable);
    form.SuggestionInputField->SetText("More cars please");
    EXPECT_FALSE(send.interactable) << "no address yet";
    // This address has a domain without a dot, so the button stays off until the ending is added.
    form.EmailInputField->SetText("racer@example");
    EXPECT_FALSE(send.interactable);
    form.EmailInputField->SetText("racer@example.com");
    EXPECT_TRUE(send.interactable);

    form.OnSendButtonClicked();
    // The player's id, nickname and system are added after the typed text on a new line, and the
    // address stays separate.
    ASSERT_EQ(tickets, (std::vector<std::string>{
                           "racer@example.com|More cars please\n UserId: me, Nickname: Racer7, OS: Linux 6.1 x86_64"}));
    EXPECT_FALSE(send.interactable) << "one ticket at a time";
    form.OnSendButtonClicked();
    EXPECT_EQ(tickets.size(), 1u);

    // Refused: the player is told and keeps the texts to try again.
    pendingTicket(false);
    EXPECT_EQ(form.StatusText->text, SuggestionPopup::REFUSED_TEXT);
    EXPECT_TRUE(form.StatusText->Owner().ActiveSelf());
    EXPECT_EQ(form.SuggestionInputField->GetText(), "More cars please");
    EXPECT_TRUE(send.interactable);
    EXPECT_TRUE(popups->IsPopupActive());

    // Sending again without typing works because the refusal kept both texts, and it makes a
    // second ticket.
    form.OnSendButtonClicked();
    ASSERT_EQ(tickets.size(), 2u);
    pendingTicket(true);
    EXPECT_EQ(form.StatusText->text, SuggestionPopup::SENT_TEXT);
    EXPECT_FALSE(send.interactable);
    // The popup stays for a set delay so the thanks can be read. The extra half second covers the
    // closing animation.
    Seconds(SuggestionPopup::SENT_CLOSE_DELAY_SECONDS + 0.5);
    EXPECT_FALSE(popups->IsPopupActive());
}

TEST_F(SettingsPopupsTest, AnInvalidFormSentAnywayOnlyCloses) {
    auto& form = Open<SuggestionPopup>(&PopupController::ShowSuggestionPopup);
    form.EmailInputField->SetText("not an address");
    form.SuggestionInputField->SetText("Hello");
    // Calling the handler directly skips the disabled button. The handler checks the form itself:
    // no ticket goes out and the popup closes.
    form.OnSendButtonClicked();
    EXPECT_TRUE(tickets.empty());
    Settle();
    EXPECT_FALSE(popups->IsPopupActive());
}

TEST_F(SettingsPopupsTest, TheDataConsentPopupOpensItsLinksAndRecordsTheConsentWhenClosed) {
    auto& consent = Open<GDPRPopup>(&PopupController::ShowGDPRPopup);
    Click(consent, "TermsButton");
    Click(consent, "PrivacyButton");
    EXPECT_EQ(events, (std::vector<std::string>{"terms", "privacy"}));
    Click(consent, "AcceptButton");
    // The consent is recorded during the click, before the popup has finished closing.
    EXPECT_EQ(events.back(), "gdpr accepted");
    Settle();
    EXPECT_FALSE(popups->IsPopupActive());
    EXPECT_FALSE(DarkOn());
}

}  // namespace
}  // namespace zk
