#pragma once
// Local records kept as JSON text under a key, with their digest under "<key>_hash". A record without its
// digest key was written by an earlier version in enciphered form and is read through the legacy cipher.

#include <optional>
#include <string>
#include <string_view>

#include "common/build_settings.h"
#include "common/record.h"
#include "engine/store/key_value_store.h"

namespace zk {

enum class StoredRecordState {
    Missing,    // no record under the key
    Loaded,     // read and trusted
    Discarded,  // present but tampered, undecipherable or unreadable: the caller starts from defaults
};

// The text of the record under `key`: from the plain form when its digest (with the local-data salt) matches
// exactly, from the legacy cipher when there is no digest key. `Discarded` logs the reason (never the text).
StoredRecordState ReadStoredRecordText(const KeyValueStore& store, std::string_view key, const BuildSettings& settings,
                                       std::string& text);

// Reads and parses the record; on anything but `Loaded`, `out` is left as it was.
template <JsonRecord T>
StoredRecordState ReadStoredRecord(const KeyValueStore& store, std::string_view key, const BuildSettings& settings,
                                   T& out);

// Writes the text and its digest together (one transaction). False when the write failed (logged).
bool WriteStoredRecordText(KeyValueStore& store, std::string_view key, const BuildSettings& settings,
                           std::string_view text);
// Deletes the record and its digest together.
bool DeleteStoredRecord(KeyValueStore& store, std::string_view key);

}  // namespace zk

#include "engine/core/log.h"

namespace zk {

template <JsonRecord T>
StoredRecordState ReadStoredRecord(const KeyValueStore& store, std::string_view key, const BuildSettings& settings,
                                   T& out) {
    std::string text;
    auto state = ReadStoredRecordText(store, key, settings, text);
    if (state != StoredRecordState::Loaded) return state;
    std::string error;
    if (!FromJson(text, out, &error)) {
        log::Warning("Stored record \"{}\" cannot be read ({}); starting from defaults", key, error);
        return StoredRecordState::Discarded;
    }
    return StoredRecordState::Loaded;
}

}  // namespace zk
