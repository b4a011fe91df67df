#pragma once
// Loads the game's clips by file name from one folder (the game's rendered clips) and keeps them, so every sound
// is read from disk once however many sources play it.

#include <filesystem>
#include <map>
#include <string>

#include "engine/present/audio/audio_clip.h"

namespace zk {

class ClipLibrary {
  public:
    explicit ClipLibrary(std::filesystem::path folder) : _folder(std::move(folder)) {}

    // The clip in `<folder>/<name>`, loaded on first use; a name without an extension means its
    // ".wav" ("boost" and "boost.wav" are the same clip). Null when missing or unreadable (warned once
    // per name); callers treat a null clip as "play nothing".
    ClipPtr Get(const std::string& name);
    const std::filesystem::path& Folder() const { return _folder; }

  private:
    std::filesystem::path _folder;
    std::map<std::string, ClipPtr, std::less<>> _clips;  // null entries remember failures
};

}  // namespace zk
