#pragma once
// Accounts: identity, credentials, profile totals, owned cars and the social-network binding.
// Every method is one transaction; implementations are thread-safe. Errors inside an implementation are
// thrown as DbError and caught by the service that called it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/core/account_decisions.h"  // NewAccount

namespace zk::server {

struct Account {
    std::int64_t key = 0;  // internal row key
    std::string userId;    // public id, as the game knows it
    std::string nickname;
    std::string country;
    int gold = 0;
    int trophy = 0;
    int maxTrophy = 0;
    int crownLevel = 0;
    std::int64_t nextFreeGift = 0;
    std::int64_t nextCrownGift = 0;
    std::string fbId;
    std::vector<int> cars;
};

class AccountStore {
  public:
    virtual ~AccountStore() = default;
    // Creates the account with car 0; none when the user id is taken.
    virtual std::optional<std::int64_t> Create(const NewAccount& account) = 0;
    // Create for many in one transaction (seeding a large board without a commit per account). In the
    // order given; none where the user id was taken.
    virtual std::vector<std::optional<std::int64_t>> CreateMany(const std::vector<NewAccount>& accounts) = 0;
    virtual std::optional<Account> FindByUserId(const std::string& userId) = 0;
    virtual std::optional<Account> FindByKey(std::int64_t key) = 0;
    virtual std::optional<Account> FindByFbId(const std::string& fbId) = 0;
    // Accounts bound to any of these social ids (unknown ids are skipped).
    virtual std::vector<Account> FindByFbIds(const std::vector<std::string>& fbIds) = 0;
    virtual std::vector<std::string> CredentialHashes(std::int64_t key) = 0;
    virtual void AddCredential(std::int64_t key, const std::string& passwordHash, std::int64_t now) = 0;
    virtual bool SetNickname(std::int64_t key, const std::string& nickname) = 0;
    virtual bool SetCountry(std::int64_t key, const std::string& country) = 0;
    // Binds `fbId` to the account unless it is bound already (to it or another one). The account bound to
    // `fbId` afterwards.
    virtual std::optional<std::int64_t> BindFbId(std::int64_t key, const std::string& fbId) = 0;
};

}  // namespace zk::server
