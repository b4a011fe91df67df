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

template <std::size_t N>
void CopyField(char (&field)[N], std::uint8_t& length, std::string_view value) {
    std::memcpy(field, value.data(), value.size());
    length = static_cast<std::uint8_t>(value.size());
}

// Cells for `entries` at a load of at most one half.
std::size_t CellsFor(std::size_t entries) {
    std::size_t cells = INITIAL_CELLS;
    while (cells < entries * 2) cells *= 2;
    return cells;
}

}  // namespace

std::uint64_t PlayerDirectory::HashKey(std::int64_t key) {
    // Row keys are mostly consecutive: mix them so that they spread over the cells.
    auto x = static_cast<std::uint64_t>(key);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return x;
}

std::uint64_t PlayerDirectory::HashUserId(std::string_view userId) {
    return std::hash<std::string_view>{}(userId);
}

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
    std::size_t cells = CellsFor(_entries.size() + 1);
    if (cells <= _byKey.size()) return;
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
        _byKey.reserve(cells);
        _byUserId.reserve(cells);
    }
}

bool PlayerDirectory::Put(std::int64_t key, std::string_view userId, std::string_view nickname,
                          std::string_view country) {
    std::unique_lock lock(_mutex);
    if (_byKey.empty() || CellsFor(_entries.size() + 1) > _byKey.size()) Grow();
    std::size_t keyCell = FindKeyCell(key);
    std::size_t userCell = FindUserIdCell(userId);
    bool known = _byKey[keyCell] != EMPTY;
    if (_byUserId[userCell] != EMPTY && (!known || _byUserId[userCell] != _byKey[keyCell])) return false;
    if (known && UserIdOf(_entries[_byKey[keyCell]]) != userId) return false;
    if (!known) {
        if (_entries.size() >= EMPTY) return false;
        if (!Fits(userId, nickname, country)) return false;
        auto index = static_cast<std::uint32_t>(_entries.size());
        Entry& e = _entries.emplace_back();
        e.key = key;
        CopyField(e.userId, e.userIdLength, userId);
        _byKey[keyCell] = index;
        _byUserId[userCell] = index;
    }
    Entry& e = _entries[_byKey[keyCell]];
    bool fits = Fits(userId, nickname, country);
    if (fits) {
        CopyField(e.nickname, e.nicknameLength, nickname);
        CopyField(e.country, e.countryLength, country);
    }
    if (fits && !e.held) ++_held;
    if (!fits && e.held) --_held;
    e.held = fits;
    return fits;
}

template <std::size_t N>
bool PlayerDirectory::SetField(std::int64_t key, char (Entry::*field)[N], std::uint8_t Entry::*length,
                               std::string_view value) {
    std::unique_lock lock(_mutex);
    if (_byKey.empty()) return false;
    std::size_t cell = FindKeyCell(key);
    if (_byKey[cell] == EMPTY) return false;
    Entry& e = _entries[_byKey[cell]];
    if (!e.held) return false;
    if (value.size() > N) {
        e.held = false;
        --_held;
        return false;
    }
    CopyField(e.*field, e.*length, value);
    return true;
}

bool PlayerDirectory::SetNickname(std::int64_t key, std::string_view nickname) {
    return SetField(key, &Entry::nickname, &Entry::nicknameLength, nickname);
}

bool PlayerDirectory::SetCountry(std::int64_t key, std::string_view country) {
    return SetField(key, &Entry::country, &Entry::countryLength, country);
}

std::optional<std::int64_t> PlayerDirectory::KeyOf(std::string_view userId) const {
    std::shared_lock lock(_mutex);
    if (_byUserId.empty()) return std::nullopt;
    std::uint32_t index = _byUserId[FindUserIdCell(userId)];
    if (index == EMPTY || !_entries[index].held) return std::nullopt;
    return _entries[index].key;
}

std::optional<PlayerIdentity> PlayerDirectory::Find(std::int64_t key) const {
    std::shared_lock lock(_mutex);
    if (_byKey.empty()) return std::nullopt;
    std::uint32_t index = _byKey[FindKeyCell(key)];
    if (index == EMPTY || !_entries[index].held) return std::nullopt;
    const Entry& e = _entries[index];
    return PlayerIdentity{std::string(UserIdOf(e)), std::string(e.nickname, e.nicknameLength),
                          std::string(e.country, e.countryLength)};
}

std::size_t PlayerDirectory::Size() const {
    std::shared_lock lock(_mutex);
    return _held;
}

std::size_t PlayerDirectory::MemoryBytes() const {
    std::shared_lock lock(_mutex);
    return _entries.capacity() * sizeof(Entry) + (_byKey.capacity() + _byUserId.capacity()) * sizeof(std::uint32_t);
}

}  // namespace zk::server
