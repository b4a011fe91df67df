// The store decisions that both backends share, on in-memory transactions: which status each case gets,
// what is written, and that nothing is written when the transaction is not to be kept.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "common/rules.h"
#include "common/wire/economy_dto.h"
#include "server/core/economy_decisions.h"
#include "server/core/season_close.h"
#include "server/core/tournament_decisions.h"

namespace zk::server {
namespace {

// The defaulted comparison lets a test compare the whole ledger at once, so an extra, missing or
// reordered row fails it.
struct LedgerRow {
    int delta;
    std::string reason;
    std::string ref;
    bool operator==(const LedgerRow&) const = default;
};

// Writes go to `writes`, so a refused decision can be seen to have written nothing.
class FakeEconomy final : public EconomyTx {
  public:
    Player player;
    std::set<int> cars;
    std::set<std::string> purchases;
    std::vector<LedgerRow> ledger;
    int writes = 0;

    // Returns a copy, as a database read would: a decision that changes the copy without calling a
    // setter leaves the stored player as it was.
    Player LockPlayer() override { return player; }
    bool OwnsCar(int carId) override { return cars.contains(carId); }
    void AddCar(int carId) override {
        ++writes;
        cars.insert(carId);
    }
    void SetNextFreeGift(std::int64_t next) override {
        ++writes;
        player.nextFreeGift = next;
    }
    // Taking the crown gift also sets the crowns back to 0 within this one call, so the decision
    // has no separate write for it.
    void SetNextCrownGift(std::int64_t next) override {
        ++writes;
        player.nextCrownGift = next;
        player.crownLevel = 0;
    }
    // Returns false for a transaction id seen before. The attempt counts as a write even then, so
    // a repeated purchase has to be judged by the ledger, not by the write counter.
    bool RecordPurchase(const std::string& transactionId, const std::string&, int) override {
        ++writes;
        return purchases.insert(transactionId).second;
    }
    // Applies any change and returns the new balance, even one below zero. Keeping the balance
    // from going negative is therefore up to the decision under test.
    int ChangeGold(int delta, const char* reason, const std::string& ref) override {
        ++writes;
        ledger.push_back({delta, reason, ref});
        return player.gold += delta;
    }
};

// The cases sit on the boundary: 620 less 620 leaves 0 and is granted, while 100 less 101 would
// leave -1 and is refused with the balance still 100.
TEST(StoreDecisionsTest, AnOperatorsGrantIsOneLedgeredChangeAndNeverTakesBelowZero) {
    const struct {
        const char* name;
        int gold, amount;
        bool granted;
        int goldAfter;
    } cases[] = {
        {"a grant", 120, 500, true, 620},
        {"taking back what is there", 620, -620, true, 0},
        {"taking back more than there is", 100, -101, false, 100},
    };
    for (const auto& c : cases) {
        FakeEconomy tx;
        tx.player.gold = c.gold;
        // A transaction may be run again after a conflict, so the decision must overwrite every
        // field of the outcome. The value 99 appears in no case, so a field left alone is noticed.
        GrantOutcome outcome{true, 99};  // left by an earlier run of the transaction
        // The return value says whether the transaction is to be kept, and it must agree with what
        // the outcome tells the caller.
        const bool kept = GrantGoldIn(tx, c.amount, "ticket 42", outcome);
        EXPECT_EQ(kept, c.granted) << c.name;
        EXPECT_EQ(outcome.granted, c.granted) << c.name;
        EXPECT_EQ(outcome.gold, c.goldAfter) << c.name;
        if (c.granted) {
            EXPECT_EQ(tx.ledger, (std::vector<LedgerRow>{{c.amount, "admin-grant", "ticket 42"}})) << c.name;
        } else {
            EXPECT_EQ(tx.writes, 0) << c.name;
        }
    }
}

// The cases also fix the order of the checks: a missing car wins over everything, and owning the
// car wins over being too poor. A negative price stands for a car that does not exist, while 0 is
// a valid price.
TEST(StoreDecisionsTest, BuyCarStatusesAndWhatTheyWrite) {
    struct Case {
        const char* name;
        int price;
        bool owned;
        int gold;
        BuyCarStatus status;
        int goldAfter;
    };
    const Case cases[] = {
        {"no such car, even when rich and owned", -1, true, 5000, BuyCarStatus::INVALID_ITEM, 5000},
        {"owned beats too poor", 1000, true, 10, BuyCarStatus::ALREADY_BOUGHT, 10},
        {"one short", 1000, false, 999, BuyCarStatus::NOT_ENOUGH_GOLD, 999},
        {"the exact price", 1000, false, 1000, BuyCarStatus::SUCCESSFUL, 0},
        {"a free car", 0, false, 0, BuyCarStatus::SUCCESSFUL, 0},
    };
    for (const auto& c : cases) {
        FakeEconomy tx;
        tx.player.gold = c.gold;
        // Car 3 is the one bought below, so this makes the player an owner already.
        if (c.owned) tx.cars.insert(3);
        BuyCarOutcome outcome{BuyCarStatus::SUCCESSFUL, 99};  // left by an earlier run of the transaction
        bool kept = BuyCarIn(tx, 3, c.price, outcome);
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_EQ(outcome.gold, c.goldAfter) << c.name;
        EXPECT_EQ(kept, c.status == BuyCarStatus::SUCCESSFUL) << c.name;
        if (kept) {
            EXPECT_TRUE(tx.cars.contains(3)) << c.name;
            // A free car still gets its ledger row, with a change of 0. This differs from a
            // tournament place without a reward, which leaves no row.
            EXPECT_EQ(tx.ledger, (std::vector<LedgerRow>{{-c.price, "buy-car", "3"}})) << c.name;
        } else {
            EXPECT_EQ(tx.writes, 0) << c.name;
        }
    }
}

// A gift may be claimed from the very second it is due, and a second earlier is refused. The crown
// gift also needs the full crown level, so one case is late enough but a crown short, and another
// has the crowns but comes too early.
TEST(StoreDecisionsTest, GiftsAreDueAtTheirTimeAndTheCrownGiftAtTheFullCrownLevel) {
    constexpr std::int64_t NOW = 5000;
    constexpr int INTERVAL = 600;
    struct Case {
        const char* name;
        Gift gift;
        std::int64_t due;
        int crownLevel;
        bool claimed;
    };
    const Case cases[] = {
        {"free, due now", Gift::Free, NOW, 0, true},
        {"free, a second early", Gift::Free, NOW + 1, 0, false},
        {"crown, one crown short", Gift::Crown, NOW - 100, rules::MAX_CROWN_LEVEL - 1, false},
        {"crown, full level, a second early", Gift::Crown, NOW + 1, rules::MAX_CROWN_LEVEL, false},
        {"crown, full level, due", Gift::Crown, NOW, rules::MAX_CROWN_LEVEL, true},
    };
    // Stands in for the reward rule: the 700 trophies given to the player below make a reward of
    // 70, and 100 gold becomes 170.
    auto reward = [](int trophy) { return trophy / 10; };
    for (const auto& c : cases) {
        const bool crown = c.gift == Gift::Crown;
        FakeEconomy tx;
        // The due time goes to the gift being claimed and the other gift gets 0, which is long
        // past. A decision that looked at the wrong gift's time would grant the early cases and
        // fail.
        tx.player = {100, 700, c.crownLevel, crown ? 0 : c.due, crown ? c.due : 0};
        // Filled with values that no case expects, to show that the decision sets every field even
        // when it refuses.
        GiftOutcome outcome{true, 1, 1, 1, 1};
        bool kept = ClaimGiftIn(tx, c.gift, NOW, INTERVAL, reward, outcome);
        EXPECT_EQ(kept, c.claimed) << c.name;
        EXPECT_EQ(outcome.claimed, c.claimed) << c.name;
        if (c.claimed) {
            EXPECT_EQ(outcome.reward, 70) << c.name;
            EXPECT_EQ(outcome.gold, 170) << c.name;
            EXPECT_EQ(outcome.next, NOW + INTERVAL) << c.name;
            EXPECT_EQ(crown ? tx.player.nextCrownGift : tx.player.nextFreeGift, NOW + INTERVAL) << c.name;
            // A crown gift uses up the crowns, while a free gift leaves the level alone.
            EXPECT_EQ(outcome.crownLevel, crown ? 0 : c.crownLevel) << c.name;
            EXPECT_EQ(tx.player.crownLevel, outcome.crownLevel) << c.name;
            EXPECT_EQ(tx.ledger, (std::vector<LedgerRow>{{70, crown ? "crown-gift" : "free-gift", ""}})) << c.name;
        } else {
            // The player is shown the true state: the balance, the crowns, when the gift is due.
            EXPECT_EQ(outcome.reward, 0) << c.name;
            EXPECT_EQ(outcome.gold, 100) << c.name;
            EXPECT_EQ(outcome.next, c.due) << c.name;
            EXPECT_EQ(outcome.crownLevel, c.crownLevel) << c.name;
            EXPECT_EQ(tx.writes, 0) << c.name;
        }
    }
}

// The store's transaction id decides whether a purchase is new. The first call takes 50 gold to
// 750; the second, with the same id, is not kept but still reports the balance of 750, and the
// ledger holds one row.
TEST(StoreDecisionsTest, APurchaseIsCreditedOnce) {
    FakeEconomy tx;
    tx.player.gold = 50;
    PurchaseOutcome outcome;
    EXPECT_TRUE(CreditPurchaseIn(tx, "tx-1", "gold.small", 700, outcome));
    EXPECT_EQ(outcome.status, PurchaseStatus::SUCCESSFUL);
    EXPECT_EQ(outcome.gold, 750);
    EXPECT_FALSE(CreditPurchaseIn(tx, "tx-1", "gold.small", 700, outcome));
    EXPECT_EQ(outcome.status, PurchaseStatus::ALREADY_PURCHASED);
    EXPECT_EQ(outcome.gold, 750);
    EXPECT_EQ(tx.ledger, (std::vector<LedgerRow>{{700, "purchase", "tx-1"}}));
}

// One player in one tournament whose group is `standings` (keys, best first).
class FakeTournament final : public TournamentTx {
  public:
    // The tournament is named "T", which the claim test expects as the reference of the ledger
    // row. The key is the player's and is what the claim looks for in the standings.
    explicit FakeTournament(std::int64_t key) : TournamentTx("T", key) {}
    // An empty value means that there is no such tournament.
    std::optional<std::int64_t> endsAt = 1000;
    std::optional<Membership> member;
    std::vector<Group> groups;
    std::vector<std::int64_t> standings;
    std::vector<LedgerRow> ledger;
    bool claimed = false;
    int writes = 0;

