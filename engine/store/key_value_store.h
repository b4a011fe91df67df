#pragma once
// The persistent key-value store: text and integer values by key, in one SQLite file (WAL mode).
//
// Durability: every Set/Delete is its own committed transaction, so it is in the file when the call returns
// and survives the process being killed; Flush() additionally makes everything durable against power loss.
//
// Bad files never stop the game: a file SQLite cannot read as a database is kept aside as
// "<file>.corrupt-<unix time>" (whatever rows could still be read are carried over) and a fresh file is
// started; a file or folder that cannot be written is read (if it exists) and the store goes on in memory for
// this run. Each case logs one clear line. IsPersistent() tells which case holds.
//
// Main thread only (no locks). Keys and values may hold any bytes, including NUL.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace zk {

class KeyValueStore {
  public:
    // Opens or creates `file` (and its folder). Never throws.
    explicit KeyValueStore(std::filesystem::path file);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Each returns false (and logs) when the change could not be written; the store stays usable.
    bool SetString(std::string_view key, std::string_view value);
    bool SetInt(std::string_view key, int value);
    bool DeleteKey(std::string_view key);
    // Several changes as one transaction: after a crash either all of them are in the file or none is.
    // Used for a record and its digest, which must never be out of step.
    bool SetStrings(std::initializer_list<std::pair<std::string_view, std::string_view>> entries);
    bool DeleteKeys(std::initializer_list<std::string_view> keys);

    // The value, or `fallback` when the key is missing or holds the other kind of value.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    // True for a key holding either kind of value.
    bool HasKey(std::string_view key) const;

    // Makes every change so far durable against power loss (a full WAL checkpoint with fsync).
    bool Flush();

    // False when the store runs in memory because its file could not be opened for writing.
    bool IsPersistent() const { return _persistent; }
    const std::filesystem::path& File() const { return _file; }

  private:
    enum class Kind { Text, Integer };
    struct Value {
        Kind kind;
        std::string text;
        long long integer = 0;
    };

    bool OpenFile();
    void OpenInMemory(const std::string& reason);
    bool Prepare();
    void CloseDatabase();
    std::optional<Value> Read(std::string_view key) const;
    bool Write(std::string_view key, const Value& value);
    bool Remove(std::string_view key);
    bool Batch(const char* what, const std::function<bool()>& changes);

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    bool _persistent = false;
};

}  // namespace zk
