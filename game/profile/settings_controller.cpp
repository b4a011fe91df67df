/*
 * Loads the audio setting from the store, applies it through the mute callback and writes it back
 * when it is toggled. Start must load before it applies, or the callback would receive the
 * default.
 */
#include "game/profile/settings_controller.h"

#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "game/profile/encryption_helper.h"

namespace zk {

SettingsController::SettingsController(KeyValueStore& store, BuildSettings settings,
                                       std::function<void(bool)> muteAudio)
    : _store(store), _buildSettings(std::move(settings)), _muteAudio(std::move(muteAudio)) {}

void SettingsController::Start() {
    GetSettingsFromLocalData();
    InitSettings();
}

void SettingsController::GetSettingsFromLocalData() {
    // Resetting first means that each early return below leaves the defaults in force.
    _settings = Settings{};
    if (!_store.HasKey(SETTINGS_KEY)) return;
    std::string text = _store.GetString(SETTINGS_KEY);
    // Only the marker's presence is tested. Deciphered text then goes through the same JSON
    // parsing as plain text.
    if (!_store.HasKey(SETTINGS_HASH_KEY)) {
        auto plain = EncryptionHelper::Decrypt(text, _buildSettings);
        if (!plain) {
            log::Warning("Stored settings have no marker and cannot be deciphered; using the defaults");
            return;
        }
        text = std::move(*plain);
    }
    Settings loaded;
    std::string error;
    if (!FromJson(text, loaded, &error)) {
        log::Warning("Stored settings cannot be read ({}); using the defaults", error);
        return;
    }
    _settings = loaded;
}

void SettingsController::InitSettings() {
    log::Info("Settings: audio {}", _settings.IsAudioMuted ? "muted" : "on");
    if (_muteAudio) _muteAudio(_settings.IsAudioMuted);
}

void SettingsController::MuteAudio() {
    _settings.IsAudioMuted = !_settings.IsAudioMuted;
    if (_muteAudio) _muteAudio(_settings.IsAudioMuted);
    SaveSettings(false);
}

void SettingsController::SaveSettings(bool forceSave) {
    // Both keys go in one call: plain text stored without its marker would be sent through the
    // cipher at the next load.
    _store.SetStrings({{SETTINGS_KEY, ToJson(_settings)}, {SETTINGS_HASH_KEY, PLAIN_MARKER}});
    if (forceSave) _store.Flush();
}

}  // namespace zk
