#pragma once
// Asks the remote-settings service for new values when the game starts and then every `intervalSeconds`
// of real time, so that a change the backend makes reaches a running game. The values themselves go to
// ConfigController::HandleRemoteUpdate through the service's update event.
//
// A component of the controller hub. Main thread only.

#include "engine/core/component.h"

namespace zk {

class RemoteSettingsService;

class RemoteSettingsRefresh : public Component {
  public:
    // `remote` must outlive the component; an interval below one second is taken as one second.
    RemoteSettingsRefresh(RemoteSettingsService& remote, double intervalSeconds);
    void Start() override;

  private:
    RemoteSettingsService& _remote;
    double _intervalSeconds;
};

}  // namespace zk
