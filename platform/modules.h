#pragma once
// The one place that lists the platform's modules: a new service is one line in modules.cpp.

#include <memory>
#include <vector>

#include "platform/module.h"

namespace zk::platform {

std::vector<std::unique_ptr<Module>> MakeModules(const ModuleContext& context);

}  // namespace zk::platform
