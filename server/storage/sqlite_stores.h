#pragma once
// The SQLite implementations of the feature stores, all on one Database.

#include <functional>
#include <memory>

#include "server/storage/account_store.h"
#include "server/storage/database.h"
#include "server/storage/economy_store.h"
#include "server/storage/leaderboard_store.h"
#include "server/storage/match_store.h"
#include "server/storage/misc_store.h"
#include "server/storage/tournament_store.h"

namespace zk::server {

std::unique_ptr<AccountStore> MakeSqliteAccountStore(Database& db);
std::unique_ptr<EconomyStore> MakeSqliteEconomyStore(Database& db);
std::unique_ptr<MatchStore> MakeSqliteMatchStore(Database& db);
std::unique_ptr<LeaderboardStore> MakeSqliteLeaderboardStore(Database& db);
std::unique_ptr<TournamentStore> MakeSqliteTournamentStore(Database& db);
std::unique_ptr<SupportStore> MakeSqliteSupportStore(Database& db);
std::unique_ptr<KeyStore> MakeSqliteKeyStore(Database& db);

// The largest balance: the wire carries 32-bit totals.
inline constexpr std::int64_t MAX_GOLD = 2'000'000'000;

// Shared by the stores that change gold: sets the balance to `balance` + `delta` and writes the ledger row,
// inside the caller's transaction. Returns the new balance; throws DbError when it would go negative.
int ChangeGold(Connection& c, std::int64_t key, int delta, const char* reason, const std::string& ref,
               std::int64_t now);

// A write whose after-commit action must come before any later change of any player: every write is, since
// the one writer runs after-commit actions in commit order before the next change.
inline bool WriteForEveryPlayer(Database& db, const std::function<bool(Connection&)>& fn,
                                const std::function<void()>& afterCommit) {
    return db.Write(fn, afterCommit);
}

}  // namespace zk::server
