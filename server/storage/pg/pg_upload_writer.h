#pragma once
// match-complete's writes on PostgreSQL, group-committed: uploads queue on one of a few lanes (by player, so
// one player's uploads commit and run their after-commit actions in order), and each lane writes what
// waited while it committed as one transaction of four round trips whatever its size: BEGIN, one read of
// every player's row (locked, in key order, so batches of several servers on one database never deadlock),
// one statement writing every result, ledger row, crown, ghost and player row of the batch, COMMIT. One
// commit (one flush of PostgreSQL's log) then answers the whole batch. The requests' salts of the uploads
// that change anything are taken in one more statement of the same transaction: an upload whose salt was
// taken before (a replay) changes nothing and ends in SaltTaken.
//
// An upload that fails on its own (its account is gone) fails alone; when the batch's write fails for
// another reason than a race that running again settles, each upload is run again alone, so one upload's
// fault never fails the others.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/storage/match_store.h"
#include "server/storage/pg/pg_database.h"
#include "server/storage/upload_plan.h"

namespace zk::server {

// One upload as MatchStore::ApplyResults takes it, with its outcome.
struct PgUpload {
    std::int64_t key = 0;
    std::shared_ptr<const std::vector<ResultToApply>> results;
    ResultEffectFn effect;
    int remembered = 0;
    std::int64_t now = 0;
    SaltClaim salt = {};  // taken by the batch's transaction when the upload changes anything
    RaceStarts* starts = nullptr;
    std::function<void(const PlayerTotals&)> afterCommit;
    TotalsDone done;
    // Set afresh by every run of the batch's transaction.
    PlayerTotals totals = {};
    std::exception_ptr error = nullptr;
    // Kept across runs of the transaction (see RaceStartClaim).
    RaceStartClaim claim = {};
};

class PgUploadWriter {
  public:
    // `lanes` threads, each writing batches of at most `maxBatch` uploads on a connection leased from `db`.
    PgUploadWriter(PgDatabase& db, int lanes, std::size_t maxBatch);
    // Writes what is queued, then stops the lanes.
    ~PgUploadWriter();
    PgUploadWriter(const PgUploadWriter&) = delete;
    PgUploadWriter& operator=(const PgUploadWriter&) = delete;

    // Queues the upload; its `done` is called once, on a lane's thread (at once with a DbError once stopping).
    void Queue(std::unique_ptr<PgUpload> upload);
    // Returns when every upload queued before has been told its outcome.
    void Flush();

  private:
    struct Lane {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::unique_ptr<PgUpload>> queue;
        bool writing = false;
        std::thread thread;
    };
    void Run(Lane& lane);
    // Writes the batch; afterwards every upload's totals or error are set.
    void Write(std::vector<std::unique_ptr<PgUpload>>& batch);
    // One transaction for the uploads (run again after a lost race); throws what failed the batch as a whole.
    void WriteTogether(std::vector<std::unique_ptr<PgUpload>>& batch);

    PgDatabase& _db;
    const std::size_t _maxBatch;
    std::vector<std::unique_ptr<Lane>> _lanes;
    std::atomic<bool> _stopping{false};
};

}  // namespace zk::server
