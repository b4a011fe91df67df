#pragma once
// The PostgreSQL implementations of the feature stores, all on one PgDatabase. Same contracts as the SQLite
// ones (the interfaces' headers).

#include <functional>
#include <memory>

#include "server/storage/account_store.h"
#include "server/storage/economy_store.h"
#include "server/storage/leaderboard_store.h"
#include "server/storage/match_store.h"
#include "server/storage/misc_store.h"
#include "server/storage/pg/pg_database.h"
#include "server/storage/tournament_store.h"

namespace zk::server {

std::unique_ptr<AccountStore> MakePgAccountStore(PgDatabase& db);
std::unique_ptr<EconomyStore> MakePgEconomyStore(PgDatabase& db);
std::unique_ptr<MatchStore> MakePgMatchStore(PgDatabase& db);
std::unique_ptr<LeaderboardStore> MakePgLeaderboardStore(PgDatabase& db);
std::unique_ptr<TournamentStore> MakePgTournamentStore(PgDatabase& db);
std::unique_ptr<SupportStore> MakePgSupportStore(PgDatabase& db);
std::unique_ptr<KeyStore> MakePgKeyStore(PgDatabase& db);
std::unique_ptr<SaltStore> MakePgSaltStore(PgDatabase& db);

// Takes the claim's salt inside the caller's transaction (see SaltStore::Take); false when taken before.
bool PgTakeSaltIn(PgTx& tx, const SaltClaim& claim);

// Shared by the stores that change gold: adds `delta` to the balance (at most MAX_GOLD) and writes the
// ledger row, inside the caller's transaction, in one statement. Returns the new balance; throws DbError
// when the account does not exist or the balance would go negative.
int PgChangeGold(PgTx& tx, std::int64_t key, int delta, const char* reason, const std::string& ref, std::int64_t now);

// A write whose after-commit action must come before any later change of any player: it holds every
// player's turn (PgDatabase::WriteForAll).
inline bool WriteForEveryPlayer(PgDatabase& db, const std::function<bool(PgTx&)>& fn,
                                const std::function<void()>& afterCommit) {
    return db.WriteForAll(fn, afterCommit);
}

}  // namespace zk::server
