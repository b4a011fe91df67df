#include "server/core/result_history.h"

#include <algorithm>

#include "common/crypto.h"
#include "common/record.h"

namespace zk::server {

std::uint64_t ResultDigest(const MatchResultDTO& result) {
    auto json = ToJsonValue(result);
    if (result.resultId.empty()) json.erase("resultId");
    std::string digest = crypto::Sha256(json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = value << 8 | static_cast<unsigned char>(digest[static_cast<std::size_t>(i)]);
    return value;
}

bool IsForfeit(const MatchResultDTO& result) {
    return !result.isCompleted && result.record.empty();
}

Recognition RecogniseApplied(const std::vector<std::uint64_t>& history, const std::vector<std::uint64_t>& digests,
                             const std::vector<bool>& forfeits, bool raceStarted) {
    // A repeat is what the game sends again of its queue: the results whose answer it did not get, which
    // are the newest applied ones, in order, then any new ones. So only the longest run at the upload's
    // start that equals the newest remembered digests counts; a match with older remembered ones is a new
    // result that happens to equal an earlier one (a deterministic run, the same race again).
    std::size_t best = 0;
    for (std::size_t k = std::min(history.size(), digests.size()); k > 0; --k) {
        if (std::equal(digests.begin(), digests.begin() + static_cast<std::ptrdiff_t>(k),
                       history.end() - static_cast<std::ptrdiff_t>(k))) {
            best = k;
            break;
        }
    }
    Recognition recognition{best, false};
    // Every result matches. The last forfeit may still be new if the rest of the upload is itself the
    // newest remembered run (what the game would send after a lost answer and one new forfeit); with a
    // completed race among them the upload can only be a repeat.
    const std::size_t n = digests.size();
    bool restIsNewest =
        n > 0 && n - 1 <= history.size() &&
        std::equal(digests.begin(), digests.end() - 1, history.end() - static_cast<std::ptrdiff_t>(n - 1));
    if (best > 0 && best == n && forfeits[n - 1] && raceStarted && restIsNewest) {
        recognition.alreadyApplied = best - 1;
        recognition.usesRaceStart = true;
    }
    return recognition;
}

std::vector<bool> AppliedBefore(const std::vector<std::uint64_t>& history, const std::vector<std::uint64_t>& digests,
                                const std::vector<bool>& identified, const Recognition& recognition) {
    const std::unordered_set<std::uint64_t> remembered(history.begin(), history.end());
    std::vector<bool> applied(digests.size());
    for (std::size_t i = 0; i < digests.size(); ++i)
        applied[i] = identified[i] ? remembered.contains(digests[i]) : i < recognition.alreadyApplied;
    return applied;
}

std::string EncodeHistory(const std::vector<std::uint64_t>& history) {
    std::string stored;
    stored.reserve(history.size() * 8);
    for (std::uint64_t digest : history)
        for (int shift = 56; shift >= 0; shift -= 8) stored += static_cast<char>(digest >> shift & 0xff);
    return stored;
}

std::vector<std::uint64_t> DecodeHistory(std::string_view stored) {
    std::vector<std::uint64_t> history;
    history.reserve(stored.size() / 8);
    for (std::size_t at = 0; at + 8 <= stored.size(); at += 8) {
        std::uint64_t digest = 0;
        for (std::size_t i = 0; i < 8; ++i) digest = digest << 8 | static_cast<unsigned char>(stored[at + i]);
        history.push_back(digest);
    }
    return history;
}

void RaceStarts::Started(std::int64_t key) {
    std::lock_guard lock(_mutex);
    _started.insert(key);
}

bool RaceStarts::Take(std::int64_t key) {
    std::lock_guard lock(_mutex);
    return _started.erase(key) > 0;
}

void RaceStarts::GiveBack(std::int64_t key) {
    Started(key);
}

}  // namespace zk::server
