#include "server/storage/sqlite/sqlite_database.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "server/storage/sqlite/sqlite_migrations.h"

namespace zk::server {

namespace {

using SteadyClock = std::chrono::steady_clock;

std::uint64_t NanosSince(SteadyClock::time_point start) {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - start).count());
}

// How long a statement waits for another connection's lock before it fails.
constexpr auto BUSY_TIMEOUT = std::chrono::milliseconds(10000);
constexpr auto CHECKPOINT_INTERVAL = std::chrono::milliseconds(100);
// Log size (frames of one page) above which a checkpoint holds the writer off to start the log over.
constexpr int RESTART_LOG_FRAMES = 4096;
// The writer is held off once the frames left for the final round are fewer than this.
constexpr int FINAL_ROUND_FRAMES = 256;
// A log this long means the background checkpoint has fallen behind (a busy machine): the writer then
// copies the rest itself before the next write, however long that takes, so the log stays bounded.
constexpr int MAX_LOG_FRAMES = 4 * RESTART_LOG_FRAMES;

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw DbError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

// Switches a connection to WAL mode. On a new file, connections of other processes (a server and a `seed`
// run started together) may be switching it at the same moment; SQLite then answers "database is locked"
// at once, without waiting for the busy timeout, so this waits and tries again for as long.
void UseWriteAheadLog(sqlite3* db) {
    const auto deadline = std::chrono::steady_clock::now() + BUSY_TIMEOUT;
    while (true) {
        int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return;
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || std::chrono::steady_clock::now() >= deadline)
            Fail(db, "journal mode");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

Query::Query(sqlite3* db, sqlite3_stmt* stmt) : _db(db), _stmt(stmt) {}

Query::~Query() {
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
}

Query& Query::Bind(std::int64_t value) {
    if (sqlite3_bind_int64(_stmt, _next++, value) != SQLITE_OK) Fail(_db, "bind");
    return *this;
}

Query& Query::Bind(double value) {
    if (sqlite3_bind_double(_stmt, _next++, value) != SQLITE_OK) Fail(_db, "bind");
    return *this;
}

Query& Query::Bind(std::string_view text) {
    if (sqlite3_bind_text(_stmt, _next++, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Fail(_db, "bind");
    return *this;
}

Query& Query::BindBlob(std::string_view bytes) {
    if (sqlite3_bind_blob(_stmt, _next++, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Fail(_db, "bind");
    return *this;
}

Query& Query::BindNull() {
    if (sqlite3_bind_null(_stmt, _next++) != SQLITE_OK) Fail(_db, "bind");
    return *this;
}

bool Query::Step() {
    if (_done) return false;
    int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        _done = true;
        return false;
    }
    Fail(_db, "step");
}

int Query::Run() {
    while (Step()) {
    }
    return sqlite3_changes(_db);
}

std::int64_t Query::Int(int column) const {
    return sqlite3_column_int64(_stmt, column);
}
double Query::Double(int column) const {
    return sqlite3_column_double(_stmt, column);
}
bool Query::IsNull(int column) const {
    return sqlite3_column_type(_stmt, column) == SQLITE_NULL;
}

std::string Query::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
    int size = sqlite3_column_bytes(_stmt, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

Connection::Connection(const std::string& path, const std::string& synchronous) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        _db = nullptr;
        throw DbError("open " + path + ": " + message);
    }
    try {
        sqlite3_busy_timeout(_db, static_cast<int>(BUSY_TIMEOUT.count()));
        UseWriteAheadLog(_db);
        // Only known values reach the pragma text; anything else falls back to the durable default.
        Exec(synchronous == "NORMAL" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
        Exec("PRAGMA foreign_keys=ON");
        Exec("PRAGMA wal_autocheckpoint=0");
        // Each write of a group commit runs in a savepoint, whose undo copies of pages then stay in memory
        // instead of going to a temporary file.
        Exec("PRAGMA temp_store=MEMORY");
    } catch (...) {
        sqlite3_close(_db);  // no destructor runs for a constructor that throws
        throw;
    }
}

Connection::~Connection() {
    for (auto& [sql, stmt] : _statements) sqlite3_finalize(stmt);
    sqlite3_close(_db);
}

Query Connection::Prepare(const std::string& sql) {
    auto found = _statements.find(sql);
    if (found == _statements.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(_db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            Fail(_db, "prepare");
        found = _statements.emplace(sql, stmt).first;
    }
    return Query(_db, found->second);
}

void Connection::Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DbError("exec: " + message);
    }
}

std::string Query::Blob(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(_stmt, column));
    int size = sqlite3_column_bytes(_stmt, column);
    return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

std::int64_t Connection::LastInsertId() const {
    return sqlite3_last_insert_rowid(_db);
}

SqliteDatabase::SqliteDatabase(const std::string& path, int poolSize, const std::string& synchronous) {
    // SQLite's allocation statistics take a global lock on every allocation, which serialises all
    // connections; nothing here reads them. Only possible before SQLite initialises, so the first
    // SqliteDatabase of the process decides.
    static const bool configured = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    (void)configured;
    if (poolSize < 1) poolSize = 1;
    for (int i = 0; i < poolSize; ++i) {
        _connections.push_back(std::make_unique<Connection>(path, synchronous));
        _free.push_back(_connections.back().get());
    }
    for (auto& connection : _connections) CountLogFrames(*connection);
    RunMigrations(*_connections.front());
    _writerConnection = std::make_unique<Connection>(path, synchronous);
    CountLogFrames(*_writerConnection);
    // Under FULL the syncer syncs the commits' log, so the writer's own commits need not: NORMAL still syncs
    // the log's header when the log starts over, before the frames that follow it.
    if (synchronous != "NORMAL" && OpenLogForSync()) {
        _writerConnection->Exec("PRAGMA synchronous=NORMAL");
        _syncsCommits = true;
        _syncer = std::thread([this] { SyncLoop(); });
    }
    _checkpointConnection = std::make_unique<Connection>(path, synchronous);
    _writer = std::thread([this] { WriterLoop(); });
    _checkpointer = std::thread([this] { CheckpointLoop(); });
}

bool SqliteDatabase::OpenLogForSync() {
    // Through SQLite's own file layer (the connection's VFS and its name of the log), so that the syncs are
    // the ones SQLite would make, on a handle only the syncer uses.
    sqlite3* handle = _writerConnection->Handle();
    sqlite3_vfs* vfs = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK || !vfs) return false;
    const char* logName = sqlite3_filename_wal(sqlite3_db_filename(handle, "main"));
    if (!logName || !*logName) return false;
    auto file = std::make_unique<char[]>(static_cast<std::size_t>(vfs->szOsFile));
    auto* log = reinterpret_cast<sqlite3_file*>(file.get());
    int outFlags = 0;
    if (vfs->xOpen(vfs, logName, log, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_WAL, &outFlags) !=
        SQLITE_OK) {
        if (log->pMethods) log->pMethods->xClose(log);
        return false;
    }
    _logVfs = vfs;
    _logFile = std::move(file);
    return true;
}

void SqliteDatabase::CountLogFrames(Connection& connection) {
    sqlite3_wal_hook(
        connection.Handle(),
        [](void* self, sqlite3*, const char*, int frames) {
            static_cast<SqliteDatabase*>(self)->_logFrames.store(frames, std::memory_order_relaxed);
            return SQLITE_OK;
        },
        this);
}

SqliteDatabase::~SqliteDatabase() {
    // The checkpointer first (it may hold the writer), then the writer, which finishes what is queued.
    {
        std::lock_guard lock(_checkpointMutex);
        _stopping = true;
    }
    _checkpointWake.notify_all();
    if (_checkpointer.joinable()) _checkpointer.join();
    {
        std::lock_guard lock(_writeMutex);
        _writerStopping = true;
    }
    _writerWake.notify_all();
    if (_writer.joinable()) _writer.join();
    {
        std::lock_guard lock(_syncMutex);
        _syncerStopping = true;
    }
    _syncWake.notify_all();
    if (_syncer.joinable()) _syncer.join();
    if (_logFile) {
        auto* log = reinterpret_cast<sqlite3_file*>(_logFile.get());
        log->pMethods->xClose(log);
    }
    sqlite3_wal_checkpoint_v2(_checkpointConnection->Handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void SqliteDatabase::CheckpointLoop() {
    sqlite3* handle = _checkpointConnection->Handle();
    std::unique_lock lock(_checkpointMutex);
    while (true) {
        bool stopping = _checkpointWake.wait_for(lock, CHECKPOINT_INTERVAL, [this] { return _stopping; });
        lock.unlock();
        if (stopping) return;  // the destructor copies the rest once the writer has stopped
        // PASSIVE never waits for readers or the writer; a busy moment just leaves pages for the next round.
        auto passive = [&](int* logFrames) {
            std::lock_guard copying(_checkpointRun);
            sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, logFrames, nullptr);
        };
        int logFrames = 0;
        passive(&logFrames);
        if (logFrames >= RESTART_LOG_FRAMES) {
            // Under steady writes a passive checkpoint never quite catches up (frames arrive while it
            // copies), and the log starts again from its beginning only once every frame is copied, so it
            // would grow without bound. Passive rounds close the gap while writes go on; then the writer is
            // held off for one short final round (readers never block a passive one), and the next write
            // starts the log over.
            for (int round = 0; round < 8; ++round) {
                int before = logFrames;
                passive(&logFrames);
                if (logFrames - before < FINAL_ROUND_FRAMES) break;
            }
            const auto holding = SteadyClock::now();
            HoldWriter();
            passive(nullptr);
            ReleaseWriter();
            _figures.holds.fetch_add(1, std::memory_order_relaxed);
            _figures.heldNanos.fetch_add(NanosSince(holding), std::memory_order_relaxed);
        }
        lock.lock();
    }
}

void SqliteDatabase::HoldWriter() {
    std::unique_lock lock(_writeMutex);
    _writerHeld = true;
    _writerIdle.wait(lock, [this] { return !_writerBusy; });
}

void SqliteDatabase::ReleaseWriter() {
    {
        std::lock_guard lock(_writeMutex);
        _writerHeld = false;
    }
    _writerWake.notify_all();
}

SqliteDatabase::ReadTransaction::ReadTransaction(Connection& c) : connection(c) {
    c.Prepare("BEGIN").Run();
}

SqliteDatabase::ReadTransaction::~ReadTransaction() {
    // Ends a read (nothing to keep or lose); a failure here must not escape a destructor.
    if (sqlite3_get_autocommit(connection.Handle())) return;
    try {
        connection.Prepare("COMMIT").Run();
    } catch (...) {
        sqlite3_exec(connection.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

SqliteDatabase::Lease::Lease(SqliteDatabase& db) : database(db) {
    std::unique_lock lock(db._poolMutex);
    db._poolFree.wait(lock, [&] { return !db._free.empty(); });
    connection = db._free.back();
    db._free.pop_back();
}

SqliteDatabase::Lease::~Lease() {
    {
        std::lock_guard lock(database._poolMutex);
        database._free.push_back(connection);
    }
    database._poolFree.notify_one();
}

struct SqliteDatabase::AsyncWrite {
    std::function<bool(Connection&)> fn;
    std::function<void()> afterCommit;
    WriteDone done;
    WriteJob job;
};

std::uint32_t SqliteDatabase::Queue(WriteJob& job) {
    std::lock_guard lock(_writeMutex);
    if (_writerStopping) throw DbError("database closing");
    job.queued = SteadyClock::now();
    _writeQueue.push_back(&job);
    if (!_writerBusy) _writerWake.notify_one();
    return _startedBatch + 1;
}

bool SqliteDatabase::Write(const std::function<bool(Connection&)>& fn, const std::function<void()>& afterCommit) {
    WriteJob job{&fn, &afterCommit, false, nullptr};
    const std::uint32_t batch = Queue(job);
    // Done once the finished number of this parity reaches ours (it was ours minus two before).
    auto& finished = _finishedBatch[batch % 2];
    for (auto seen = finished.load(std::memory_order_acquire); static_cast<std::int32_t>(seen - batch) < 0;
         seen = finished.load(std::memory_order_acquire))
        finished.wait(seen, std::memory_order_acquire);
    if (job.error) std::rethrow_exception(job.error);
    return job.kept;
}

void SqliteDatabase::WriteAsync(std::function<bool(Connection&)> fn, std::function<void()> afterCommit,
                                WriteDone done) {
    auto write = std::make_unique<AsyncWrite>(AsyncWrite{std::move(fn), std::move(afterCommit), std::move(done), {}});
    write->job = WriteJob{&write->fn, &write->afterCommit, false, nullptr, write.get()};
    Queue(write->job);
    (void)write.release();  // the writer deletes it once done has run
}

void SqliteDatabase::WriterLoop() {
    std::unique_lock lock(_writeMutex);
    while (true) {
        _writerWake.wait(lock, [this] { return (!_writeQueue.empty() && !_writerHeld) || _writerStopping; });
        if (_writeQueue.empty()) return;  // stopping, and nothing left to write
        std::vector<WriteJob*> batch;
        batch.swap(_writeQueue);
        const std::uint32_t number = ++_startedBatch;
        _writerBusy = true;
        lock.unlock();
        const auto started = SteadyClock::now();
        std::uint64_t queued = 0;
        for (auto* job : batch)
            queued += static_cast<std::uint64_t>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(started - job->queued).count());
        _figures.queuedNanos.fetch_add(queued, std::memory_order_relaxed);
        const int framesBefore = _logFrames.load(std::memory_order_relaxed);
        RunBatch(batch);
        const int framesAfter = _logFrames.load(std::memory_order_relaxed);
        // A log that started over holds only this commit's pages.
        _figures.logPages.fetch_add(
            static_cast<std::uint64_t>(framesAfter >= framesBefore ? framesAfter - framesBefore : framesAfter),
            std::memory_order_relaxed);
        _figures.commits.fetch_add(1, std::memory_order_relaxed);
        _figures.writes.fetch_add(batch.size(), std::memory_order_relaxed);
        if (batch.size() > _figures.largestBatch.load(std::memory_order_relaxed))
            _figures.largestBatch.store(batch.size(), std::memory_order_relaxed);
        _figures.writerNanos.fetch_add(NanosSince(started), std::memory_order_relaxed);
        Committed(batch, number);
        lock.lock();
        _writerBusy = false;
        lock.unlock();
        _writerIdle.notify_all();  // a held checkpoint, or Flush
        lock.lock();
    }
}

void SqliteDatabase::Flush() {
    {
        std::unique_lock lock(_writeMutex);
        _writerIdle.wait(lock, [this] { return _writeQueue.empty() && !_writerBusy; });
    }
    std::unique_lock lock(_syncMutex);
    _syncIdle.wait(lock, [this] { return _syncQueue.empty() && !_syncerBusy; });
}

void SqliteDatabase::Committed(std::vector<WriteJob*>& batch, std::uint32_t number) {
    if (!_syncsCommits) {
        FinishBatch(batch, number);
        return;
    }
    {
        std::lock_guard lock(_syncMutex);
        _syncQueue.push_back(CommittedBatch{std::move(batch), number, SteadyClock::now()});
    }
    _syncWake.notify_one();
}

void SqliteDatabase::SyncLoop() {
    auto* log = reinterpret_cast<sqlite3_file*>(_logFile.get());
    std::vector<CommittedBatch> synced;
    std::unique_lock lock(_syncMutex);
    while (true) {
        _syncWake.wait(lock, [this] { return !_syncQueue.empty() || _syncerStopping; });
        if (_syncQueue.empty()) return;  // stopping, and every commit told
        synced.swap(_syncQueue);
        _syncerBusy = true;
        lock.unlock();
        // Every batch taken was committed before this sync began, so this one sync covers them all.
        std::exception_ptr failed;
        const auto syncing = SteadyClock::now();
        if (log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) != SQLITE_OK)
            failed = std::make_exception_ptr(DbError("sync of the write-ahead log failed"));
        const std::uint64_t took = NanosSince(syncing);
        _figures.syncs.fetch_add(1, std::memory_order_relaxed);
        _figures.syncNanos.fetch_add(took, std::memory_order_relaxed);
        for (auto& committed : synced) {
            if (failed) {
                // Committed but maybe not on the disk: nothing is told saved that may not be.
                for (auto* job : committed.jobs) {
                    if (job->kept) job->error = failed;
                    job->kept = false;
                }
            }
            const std::size_t jobs = committed.jobs.size();  // gone once finished
            FinishBatch(committed.jobs, committed.number);
            _figures.syncWaitNanos.fetch_add(NanosSince(committed.at) * jobs, std::memory_order_relaxed);
        }
        synced.clear();
        lock.lock();
        _syncerBusy = false;
        if (_syncQueue.empty()) _syncIdle.notify_all();
    }
}

void SqliteDatabase::FinishBatch(std::vector<WriteJob*>& batch, std::uint32_t number) {
    // Sorted out before the waiting callers wake: they may return at once and take their jobs with them.
    bool waited = false;
    std::vector<std::unique_ptr<AsyncWrite>> told;
    for (auto* job : batch) {
        if (job->async)
            told.emplace_back(job->async);
        else
            waited = true;
    }
    // Their results and errors are in the jobs; the release makes them visible to the woken callers.
    _finishedBatch[number % 2].store(number, std::memory_order_release);
    if (waited) _finishedBatch[number % 2].notify_all();
    for (auto& write : told) {
        try {
            write->done(write->job.kept, write->job.error);
        } catch (...) {
            // Must not throw (see WriteAsync); the writer has to survive one that does.
        }
    }
}

void SqliteDatabase::RunBatch(std::vector<WriteJob*>& batch) {
    Connection& c = *_writerConnection;
    // Transaction control through prepared statements: a batch runs two per write, and parsing them
    // again each time was a good part of the writer's own time.
    try {
        c.Prepare("BEGIN IMMEDIATE").Run();
    } catch (...) {
        for (auto* job : batch) job->error = std::current_exception();
        return;
    }
    for (auto* job : batch) {
        try {
            c.Prepare("SAVEPOINT job").Run();
            bool keep = (*job->fn)(c);
            if (!keep) c.Prepare("ROLLBACK TO job").Run();
            c.Prepare("RELEASE job").Run();
            job->kept = keep;
        } catch (...) {
            job->error = std::current_exception();
            job->kept = false;
            // Undo this job only; the batch goes on.
            sqlite3_exec(c.Handle(), "ROLLBACK TO job; RELEASE job", nullptr, nullptr, nullptr);
        }
    }
    try {
        c.Prepare("COMMIT").Run();
    } catch (...) {
        auto error = std::current_exception();
        if (!sqlite3_get_autocommit(c.Handle())) sqlite3_exec(c.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        for (auto* job : batch) {
            if (job->kept) job->error = error;
            job->kept = false;
        }
        return;
    }
    if (_logFrames.load(std::memory_order_relaxed) >= MAX_LOG_FRAMES) {
        std::lock_guard copying(_checkpointRun);
        sqlite3_wal_checkpoint_v2(c.Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        _logFrames.store(0, std::memory_order_relaxed);
    }
    for (auto* job : batch) {
        if (!job->kept || !*job->afterCommit) continue;
        try {
            (*job->afterCommit)();
        } catch (...) {
            // The change is committed; the caller still learns that its follow-up failed.
            job->error = std::current_exception();
        }
    }
}

std::string SqliteDatabase::MetricsText() const {
    auto count = [](const char* name, const char* help, const std::atomic<std::uint64_t>& value) {
        return fmt::format("# HELP zipkart_db_{0} {1}\n# TYPE zipkart_db_{0} counter\nzipkart_db_{0} {2}\n", name, help,
                           value.load(std::memory_order_relaxed));
    };
    auto seconds = [](const char* name, const char* help, const std::atomic<std::uint64_t>& nanos) {
        return fmt::format("# HELP zipkart_db_{0} {1}\n# TYPE zipkart_db_{0} counter\nzipkart_db_{0} {2:.6f}\n", name,
                           help, static_cast<double>(nanos.load(std::memory_order_relaxed)) / 1e9);
    };
    const auto& f = _figures;
    return count("commits_total", "Group commits.", f.commits) +
           count("writes_total", "Writes committed in them (each its own savepoint).", f.writes) +
           fmt::format(
               "# HELP zipkart_db_largest_batch Most writes in one group commit.\n"
               "# TYPE zipkart_db_largest_batch gauge\nzipkart_db_largest_batch {}\n",
               f.largestBatch.load(std::memory_order_relaxed)) +
           count("log_pages_total", "Pages the commits wrote to the write-ahead log.", f.logPages) +
           seconds("writer_busy_seconds_total", "Time the writer spent running and committing batches.",
                   f.writerNanos) +
           count("syncs_total", "Syncs of the write-ahead log made for commits by the syncer.", f.syncs) +
           seconds("sync_seconds_total", "Time those syncs took.", f.syncNanos) +
           count("checkpoint_holds_total", "Times a checkpoint held the writer off to start the log over.", f.holds) +
           seconds("checkpoint_held_seconds_total", "Time the writer was held off for it.", f.heldNanos) +
           seconds("queued_seconds_total", "Time writes waited for their batch to start, summed over writes.",
                   f.queuedNanos) +
           seconds("sync_wait_seconds_total", "Time from their commit to their outcome, summed over writes.",
                   f.syncWaitNanos);
}

int SqliteDatabase::SchemaVersion() {
    return Read([](Connection& c) {
        auto q = c.Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        return q.Step() ? static_cast<int>(q.Int(0)) : 0;
    });
}

}  // namespace zk::server
