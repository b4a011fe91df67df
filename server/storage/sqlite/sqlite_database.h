#pragma once
// The server's SQLite database: a pool of connections to one file in WAL mode, prepared statements only,
// and one serialised writer.
//
// Reads lease any free connection (WAL lets them run beside the writer). Every change runs inside
// Write(): its function's changes are kept when it returns true and undone when it returns false or
// throws. One writer thread with a connection of its own (its page cache stays warm) runs the changes:
// the writes that waited while it was busy are run one after another in one transaction, each inside its
// own savepoint, and committed once (group commit); every caller returns only after the commit that holds
// its change, and under "FULL" only once that commit's log is synced. The sync runs on a thread of its own
// (the syncer): while it waits for the disk, the writer runs the next batch, so a commit costs the writer
// its CPU work only and the disk's sync time bounds the syncs per second, not the commits. Code that mirrors committed
// state in memory (the leaderboard index) passes an after-commit action; these run on the writer thread after the
// commit, in the order of the changes, before any later change, so the mirror sees changes in commit order.
//
// Errors inside this layer are thrown as DbError and caught at the service boundary.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/storage/db_error.h"

namespace zk::server {

// One prepared statement, reset on destruction of the Query that used it.
class Statement {
  public:
    explicit Statement(sqlite3_stmt* stmt) : _stmt(stmt) {}
    sqlite3_stmt* Handle() const { return _stmt; }

  private:
    sqlite3_stmt* _stmt;
};

// Binds parameters (1-based, in order of Bind calls), steps, reads columns. Resets the statement when done.
class Query {
  public:
    Query(sqlite3* db, sqlite3_stmt* stmt);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(std::int64_t value);
    Query& Bind(int value) { return Bind(static_cast<std::int64_t>(value)); }
    Query& Bind(double value);
    Query& Bind(std::string_view text);
    Query& Bind(const char* text) { return Bind(std::string_view(text)); }
    Query& Bind(const std::string& text) { return Bind(std::string_view(text)); }
    Query& BindNull();
    Query& BindBlob(std::string_view bytes);

    // Steps once: true when a row is available.
    bool Step();
    // Steps to completion (for statements without rows). Returns the number of changed rows.
    int Run();

    std::int64_t Int(int column) const;
    double Double(int column) const;
    std::string Text(int column) const;
    // The bytes of a blob (or text) column.
    std::string Blob(int column) const;
    bool IsNull(int column) const;

  private:
    sqlite3* _db;
    sqlite3_stmt* _stmt;
    int _next = 1;
    bool _done = false;
};

// One connection with its statement cache. Used by one thread at a time (leased from the pool).
class Connection {
  public:
    Connection(const std::string& path, const std::string& synchronous);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A prepared statement for `sql`, prepared once per connection and kept.
    Query Prepare(const std::string& sql);
    // Runs SQL without parameters (schema, pragmas, transaction control).
    void Exec(const std::string& sql);
    std::int64_t LastInsertId() const;
    sqlite3* Handle() const { return _db; }

  private:
    sqlite3* _db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> _statements;
};

class SqliteDatabase {
  public:
    // `path` of the database file (created if missing); `poolSize` connections; `synchronous` is the
    // SQLite synchronous mode ("FULL": each commit's log synced before it returns, so neither a killed
    // process nor a power cut loses it; "NORMAL": synced at checkpoints only, a killed process loses
    // nothing committed, a power cut may). Runs the migrations. Throws DbError when the file cannot be opened.
    SqliteDatabase(const std::string& path, int poolSize, const std::string& synchronous);
    ~SqliteDatabase();

    // Runs `fn` on a leased connection in one read transaction (all its statements see one snapshot, and
    // the log's read locks are taken once, not per statement), outside any write transaction.
    template <typename Fn>
    auto Read(Fn&& fn) {
        Lease lease(*this);
        ReadTransaction transaction(*lease.connection);
        return fn(*lease.connection);
    }

    // Runs `fn` inside a write transaction, on the writer thread; its changes are committed when it returns
    // true and undone otherwise. Rethrows what `fn` threw, and DbError when the commit or its sync fails.
    // `afterCommit` runs on the writer thread after a successful commit (before its sync), in commit order. `fn` and
    // `afterCommit` must not call Write.
    bool Write(const std::function<bool(Connection&)>& fn, const std::function<void()>& afterCommit = {});

    // Like Write, but returns at once: the outcome goes to `done(kept, error)`, which runs after the commit
    // (and after `afterCommit`) and its sync, on the syncer thread (the writer's without syncs), so it must
    // only hand the outcome on (every later outcome waits for it) and must not throw. Throws DbError at once when the
    // database is closing.
    using WriteDone = std::function<void(bool kept, std::exception_ptr error)>;
    void WriteAsync(std::function<bool(Connection&)> fn, std::function<void()> afterCommit, WriteDone done);

    // Waits until every write queued before is done and its caller told (for a shutdown: what the writes'
    // callbacks use may go once this returns, unless more are queued).
    void Flush();

    // Schema version after migrations.
    int SchemaVersion();

