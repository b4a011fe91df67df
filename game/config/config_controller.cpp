/*
 * Builds the settings in layers: built-in defaults, then the values kept in the store, then what
 * the backend and the remote settings deliver while the game runs. The A/B value, the device
 * segment and the minimum version survive a restart; timeouts and tables start from the defaults
 * again at each Init. The static helpers turn a segment or a stat level into a value without
 * touching any state.
 */
#include "game/config/config_controller.h"

#include "common/default_game_config.h"
#include "engine/core/log.h"
#include "engine/platform/remote_settings_service.h"

namespace zk {

ConfigController::ConfigController(KeyValueStore& store) : _store(store) {}

void ConfigController::Init(std::int64_t utcMilliseconds) {
    SetDefaultValues();
    SetDeviceUniqueSegment(utcMilliseconds);
    InitDefaultGameConfig();
}

void ConfigController::SetDefaultValues() {
    _abTestValue = DEFAULT_AB_TEST_VALUE;
    _timeout = DEFAULT_TIMEOUT;
    _connectionTimeout = DEFAULT_CONNECTION_TIMEOUT;
    // The stored value beats the default, so a start without remote settings keeps the A/B value
    // received earlier.
    if (_store.HasKey(AB_TEST_VALUE_KEY)) _abTestValue = _store.GetInt(AB_TEST_VALUE_KEY, _abTestValue);
}

void ConfigController::SetDeviceUniqueSegment(std::int64_t utcMilliseconds) {
    if (_store.HasKey(DEVICE_SEGMENT_KEY)) {
        _deviceUniqueSegment = _store.GetInt(DEVICE_SEGMENT_KEY, 0);
    } else {
        // A clock before 1970 would give a negative remainder; the segment is 0 to 999.
        auto millisecond = utcMilliseconds % 1000;
        // In C++ the remainder takes the sign of the dividend: -1 % 1000 is -1, which becomes 999
        // here.
        if (millisecond < 0) millisecond += 1000;
        _deviceUniqueSegment = static_cast<int>(millisecond);
        _store.SetInt(DEVICE_SEGMENT_KEY, _deviceUniqueSegment);
    }
    log::Info("DeviceUniqueSegment: {}", _deviceUniqueSegment);
}

void ConfigController::InitDefaultGameConfig() {
    _speedLevels = DefaultSpeedLevels();
    _accelerationLevels = DefaultAccelerationLevels();
    _boostForceLevels = DefaultBoostForceLevels();
    _boostStorageLevels = DefaultBoostStorageLevels();
    SetConfigDictionary(DefaultGameConfig());
}

void ConfigController::SetConfigDictionary(const GameConfigDTO& config) {
    // Assigning replaces the whole table, so an empty list empties it, and references to earlier
    // entries must not be kept across this call.
    _arenaConfigs = config.arenaConfigs;
    _carConfigs = config.carConfigs;
}

void ConfigController::CheckUpdateVersion(int version) {
    // Zero means no new minimum. Any other value overwrites the stored one even when it is lower,
    // so the backend can lift a block again.
    if (version != 0) _store.SetInt(LAST_UPDATE_VERSION_KEY, version);
    int stored = _store.GetInt(LAST_UPDATE_VERSION_KEY, 0);
    // The comparison is strict: with UPDATE_VERSION 29, a stored 29 passes and 30 blocks.
    _isUpdateRequired = stored > UPDATE_VERSION;
    if (_showUpdateBlocker) _showUpdateBlocker(_isUpdateRequired);
}

void ConfigController::HandleRemoteUpdate(const RemoteIntReader& read) {
    log::Info("HandleRemoteUpdate");
    if (!read) return;
    _abTestValue = read(AB_TEST_VALUE_KEY, _abTestValue);
    _timeout = read(TIMEOUT_KEY, _timeout);
    _connectionTimeout = read(CONNECTION_TIMEOUT_KEY, _connectionTimeout);
    _store.SetInt(AB_TEST_VALUE_KEY, _abTestValue);
    log::Info("AbTestValue: {}", _abTestValue);
}

void ConfigController::FollowRemoteSettings(RemoteSettingsService& remote) {
    RemoteSettingsService* service = &remote;
    _remoteUpdated = remote.OnUpdated.Subscribe([this, service] {
        HandleRemoteUpdate([service](std::string_view key, int current) { return service->GetInt(key, current); });
    });
}

int ConfigController::AbStatusForSegment(int segment) {
    // Only the last digit counts: segment 347 ends in 7 and gives 3. Of the 1000 segments, 700
    // give -1 and 100 go to each other status.
    switch (segment % 10) {
        case 7:
            return 3;
        case 8:
            return 1;
        case 9:
            return 2;
        default:
            return -1;
    }
}

float ConfigController::LevelValue(const std::vector<float>& table, int level) {
    if (table.empty()) return 0.0f;
    // This must come before the upper check, where a negative level cast to size_t would turn huge
    // and read the last entry. In a table of 20, level 0 reads index 0 and level 25 reads index
    // 19.
    if (level < 1) level = 1;
    if (static_cast<std::size_t>(level) > table.size()) level = static_cast<int>(table.size());
    return table[static_cast<std::size_t>(level) - 1];
}

int ConfigController::EnterAvailableAbTests() {
    log::Info("EnterAvailableAbTests");
    // Needs Init to have run: until then the segment is 0, which gives -1.
    int status = AbStatusForSegment(_deviceUniqueSegment);
    log::Info("AB STATUS: {}", status);
    return status;
}

}  // namespace zk
