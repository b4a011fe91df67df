/*
 * Decides group joining and reward claims on top of a TournamentTx, which does the reads and
 * writes. Both functions return true only after writing; on false the out parameter still tells
 * the caller what was found.
 */
#include "server/core/tournament_decisions.h"

#include "common/rules.h"

namespace zk::server {

bool JoinIn(TournamentTx& tx, int groupSize, std::string& group) {
    group.clear();
    tx.LockTournament();
    if (auto member = tx.FindMember(false)) {
        group = member->groupId;
        return false;
    }
    // Only the newest group is tried: with groupSize 8, one of 7 members takes the player, while
    // one of 8 leads to a new group.
    if (auto newest = tx.NewestGroup(); newest && newest->members < groupSize) group = newest->id;
    if (group.empty()) {
        group = "g" + std::to_string(tx.CountGroups() + 1);
        tx.AddGroup(group);
    }
    tx.AddMember(group);
    return true;
}

bool ClaimIn(TournamentTx& tx, std::int64_t now, ClaimOutcome& outcome) {
    outcome = ClaimOutcome{};
    auto endsAt = tx.EndsAt();
    if (!endsAt) return false;  // NotMember
    auto member = tx.FindMember(true);
    if (!member) return false;
    auto standings = tx.Standings(member->groupId);
    for (std::size_t i = 0; i < standings.size(); ++i)
        if (standings[i].key == tx.Key()) outcome.place = static_cast<int>(i) + 1;
    outcome.gold = tx.Gold();
    // Place and gold are already filled in, so a claim refused here or below still reports them.
    if (now < *endsAt) {
        outcome.status = ClaimOutcome::Status::NotEnded;
        return false;
    }
    if (member->claimed) {
        outcome.status = ClaimOutcome::Status::AlreadyClaimed;
        return false;
    }
    outcome.reward = rules::TournamentReward(outcome.place);
    tx.MarkClaimed();
    if (outcome.reward > 0) outcome.gold = tx.ChangeGold(outcome.reward, "tournament", tx.TournamentId());
    outcome.status = ClaimOutcome::Status::Paid;
    return true;
}

}  // namespace zk::server