    // There is nothing to lock, since each test drives its transaction from one thread.
    void LockTournament() override {}
    std::optional<std::int64_t> EndsAt() override { return endsAt; }
    std::optional<Membership> FindMember(bool) override { return member; }
    std::optional<Group> NewestGroup() override {
        if (groups.empty()) return std::nullopt;
        return groups.back();
    }
    int CountGroups() override { return static_cast<int>(groups.size()); }
    // A new group starts with no members: opening a group and joining it are two separate writes.
    void AddGroup(const std::string& groupId) override {
        ++writes;
        groups.push_back({groupId, 0});
    }
    // Also makes the player a member, so a later join in the same test finds the membership, as it
    // would in a database.
    void AddMember(const std::string& groupId) override {
        ++writes;
        for (auto& g : groups)
            if (g.id == groupId) ++g.members;
        member = Membership{groupId, false};
    }
    // The rows carry nothing but the keys that matter here, in the order the test listed them, so
    // a player's place is the position in that list.
    std::vector<TournamentMember> Standings(const std::string&) override {
        std::vector<TournamentMember> rows;
        for (auto key : standings) rows.push_back(TournamentMember{key, "", "", "", "g1", 0});
        return rows;
    }
    void MarkClaimed() override {
        ++writes;
        claimed = true;
    }
    int Gold() override { return 40; }
    // The balance is always 40 plus this one change and does not add up over calls, which is
    // enough for a claim that pays at most once.
    int ChangeGold(int delta, const char* reason, const std::string& ref) override {
        ++writes;
        ledger.push_back({delta, reason, ref});
        return 40 + delta;
    }
};

// The end is inclusive: with the end at 1000, a claim at 999 is too early and one at 1000 is paid.
// A missing tournament gives the same status as not being a member.
TEST(StoreDecisionsTest, TournamentClaimStatuses) {
    using Status = ClaimOutcome::Status;
    struct Case {
        const char* name;
        bool tournament;
        bool member;
        bool claimedBefore;
        std::int64_t now;
        int place;  // of 11
        Status status;
        int reward;
    };
    const Case cases[] = {
        {"no such tournament", false, true, false, 2000, 1, Status::NotMember, 0},
        {"not a member", true, false, false, 2000, 1, Status::NotMember, 0},
        {"a second before the end", true, true, false, 999, 1, Status::NotEnded, 0},
        {"claimed before", true, true, true, 2000, 1, Status::AlreadyClaimed, 0},
        {"first, at the end", true, true, false, 1000, 1, Status::Paid, rules::TournamentReward(1)},
        {"a place that earns nothing", true, true, false, 2000, 11, Status::Paid, 0},
    };
    for (const auto& c : cases) {
        FakeTournament tx(7);
        if (!c.tournament) tx.endsAt.reset();
        if (c.member) tx.member = TournamentTx::Membership{"g1", c.claimedBefore};
        // The player's key 7 is put at the wanted place and the others get 101 to 111, so no other
        // row can be taken for the player's.
        for (int i = 1; i <= 11; ++i) tx.standings.push_back(i == c.place ? 7 : 100 + i);
        // The 9s must be replaced in every case, including the refused ones, where they would
        // otherwise reach the player as a place or a payment.
        ClaimOutcome outcome{Status::Paid, 9, 9, 9};
        bool kept = ClaimIn(tx, c.now, outcome);
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_EQ(kept, c.status == Status::Paid) << c.name;
        EXPECT_EQ(outcome.reward, c.reward) << c.name;
        // A member gets the true place and balance even when the claim is refused, for example
        // place 1 and 40 gold a second before the end. Without a tournament or a membership both
        // are 0.
        EXPECT_EQ(outcome.place, c.member && c.tournament ? c.place : 0) << c.name;
        EXPECT_EQ(outcome.gold, c.member && c.tournament ? 40 + c.reward : 0) << c.name;
        // Every kept claim is marked, also one that pays nothing, so it cannot be made a second
        // time.
        EXPECT_EQ(tx.claimed, kept) << c.name;
        // A place without a reward is marked claimed without a ledger row of nothing.
        if (c.reward > 0) {
            EXPECT_EQ(tx.ledger, (std::vector<LedgerRow>{{c.reward, "tournament", "T"}})) << c.name;
        } else {
            EXPECT_TRUE(tx.ledger.empty()) << c.name;
        }
        if (!kept) {
            EXPECT_EQ(tx.writes, 0) << c.name;
        }
    }
}

// With room for 2 in a group, the first join opens "g1", the second fills it and the third opens
// "g2".
TEST(StoreDecisionsTest, JoiningFillsTheNewestGroupThenOpensTheNext) {
    FakeTournament tx(7);
    std::string group = "left over";
    EXPECT_TRUE(JoinIn(tx, 2, group));
    EXPECT_EQ(group, "g1");
    // Forgetting the membership makes the next join act as a different player's, while the groups
    // keep their member counts.
    tx.member.reset();
    EXPECT_TRUE(JoinIn(tx, 2, group));
    EXPECT_EQ(group, "g1");
    tx.member.reset();
    EXPECT_TRUE(JoinIn(tx, 2, group));
    EXPECT_EQ(group, "g2");
    // A member keeps the group and nothing is written.
    int writes = tx.writes;
    // False here means that there is nothing to keep, not that the join failed: the group is still
    // reported to the caller.
    EXPECT_FALSE(JoinIn(tx, 2, group));
    EXPECT_EQ(group, "g2");
    EXPECT_EQ(tx.writes, writes);
    EXPECT_EQ(tx.groups.size(), 2U);
    EXPECT_EQ(tx.groups[0].members, 2);
    EXPECT_EQ(tx.groups[1].members, 1);
}

class FakeSeasonClose final : public SeasonCloseTx {
  public:
    bool open = true;
    TrophyRows kept;
    std::vector<int> resetFloors;
    std::vector<std::pair<std::int64_t, std::int64_t>> opened;

