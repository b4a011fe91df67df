/*
 * Runs an endless routine that fetches the remote settings at once and again after each pause.
 */
#include "game/config/remote_settings_refresh.h"

#include <algorithm>

#include "engine/core/routine.h"
#include "engine/platform/remote_settings_service.h"

namespace zk {

namespace {

Routine Refresh(RemoteSettingsService& remote, double intervalSeconds) {
    while (true) {
        remote.Fetch();
        co_await WaitSecondsRealtime(intervalSeconds);
    }
}

}  // namespace

// The lower bound keeps the loop from fetching without a real pause: an interval of 0 becomes 1.0.
RemoteSettingsRefresh::RemoteSettingsRefresh(RemoteSettingsService& remote, double intervalSeconds)
    : _remote(remote), _intervalSeconds(std::max(1.0, intervalSeconds)) {}

void RemoteSettingsRefresh::Start() {
    StartRoutine(Refresh(_remote, _intervalSeconds));
}

}  // namespace zk
