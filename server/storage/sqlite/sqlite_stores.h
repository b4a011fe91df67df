#pragma once
// The SQLite implementations of the feature stores, all on one SqliteDatabase.

#include <functional>
#include <memory>

#include "server/storage/account_store.h"
#include "server/storage/economy_store.h"
#include "server/storage/leaderboard_store.h"
#include "server/storage/match_store.h"
#include "server/storage/misc_store.h"
#include "server/storage/sqlite/sqlite_database.h"
#include "server/storage/tournament_store.h"

namespace zk::server {

std::unique_ptr<AccountStore> MakeSqliteAccountStore(SqliteDatabase& db);
std::unique_ptr<EconomyStore> MakeSqliteEconomyStore(SqliteDatabase& db);
std::unique_ptr<MatchStore> MakeSqliteMatchStore(SqliteDatabase& db);
std::unique_ptr<LeaderboardStore> MakeSqliteLeaderboardStore(SqliteDatabase& db);
std::unique_ptr<TournamentStore> MakeSqliteTournamentStore(SqliteDatabase& db);
std::unique_ptr<SupportStore> MakeSqliteSupportStore(SqliteDatabase& db);
std::unique_ptr<KeyStore> MakeSqliteKeyStore(SqliteDatabase& db);
std::unique_ptr<SaltStore> MakeSqliteSaltStore(SqliteDatabase& db);

// Takes the claim's salt inside the caller's transaction (see SaltStore::Take); false when taken before.
bool TakeSaltIn(Connection& c, const SaltClaim& claim);

// Shared by the stores that change gold: sets the balance to `balance` + `delta` and writes the ledger row,
// inside the caller's transaction. Returns the new balance; throws DbError when it would go negative.
int ChangeGold(Connection& c, std::int64_t key, int delta, const char* reason, const std::string& ref,
               std::int64_t now);

// A write whose after-commit action must come before any later change of any player: every write is, since
// the one writer runs after-commit actions in commit order before the next change.
inline bool WriteForEveryPlayer(SqliteDatabase& db, const std::function<bool(Connection&)>& fn,
                                const std::function<void()>& afterCommit) {
    return db.Write(fn, afterCommit);
}

}  // namespace zk::server
