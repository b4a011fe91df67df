/*
 * Tries each base folder in turn; a variable that is set but empty counts as unset and falls
 * through.
 */
#include "engine/core/paths.h"

#include <cstdlib>

namespace zk {

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "zipkart";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "zipkart";
    return std::filesystem::current_path() / "zipkart-data";
}

}  // namespace zk
