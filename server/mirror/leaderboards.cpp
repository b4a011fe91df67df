/*
 * Applies each player change to the player record, the global index and the index of the player's
 * country under one exclusive lock, then raises the version. The public setters all end in Change
 * or ChangeTrophy and differ in whether the shared boards are told as well. Ranges, positions and
 * sizes are asked of the shared boards first and fall back to the variants ending in Here, which
 * hold the shared lock while they use the index Board finds.
 */
#include "server/mirror/leaderboards.h"

#include <mutex>

namespace zk::server {

// A player sits on at most one country board. Going from "FR" to "DE" removes the key from FR and
// sets it on DE and globally; an empty `country` leaves the player on the global board alone.
void Leaderboards::Change(std::int64_t key, int trophy, const std::string& country, bool share) {
    std::unique_lock lock(_mutex);
    std::string before;
    auto found = _players.find(key);
    if (found != _players.end()) before = found->second.second;
    if (before != country && !before.empty()) _countries[before].Remove(key);
    _players[key] = {trophy, country};
    _global.Set(key, trophy);
    if (!country.empty()) _countries[country].Set(key, trophy);
    // Raised while the lock is still held and after the boards are changed: whoever sees the new
    // number and then takes the shared lock finds this change in the boards.
    _version.fetch_add(1, std::memory_order_acq_rel);
    if (share && _shared) _shared->Put(key, trophy, country, before);
}

void Leaderboards::ChangeTrophy(std::int64_t key, int trophy, bool share) {
    std::unique_lock lock(_mutex);
    auto found = _players.find(key);
    if (found == _players.end()) {
        // Change locks the same mutex, which is not recursive, so it must be released first.
        lock.unlock();
        Change(key, trophy, std::string(), share);
        return;
    }
    // The change the game makes after every match: one lock, the player's two boards, nothing copied.
    found->second.first = trophy;
    _global.Set(key, trophy);
    if (!found->second.second.empty()) _countries[found->second.second].Set(key, trophy);
    _version.fetch_add(1, std::memory_order_acq_rel);
    if (share && _shared) _shared->Put(key, trophy, found->second.second, found->second.second);
}

void Leaderboards::Set(std::int64_t key, int trophy, const std::string& country) {
    Change(key, trophy, country, true);
}

void Leaderboards::SetTrophy(std::int64_t key, int trophy) {
    ChangeTrophy(key, trophy, true);
}

void Leaderboards::Learn(std::int64_t key, int trophy, const std::string& country) {
    Change(key, trophy, country, false);
}

void Leaderboards::LearnTrophy(std::int64_t key, int trophy) {
    ChangeTrophy(key, trophy, false);
}

void Leaderboards::SetCountry(std::int64_t key, const std::string& country) {
    // A player not yet known enters the boards with 0 trophies.
    int trophy = 0;
    {
        std::shared_lock lock(_mutex);
        auto found = _players.find(key);
        if (found != _players.end()) trophy = found->second.first;
    }
    Set(key, trophy, country);
}

// The caller holds _mutex for as long as it uses the result. Looks up with find, since operator[]
// would insert a board under a mere shared lock.
const RankIndex* Leaderboards::Board(const std::string& country) const {
    if (country.empty()) return &_global;
    auto found = _countries.find(country);
    return found == _countries.end() ? nullptr : &found->second;
}

std::vector<std::pair<std::int64_t, int>> Leaderboards::Range(const std::string& country, int first, int last) const {
    if (_shared)
        if (auto rows = _shared->Range(country, first, last)) return std::move(*rows);
    return RangeHere(country, first, last);
}

std::vector<std::pair<std::int64_t, int>> Leaderboards::RangeHere(const std::string& country, int first,
                                                                  int last) const {
    std::shared_lock lock(_mutex);
    const RankIndex* board = Board(country);
    return board ? board->Range(first, last) : std::vector<std::pair<std::int64_t, int>>{};
}

int Leaderboards::PositionOf(const std::string& country, std::int64_t key) const {
    // Tests whether there is an answer, not its value: a position of 0 from the shared boards is
    // returned as it is.
    if (_shared)
        if (auto position = _shared->PositionOf(country, key)) return *position;
    return PositionOfHere(country, key);
}

int Leaderboards::PositionOfHere(const std::string& country, std::int64_t key) const {
    std::shared_lock lock(_mutex);
    const RankIndex* board = Board(country);
    return board ? board->PositionOf(key) : 0;
}

int Leaderboards::Size(const std::string& country) const {
    if (_shared)
        if (auto size = _shared->Size(country)) return *size;
    return SizeHere(country);
}

int Leaderboards::SizeHere(const std::string& country) const {
    std::shared_lock lock(_mutex);
    const RankIndex* board = Board(country);
    return board ? board->Size() : 0;
}

std::optional<int> Leaderboards::TrophyOf(std::int64_t key) const {
    std::shared_lock lock(_mutex);
    auto found = _players.find(key);
    if (found == _players.end()) return std::nullopt;
    return found->second.first;
}

}  // namespace zk::server
