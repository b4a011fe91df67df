#pragma once
// Settings of the notifications module ("notifications" in the platform's settings file).

#include "common/record.h"

namespace zk::platform {

struct NotificationsSettings {
    // What the permission request answers (a player who refuses is `false`).
    bool grantPermission = true;
    // How often the firing thread looks for notifications whose time has come (milliseconds of real time).
    int checkMilliseconds = 250;
};
ZK_RECORD(NotificationsSettings, grantPermission, checkMilliseconds)

}  // namespace zk::platform