    // The write path's figures as Prometheus text: commits and the writes in them, log pages written, the
    // writer's busy time, syncs and their time, the checkpoint's holds of the writer, and the time writes
    // waited for their batch and for its sync.
    std::string MetricsText() const;

  private:
    struct ReadTransaction {
        explicit ReadTransaction(Connection& c);
        ~ReadTransaction();
        Connection& connection;
    };
    struct Lease {
        explicit Lease(SqliteDatabase& db);
        ~Lease();
        SqliteDatabase& database;
        Connection* connection;
    };

    std::mutex _poolMutex;
    std::condition_variable _poolFree;
    std::vector<std::unique_ptr<Connection>> _connections;
    std::vector<Connection*> _free;
    struct AsyncWrite;
    struct WriteJob {
        const std::function<bool(Connection&)>* fn;
        const std::function<void()>* afterCommit;
        bool kept = false;
        std::exception_ptr error;
        // Set for WriteAsync: owns the functions and hears the outcome (nobody waits for the job).
        AsyncWrite* async = nullptr;
        std::chrono::steady_clock::time_point queued = {};
    };
    // Counted as they happen; nanoseconds for times.
    struct WriteFigures {
        std::atomic<std::uint64_t> commits{0}, writes{0}, largestBatch{0}, logPages{0}, writerNanos{0};
        std::atomic<std::uint64_t> syncs{0}, syncNanos{0}, holds{0}, heldNanos{0};
        std::atomic<std::uint64_t> queuedNanos{0}, syncWaitNanos{0};
    };
    WriteFigures _figures;
    // Queues a job for the writer; the number of the batch it will be in.
    std::uint32_t Queue(WriteJob& job);
    // The writer thread: takes every waiting job as one batch, runs it, wakes its callers, and goes on at
    // once when more wait (no caller has to wake up to lead the next batch).
    void WriterLoop();
    // Runs a batch of jobs in one transaction on the writer's connection.
    void RunBatch(std::vector<WriteJob*>& batch);
    // Wakes the batch's waiting callers and tells the asynchronous ones their outcome.
    void FinishBatch(std::vector<WriteJob*>& batch, std::uint32_t number);
    // Hands a committed batch to the syncer (or finishes it at once when commits are not synced).
    void Committed(std::vector<WriteJob*>& batch, std::uint32_t number);
    // The syncer thread: syncs the log once for every batch committed since its last sync, then finishes
    // them in commit order.
    void SyncLoop();
    // Opens the writer's log file a second time for the syncer's syncs; false when the file cannot be
    // opened (the commits then sync themselves).
    bool OpenLogForSync();
    std::unique_ptr<Connection> _writerConnection;
    std::mutex _writeMutex;
    std::condition_variable _writerWake;
    std::vector<WriteJob*> _writeQueue;
    // Batches are numbered (modulo 2^32); a job queued while batch n runs belongs to batch n + 1. Callers
    // wait, without the lock, on the number of the last finished batch of their batch's parity: a finished
    // batch wakes only its own callers, and they need no lock to return (a lock would make them wake one
    // after another, and hold up the writer's next batch).
    std::uint32_t _startedBatch = 0;
    std::atomic<std::uint32_t> _finishedBatch[2] = {0, 0xFFFFFFFF};
    bool _writerBusy = false;
    bool _writerHeld = false;
    bool _writerStopping = false;
    std::condition_variable _writerIdle;
    std::thread _writer;

    // Batches committed but not yet synced, in commit order, with their numbers.
    struct CommittedBatch {
        std::vector<WriteJob*> jobs;
        std::uint32_t number = 0;
        std::chrono::steady_clock::time_point at = {};  // of the commit
    };
    bool _syncsCommits = false;  // "FULL": the syncer syncs each commit's log before its outcome is told
    sqlite3_vfs* _logVfs = nullptr;
    std::unique_ptr<char[]> _logFile;  // the syncer's handle of the log (an sqlite3_file of _logVfs)
    std::mutex _syncMutex;
    std::condition_variable _syncWake;
    std::condition_variable _syncIdle;
    std::vector<CommittedBatch> _syncQueue;
    bool _syncerBusy = false;
    bool _syncerStopping = false;
    std::thread _syncer;
    // Frames in the write-ahead log after the last commit, kept by every connection that commits.
    std::atomic<int> _logFrames{0};
    void CountLogFrames(Connection& connection);

    // Copies the write-ahead log into the database file in the background, so that no request waits for
    // a checkpoint's syncs (the connections' own automatic checkpoints are off); now and then it holds
    // the writer off for a moment so that the log can start over (see CheckpointLoop).
    void CheckpointLoop();
    // Stops the writer between batches (waiting for a batch in progress), so that no write runs until
    // released.
    void HoldWriter();
    void ReleaseWriter();
    std::unique_ptr<Connection> _checkpointConnection;
    // One checkpoint at a time: the writer's own (see RunBatch) waits for a background round to end
    // instead of being refused as busy. Never held while waiting for the writer's turn.
    std::mutex _checkpointRun;
    std::mutex _checkpointMutex;
    std::condition_variable _checkpointWake;
    bool _stopping = false;
    std::thread _checkpointer;
};

}  // namespace zk::server
