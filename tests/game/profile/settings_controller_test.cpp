/*
 * Checks how the audio setting is loaded, applied and stored. A controller built on the real store
 * reads its record on its first frame and reports the mute state through a callback, which the
 * fixture collects in a list; a toggle saves and reports again. Tests compare that list and the
 * stored keys.
 */
#include "game/profile/settings_controller.h"

#include "game/profile/encryption_helper.h"
#include "tests/game/profile/profile_fixture.h"

namespace zk {
namespace {

class SettingsControllerTest : public testing_support::ProfileFixture {
  protected:
    std::vector<bool> muted;
    // Repeated calls add further controllers to the same engine, so a test that calls this in a
    // loop must clear the collected reports first.
    SettingsController* Make() {
        auto& object = engine->CreateObject("Settings");
        auto& controller =
            object.AddComponent<SettingsController>(*store, settings, [this](bool mute) { muted.push_back(mute); });
        Frame();  // loads and applies on its first frame
        return &controller;
    }
};

TEST_F(SettingsControllerTest, AFirstStartHasAudioOnAndStoresNothingUntilAToggle) {
    auto* controller = Make();
    EXPECT_FALSE(controller->IsAudioMuted());
    EXPECT_EQ(muted, std::vector<bool>{false});
    EXPECT_FALSE(store->HasKey("settings"));
    controller->MuteAudio();
    EXPECT_EQ(store->GetString("settings"), R"({"IsAudioMuted":true})");
    EXPECT_EQ(store->GetString("settings_hash"), "null");
    controller->MuteAudio();
    EXPECT_EQ(store->GetString("settings"), R"({"IsAudioMuted":false})");
    EXPECT_EQ(muted, (std::vector<bool>{false, true, false}));
}

TEST_F(SettingsControllerTest, StoredSettingsArePlainWithAnyMarkerAndLegacyWithout) {
    struct Case {
        std::string text;
        std::optional<std::string> marker;
        bool muted;
    };
    // The last two records cannot be used, one because it does not decipher and one because the
    // flag has the wrong type; both fall back to audio on.
    const Case cases[] = {
        {R"({"IsAudioMuted":true})", "null", true},
        {R"({"IsAudioMuted":true})", "0123abc", true},  // the marker is never checked
        {*EncryptionHelper::Encrypt(R"({"IsAudioMuted":true})", settings), std::nullopt, true},
        {"not enciphered", std::nullopt, false},
        {R"({"IsAudioMuted":"yes"})", "null", false},
    };
    for (const auto& c : cases) {
        store->SetString("settings", c.text);
        // The presence of this key decides between plain and enciphered reading, so the one left
        // by the previous case has to be deleted for a legacy case.
        if (c.marker)
            store->SetString("settings_hash", *c.marker);
        else
            store->DeleteKey("settings_hash");
        muted.clear();
        auto* controller = Make();
        EXPECT_EQ(controller->IsAudioMuted(), c.muted) << c.text;
        EXPECT_EQ(muted, std::vector<bool>{c.muted});
    }
}

}  // namespace
}  // namespace zk
