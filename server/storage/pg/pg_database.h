#pragma once
// The server's PostgreSQL database: a small pool of connections, prepared statements only, one transaction
// per call.
//
// Read() runs its statements outside any transaction (each sees what was committed when it started), so a
// read that needs several rows to agree asks for them in one statement. Write() runs its function in one
// READ COMMITTED transaction; rows the function changes after reading them are locked first (SELECT … FOR
// UPDATE), so two calls that change one player run one after the other as they would on a single writer.
// A transaction that loses a race it cannot see in advance (a deadlock, a serialization failure, a unique
// key inserted by a concurrent transaction) is undone and run again from the start, a few times: the
// function must therefore set its outputs afresh on every run.
//
// After-commit actions (the in-memory leaderboards mirror trophies) must run in commit order before any
// later change of the same player. Writes of players that carry such an action run in turn (WriteInTurn),
// their caller keeping one player's writes in order (one thread per player, see PgUploadWriter); a write
// that changes many players at once (a season's end) waits for those in progress and holds off the rest.
// The order is kept within this process only: other servers on the database learn of changes by notices.
//
// Errors inside this layer are thrown as DbError (never with the password) and caught at the service
// boundary.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <pqxx/pqxx>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/storage/db_error.h"

namespace zk::server {

// A database URL "postgresql://USER[:PASSWORD]@HOST[:PORT]/DB[?OPTIONS]" (or "postgres://…").
struct PgUrl {
    std::string connect;  // the URL as given, for libpq
    std::string shown;    // the URL without its password, for logs and errors
};

// True when `url` names a PostgreSQL database (by its scheme), well-formed or not.
bool IsPgUrl(const std::string& url);
// Checks the URL's form (user, host, database present; port a number). None, with why, when malformed.
std::optional<PgUrl> ParsePgUrl(const std::string& url, std::string* why = nullptr);

// One leased connection inside a call of Read or Write. Statements are prepared once per connection, by
// their text, and run with their parameters bound ($1, $2, …).
class PgTx {
  public:
    PgTx(class PgConnection& connection, pqxx::transaction_base& tx) : _connection(connection), _tx(tx) {}

    template <typename... Args>
    pqxx::result Exec(const std::string& sql, Args&&... args) {
        return _tx.exec_prepared(Prepared(sql), std::forward<Args>(args)...);
    }
    // Runs SQL without parameters (schema, locks).
    void ExecPlain(const std::string& sql) { _tx.exec(sql); }
    // Bytes as a bytea parameter.
    static pqxx::binarystring Bytes(const std::string& bytes) { return pqxx::binarystring(bytes); }

  private:
    const std::string& Prepared(const std::string& sql);
    class PgConnection& _connection;
    pqxx::transaction_base& _tx;
};

// A pooled connection; after it broke it is made again when next leased.
class PgConnection {
  public:
    std::unique_ptr<pqxx::connection> connection;
    // Statement text -> its prepared name on this connection.
    std::unordered_map<std::string, std::string> prepared;
};

class PgDatabase {
  public:
    // Connects `poolSize` connections to `url` and runs the migrations. Throws DbError (naming the URL
    // without its password) when the URL is malformed or the database cannot be reached. `origin` names this
    // server in the change notices its writes send (the `zk.origin` setting of its connections), so that it
    // can skip its own (see PgChangeFeed).
    PgDatabase(const std::string& url, int poolSize, std::string origin = {});
    ~PgDatabase();
    PgDatabase(const PgDatabase&) = delete;
    PgDatabase& operator=(const PgDatabase&) = delete;

    // Runs `fn(PgTx&)` on a leased connection, its statements outside a transaction (see above).
    template <typename Fn>
    auto Read(Fn&& fn) {
        Lease lease(*this);
        try {
            pqxx::nontransaction tx(*lease.connection->connection);
            PgTx pg(*lease.connection, tx);
            return fn(pg);
        } catch (const pqxx::broken_connection& e) {
            lease.broken = true;
            throw DbError(std::string("database connection lost: ") + e.what());
        } catch (const pqxx::failure& e) {
            throw DbError(e.what());
        }
    }

    // Runs `fn` in one transaction, committed when it returns true and undone otherwise; rethrows what it
    // threw (DbError for database failures). `afterCommit` runs after a successful commit.
    bool Write(const std::function<bool(PgTx&)>& fn, const std::function<void()>& afterCommit = {});
    // The same, as a turn of some players' writes: never beside a WriteForAll (see above).
    bool WriteInTurn(const std::function<bool(PgTx&)>& fn, const std::function<void()>& afterCommit);
    // The same, alone: no WriteInTurn runs until `afterCommit` has run.
    bool WriteForAll(const std::function<bool(PgTx&)>& fn, const std::function<void()>& afterCommit);

    int SchemaVersion();
    int PoolSize() const { return static_cast<int>(_connections.size()); }
    const std::string& ShownUrl() const { return _url.shown; }
    const PgUrl& Url() const { return _url; }
    const std::string& Origin() const { return _origin; }

  private:
    struct Lease {
        explicit Lease(PgDatabase& db);
        ~Lease();
        PgDatabase& database;
        PgConnection* connection;
        bool broken = false;
    };
    bool RunWrite(const std::function<bool(PgTx&)>& fn, const std::function<void()>& afterCommit);
    // Opens the connection of `c`; DbError when the database cannot be reached.
    void Connect(PgConnection& c);

    PgUrl _url;
    std::string _origin;
    std::mutex _poolMutex;
    std::condition_variable _poolFree;
    std::vector<std::unique_ptr<PgConnection>> _connections;
    std::vector<PgConnection*> _free;

    // Shared by turns of some players' writes, exclusive for writes of all players.
    std::shared_mutex _allPlayers;
};

}  // namespace zk::server
