#include "engine/present/audio/clip_library.h"

#include <algorithm>

namespace zk {

ClipPtr ClipLibrary::Get(const std::string& fileName) {
    auto it = _clips.find(fileName);
    if (it != _clips.end()) return it->second;
    // A name that climbs out of the folder is refused: clip names may come from data files.
    std::filesystem::path relative(fileName);
    bool safe = !fileName.empty() && relative.is_relative() &&
                std::none_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; });
    ClipPtr clip = safe ? LoadAudioClip(_folder / relative) : nullptr;
    _clips.emplace(fileName, clip);
    return clip;
}

}  // namespace zk
