#pragma once
// The player's device settings: whether the game's audio is muted. Stored as JSON under "settings", with the
// marker "null" under "settings_hash" saying the record is plain (it is not a digest and is never checked).
// A "settings" key without the marker is an earlier version's enciphered record.
//
// A component of the controller hub: it loads the record on its first frame and applies it. Main thread only.

#include <functional>

#include "common/build_settings.h"
#include "common/record.h"
#include "engine/core/component.h"

namespace zk {

class KeyValueStore;

struct Settings {
    bool IsAudioMuted = false;
};
ZK_RECORD(Settings, IsAudioMuted)

class SettingsController : public Component {
  public:
    static constexpr const char* SETTINGS_KEY = "settings";
    static constexpr const char* SETTINGS_HASH_KEY = "settings_hash";
    static constexpr const char* PLAIN_MARKER = "null";

    // `muteAudio` is the sound controller's MuteAudio(bool). `store` must outlive the controller.
    SettingsController(KeyValueStore& store, BuildSettings settings, std::function<void(bool)> muteAudio);

    void Start() override;
    void GetSettingsFromLocalData();
    void InitSettings();
    bool IsAudioMuted() const { return _settings.IsAudioMuted; }
    // Flips the switch, applies it and saves.
    void MuteAudio();
    void SaveSettings(bool forceSave);

  private:
    KeyValueStore& _store;
    BuildSettings _buildSettings;
    std::function<void(bool)> _muteAudio;
    Settings _settings;
};

}  // namespace zk
