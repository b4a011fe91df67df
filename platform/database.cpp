/*
 * Wraps one SQLite connection and its prepared statements, turning SQLite errors into exceptions.
 * Database guards the connection with a mutex and lends the raw handle to the work of a
 * transaction, which builds Statements on it. Those must be gone before the Database closes.
 */
#include "platform/database.h"

#include <sqlite3.h>

#include <stdexcept>

namespace zk::platform {
namespace {

[[noreturn]] void Throw(sqlite3* db, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

void Run(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Throw(db, "database");
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : _db(db) {
    // The length is passed along, so the view needs no terminating zero.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &_statement, nullptr) != SQLITE_OK)
        Throw(db, "prepare");
}

Statement::~Statement() {
    sqlite3_finalize(_statement);
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's may go away before Step.
    if (sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Throw(_db, "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(_statement, index, value) != SQLITE_OK) Throw(_db, "bind");
    return *this;
}

bool Statement::Step() {
    int rc = sqlite3_step(_statement);
    if (rc == SQLITE_ROW) return true;
    // Means the end of the rows, or for an INSERT or UPDATE that it has completed.
    if (rc == SQLITE_DONE) return false;
    Throw(_db, "step");
}

std::string Statement::Text(int column) const {
    // A NULL column gives a null pointer and reads as "". The size is asked for after the text,
    // since fetching the text may convert the value.
    const auto* text = sqlite3_column_text(_statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(_statement, column)))
                : std::string();
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(_statement, column);
}

Database::Database(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before closing. SQLite can hand out a
        // handle even when opening fails, and the destructor does not run after a throwing
        // constructor.
        std::string reason = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        throw std::runtime_error("cannot open " + file.string() + ": " + reason);
    }
    // Waits up to five seconds for a lock held by another connection before failing.
    sqlite3_busy_timeout(_db, 5000);
    Run(_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
}

Database::~Database() {
    sqlite3_close(_db);
}

void Database::Transaction(const std::function<void(sqlite3*)>& work) {
    // The mutex is not recursive: work must use the handle it is given and not call Transaction or
    // Execute on this Database.
    std::lock_guard lock(_mutex);
    // Takes the write lock at the start, so work that reads and then writes need not upgrade its
    // lock halfway.
    Run(_db, "BEGIN IMMEDIATE");
    try {
        work(_db);
        Run(_db, "COMMIT");
    } catch (...) {
        // Called directly rather than through Run, so a failed rollback cannot replace the
        // original exception.
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void Database::Execute(std::string_view sql) {
    std::lock_guard lock(_mutex);
    // Copied because sqlite3_exec needs a terminated string; it runs all statements in it.
    Run(_db, std::string(sql).c_str());
}

}  // namespace zk::platform
