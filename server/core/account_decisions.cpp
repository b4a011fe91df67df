/*
 * Carries out account setup and social-id binding as ordered steps on the caller's transaction,
 * where a false return means nothing is to be kept.
 */
#include "server/core/account_decisions.h"

namespace zk::server {

bool CreateAccountIn(AccountTx& tx, const NewAccount& account, std::optional<std::int64_t>& key) {
    key.reset();
    auto made = tx.AddUser(account);
    if (!made) return false;
    tx.AddCredential(*made, account.passwordHash, account.now);
    tx.AddCar(*made, 0);
    if (account.startGold > 0) tx.ChangeGold(*made, account.startGold, "start", account.now);
    key = made;
    return true;
}

bool BindFbIdIn(AccountTx& tx, std::int64_t key, const std::string& fbId, std::optional<std::int64_t>& bound) {
    bound = tx.FbIdOwner(fbId);
    if (bound) return false;
    // A refusal here leaves `bound` empty, since nobody owns the social id.
    if (!tx.SetFbIdIfNone(key, fbId)) return false;
    bound = key;
    return true;
}

}  // namespace zk::server
