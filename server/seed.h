#pragma once
// Seed ghosts: runs of the game's autopilot, committed under assets/ghosts/, so that a new server has
// opponents at once. Layout: one folder per level, "level<id>" or "level<id>_v<version>" (version 1 when not
// named), holding ghost record files (*.json, the record text exactly as the game writes it with
// --record-out). Each seed gets a nickname and a country made from its file name and a trophy total from its
// skill: ranked by race time among its level's seeds, the slowest at 0 (see scripts/make-seed-ghosts, which
// records weaker drivers too). Seeding again gives the same ghosts and adds nothing twice.

#include <cstdint>
#include <filesystem>
#include <string>

#include "server/settings.h"
#include "server/storage/match_store.h"

namespace zk::server {

struct SeedReport {
    int added = 0;
    int known = 0;     // stored before
    int rejected = 0;  // not a ghost record, or not plausible
};

SeedReport LoadSeedGhosts(const std::filesystem::path& dir, MatchStore& store, const ServerSettings& settings,
                          std::int64_t now);

}  // namespace zk::server
