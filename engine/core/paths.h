#pragma once
#include <filesystem>

namespace zk {

// Where the game keeps its data when no --data-dir is given:
// $XDG_DATA_HOME/zipkart, else ~/.local/share/zipkart, else ./zipkart-data.
std::filesystem::path DefaultDataDir();

}  // namespace zk
