#pragma once
// Recognising results that were applied before. The game keeps every result until an upload of it is
// answered, and sends the whole queue each time, so an upload whose answer was lost comes again inside the
// next one; results carry no id. The server remembers the digests of the results it applied last, in
// order, and skips the upload's leading results that equal the newest remembered ones (the unanswered
// part of the queue); anything else is new, even when it equals an older remembered result.
//
// A forfeit (a race left before its end) carries nothing of its own: every forfeit is the same record, so
// a second forfeit looks exactly like the first one uploaded again. What tells them apart is that a new
// forfeit needs a new race, and every race starts with opponents handed out by find-opponent. So when an
// upload holds nothing new by its digests, ends in a forfeit, everything before that forfeit is the newest
// remembered run (what the game sends after a lost answer plus one new forfeit), and the player was handed
// opponents since the last upload that changed anything, that last forfeit counts as new. One race start
// vouches for at most one forfeit, and any applied upload uses it up. A lost answer whose repeat arrives
// after the player started another race is then taken for a new forfeit: nothing in the upload can tell.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/wire/match_dto.h"

namespace zk::server {

// A game that draws an id for each result (MatchResultDTO::resultId) leaves no doubt: a result with an id
// is new unless its digest is remembered. The rules above hold for results without one.
//
// A result's remembered digest: the first 8 bytes of the SHA-256 of its JSON text, as a number. A result
// without an id is digested without the key, as it was before results had ids.
std::uint64_t ResultDigest(const MatchResultDTO& result);
// A forfeit: a race not completed, with no record.
bool IsForfeit(const MatchResultDTO& result);

struct Recognition {
    // Leading results of the upload applied before.
    std::size_t alreadyApplied = 0;
    // The upload's last forfeit counts as new on the strength of a race start.
    bool usesRaceStart = false;
};

// `history`: digests applied last, oldest first. `digests` and `forfeits`: the upload's results, in order.
// For results without ids.
Recognition RecogniseApplied(const std::vector<std::uint64_t>& history, const std::vector<std::uint64_t>& digests,
                             const std::vector<bool>& forfeits, bool raceStarted);

// Which of the upload's results were applied before, when some carry an id (drawn by the game for each
// result, so their digests are unique): one with an id was applied exactly when its digest is remembered,
// wherever it stands (a retry, or an older upload overtaken by a newer one that held it too); one without
// stands by `recognition` (the leading run). `identified`: the upload's results that carry an id.
std::vector<bool> AppliedBefore(const std::vector<std::uint64_t>& history, const std::vector<std::uint64_t>& digests,
                                const std::vector<bool>& identified, const Recognition& recognition);

// The remembered digests as stored: 8 bytes each, big-endian, oldest first. Decoding ignores a torn tail.
std::string EncodeHistory(const std::vector<std::uint64_t>& history);
std::vector<std::uint64_t> DecodeHistory(std::string_view stored);

// Players who were handed opponents since their last applied upload. In memory only: after a restart a
// player's next forfeit that follows another is taken for a repeat until they start a race. Thread-safe.
class RaceStarts {
  public:
    void Started(std::int64_t key);
    // Uses up the player's race start; false when there is none.
    bool Take(std::int64_t key);
    // Undoes a Take whose upload was not applied after all.
    void GiveBack(std::int64_t key);

  private:
    std::mutex _mutex;
    std::unordered_set<std::int64_t> _started;
};

}  // namespace zk::server
