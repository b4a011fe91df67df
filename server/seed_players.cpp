#include "server/seed_players.h"

#include <algorithm>
#include <cctype>

namespace zk::server {

int CreateSeedPlayers(AccountStore& accounts, const SeedPlayersOptions& options, std::int64_t now) {
    std::string nickname = options.prefix;
    if (!nickname.empty()) nickname[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(nickname[0])));
    int added = 0;
    for (int n = 1; n <= options.count; ++n) {
        NewAccount account;
        account.userId = "seed-" + options.prefix + "-" + std::to_string(n);
        // Not a password hash of any password: no login can match it.
        account.passwordHash = "-";
        account.nickname = nickname + std::to_string(n);
        account.country = options.country;
        account.trophy = std::max(0, options.topTrophy - (n - 1) * options.step);
        account.now = now;
        if (accounts.Create(account)) ++added;
    }
    return added;
}

}  // namespace zk::server
