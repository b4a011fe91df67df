// Seasons and the weekly tournament turn over on time, not only when a request happens to ask.

#include "server/features/context.h"

namespace zk::server {

void RollOver(ServerContext& ctx) {
    // Both are safe to run at once with each other and with requests doing the same: a season is closed in
    // one transaction that only one caller wins, and a tournament is made under its own id once.
    CurrentSeason(ctx);
    EnsureRunningTournament(ctx);
}

}  // namespace zk::server
