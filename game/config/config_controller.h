#pragma once
// The game's tunable configuration: arena table, car table, the four stat-level tables, network timeouts,
// the client version with its update-required check, and the device's A/B segment.
//
// It starts from built-in defaults (Init), takes the arena and car tables from every login answer
// (SetConfigDictionary), timeouts and the A/B value from remote settings (HandleRemoteUpdate), and keeps
// three integers in the key-value store. Main thread only; lives for the whole run in the controller hub.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/wire/config_dto.h"
#include "engine/core/event.h"
#include "engine/store/key_value_store.h"

namespace zk {

class RemoteSettingsService;

// Reads one integer of the remote-settings service; `current` when the key is absent.
using RemoteIntReader = std::function<int(std::string_view key, int current)>;

class ConfigController {
  public:
    // The client's version number, sent at login and match-complete.
    static constexpr int UPDATE_VERSION = 29;
    // Number of stat levels; each level table has this many entries.
    static constexpr int MAX_UPGRADE_LEVEL = 20;
    static constexpr int DEFAULT_TIMEOUT = 15;             // seconds, request timeout
    static constexpr int DEFAULT_CONNECTION_TIMEOUT = 10;  // seconds
    static constexpr int DEFAULT_AB_TEST_VALUE = 1;
    // Seconds after Init at which the hub reports the segment to analytics (SendSegment).
    static constexpr double SEGMENT_REPORT_DELAY_SECONDS = 5.0;

    static constexpr std::string_view AB_TEST_VALUE_KEY = "AbTestValue";
    static constexpr std::string_view DEVICE_SEGMENT_KEY = "deviceUniqueSegment";
    static constexpr std::string_view LAST_UPDATE_VERSION_KEY = "LastReceivedUpdateVersion";
    static constexpr std::string_view TIMEOUT_KEY = "Timeout";
    static constexpr std::string_view CONNECTION_TIMEOUT_KEY = "ConnectionTimeout";

    // `store` must outlive the controller.
    explicit ConfigController(KeyValueStore& store);

    // Defaults, the device segment (drawn from `utcMilliseconds` % 1000 at the first start of an
    // installation and kept for good) and the default tables. Call once, before any request.
    // The hub subscribes HandleRemoteUpdate to the remote-settings service's update notification here.
    void Init(std::int64_t utcMilliseconds);

    // Replaces the arena and car tables as they come (login answers; Init with the defaults).
    void SetConfigDictionary(const GameConfigDTO& config);

    // Stores a non-zero `version` (the login answer's minVersion) and decides whether the stored
    // minimum is above UPDATE_VERSION; the blocker is shown or hidden accordingly. Called with 0 on
    // the first frame so that a minimum received in an earlier run blocks an offline start too.
    void CheckUpdateVersion(int version);

    // The remote-settings service announced new values: A/B value and both timeouts (the current value
    // stays when a key is absent). The A/B value is stored.
    void HandleRemoteUpdate(const RemoteIntReader& read);
    // Subscribes HandleRemoteUpdate to `remote`'s update event until the controller goes (`remote` must
    // outlive it).
    void FollowRemoteSettings(RemoteSettingsService& remote);

    // First start of an installation only: derives the advertising test status from the segment
    // (segment % 10: 0-6 -> -1, 7 -> 3, 8 -> 1, 9 -> 2) and returns it; the caller stores it in the
    // player record (SetVidoraAdsAbStatus).
    int EnterAvailableAbTests();

    // Called with true or false whenever CheckUpdateVersion decides; shows or hides the update blocker.
    void SetUpdateBlocker(std::function<void(bool shown)> show) { _showUpdateBlocker = std::move(show); }

    const std::vector<ArenaConfigDTO>& ArenaConfigList() const { return _arenaConfigs; }
    const std::vector<CarConfigDTO>& CarConfigList() const { return _carConfigs; }
    const std::vector<float>& SpeedLevelInfos() const { return _speedLevels; }
    const std::vector<float>& AccelerationLevelInfos() const { return _accelerationLevels; }
    const std::vector<float>& BoostForceLevelInfos() const { return _boostForceLevels; }
    const std::vector<float>& BoostStorageLevelInfos() const { return _boostStorageLevels; }
    int MaxUpgradeLevel() const { return MAX_UPGRADE_LEVEL; }

    int DeviceUniqueSegment() const { return _deviceUniqueSegment; }
    bool IsUpdateRequired() const { return _isUpdateRequired; }
    int AbTestValue() const { return _abTestValue; }
    int Timeout() const { return _timeout; }
    int ConnectionTimeout() const { return _connectionTimeout; }
    bool IsAllCarsUnlockedAB() const { return true; }
    // Whether a first start goes straight into the tutorial race. Off in the shipped game; a build (or a
    // test) that wants the tutorial first switches it on before start-up.
    bool IsStartFromGameplay() const { return _isStartFromGameplay; }
    void SetStartFromGameplay(bool startFromGameplay) { _isStartFromGameplay = startFromGameplay; }

    // The advertising test status of a segment (see EnterAvailableAbTests).
    static int AbStatusForSegment(int segment);

    // The value of stat `level` (1-based) in one of the level tables. A level outside the table, which
    // only a faulty configuration can hold, reads the nearest end instead of memory past the table;
    // an empty table reads 0.
    static float LevelValue(const std::vector<float>& table, int level);

  private:
    void SetDefaultValues();
    void SetDeviceUniqueSegment(std::int64_t utcMilliseconds);
    void InitDefaultGameConfig();

    KeyValueStore& _store;
    std::function<void(bool)> _showUpdateBlocker;
    Subscription _remoteUpdated;
    std::vector<ArenaConfigDTO> _arenaConfigs;
    std::vector<CarConfigDTO> _carConfigs;
    std::vector<float> _speedLevels;
    std::vector<float> _accelerationLevels;
    std::vector<float> _boostForceLevels;
    std::vector<float> _boostStorageLevels;
    int _deviceUniqueSegment = 0;
    bool _isUpdateRequired = false;
    int _abTestValue = DEFAULT_AB_TEST_VALUE;
    int _timeout = DEFAULT_TIMEOUT;
    int _connectionTimeout = DEFAULT_CONNECTION_TIMEOUT;
    bool _isStartFromGameplay = false;
};

}  // namespace zk
