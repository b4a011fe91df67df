/*
 * Takes a PostgreSQL session lock on one connection, kept between calls, and reports whether this
 * server holds it.
 */
#include "server/storage/pg/pg_leader_lease.h"

#include "engine/core/log.h"

namespace zk::server {

bool PgLeaderLease::Held() {
    try {
        if (!_connection) _connection = std::make_unique<pqxx::connection>(_url.connect);
        pqxx::nontransaction tx(*_connection);
        if (_held) {
            tx.exec("SELECT 1");  // the lock lives as long as this connection
            return true;
        }
        _held = tx.exec_params("SELECT pg_try_advisory_lock($1)", _lockKey)[0][0].as<bool>();
        if (_held) log::Info("leading the timed rollovers (lock {})", _lockKey);
    } catch (const std::exception& e) {
        if (_held) log::Error("no longer leading the timed rollovers error=\"{}\"", e.what());
        _held = false;
        // The lock belongs to the session dropped here, so the next call connects afresh and must
        // win it again.
        _connection.reset();
    }
    return _held;
}

}  // namespace zk::server
