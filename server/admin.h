#pragma once
// The operator's tools for support cases: look at a player, change a player's gold. A grant is a balance change
// like any other — one transaction with a ledger row ("admin-grant", the operator's reason as its ref) — made
// straight in the database the running server uses. No server process keeps a balance in memory (the read
// mirrors hold identities, trophy boards and ghosts), so a running server answers the grant's balance in its
// very next reply to that player (login, buy-car, claims, match-complete).

#include <cstdint>
#include <iosfwd>
#include <string>

namespace zk::server {

struct ServerContext;

inline constexpr std::size_t MAX_GRANT_REASON = 200;

// Prints the player's user id, nickname, gold, trophies (and best), crown level, cars and gift times as one
// JSON object. 0, or 1 with a message on `err` when there is no such player.
int AdminShow(ServerContext& context, const std::string& userId, std::ostream& out, std::ostream& err);
// Adds `amount` gold (negative takes gold back, never below zero) and prints the player as AdminShow does.
// 0; 1 with a message on `err` for an unknown player, an amount of 0, a reason that is empty, too long or
// not printable, or a balance that would go below zero (nothing changes then).
int AdminGrantGold(ServerContext& context, const std::string& userId, int amount, const std::string& reason,
                   std::int64_t now, std::ostream& out, std::ostream& err);

}  // namespace zk::server
