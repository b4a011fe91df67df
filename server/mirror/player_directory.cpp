/*
 * Keeps players' identities in one array of entries, with two hash tables of indexes into it, one
 * by row key and one by user id. Lookups probe a table for an index and build the identity from
 * that entry. Short texts lie inside the entry; when one of them is too long, all three move to a
 * side list and the entry holds their index there. Entries are never removed or moved to another
 * index, so the tables need no deletion marks. Writers take the lock alone and readers share it.
 */
#include "server/mirror/player_directory.h"

#include <cstring>
#include <functional>
#include <mutex>

namespace zk::server {

namespace {

constexpr std::size_t INITIAL_CELLS = 1024;

bool Fits(std::string_view userId, std::string_view nickname, std::string_view country) {
    return userId.size() <= PlayerDirectory::MAX_USER_ID && nickname.size() <= PlayerDirectory::MAX_NICKNAME &&
           country.size() <= PlayerDirectory::MAX_COUNTRY;
}

// Checks no bounds: the value must have passed Fits first. No terminator is written, so the field
// can only be read with its length.
template <std::size_t N>
void CopyField(char (&field)[N], std::uint8_t& length, std::string_view value) {
    std::memcpy(field, value.data(), value.size());
    length = static_cast<std::uint8_t>(value.size());
}

// Cells for `entries` at a load of at most one half.
std::size_t CellsFor(std::size_t entries) {
    // Doubling from 1024 keeps the count a power of two, which the probes' masks rely on. 512
    // entries still get 1024 cells, 513 get 2048.
    std::size_t cells = INITIAL_CELLS;
    while (cells < entries * 2) cells *= 2;
    return cells;
}

}  // namespace

std::uint64_t PlayerDirectory::HashKey(std::int64_t key) {
    // Row keys are mostly consecutive: mix them so that they spread over the cells.
    auto x = static_cast<std::uint64_t>(key);
    // The probe keeps only the low bits, so the shifts fold the high bits into them.
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return x;
}

std::uint64_t PlayerDirectory::HashUserId(std::string_view userId) {
    return std::hash<std::string_view>{}(userId);
}

// Returns the cell that holds `key`, or the empty cell where it would go. The table must not be
// empty, as the mask comes from its size; the half load guarantees an empty cell that ends the
// probe.
std::size_t PlayerDirectory::FindKeyCell(std::int64_t key) const {
    std::size_t mask = _byKey.size() - 1;
    for (std::size_t cell = HashKey(key) & mask;; cell = (cell + 1) & mask)
        if (_byKey[cell] == EMPTY || _entries[_byKey[cell]].key == key) return cell;
}

std::size_t PlayerDirectory::FindUserIdCell(std::string_view userId) const {
    std::size_t mask = _byUserId.size() - 1;
    for (std::size_t cell = HashUserId(userId) & mask;; cell = (cell + 1) & mask)
        if (_byUserId[cell] == EMPTY || UserIdOf(_entries[_byUserId[cell]]) == userId) return cell;
}

void PlayerDirectory::Grow() {
    // Counts the entry about to be added, so the load stays within one half after it too.
    std::size_t cells = CellsFor(_entries.size() + 1);
    if (cells <= _byKey.size()) return;
    // A cell's place depends on the mask, so both tables are cleared and every entry is placed
    // anew. Indexes into _entries stay the same.
    _byKey.assign(cells, EMPTY);
    _byUserId.assign(cells, EMPTY);
    for (std::uint32_t i = 0; i < _entries.size(); ++i) {
        _byKey[FindKeyCell(_entries[i].key)] = i;
        _byUserId[FindUserIdCell(UserIdOf(_entries[i]))] = i;
    }
}

void PlayerDirectory::Reserve(std::size_t players) {
    std::unique_lock lock(_mutex);
    _entries.reserve(players);
    std::size_t cells = CellsFor(players);
    if (cells > _byKey.size()) {
        // Capacity only: the size, and with it the mask, still grows in Grow, whose assign then
        // reuses this memory. For 100,000 players that is room for 262,144 cells.
        _byKey.reserve(cells);
        _byUserId.reserve(cells);
    }
}

std::string_view PlayerDirectory::UserIdOf(const Entry& e) const {
    if (!e.spilled) return {e.userId, e.userIdLength};
    std::uint32_t index = 0;
    // The first bytes of the user id field hold the side list index here; memcpy reads them
    // whatever the field's alignment.
    std::memcpy(&index, e.userId, sizeof index);
    return _spilled[index].userId;
}

PlayerIdentity PlayerDirectory::IdentityOf(const Entry& e) const {
    if (!e.spilled)
        return PlayerIdentity{std::string(e.userId, e.userIdLength), std::string(e.nickname, e.nicknameLength),
                              std::string(e.country, e.countryLength)};
    std::uint32_t index = 0;
    std::memcpy(&index, e.userId, sizeof index);
    return _spilled[index];
}

void PlayerDirectory::Store(Entry& e, std::string_view userId, std::string_view nickname, std::string_view country) {
    // A spilled entry skips this branch even when its new texts would fit.
    if (!e.spilled && Fits(userId, nickname, country)) {
        CopyField(e.userId, e.userIdLength, userId);
        CopyField(e.nickname, e.nicknameLength, nickname);
        CopyField(e.country, e.countryLength, country);
        return;
    }
    // Once on the side a player stays there, so a slot is never abandoned.
    std::uint32_t index = 0;
    if (e.spilled) {
        std::memcpy(&index, e.userId, sizeof index);
    } else {
        index = static_cast<std::uint32_t>(_spilled.size());
        _spilled.emplace_back();
        std::memcpy(e.userId, &index, sizeof index);
        e.spilled = true;
    }
    _spilled[index] = PlayerIdentity{std::string(userId), std::string(nickname), std::string(country)};
}

bool PlayerDirectory::Put(std::int64_t key, std::string_view userId, std::string_view nickname,
                          std::string_view country) {
    std::unique_lock lock(_mutex);
    // Must come before the cells are looked up, since growing moves them.
    if (_byKey.empty() || CellsFor(_entries.size() + 1) > _byKey.size()) Grow();
    std::size_t keyCell = FindKeyCell(key);
    std::size_t userCell = FindUserIdCell(userId);
    bool known = _byKey[keyCell] != EMPTY;
    // Key and user id are bound one to one for good: a user id that belongs to another key is
    // refused, and so is a known key under a different user id. Nothing has been changed at that
    // point.
    if (_byUserId[userCell] != EMPTY && (!known || _byUserId[userCell] != _byKey[keyCell])) return false;
    if (known && UserIdOf(_entries[_byKey[keyCell]]) != userId) return false;
    if (!known) {
        // EMPTY marks a free cell, so it can never serve as an entry's index.
        if (_entries.size() >= EMPTY) return false;
        auto index = static_cast<std::uint32_t>(_entries.size());
        _entries.emplace_back().key = key;
        _byKey[keyCell] = index;
        _byUserId[userCell] = index;
    }
    Store(_entries[_byKey[keyCell]], userId, nickname, country);
    return true;
}

// `change` must leave the user id alone, because the entry is not placed anew in _byUserId.
bool PlayerDirectory::Change(std::int64_t key, void (*change)(PlayerIdentity&, std::string_view),
                             std::string_view value) {
    std::unique_lock lock(_mutex);
    if (_byKey.empty()) return false;
    std::size_t cell = FindKeyCell(key);
    if (_byKey[cell] == EMPTY) return false;
    Entry& e = _entries[_byKey[cell]];
    // A copy, so the views handed to Store do not point into the fields it overwrites.
    PlayerIdentity identity = IdentityOf(e);
    change(identity, value);
    Store(e, identity.userId, identity.nickname, identity.country);
    return true;
}

bool PlayerDirectory::SetNickname(std::int64_t key, std::string_view nickname) {
    // The lambda captures nothing, as Change takes a plain function pointer; the new value travels
    // as its own argument.
    return Change(
        key, [](PlayerIdentity& p, std::string_view v) { p.nickname = v; }, nickname);
}

bool PlayerDirectory::SetCountry(std::int64_t key, std::string_view country) {
    return Change(
        key, [](PlayerIdentity& p, std::string_view v) { p.country = v; }, country);
}

std::optional<std::int64_t> PlayerDirectory::KeyOf(std::string_view userId) const {
    std::shared_lock lock(_mutex);
    // Before the first Put the tables have no cells and cannot be probed.
    if (_byUserId.empty()) return std::nullopt;
    std::uint32_t index = _byUserId[FindUserIdCell(userId)];
    if (index == EMPTY) return std::nullopt;
    return _entries[index].key;
}

std::optional<PlayerIdentity> PlayerDirectory::Find(std::int64_t key) const {
    std::shared_lock lock(_mutex);
    if (_byKey.empty()) return std::nullopt;
    std::uint32_t index = _byKey[FindKeyCell(key)];
    if (index == EMPTY) return std::nullopt;
    return IdentityOf(_entries[index]);
}

std::size_t PlayerDirectory::Size() const {
    std::shared_lock lock(_mutex);
    return _entries.size();
}

std::size_t PlayerDirectory::MemoryBytes() const {
    std::shared_lock lock(_mutex);
    // Counts capacities, not sizes, so room set aside by Reserve shows up before any player fills
    // it.
    std::size_t spilled = _spilled.capacity() * sizeof(PlayerIdentity);
    for (const auto& p : _spilled) spilled += p.userId.capacity() + p.nickname.capacity() + p.country.capacity();
    return _entries.capacity() * sizeof(Entry) + (_byKey.capacity() + _byUserId.capacity()) * sizeof(std::uint32_t) +
           spilled;
}

}  // namespace zk::server
