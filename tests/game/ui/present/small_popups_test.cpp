// The nickname, rate-us and no-connection popups through the popup manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/present/ui/input_field.h"
#include "engine/present/ui/text.h"
#include "engine/store/key_value_store.h"
#include "game/ui/present/nickname_popup.h"
#include "game/ui/present/no_connection_popup.h"
#include "game/ui/present/rate_us_popup.h"
#include "tests/game/ui/present/popup_fixture.h"
#include "tests/support/temp_store.h"

namespace zk {
namespace {

// Checks the nickname, rate-us and no-connection popups, each built from a template that wires its
// hooks to fields of this fixture. A test shows a popup through the manager, lets it open, works
// its handlers directly and waits for it to close. It then looks at what the hooks recorded and at
// whether the callback given to the manager ran. That callback resumes the flow that was
// interrupted by the popup, so how often it runs matters as much as what was recorded.
class SmallPopupsTest : public testing_support::PopupFixture {
  protected:
    SmallPopupsTest() : store(folder.File()) {
        // The templates need the popup and store pointers only when a popup is built, but they
        // must be registered before the first Show call. Here they take over the names the tests
        // open.
        engine.RegisterTemplate(popups->NicknamePopup, [this](Engine& e) -> GameObject& {
            GameObject& object = e.CreateObject("NicknamePopup");
            object.AddComponent<RectTransform>().SetSize({600, 360});
            GameObject& warning = ui::CreateRect(object, "WarningText", {0.5f, 0.5f}, {0, -60}, {500, 40}).Owner();
            auto& warningText = ui::AddText(warning, "", 24);
            GameObject& field = ui::CreateRect(object, "NicknameInputField", {0.5f, 0.5f}, {}, {500, 60}).Owner();
            auto& popup = object.AddComponent<NicknamePopup>();
            popup.WarningText = &warningText;
            popup.NicknameInputField = &field.AddComponent<InputField>();
            popup.OnNicknameAccepted = [this](const std::string& name) { accepted.push_back(name); };
            return object;
        });
        engine.RegisterTemplate(popups->RateUsPopup, [this](Engine& e) -> GameObject& {
            GameObject& object = e.CreateObject("RateUsPopup");
            object.AddComponent<RectTransform>().SetSize({600, 360});
            auto& popup = object.AddComponent<RateUsPopup>();
            popup.Store = &store;
            popup.OpenStorePage = [this] { ++storePageOpened; };
            popup.SendClickEvent = [this](const std::string& name) { clickEvents.push_back(name); };
            return object;
        });
        engine.RegisterTemplate(popups->NoConnectionPopup, [this](Engine& e) -> GameObject& {
            GameObject& object = e.CreateObject("NoConnectionPopup");
            object.AddComponent<RectTransform>().SetSize({600, 360});
            GameObject& header = ui::CreateRect(object, "HeaderText", {0.5f, 1}, {0, -40}, {500, 50}).Owner();
            auto& popup = object.AddComponent<NoConnectionPopup>();
            popup.HeaderText = &ui::AddText(header, "", 30);
            // The popup asks through this hook, so it sees the value of the flag at the moment of
            // the call and not the one at registration.
            popup.IsNetworkConnected = [this] { return connected; };
            return object;
        });
    }

    template <typename T>
    T& Active() {
        auto* popup = dynamic_cast<T*>(popups->ActivePopup());
        EXPECT_NE(popup, nullptr);
        return *popup;
    }

