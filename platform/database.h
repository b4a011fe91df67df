#pragma once
// The platform's SQLite database (one file in its data directory). One connection, used by one request at a
// time: the platform serves one player's desktop, so its load is a handful of requests a minute. Every
// change is synced before the request that made it is answered.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace zk::platform {

// A prepared statement with its values bound by position (1-based). Throws std::runtime_error when the
// database fails; the request boundary answers 500 then.
class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, std::int64_t value);
    // Steps once: true while a row is there.
    bool Step();
    std::string Text(int column) const;
    std::int64_t Int(int column) const;

  private:
    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
};

class Database {
  public:
    // Opens (or makes) the file; throws std::runtime_error when it cannot.
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs `work` in one transaction, alone: committed when it returns, rolled back when it throws (and the
    // exception goes on).
    void Transaction(const std::function<void(sqlite3*)>& work);
    // Runs statements without results (tables, indexes); throws on failure.
    void Execute(std::string_view sql);

  private:
    std::mutex _mutex;
    sqlite3* _db = nullptr;
};

}  // namespace zk::platform
