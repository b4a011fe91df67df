#pragma once
// Settings of the analytics collector ("analytics" in the platform's settings file).

#include "common/record.h"

namespace zk::platform {

struct AnalyticsSettings {
    // What the Firebase channel's dependency check answers (0 available; see common/analytics_wire.h). A
    // device that was not answered 0 has its Firebase events refused.
    int firebaseDependencyStatus = 0;
};
ZK_RECORD(AnalyticsSettings, firebaseDependencyStatus)

}  // namespace zk::platform
