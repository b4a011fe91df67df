/*
 * Turns the text of a change notice into updates of the in-memory copies. Apply cuts the notice at
 * semicolons and hands each item to ApplyItem, which chooses by the item's first word: either its
 * numbers are enough to update a copy, or they only tell the follower which rows to read again.
 * Account rows go to the directory first and then to the boards, for one player in ReadAccount and
 * for all of them in ReadEverything.
 */
#include "server/mirror/change_follower.h"

#include <charconv>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace zk::server {

namespace {

// The numbers after an item's word; fewer than `count` when malformed.
std::vector<std::int64_t> NoticeNumbers(std::string_view rest, std::size_t count) {
    std::vector<std::int64_t> numbers;
    // Numbers beyond `count` are ignored. With a count of 2, "5 x" yields only {5}, which the
    // caller sees as too short.
    while (numbers.size() < count) {
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        std::int64_t value = 0;
        auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (error != std::errc() || end == rest.data()) break;
        numbers.push_back(value);
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    }
    return numbers;
}

std::string NoticeBoardCountry(const std::string& country) {
    return country == "unknown" ? std::string() : country;
}

}  // namespace

void ChangeFollower::Apply(std::string_view items) {
    while (!items.empty()) {
        auto end = items.find(';');
        auto item = items.substr(0, end);
        // Caught for each item, so one that fails does not keep the later ones from being applied.
        try {
            ApplyItem(item);
        } catch (const std::exception& e) {
            log::Error("change notice not applied item=\"{}\" error=\"{}\"", item, e.what());
        }
        if (end == std::string_view::npos) break;
        items.remove_prefix(end + 1);
    }
}

void ChangeFollower::ApplyItem(std::string_view item) {
    auto space = item.find(' ');
    auto word = item.substr(0, space);
    auto rest = space == std::string_view::npos ? std::string_view() : item.substr(space + 1);
    if (word == "t") {
        auto n = NoticeNumbers(rest, 2);
        if (n.size() < 2) return;
        // A player this copy has not met yet comes whole from the store.
        if (_boards.TrophyOf(n[0]))
            _boards.LearnTrophy(n[0], static_cast<int>(n[1]));
        else
            ReadAccount(n[0]);
    } else if (word == "a") {
        auto n = NoticeNumbers(rest, 1);
        if (n.empty()) return;
        ReadAccount(n[0]);
    } else if (word == "g") {
        auto n = NoticeNumbers(rest, 4);
        if (n.size() < 4) return;
        // The item's numbers come as key, level, version, trophy, while GhostKey takes the key
        // after the trophy, hence n[0] behind the others.
        _ghosts.PutKey(GhostKey{static_cast<int>(n[1]), static_cast<int>(n[2]), static_cast<int>(n[3]), n[0]});
    } else if (word == "seed" || word == "ghosts") {
        _matches.RefreshSeeds();
    } else if (word == "all") {
        ReadEverything();
    } else {
        // An unknown word is skipped without being counted, as are the malformed items that
        // returned above.
        return;
    }
    ++_applied;
}

void ChangeFollower::ReadAccount(std::int64_t key) {
    auto account = _accounts.FindByKey(key);
    if (!account) return;
    if (!_directory.Find(key)) {
        if (!_directory.Put(key, account->userId, account->nickname, account->country))
            log::Warning("player directory refused key={} user={}: its user id is another key's", key, account->userId);
    } else {
        _directory.SetNickname(key, account->nickname);
        _directory.SetCountry(key, account->country);
    }
    _boards.Learn(key, account->trophy, NoticeBoardCountry(account->country));
    _boards.NoteProfileChange();  // names are shown on the boards
}

void ChangeFollower::ReadEverything() {
    int players = 0;
    _players.ForEachPlayerRow([&](std::int64_t key, int trophy, const PlayerRow& row) {
        if (!_directory.Find(key)) {
            _directory.Put(key, row.userId, row.nickname, row.country);
        } else {
            _directory.SetNickname(key, row.nickname);
            _directory.SetCountry(key, row.country);
        }
        _boards.Learn(key, trophy, NoticeBoardCountry(row.country));
        ++players;
    });
    // Once after the loop rather than for each row, unlike ReadAccount, which notes its single
    // player.
    _boards.NoteProfileChange();
    _matches.RefreshSeeds();
    log::Info("in-memory copies read again players={}", players);
}

}  // namespace zk::server
