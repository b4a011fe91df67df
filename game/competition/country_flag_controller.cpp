/*
 * Writes a debug line when LoadFlags is called and loads nothing.
 */
#include "game/competition/country_flag_controller.h"

#include "engine/core/log.h"

namespace zk {

void CountryFlagController::LoadFlags() {
    log::Debug("Country flag hook LoadFlags");
}

}  // namespace zk
