#pragma once
// Reads a JSON settings file into a settings record: keys the file lacks keep their defaults (the record
// reader starts from a default-made record), and `valid` decides whether the result may be used. `out` is
// changed only on success.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "common/record.h"

namespace zk {

template <typename Settings, typename Validate>
bool LoadSettingsFile(const std::filesystem::path& file, Settings& out, std::string* error, Validate valid) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the settings file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Settings loaded;
    std::string reason;
    if (!FromJson(text.str(), loaded, &reason)) {
        // A parse error quotes the text it stopped at, which may be a secret: report only that it is not JSON.
        if (error) *error = reason.rfind("not JSON", 0) == 0 ? "the settings file is not JSON" : reason;
        return false;
    }
    if (!valid(loaded, error)) return false;
    out = std::move(loaded);
    return true;
}

}  // namespace zk