    // The folder must be declared before the store, since members are built in this order: the
    // store opens a file that the folder provides. They are destroyed in reverse, so the store
    // goes first.
    testing_support::TempStore folder;
    KeyValueStore store;
    std::vector<std::string> accepted;
    std::vector<std::string> clickEvents;
    int storePageOpened = 0;
    bool connected = false;
};

TEST_F(SmallPopupsTest, NicknameInputIsCheckedAndEveryWayOutResumesTheFlowOnce) {
    struct Case {
        const char* input;
        const char* warning;  // null: the popup closes
        bool accepted;
    };
    // Length is counted in characters, not bytes: "ab" and the three-byte second input are too
    // short, while "Bob" with three passes. Spaces, underscores and letters outside ASCII give the
    // other warning. An empty input closes the popup with no warning and no name accepted.
    const Case cases[] = {
        {"ab", NicknamePopup::TOO_SHORT_WARNING, false},
        {"\xC3\xA4"
         "b",
         NicknamePopup::TOO_SHORT_WARNING, false},  // two characters in three bytes
        {"Bob", nullptr, true},
        {"Racer42", nullptr, true},
        {"Bo b", NicknamePopup::INVALID_WARNING, false},
        {"J\xC3\xBCrgen", NicknamePopup::INVALID_WARNING, false},
        {"bob_1", NicknamePopup::INVALID_WARNING, false},
        {"", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // The list is shared by all rounds and cleared here, so each round sees only its own
        // names.
        accepted.clear();
        int resumed = 0;
        popups->ShowNicknamePopup([&] { ++resumed; });
        Seconds(0.3);
        auto& popup = Active<NicknamePopup>();
        EXPECT_FALSE(popup.WarningText->Owner().ActiveSelf());
        popup.NicknameInputField->SetText(c.input);
        popup.OnDoneClicked();
        if (c.warning) {
            EXPECT_TRUE(popup.WarningText->Owner().ActiveSelf());
            EXPECT_EQ(popup.WarningText->text, c.warning);
            Seconds(0.3);
            EXPECT_TRUE(popups->IsPopupActive());
            EXPECT_EQ(resumed, 0);
            // The warning stays while the name is still wrong and goes once it is fixed.
            popup.NicknameInputField->SetText("ab!");
            EXPECT_TRUE(popup.WarningText->Owner().ActiveSelf());
            popup.NicknameInputField->SetText("Bob");
            EXPECT_FALSE(popup.WarningText->Owner().ActiveSelf());
            popup.OnCloseButtonClicked();  // giving up also resumes the flow
        } else {
            // If this tap counted, resumed would reach 2 or the name would be recorded twice.
            popup.OnDoneClicked();  // a second tap while it fades changes nothing
        }
        Seconds(0.3);
        EXPECT_FALSE(popups->IsPopupActive());
        EXPECT_FALSE(DarkOn());
        EXPECT_EQ(resumed, 1);
        // In the rounds with a warning the field holds a valid "Bob" when the popup is closed, yet
        // no name may be recorded: only Done accepts one.
        EXPECT_EQ(accepted, c.accepted ? std::vector<std::string>{c.input} : std::vector<std::string>{});
    }
}

TEST_F(SmallPopupsTest, RateUsYesStoresTheAnswerAndEndsTheFlowLaterResumesIt) {
    int searches = 0;
    popups->ShowRateUsPopup([&] { ++searches; });
    Seconds(0.3);
    Active<RateUsPopup>().OnLaterButtonClicked();
    Seconds(0.3);
    EXPECT_EQ(searches, 1);
    // Later leaves no entry at all, rather than a stored zero.
    EXPECT_FALSE(store.HasKey(RateUsPopup::IS_GAME_RATED_KEY));
    EXPECT_EQ(storePageOpened, 0);

    popups->ShowRateUsPopup([&] { ++searches; });
    Seconds(0.3);
    Active<RateUsPopup>().OnYesButtonClicked();
    Seconds(0.3);
    // The count stays at the 1 from the first round, because Yes must not run the callback.
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(store.GetInt(RateUsPopup::IS_GAME_RATED_KEY), 1);
    EXPECT_EQ(storePageOpened, 1);
    EXPECT_EQ(clickEvents, std::vector<std::string>{"rate_us"});
    EXPECT_FALSE(popups->IsPopupActive());
    EXPECT_FALSE(DarkOn());
}

TEST_F(SmallPopupsTest, NoConnectionTitleFollowsTheConnectivityWhenItOpens) {
    for (bool online : {false, true}) {
        connected = online;
        popups->ShowNoConnectionPopup();
        Frame();
        // For the first round the flag is false when the popup opens and true a frame later, and
        // the title must still be the one for no internet.
        connected = !online;  // a change after it opened does not change the title
        Frame();
        auto& popup = Active<NoConnectionPopup>();
        EXPECT_EQ(popup.HeaderText->text,
                  online ? NoConnectionPopup::SERVER_ERROR_TITLE : NoConnectionPopup::NO_INTERNET_TITLE);
        popup.OnCloseButtonClicked();
        Seconds(0.3);
        EXPECT_FALSE(popups->IsPopupActive());
        EXPECT_FALSE(DarkOn());
    }
}

}  // namespace
}  // namespace zk
