#include "engine/present/audio/clip_library.h"

#include <algorithm>

namespace zk {

ClipPtr ClipLibrary::Get(const std::string& name) {
    std::filesystem::path relative(name);
    if (!name.empty() && !relative.has_extension()) relative += ".wav";
    const std::string fileName = relative.string();
    auto it = _clips.find(fileName);
    if (it != _clips.end()) return it->second;
    // A name that climbs out of the folder is refused: clip names may come from data files.
    bool safe = !fileName.empty() && relative.is_relative() &&
                std::none_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; });
    ClipPtr clip = safe ? LoadAudioClip(_folder / relative) : nullptr;
    _clips.emplace(fileName, clip);
    return clip;
}

}  // namespace zk
