/*
 * Builds the list of flag pictures from a folder, indexes it by code and hands out sprites that
 * are loaded on first request. UseFlagFolder must run before LoadFlags, which copies its results
 * into the map, and look-ups belong after both. The outcome of a load, even a failed one, is kept
 * in the flag's entry.
 */
#include "game/competition/present/country_flag_controller.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/present/present_system.h"

#ifndef ZIPKART_FLAGS_DIR
#define ZIPKART_FLAGS_DIR "assets/flags"
#endif

namespace zk {

namespace {

constexpr const char* UNKNOWN_FLAG_FILE = "_unknown.png";

}  // namespace

std::filesystem::path CountryFlagController::ShippedFlagFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* assets = std::getenv("ZIPKART_ASSETS"); assets && *assets) {
        return std::filesystem::path(assets) / "flags";
    }
    return ZIPKART_FLAGS_DIR;
}

void CountryFlagController::UseFlagFolder(const std::filesystem::path& folder) {
    CountryFlagSprites.clear();
    std::error_code error;
    // An unreadable folder yields the end iterator, so the loop is skipped and the flag list stays
    // empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& file = entry.path();
        if (file.extension() != ".png") continue;
        // Kept out of the map so that HasCountry does not report "_unknown" as a country.
        if (file.filename() == UNKNOWN_FLAG_FILE) continue;
        CountryFlagSprites.push_back({file.stem().string(), file});
    }
    if (error) log::Error("Country flags: cannot read {}: {}", folder.string(), error.message());
    // Directory order is the file system's; sorted, the map is the same on every machine.
    std::sort(CountryFlagSprites.begin(), CountryFlagSprites.end(),
              [](const FlagPicture& a, const FlagPicture& b) { return a.name < b.name; });
    UnknownFlag = folder / UNKNOWN_FLAG_FILE;
}

// try_emplace leaves an existing entry alone, so a second call keeps the pictures already loaded.
void CountryFlagController::LoadFlags() {
    for (const FlagPicture& flag : CountryFlagSprites)
        _countryFlagDictionary.try_emplace(flag.name, Entry{flag.file, {}, false});
    _unknown.file = UnknownFlag;
}

Sprite CountryFlagController::Picture(const std::filesystem::path& file) {
    auto* present = GetEngine().GetSystem<PresentSystem>();
    gfx::TexturePtr texture = present && !file.empty() ? present->LoadTexture(file) : nullptr;
    // Never a blank square: without its picture a flag is drawn as a neutral rounded chip.
    return texture ? Sprite::FromTexture(texture) : Sprite::RoundedRect(4);
}

Sprite CountryFlagController::GetCountryFlag(std::string_view countryCode) {
    Entry* entry = &_unknown;
    if (!countryCode.empty()) {
        auto found = _countryFlagDictionary.find(std::string(countryCode));
        if (found != _countryFlagDictionary.end()) entry = &found->second;
    }
    if (!entry->loaded) {
        entry->picture = Picture(entry->file);
        // Set even when Picture fell back to the chip: a missing file is tried once, not on every
        // request.
        entry->loaded = true;
    }
    return entry->picture;
}

Sprite CountryFlagController::GetFlagOfReceivedCode(std::string_view countryCode) {
    std::string code(countryCode);
    // tolower is undefined for negative values other than EOF, hence the unsigned char; "DE"
    // becomes "de".
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return GetCountryFlag(code);
}

bool CountryFlagController::HasCountry(std::string_view countryCode) const {
    return _countryFlagDictionary.contains(std::string(countryCode));
}

}  // namespace zk
