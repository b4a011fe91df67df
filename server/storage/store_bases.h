#pragma once
// The halves of the feature stores that are the same on every backend: each method runs its decision
// (server/core/*_decisions.h) inside one transaction of the backend. A backend's store derives from these
// and adds its plain reads and writes.
//
// `Db` is the backend's database (SqliteDatabase or PgDatabase): Write(fn(connection&)) runs fn in one
// transaction, kept when it returns true, and WriteForEveryPlayer(db, fn, afterCommit) (beside the
// backend's stores) one whose after-commit action comes before any later change of any player. `Tx` is the
// backend's view of a transaction for the decisions, made on the connection as the comment of each base
// says.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/core/account_decisions.h"
#include "server/core/economy_decisions.h"
#include "server/core/season_close.h"
#include "server/core/tournament_decisions.h"

namespace zk::server {

// Tx(connection, player key, now): an EconomyTx.
template <typename Db, typename Tx>
class EconomyStoreBase : public EconomyStore {
  public:
    explicit EconomyStoreBase(Db& db) : _db(db) {}

    BuyCarOutcome BuyCar(std::int64_t key, int carId, int price, std::int64_t now) override {
        BuyCarOutcome outcome;
        _db.Write([&](auto& c) {
            Tx tx(c, key, now);
            return BuyCarIn(tx, carId, price, outcome);
        });
        return outcome;
    }
    GiftOutcome ClaimFreeGift(std::int64_t key, std::int64_t now, int interval,
                              const std::function<int(int)>& reward) override {
        return ClaimGift(Gift::Free, key, now, interval, reward);
    }
    GiftOutcome ClaimCrownGift(std::int64_t key, std::int64_t now, int interval,
                               const std::function<int(int)>& reward) override {
        return ClaimGift(Gift::Crown, key, now, interval, reward);
    }
    PurchaseOutcome CreditPurchase(std::int64_t key, const std::string& transactionId, const std::string& productId,
                                   int amount, std::int64_t now) override {
        PurchaseOutcome outcome;
        _db.Write([&](auto& c) {
            Tx tx(c, key, now);
            return CreditPurchaseIn(tx, transactionId, productId, amount, outcome);
        });
        return outcome;
    }
    GrantOutcome GrantGold(std::int64_t key, int amount, const std::string& reason, std::int64_t now) override {
        GrantOutcome outcome;
        _db.Write([&](auto& c) {
            Tx tx(c, key, now);
            return GrantGoldIn(tx, amount, reason, outcome);
        });
        return outcome;
    }

  protected:
    Db& _db;

  private:
    GiftOutcome ClaimGift(Gift gift, std::int64_t key, std::int64_t now, int interval,
                          const std::function<int(int)>& reward) {
        GiftOutcome outcome;
        _db.Write([&](auto& c) {
            Tx tx(c, key, now);
            return ClaimGiftIn(tx, gift, now, interval, reward, outcome);
        });
        return outcome;
    }
};

// Tx(connection, tournament id, player key, now): a TournamentTx.
template <typename Db, typename Tx>
class TournamentStoreBase : public TournamentStore {
  public:
    explicit TournamentStoreBase(Db& db) : _db(db) {}

    std::string Join(const std::string& tournamentId, std::int64_t key, int groupSize, std::int64_t now) override {
        std::string group;
        _db.Write([&](auto& c) {
            Tx tx(c, tournamentId, key, now);
            return JoinIn(tx, groupSize, group);
        });
        return group;
    }
    std::optional<std::string> GroupOf(const std::string& tournamentId, std::int64_t key) override {
        return _db.Read([&](auto& c) -> std::optional<std::string> {
            auto member = Tx(c, tournamentId, key, 0).FindMember(false);
            if (!member) return std::nullopt;
            return member->groupId;
        });
    }
    std::vector<TournamentMember> Standings(const std::string& tournamentId, const std::string& groupId) override {
        return _db.Read([&](auto& c) { return Tx(c, tournamentId, 0, 0).Standings(groupId); });
    }
    ClaimOutcome Claim(const std::string& tournamentId, std::int64_t key, std::int64_t now) override {
        ClaimOutcome outcome;
        _db.Write([&](auto& c) {
            Tx tx(c, tournamentId, key, now);
            return ClaimIn(tx, now, outcome);
        });
        return outcome;
    }

  protected:
    Db& _db;
};

// Tx(connection): an AccountTx.
template <typename Db, typename Tx>
class AccountStoreBase : public AccountStore {
  public:
    explicit AccountStoreBase(Db& db) : _db(db) {}

    std::optional<std::int64_t> Create(const NewAccount& account) override {
        std::optional<std::int64_t> key;
        _db.Write([&](auto& c) {
            Tx tx(c);
            return CreateAccountIn(tx, account, key);
        });
        return key;
    }
    std::vector<std::optional<std::int64_t>> CreateMany(const std::vector<NewAccount>& accounts) override {
        std::vector<std::optional<std::int64_t>> keys(accounts.size());
        _db.Write([&](auto& c) {
            Tx tx(c);
            for (std::size_t i = 0; i < accounts.size(); ++i) CreateAccountIn(tx, accounts[i], keys[i]);
            return true;
        });
        return keys;
    }
    // One read for them all (a friend list holds up to a thousand), answered in the order asked.
    std::vector<Account> FindByFbIds(const std::vector<std::string>& fbIds) override {
        std::unordered_map<std::string, Account> byFbId;
        const auto idsJson = nlohmann::json(fbIds).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        for (auto& account : ReadByFbIds(idsJson)) byFbId.emplace(account.fbId, std::move(account));
        std::vector<Account> found;
        for (const auto& fbId : fbIds)
            if (auto account = byFbId.find(fbId); account != byFbId.end()) found.push_back(account->second);
        return found;
    }
    void AddCredential(std::int64_t key, const std::string& passwordHash, std::int64_t now) override {
        _db.Write([&](auto& c) {
            Tx(c).AddCredential(key, passwordHash, now);
            return true;
        });
    }
    // Two binds of one social id at once: on a backend whose transactions run side by side, the second's
    // update breaks the unique key, and its run again finds the first one's binding.
    std::optional<std::int64_t> BindFbId(std::int64_t key, const std::string& fbId) override {
        std::optional<std::int64_t> bound;
        _db.Write([&](auto& c) {
            Tx tx(c);
            return BindFbIdIn(tx, key, fbId, bound);
        });
        return bound;
    }

  protected:
    // The accounts bound to the social ids of `idsJson` (a JSON array of strings), in any order.
    virtual std::vector<Account> ReadByFbIds(const std::string& idsJson) = 0;
    Db& _db;
};

// Tx(connection, season id): a SeasonCloseTx.
template <typename Db, typename Tx>
class LeaderboardStoreBase : public LeaderboardStore {
  public:
    explicit LeaderboardStoreBase(Db& db) : _db(db) {}

    bool CloseSeason(std::int64_t seasonId, const std::vector<std::pair<std::int64_t, int>>& standings, int resetFloor,
                     std::int64_t nextStart, std::int64_t nextEnd,
                     const std::function<void(std::int64_t, int)>& onReset) override {
        TrophyRows reset;
        // A later upload's leaderboard change must not come before the resets.
        return WriteForEveryPlayer(
            _db,
            [&](auto& c) {
                Tx tx(c, seasonId);
                return CloseSeasonIn(tx, standings, resetFloor, nextStart, nextEnd, reset);
            },
            [&] {
                if (onReset)
                    for (const auto& [key, trophy] : reset) onReset(key, trophy);
            });
    }

  protected:
    Db& _db;
};

}  // namespace zk::server
