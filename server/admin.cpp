/*
 * Prints a player as JSON and changes a player's gold, writing to the streams it is given and
 * returning 0 or 1. A grant checks its arguments, looks up the account, leaves the balance to the
 * economy and ends by printing the player through AdminShow.
 */
#include "server/admin.h"

#include <algorithm>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "server/features/context.h"

namespace zk::server {

namespace {

nlohmann::ordered_json PlayerJson(const Account& account) {
    // Sorted in a copy, so the same cars print in the same order however the account lists them.
    std::vector<int> cars = account.cars;
    std::sort(cars.begin(), cars.end());
    return {{"userId", account.userId},
            {"nickname", account.nickname},
            {"country", account.country},
            {"gold", account.gold},
            {"trophy", account.trophy},
            {"maxTrophy", account.maxTrophy},
            {"crownLevel", account.crownLevel},
            {"cars", cars},
            {"nextFreeGift", account.nextFreeGift},
            {"nextCrownGift", account.nextCrownGift}};
}

// Printable ASCII only: the reason lands in the ledger and in logs.
bool IsPrintable(const std::string& text) {
    // Accepts 0x20 to 0x7e. Bytes of 0x80 and up fail whether `char` is signed (they are negative)
    // or not (they exceed 0x7f).
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

}  // namespace

int AdminShow(ServerContext& context, const std::string& userId, std::ostream& out, std::ostream& err) {
    auto account = context.accounts.FindByUserId(userId);
    if (!account) {
        err << "no player with user id '" << userId << "'\n";
        return 1;
    }
    out << PlayerJson(*account).dump(2) << "\n";
    return 0;
}

int AdminGrantGold(ServerContext& context, const std::string& userId, int amount, const std::string& reason,
                   std::int64_t now, std::ostream& out, std::ostream& err) {
    if (amount == 0) {
        err << "the amount must not be 0\n";
        return 1;
    }
    if (reason.empty() || reason.size() > MAX_GRANT_REASON || !IsPrintable(reason)) {
        err << "the reason must be 1 to " << MAX_GRANT_REASON << " printable characters\n";
        return 1;
    }
    auto account = context.accounts.FindByUserId(userId);
    if (!account) {
        err << "no player with user id '" << userId << "'\n";
        return 1;
    }
    // The gold read with the account above is not used for any check, as it may have changed
    // since; the outcome brings the balance to report.
    const GrantOutcome outcome = context.economy.GrantGold(account->key, amount, reason, now);
    if (!outcome.granted) {
        err << "refused: the balance " << outcome.gold << " would go below zero\n";
        return 1;
    }
    log::Info("admin grant-gold user={} amount={} balance={} reason={}", userId, amount, outcome.gold, reason);
    // Reads the account again, so the gold printed includes the grant.
    return AdminShow(context, userId, out, err);
}

}  // namespace zk::server
