#pragma once
// One server of those on a database leads (runs the timed season closes and tournament rollovers): the one
// holding a PostgreSQL session advisory lock on a connection of its own. The database lets it go when that
// connection ends, so when the leader dies (killed, its machine gone) the next server to ask takes over.

#include <cstdint>
#include <memory>
#include <pqxx/pqxx>

#include "server/storage/pg/pg_database.h"

namespace zk::server {

class PgLeaderLease {
  public:
    // `lockKey`: the advisory lock's number, the same for every server of the database.
    PgLeaderLease(const PgUrl& url, std::int64_t lockKey) : _url(url), _lockKey(lockKey) {}

    // Whether this server leads now: takes the lock when it is free, checks the connection when held. Never
    // throws: a lost database means not leading. Called from one thread.
    bool Held();

  private:
    PgUrl _url;
    std::int64_t _lockKey;
    std::unique_ptr<pqxx::connection> _connection;
    bool _held = false;
};

// The lock of the timed rollovers.
inline constexpr std::int64_t ROLLOVER_LEASE_KEY = 7340022;

}  // namespace zk::server
