/*
 * Builds the platform's modules around one shared context and hands their ownership to the caller.
 * The order here is the order in which PlatformApp migrates and registers them and logs their
 * names.
 */
#include "platform/modules.h"

#include "platform/ads/ads_module.h"
#include "platform/analytics/analytics_module.h"
#include "platform/notifications/notifications_module.h"
#include "platform/store/store_module.h"

namespace zk::platform {

std::vector<std::unique_ptr<Module>> MakeModules(const ModuleContext& context) {
    std::vector<std::unique_ptr<Module>> modules;
    modules.push_back(std::make_unique<StoreModule>(context));
    modules.push_back(std::make_unique<NotificationsModule>(context));
    modules.push_back(std::make_unique<AdsModule>(context));
    modules.push_back(std::make_unique<AnalyticsModule>(context));
    return modules;
}

}  // namespace zk::platform
