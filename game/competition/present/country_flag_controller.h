#pragma once
// Country flags: turns a two-letter country code into its flag picture for every view that shows a
// player (race markers and name tags, the search popup's cards, leaderboard and tournament rows), and
// tells whether a code has a flag at all (account set-up sends "unknown" for a code without one).
//
// The pictures are assets/flags/<code>.png, rendered by the build; the names are compared exactly, so
// only the lower-case code finds its flag. A picture is read from disk the first time it is shown.
//
// A component of the controller hub. Main thread only.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/present/gfx/sprite.h"

namespace zk {

class CountryFlagController : public Component {
  public:
    // One flag picture: the code it stands for and its file.
    struct FlagPicture {
        std::string name;
        std::filesystem::path file;
    };
    // The flag pictures, in the order they are added to the map (the first of two equal names wins).
    std::vector<FlagPicture> CountryFlagSprites;
    // Shown for a code without a flag; a neutral flag when the file is missing.
    std::filesystem::path UnknownFlag;

    // The shipped flags: assets/flags of the source tree, or $ZIPKART_ASSETS/flags when that is set.
    static std::filesystem::path ShippedFlagFolder();
    // Sets CountryFlagSprites and UnknownFlag from a folder of <code>.png files and its _unknown.png.
    void UseFlagFolder(const std::filesystem::path& folder);

    void Start() override { LoadFlags(); }
    // Adds every picture of CountryFlagSprites to the map under its name (done on the first frame; safe to
    // call again).
    void LoadFlags();

    // The flag of `countryCode`, or the unknown flag for an empty code or one without a picture.
    Sprite GetCountryFlag(std::string_view countryCode);
    bool HasCountry(std::string_view countryCode) const;
    // The flag of a code as a backend or another player sent it, in any letter case.
    Sprite GetFlagOfReceivedCode(std::string_view countryCode);

  private:
    Sprite Picture(const std::filesystem::path& file);

    struct Entry {
        std::filesystem::path file;
        Sprite picture;  // read on first use
        bool loaded = false;
    };
    std::unordered_map<std::string, Entry> _countryFlagDictionary;
    Entry _unknown;
};

}  // namespace zk