    // Reports true on the first call and false from then on, which is how the decision learns that
    // the season was closed before.
    bool MarkClosed() override { return std::exchange(open, false); }
    void KeepStandings(const TrophyRows& standings) override { kept = standings; }
    // Hands back one fixed row whatever the floor is, so a test can recognise that the decision
    // passed the result on, and the recorded floors show whether it was called at all.
    TrophyRows ResetTrophies(int floor) override {
        resetFloors.push_back(floor);
        return {{1, 700}};
    }
    void OpenSeason(std::int64_t startsAt, std::int64_t endsAt) override { opened.emplace_back(startsAt, endsAt); }
};

// A floor of 0 turns the reset off: the standings are kept and the next season opens, but no
// trophies are touched and the list of resets is empty.
TEST(StoreDecisionsTest, ASeasonClosesOnceAndResetsOnlyWithAFloor) {
    for (int floor : {0, 500}) {
        FakeSeasonClose tx;
        TrophyRows reset = {{99, 99}};  // left by an earlier run of the transaction
        ASSERT_TRUE(CloseSeasonIn(tx, {{1, 900}, {3, 601}}, floor, 10, 20, reset)) << floor;
        EXPECT_EQ(tx.kept, (TrophyRows{{1, 900}, {3, 601}})) << floor;
        EXPECT_EQ(tx.opened, (std::vector<std::pair<std::int64_t, std::int64_t>>{{10, 20}})) << floor;
        EXPECT_EQ(tx.resetFloors, floor > 0 ? std::vector<int>{floor} : std::vector<int>{}) << floor;
        EXPECT_EQ(reset, floor > 0 ? (TrophyRows{{1, 700}}) : TrophyRows{}) << floor;
        // Closed already: nothing is done again.
        tx.kept.clear();
        // The second close comes with other standings and other times, so any repeated work would
        // show. For the floor of 500 it must also empty the reset list that the first close
        // filled, or the same resets would be reported twice.
        EXPECT_FALSE(CloseSeasonIn(tx, {{1, 900}}, floor, 30, 40, reset)) << floor;
        EXPECT_TRUE(reset.empty()) << floor;
        EXPECT_TRUE(tx.kept.empty()) << floor;
        EXPECT_EQ(tx.resetFloors.size(), floor > 0 ? 1U : 0U) << floor;
        EXPECT_EQ(tx.opened.size(), 1U) << floor;
    }
}

}  // namespace
}  // namespace zk::server
