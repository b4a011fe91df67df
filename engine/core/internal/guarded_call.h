#pragma once
// Internal: runs one game-code hook so that an exception thrown by it is logged and stops only that hook,
// never the frame (a failure must not cross from game code into the engine loop).

#include <exception>
#include <typeinfo>

#include "engine/core/log.h"

namespace zk::internal {

template <typename F>
void GuardedCall(const char* what, const char* where, F&& call) noexcept {
    try {
        call();
    } catch (const std::exception& e) {
        log::Error("{} failed in {}: {}", what, where, e.what());
    } catch (...) {
        log::Error("{} failed in {}: unknown exception", what, where);
    }
}

}  // namespace zk::internal
