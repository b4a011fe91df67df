#pragma once
// Every player's shown identity in memory: user id → row key, and row key → {user id, nickname, country},
// so that the hot read endpoints need no account read. Built from storage at start and updated after each
// committed register, nickname or country change; the store stays the truth.
//
// Compact, for millions of players: one fixed 64-byte entry per player and two open-addressed indexes of
// 4-byte cells (about 80–100 bytes a player in all). A player whose fields do not fit the entry (a user id
// over 24 bytes, a nickname over 20, a country over 7) is held all the same, their fields kept whole on the
// side (about 150 bytes more): every account is served from memory, whatever its id's length. Entries are
// never removed (accounts are never deleted). Thread-safe: readers share a lock, changes take it alone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zk::server {

struct PlayerIdentity {
    std::string userId;
    std::string nickname;
    std::string country;  // as stored ("unknown" included)
};

class PlayerDirectory {
  public:
    static constexpr std::size_t MAX_USER_ID = 24;
    static constexpr std::size_t MAX_NICKNAME = 20;
    static constexpr std::size_t MAX_COUNTRY = 7;

    // Room for `players` without growing (at start, before loading).
    void Reserve(std::size_t players);
    // Adds the player or replaces their fields. A user id belongs to one key for good: a different key for
    // a held user id, or a different user id for a held key, is refused (false).
    bool Put(std::int64_t key, std::string_view userId, std::string_view nickname, std::string_view country);
    // Change one field of a held player. False when the key is not held.
    bool SetNickname(std::int64_t key, std::string_view nickname);
    bool SetCountry(std::int64_t key, std::string_view country);

    std::optional<std::int64_t> KeyOf(std::string_view userId) const;
    std::optional<PlayerIdentity> Find(std::int64_t key) const;
    // Players held.
    std::size_t Size() const;
    // Bytes of the entries and indexes (capacity, not only what is used).
    std::size_t MemoryBytes() const;

  private:
    struct Entry {
        std::int64_t key = 0;
        char userId[MAX_USER_ID];
        char nickname[MAX_NICKNAME];
        char country[MAX_COUNTRY];
        std::uint8_t userIdLength = 0;
        std::uint8_t nicknameLength = 0;
        std::uint8_t countryLength = 0;
        // The fields do not all fit: they are _spilled[index], the index kept in the userId bytes.
        bool spilled = false;
    };
    static constexpr std::uint32_t EMPTY = 0xFFFFFFFFU;

    static std::uint64_t HashKey(std::int64_t key);
    static std::uint64_t HashUserId(std::string_view userId);
    std::string_view UserIdOf(const Entry& e) const;
    PlayerIdentity IdentityOf(const Entry& e) const;
    // Stores the fields in `e`, inline when they fit, or on the side.
    void Store(Entry& e, std::string_view userId, std::string_view nickname, std::string_view country);
    // Cell index of the entry for `key` / `userId`, or of the empty cell where it would go.
    std::size_t FindKeyCell(std::int64_t key) const;
    std::size_t FindUserIdCell(std::string_view userId) const;
    void Grow();
    // SetNickname and SetCountry: one held player's identity, changed by `change`.
    bool Change(std::int64_t key, void (*change)(PlayerIdentity&, std::string_view), std::string_view value);

    mutable std::shared_mutex _mutex;
    std::vector<Entry> _entries;
    std::vector<std::uint32_t> _byKey;     // entry index per cell, EMPTY when free; size a power of two
    std::vector<std::uint32_t> _byUserId;  // likewise
    std::vector<PlayerIdentity> _spilled;  // the players whose fields do not fit an entry
};

}  // namespace zk::server
