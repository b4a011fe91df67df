#include "game/profile/stored_record.h"

#include "common/hash_string_helper.h"
#include "game/profile/encryption_helper.h"

namespace zk {

StoredRecordState ReadStoredRecordText(const KeyValueStore& store, std::string_view key, const BuildSettings& settings,
                                       std::string& text) {
    std::string keyText(key);
    if (!store.HasKey(keyText)) return StoredRecordState::Missing;
    std::string stored = store.GetString(keyText);
    std::string hashKey = keyText + "_hash";
    if (!store.HasKey(hashKey)) {
        auto plain = EncryptionHelper::Decrypt(stored, settings);
        if (!plain) {
            log::Warning("Stored record \"{}\" has no digest and cannot be deciphered; starting from defaults", key);
            return StoredRecordState::Discarded;
        }
        text = std::move(*plain);
        return StoredRecordState::Loaded;
    }
    // Exact comparison: the digest is written in lower case and anything else was changed by hand.
    if (store.GetString(hashKey) != HashStringHelper::Digest(settings.pepper, settings.localDataSalt, stored)) {
        log::Warning("Stored record \"{}\" does not match its digest; starting from defaults", key);
        return StoredRecordState::Discarded;
    }
    text = std::move(stored);
    return StoredRecordState::Loaded;
}

bool WriteStoredRecordText(KeyValueStore& store, std::string_view key, const BuildSettings& settings,
                           std::string_view text) {
    std::string hashKey = std::string(key) + "_hash";
    std::string digest = HashStringHelper::Digest(settings.pepper, settings.localDataSalt, text);
    // One transaction: a crash between two writes would leave a record that fails its own digest, and the
    // player would lose the profile at the next start.
    return store.SetStrings({{key, text}, {hashKey, digest}});
}

bool DeleteStoredRecord(KeyValueStore& store, std::string_view key) {
    std::string hashKey = std::string(key) + "_hash";
    return store.DeleteKeys({key, hashKey});
}

}  // namespace zk
