/*
 * Keeps text and integers by key in one SQLite table, kv, through prepared statements that Read,
 * Write and Remove reuse. Construction opens and checks the file; a corrupt one is moved aside and
 * a fresh one is tried once with the rows that could be read. When the file cannot serve,
 * OpenInMemory copies its rows into a memory database behind the same members. Write can make that
 * switch in the middle of a run, so no method may hold on to _db or a statement across a call to
 * it.
 */
#include "engine/store/key_value_store.h"

#include <chrono>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "engine/core/log.h"

namespace zk {
namespace {

struct Row {
    std::string key;
    int type;  // SQLITE_INTEGER or SQLITE_TEXT
    std::string text;
    long long integer;
};

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string Message(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xFF gives 11, SQLITE_CORRUPT.
bool IsCorruption(int code) {
    int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Every row that can still be read, in key order; stops quietly at the first unreadable page.
std::vector<Row> ReadRows(sqlite3* db) {
    std::vector<Row> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return rows;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        Row row;
        auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        row.key.assign(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        row.type = sqlite3_column_type(statement, 1) == SQLITE_INTEGER ? SQLITE_INTEGER : SQLITE_TEXT;
        row.integer = sqlite3_column_int64(statement, 1);
        if (row.type == SQLITE_TEXT) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            row.text.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)));
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
}

// Copies rows in one transaction into a kv table that must already exist. A failed row makes the
// result false but does not stop the others.
bool InsertRows(sqlite3* db, const std::vector<Row>& rows) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &statement, nullptr) !=
        SQLITE_OK)
        return false;
    bool ok = Exec(db, "BEGIN");
    for (const auto& row : rows) {
        sqlite3_bind_text(statement, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_TRANSIENT);
        if (row.type == SQLITE_INTEGER)
            sqlite3_bind_int64(statement, 2, row.integer);
        else
            sqlite3_bind_text(statement, 2, row.text.data(), static_cast<int>(row.text.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(statement) == SQLITE_DONE && ok;
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    // COMMIT stands before ok so that it runs in either case and keeps the rows that did go in.
    return Exec(db, "COMMIT") && ok;
}

// value has no declared type, so SQLite converts nothing: the text 12 stays text and the integer
// 12 stays an integer, which is how Read tells the two kinds apart.
constexpr const char* CREATE_TABLE = "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";

// Reads what an existing file holds without writing to it (its folder may be read-only).
std::vector<Row> ReadRowsReadOnly(const std::filesystem::path& file) {
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) return {};
    // A WAL database normally needs its -shm file, which cannot be created in a read-only folder.
    // The second mode declares the file unchanging, so SQLite reads it without locks.
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        sqlite3* db = nullptr;
        std::string uri = "file:" + file.string() + mode;
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            sqlite3_stmt* probe = nullptr;
            // Opening does not read the file yet, so a small query decides whether this mode
            // really works.
            bool readable = sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &probe, nullptr) == SQLITE_OK &&
                            sqlite3_step(probe) == SQLITE_ROW;
            sqlite3_finalize(probe);
            if (readable) {
                auto rows = ReadRows(db);
                sqlite3_close(db);
                return rows;
            }
        }
        sqlite3_close(db);
    }
    return {};
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : _file(std::move(file)) {
    if (!OpenFile()) return;  // OpenFile fell back to memory and logged why
    _persistent = true;
}

KeyValueStore::~KeyValueStore() {
    CloseDatabase();
}

// Statements go first, because sqlite3_close refuses a connection that still has some. Null
// pointers are harmless here, so this may follow a partly failed open or an earlier call.
void KeyValueStore::CloseDatabase() {
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _select = _upsert = _delete = nullptr;
    sqlite3_close(_db);
    _db = nullptr;
}

