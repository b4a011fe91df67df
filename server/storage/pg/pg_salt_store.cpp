// Salts taken, on PostgreSQL: servers sharing the database see each other's takes (a second insert of a
// key waits for the first one's transaction, then finds it taken).

#include "server/storage/pg/pg_stores.h"

namespace zk::server {

bool PgTakeSaltIn(PgTx& tx, const SaltClaim& claim) {
    // A take of an expired key renews it; a live one is left as it is and the upsert changes no row.
    const auto taken = tx.Exec(
                             "INSERT INTO used_salts (key, expires_at) VALUES ($1, $2) ON CONFLICT (key) DO UPDATE "
                             "SET expires_at = EXCLUDED.expires_at WHERE used_salts.expires_at <= $3",
                             static_cast<std::int64_t>(claim.key), claim.expiresAt, claim.now)
                           .affected_rows();
    if (taken == 0) return false;
    tx.Exec(
        "DELETE FROM used_salts WHERE key IN (SELECT key FROM used_salts WHERE expires_at <= $1 ORDER BY "
        "expires_at LIMIT 2 FOR UPDATE SKIP LOCKED)",
        claim.now);
    return true;
}

namespace {

class PgSaltStore final : public SaltStore {
  public:
    explicit PgSaltStore(PgDatabase& db) : _db(db) {}
    bool Take(std::uint64_t key, std::int64_t expiresAt, std::int64_t now) override {
        return _db.Write([&](PgTx& tx) { return PgTakeSaltIn(tx, SaltClaim{key, expiresAt, now}); });
    }
    std::int64_t Count() override {
        return _db.Read(
            [](PgTx& tx) { return tx.Exec("SELECT COUNT(*) FROM used_salts").at(0)[0].as<std::int64_t>(); });
    }

  private:
    PgDatabase& _db;
};

}  // namespace

std::unique_ptr<SaltStore> MakePgSaltStore(PgDatabase& db) {
    return std::make_unique<PgSaltStore>(db);
}

}  // namespace zk::server
