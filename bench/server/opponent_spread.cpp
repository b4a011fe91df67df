// zk_opponent_spread: how far from a new player's trophies find-opponent reaches on a freshly seeded server.
// Opens a server on a temporary database (it loads the seed ghosts at start), then picks opponents for a
// 0-trophy player many times per level and racer count, as find-opponent does, and prints the highest
// trophy total offered (bench/game/first-match-wins plays those first matches).

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

#include "server/features/context.h"
#include "server/server_app.h"

int main(int argc, char** argv) {
    const std::string seeds = argc > 1 ? argv[1] : "assets/ghosts";
    const int searches = argc > 2 ? std::atoi(argv[2]) : 1000;
    auto dir = std::filesystem::temp_directory_path() / ("zk_opponent_spread_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    zk::server::ServerSettings settings;
    settings.dataDir = dir.string();
    settings.seedGhostDir = seeds;
    int highest = 0;
    {
        zk::server::ServerApp app(settings, [] { return std::int64_t{1'800'000'000}; });
        std::string error;
        if (!app.Open(&error)) {
            std::fprintf(stderr, "zk_opponent_spread: %s\n", error.c_str());
            return 1;
        }
        auto& pool = app.Context().ghosts;
        const auto& match = settings.match;
        std::mt19937 random(1);
        for (int participants : {2, 4, 8}) {
            int most = 0;
            for (int level = 1; level <= match.levelCount; ++level)
                for (int i = 0; i < searches; ++i)
                    for (const auto& g : pool.Opponents(level, 1, -1, 0, static_cast<std::size_t>(participants - 1),
                                                        match.initialBand, match.maxBand, random))
                        most = std::max(most, g->trophy);
            std::printf("%d racers: highest trophy offered to a 0-trophy player %d\n", participants, most);
            highest = std::max(highest, most);
        }
    }
    std::filesystem::remove_all(dir);
    std::printf("highest %d\n", highest);
    return 0;
}