bool KeyValueStore::Prepare() {
    return sqlite3_prepare_v2(_db, "SELECT value FROM kv WHERE key = ?1", -1, &_select, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(_db,
                              "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                              -1, &_upsert, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(_db, "DELETE FROM kv WHERE key = ?1", -1, &_delete, nullptr) == SQLITE_OK;
}

bool KeyValueStore::OpenFile() {
    std::error_code error;
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), error);
    if (error) {
        OpenInMemory("its folder cannot be created (" + error.message() + ")");
        return false;
    }

    // Up to two attempts: the second runs on a fresh file after a corrupt one was moved aside.
    std::vector<Row> carried;
    for (int attempt = 0; attempt < 2; ++attempt) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        int code = sqlite3_open_v2(_file.c_str(), &_db, flags, nullptr);
        std::string problem;
        bool ready = false;
        if (code == SQLITE_OK) {
            sqlite3_busy_timeout(_db, 2000);
            sqlite3_extended_result_codes(_db, 1);
            // WAL: a commit is one append to the log, so every set can be its own transaction cheaply.
            // synchronous=NORMAL: a commit survives a killed process; Flush() checkpoints with fsync.
            ready = Exec(_db, "PRAGMA journal_mode=WAL") && Exec(_db, "PRAGMA synchronous=NORMAL") &&
                    Exec(_db, CREATE_TABLE);
            // quick_check answers with the single row "ok" or with descriptions of damage. An
            // empty verdict means the check itself did not run.
            if (ready) {
                sqlite3_stmt* check = nullptr;
                std::string verdict;
                if (sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                    sqlite3_step(check) == SQLITE_ROW) {
                    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
                    verdict = text ? text : "";
                }
                sqlite3_finalize(check);
                ready = verdict == "ok";
                if (!ready && !verdict.empty()) {
                    code = SQLITE_CORRUPT;
                    for (char& c : verdict)
                        if (c == '\n') c = ' ';
                    problem = "integrity check: " + verdict.substr(0, 200);
                }
            }
            // SQLite may quietly open a write-protected file for reading even when asked for
            // writing. That is not corruption, so the file stays where it is and the store goes to
            // memory.
            if (ready && sqlite3_db_readonly(_db, "main") == 1) {
                ready = false;
                code = SQLITE_READONLY;
            }
            if (ready) ready = Prepare();
            if (!ready && code == SQLITE_OK) code = sqlite3_extended_errcode(_db);
            if (!ready && problem.empty()) problem = Message(_db);
        } else {
            problem = Message(_db);
        }

        if (ready) {
            if (!carried.empty() && !InsertRows(_db, carried))
                log::Error("Key-value store {}: could not carry over the recovered keys: {}", _file.string(),
                           Message(_db));
            return true;
        }

        // The rows are read while the damaged file is still open, and the connection is closed
        // before the rename. Only the first attempt comes here, so a fresh file that also looks
        // corrupt ends in memory.
        if (attempt == 0 && IsCorruption(code)) {
            carried = ReadRows(_db);
            CloseDatabase();
            auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                    .count();
            auto aside = _file;
            aside += ".corrupt-" + std::to_string(seconds);
            std::filesystem::rename(_file, aside, error);
            if (error) {
                OpenInMemory("it is corrupt (" + problem + ") and cannot be moved aside (" + error.message() + ")");
                InsertRows(_db, carried);
                return false;
            }
            // SQLite finds these files by name. Left behind, the old log would sit beside the new
            // database; renamed alike, it stays with its own, as in kv.db.corrupt-1700000000-wal
            // for kv.db.
            for (const char* suffix : {"-wal", "-shm"}) {
                auto side = _file;
                side += suffix;
                auto sideAside = aside;
                sideAside += suffix;
                std::filesystem::rename(side, sideAside, error);  // absent side files are fine
            }
            log::Error(
                "Key-value store {} is corrupt ({}); kept it as {} and started a new file with the {} keys "
                "that could still be read",
                _file.string(), problem, aside.string(), carried.size());
            continue;
        }

        // Closing first leaves _db null, so OpenInMemory reads the file through a fresh read-only
        // connection and not through the one that failed.
        CloseDatabase();
        OpenInMemory("it cannot be opened for writing (" + problem + ")");
        return false;
    }
    CloseDatabase();
    OpenInMemory("a new file cannot be started");
    return false;
}

// Rows are collected before the old connection closes. If even memory fails, _db and the
// statements end up null: reads then find nothing and writes return false.
void KeyValueStore::OpenInMemory(const std::string& reason) {
    std::vector<Row> rows;
    if (_db) rows = ReadRows(_db);  // switching at run time: keep what this run already holds
    if (rows.empty()) rows = ReadRowsReadOnly(_file);
    CloseDatabase();
    _persistent = false;
    if (sqlite3_open(":memory:", &_db) != SQLITE_OK || !Exec(_db, CREATE_TABLE) || !Prepare()) {
        log::Error("Key-value store: cannot even start in memory: {}", Message(_db));
        CloseDatabase();
        return;
    }
    InsertRows(_db, rows);
    log::Error("Key-value store {}: {}; read {} keys from it, and changes are kept in memory only for this run",
               _file.string(), reason, rows.size());
}

// A missing key and a failed read both give no value; only the failure is logged. SQLite does not
// copy the key, so the binding is cleared before returning.
std::optional<KeyValueStore::Value> KeyValueStore::Read(std::string_view key) const {
    if (!_select) return std::nullopt;
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::optional<Value> value;
    int code = sqlite3_step(_select);
    if (code == SQLITE_ROW) {
        if (sqlite3_column_type(_select, 0) == SQLITE_INTEGER) {
            value = Value{Kind::Integer, {}, sqlite3_column_int64(_select, 0)};
        } else {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_select, 0));
            value = Value{Kind::Text,
                          std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(_select, 0))), 0};
        }
    } else if (code != SQLITE_DONE) {
        log::Error("Key-value store: reading \"{}\" failed: {}", key, Message(_db));
    }
    // Column pointers die with the reset, so the value was copied above. Without the reset the
    // SELECT could stay open and hold a snapshot that blocks a checkpoint.
    sqlite3_reset(_select);
    sqlite3_clear_bindings(_select);
    return value;
}

