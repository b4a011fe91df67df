// Salts taken, on SQLite: the key as the row id, so a take is one upsert on the table's own b-tree.

#include "server/storage/sqlite/sqlite_stores.h"

namespace zk::server {

bool TakeSaltIn(Connection& c, const SaltClaim& claim) {
    // A take of an expired key renews it; a live one is left as it is and the upsert changes no row.
    const int taken = c.Prepare(
                           "INSERT INTO used_salts (key, expires_at) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET "
                           "expires_at = excluded.expires_at WHERE used_salts.expires_at <= ?")
                          .Bind(static_cast<std::int64_t>(claim.key))
                          .Bind(claim.expiresAt)
                          .Bind(claim.now)
                          .Run();
    if (taken == 0) return false;
    c.Prepare(
         "DELETE FROM used_salts WHERE key IN (SELECT key FROM used_salts WHERE expires_at <= ? ORDER BY "
         "expires_at LIMIT 2)")
        .Bind(claim.now)
        .Run();
    return true;
}

namespace {

class SqliteSaltStore final : public SaltStore {
  public:
    explicit SqliteSaltStore(SqliteDatabase& db) : _db(db) {}
    bool Take(std::uint64_t key, std::int64_t expiresAt, std::int64_t now) override {
        return _db.Write([&](Connection& c) { return TakeSaltIn(c, SaltClaim{key, expiresAt, now}); });
    }
    std::int64_t Count() override {
        return _db.Read([](Connection& c) {
            auto q = c.Prepare("SELECT COUNT(*) FROM used_salts");
            return q.Step() ? q.Int(0) : 0;
        });
    }

  private:
    SqliteDatabase& _db;
};

}  // namespace

std::unique_ptr<SaltStore> MakeSqliteSaltStore(SqliteDatabase& db) {
    return std::make_unique<SqliteSaltStore>(db);
}

}  // namespace zk::server
