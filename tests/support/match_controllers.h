#pragma once
// Matchmaking over the client's controllers (ClientControllers, with its result queue added), with the
// configuration's default tables and the ranks it reads, linked as the game's controller hub links them.
// The test's `links` bring the rest: scene switches, crowns, tournament points.
//
// Main thread only. `store`, `random` and the client's controllers must outlive this.

#include <utility>

#include "engine/core/random.h"
#include "engine/store/key_value_store.h"
#include "game/config/config_controller.h"
#include "game/match/match_making_controller.h"
#include "game/profile/rank_controller.h"
#include "tests/support/client_controllers.h"

namespace zk::testing_support {

struct MatchControllers {
    MatchControllers(const ClientControllers& client, KeyValueStore& store, Random& random,
                     MatchMakingController::Links links = {})
        : config(store), ranks(config, [user = client.user] { return user->GetUserTrophy(); }), match(random) {
        config.Init(0);
        links.network = client.network;
        links.sync = client.sync;
        links.user = client.user;
        links.ranks = &ranks;
        match.Init(std::move(links));
    }

    ConfigController config;
    RankController ranks;
    MatchMakingController match;
};

}  // namespace zk::testing_support