// Commits by itself unless Batch has opened a transaction. When the file refuses, the store moves
// to memory and the loop repeats the write there, so true can also mean stored for this run only.
bool KeyValueStore::Write(std::string_view key, const Value& value) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Checked in each round, because OpenInMemory replaces the statement and leaves it null if
        // it fails.
        if (!_upsert) return false;
        sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value.kind == Kind::Integer)
            sqlite3_bind_int64(_upsert, 2, value.integer);
        else
            sqlite3_bind_text(_upsert, 2, value.text.data(), static_cast<int>(value.text.size()), SQLITE_STATIC);
        int code = sqlite3_step(_upsert);
        sqlite3_reset(_upsert);
        sqlite3_clear_bindings(_upsert);
        if (code == SQLITE_DONE) return true;
        std::string problem = Message(_db);
        int primary = code & 0xFF;
        // Other codes, such as SQLITE_BUSY, fail this write alone and leave the store on its file.
        // SQLITE_IOERR_WRITE is 778, whose low byte is 10, SQLITE_IOERR, so it counts here.
        if (attempt == 0 && _persistent &&
            (primary == SQLITE_READONLY || primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN ||
             primary == SQLITE_FULL)) {
            OpenInMemory("writing \"" + std::string(key) + "\" failed (" + problem + ")");
            continue;
        }
        log::Error("Key-value store: writing \"{}\" failed: {}", key, problem);
        return false;
    }
    return false;
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, Value{Kind::Text, std::string(value), 0});
}

bool KeyValueStore::SetInt(std::string_view key, int value) {
    return Write(key, Value{Kind::Integer, {}, value});
}

// Removing a key that is not there succeeds, because the DELETE completes with no rows. Unlike
// Write, a failure here does not move the store to memory.
bool KeyValueStore::Remove(std::string_view key) {
    if (!_delete) return false;
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int code = sqlite3_step(_delete);
    sqlite3_reset(_delete);
    sqlite3_clear_bindings(_delete);
    if (code == SQLITE_DONE) return true;
    log::Error("Key-value store: deleting \"{}\" failed: {}", key, Message(_db));
    return false;
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    return Remove(key);
}

// The Write and Remove calls inside changes join this transaction. changes reports failure by
// returning false and must not call Batch, since SQLite does not nest BEGIN.
bool KeyValueStore::Batch(const char* what, const std::function<bool()>& changes) {
    if (!_db) return false;
    if (!Exec(_db, "BEGIN IMMEDIATE")) {
        log::Error("Key-value store: cannot begin {}: {}", what, Message(_db));
        return false;
    }
    if (changes() && Exec(_db, "COMMIT")) return true;
    Exec(_db, "ROLLBACK");
    log::Error("Key-value store: {} failed and was undone", what);
    return false;
}

bool KeyValueStore::SetStrings(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
    auto write = [&] {
        for (const auto& [key, value] : entries)
            if (!Write(key, Value{Kind::Text, std::string(value), 0})) return false;
        return true;
    };
    // If Write switches to memory inside the batch, the transaction is gone with the file's
    // connection and COMMIT fails; the second round then writes all the entries again.
    if (Batch("a joint write", write)) return true;
    // The file refused the transaction (read-only or full): the store may have moved to memory; try there.
    return !_persistent && Batch("a joint write", write);
}

bool KeyValueStore::DeleteKeys(std::initializer_list<std::string_view> keys) {
    return Batch("a joint delete", [&] {
        for (auto key : keys)
            if (!Remove(key)) return false;
        return true;
    });
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    auto value = Read(key);
    if (!value || value->kind != Kind::Text) return std::string(fallback);
    return std::move(value->text);
}

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
    auto value = Read(key);
    // The file can hold 64-bit integers. One outside int, such as 2147483648, gives the fallback
    // and is not cut down to a different number.
    if (!value || value->kind != Kind::Integer || value->integer < std::numeric_limits<int>::min() ||
        value->integer > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(value->integer);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return Read(key).has_value();
}

// With synchronous=NORMAL a commit may sit in the log without having been forced to disk. The
// checkpoint syncs the log and copies it into the database; if another connection blocks it, the
// result is false.
bool KeyValueStore::Flush() {
    if (!_db) return false;
    if (!_persistent) return true;  // nothing to make durable; the fallback was logged when it began
    int logFrames = 0;
    int checkpointed = 0;
    int code = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_FULL, &logFrames, &checkpointed);
    if (code != SQLITE_OK) {
        log::Error("Key-value store {}: flush failed: {}", _file.string(), Message(_db));
        return false;
    }
    return true;
}

}  // namespace zk
