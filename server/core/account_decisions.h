#pragma once
// The account decisions, written once for every storage backend. A backend gives only its reads and writes
// inside one transaction (AccountTx); the decision says what changes and whether the transaction is kept.
// Each decision sets its output afresh, because a backend may run a transaction that lost a race again from
// the start.

#include <cstdint>
#include <optional>
#include <string>

namespace zk::server {

// What a new account starts with.
struct NewAccount {
    std::string userId;
    std::string passwordHash;
    std::string nickname;
    std::string country;
    int startGold = 0;
    std::int64_t now = 0;
    int trophy = 0;  // also the maximum reached (seed players start with trophies)
};

// Accounts inside one transaction. Its methods throw the backend's DbError on storage failure.
class AccountTx {
  public:
    virtual ~AccountTx() = default;
    // Adds the account's row with no gold; none when the user id is taken (also by a concurrent call).
    virtual std::optional<std::int64_t> AddUser(const NewAccount& account) = 0;
    virtual void AddCredential(std::int64_t key, const std::string& passwordHash, std::int64_t now) = 0;
    virtual void AddCar(std::int64_t key, int carId) = 0;
    // Adds `delta` to the balance and writes its ledger row; the new balance.
    virtual int ChangeGold(std::int64_t key, int delta, const char* reason, std::int64_t now) = 0;
    // The account bound to social id `fbId`, if any.
    virtual std::optional<std::int64_t> FbIdOwner(const std::string& fbId) = 0;
    // Binds `fbId` to the account when it has none; false when it has one (or there is no such account).
    virtual bool SetFbIdIfNone(std::int64_t key, const std::string& fbId) = 0;
};

// Sets up a new account: its row, its first credential, car 0 and the start gold (a "start" ledger row).
// `key` is the new account's; none (and nothing kept) when the user id is taken. True when kept.
bool CreateAccountIn(AccountTx& tx, const NewAccount& account, std::optional<std::int64_t>& key);
// Binds `fbId` to account `key` unless it is bound already; an account keeps the first social id it was
// bound to. `bound` is the account bound to `fbId` afterwards. True when kept.
bool BindFbIdIn(AccountTx& tx, std::int64_t key, const std::string& fbId, std::optional<std::int64_t>& bound);

}  // namespace zk::server
