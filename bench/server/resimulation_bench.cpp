// Re-simulation of uploaded runs: how many 60-second runs one core races again per second, and how the
// server's check queue behaves when uploads arrive at a given rate (its longest backlog, what it sheds).
//
//   zk_resimulation_bench [--runs N] [--rate UPLOADS_PER_S] [--seconds S] [--threads T] [--queue Q]
//
// The runs are the shipped seed ghosts, genuine races of the game: a 60-second one for the throughput, and
// for the queue every seed in turn, settled into a real SQLite server's store as the server does.

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "game/race/level/level_loader.h"
#include "server/features/context.h"
#include "server/mirror/run_checks.h"
#include "server/resimulation_check.h"
#include "server/seed_players.h"
#include "server/server_app.h"

namespace {

using namespace zk;
using namespace zk::server;
using Clock = std::chrono::steady_clock;

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, not an error.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts only the CPU time of the calling thread, so time spent waiting or preempted is left out,
// and so is work handed to other threads. Only the difference of two readings on the same thread
// means anything.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Seed {
    int level;
    std::string text;
    // Also taken as the race's length in seconds: one sample counts as one second in the figures
    // below.
    int samples;
};

// Levels come in ascending order, but the files within a level come in whatever order the
// directory iterator gives. A missing level folder throws.
std::vector<Seed> ShippedSeeds() {
    std::vector<Seed> seeds;
    const auto ghosts = DefaultLevelsDir().parent_path() / "ghosts";
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        for (const auto& entry : std::filesystem::directory_iterator(ghosts / fmt::format("level{}", level))) {
            std::string text = ReadText(entry.path());
            // Must be counted before the next line moves the text away.
            const int samples = GhostSampleCount(ReadGhostRecord(text).record);
            seeds.push_back({level, std::move(text), samples});
        }
    }
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"re-simulation of uploaded runs: runs per second per core, and the check queue under load"};
    int runs = 60, threads = 2, queue = 4096;
    double rate = 100, seconds = 10;
    cli.add_option("--runs", runs, "60-second runs raced for the throughput (default 60)");
    cli.add_option("--rate", rate, "uploads a second offered to the queue (default 100)");
    cli.add_option("--seconds", seconds, "how long uploads arrive (default 10)");
    cli.add_option("--threads", threads, "re-simulation workers (default 2, the server's default)");
    cli.add_option("--queue", queue, "runs that may wait (default 4096, the server's default)");
    // On --help or a bad option this macro returns from main itself, so nothing below runs.
    CLI11_PARSE(cli, argc, argv);
    log::SetConsoleLevel(log::Level::Warning);

    const std::vector<Seed> seeds = ShippedSeeds();
    std::string error;
    // Used twice: called directly on this thread for the cost figures, then handed to the queue's
    // workers.
    auto resimulator = MakeResimulator(ServerSettings{}, &error);
    if (!resimulator) {
        fmt::print(stderr, "{}\n", error);
        return 1;
    }
    // 1. One core: a 60-second run (the seed nearest 60 samples), raced again `runs` times.
    const Seed* sixty = &seeds.front();
    // The strict comparison keeps the earlier seed on a tie: with 58 samples and then 62, both 2
    // away, the 58 stays.
    for (const Seed& s : seeds) {
        if (std::abs(s.samples - 60) < std::abs(sixty->samples - 60)) sixty = &s;
    }
    int same = 0;
    const auto wallStart = Clock::now();
    const double cpuStart = ThreadCpuSeconds();
    for (int i = 0; i < runs; ++i)
        same += resimulator->Run(sixty->text, sixty->level).outcome == ResimulationOutcome::Same;
    // CPU time gives the per-core figure and wall time what was really achieved, including any
    // time the thread was off the core. With 60 runs in 0.3 s of CPU, the line below prints 200
    // runs/s and 5 ms a run.
    const double cpu = ThreadCpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    fmt::print(
        "re-simulation of a {}-second run (level {}): {:.1f} runs/s per core (CPU), {:.1f} runs/s wall, "
        "{:.2f} ms CPU a run, {} of {} the same\n",
        sixty->samples, sixty->level, runs / cpu, runs / wall, cpu / runs * 1000, same, runs);
    // Every shipped seed once: the mean cost per second of race.
    double allCpu = 0;
    int allSamples = 0;
    for (const Seed& s : seeds) {
        const double t0 = ThreadCpuSeconds();
        resimulator->Run(s.text, s.level);
        allCpu += ThreadCpuSeconds() - t0;
        allSamples += s.samples;
    }
    // Weighted by race length, not by run. If 6000 samples took 2 s of CPU, that is 0.333 ms per
    // second of race, and 6000 / 60 / 2 = 50 sixty-second runs a second.
    fmt::print(
        "every shipped seed ({} runs, {} s of racing): {:.3f} ms CPU per second of race, {:.1f} 60-s runs/s "
        "per core\n",
        seeds.size(), allSamples, allCpu / allSamples * 1000, allSamples / 60.0 / allCpu);

    // 2. The queue: a real server's store, uploads arriving at `rate`, `threads` workers.
    const auto dir = std::filesystem::temp_directory_path() / fmt::format("zk-resim-bench-{}", ::getpid());
    // SQLite creates the database file but not its folder, so this comes before Open. The process
    // id in the name keeps benchmarks running at the same time apart.
    std::filesystem::create_directories(dir);
    ServerSettings settings;
    settings.db = "sqlite:" + (dir / "server.db").string();
    settings.dataDir = dir.string();
    settings.seedGhostDir = "";
    settings.geo.listen = "";
    settings.resimulation.threads = 0;  // this bench runs its own queue
    auto now = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    {
        // The scope around the app ends before the folder is deleted. Within it, `checks` is
        // declared after `app` and so is destroyed first, while the context it works on still
        // exists.
        ServerApp app(settings, now);
        if (!app.Open(&error)) {
            fmt::print(stderr, "{}\n", error);
            return 1;
        }
        ServerContext& ctx = app.Context();
        SeedPlayersOptions players;
        players.count = 1000;
        // This prefix recurs in the ids looked up below, "seed-resim-1" to "seed-resim-1000";
        // change both together.
        players.prefix = "resim";
        CreateSeedPlayers(ctx.accounts, ctx.matches, settings, players, now());
        std::vector<std::int64_t> keys;
        for (int i = 1; i <= players.count; ++i) keys.push_back(CallerKey(ctx, fmt::format("seed-resim-{}", i)));
        RunChecks checks(ctx.matches, ResimulationVerdicts(resimulator), threads, static_cast<std::size_t>(queue), now);
        const auto start = Clock::now();
        // A fraction of an upload is dropped: 2.5 a second for 0.5 s gives 1.
        const auto total = static_cast<std::int64_t>(rate * seconds);
        std::size_t mostWaiting = 0;
        for (std::int64_t n = 0; n < total; ++n) {
            // Each upload is due at a fixed time from the start, number 250 at 2.5 s when the rate
            // is 100. Sleeping for an interval instead would add the cost of every Submit and
            // lower the rate. When the loop falls behind, the sleep returns at once and the late
            // uploads go out in a burst until it has caught up.
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(static_cast<double>(n) / rate)));
            // Seeds and owners wrap around independently, so a seed comes back under different
            // players unless the number of seeds divides 1000.
            const Seed& s = seeds[static_cast<std::size_t>(n) % seeds.size()];
            const Ghost ghost{"bench",
                              "us",
                              s.text,
                              0,
                              ReadGhostRecord(s.text).record.carId,
                              keys[static_cast<std::size_t>(n) % keys.size()]};
            checks.Submit({RunToCheck{StoredGhost{s.level, 1, ghost}, s.samples * 100 + 50, 1}});
            mostWaiting = std::max(mostWaiting, checks.Count().waiting);
        }
        // Read before Drain, so it covers the arrivals alone; the difference from `drained` is the
        // time spent on the backlog. For 1000 uploads at 100 a second the last is due at 9.99 s.
        const double offered = std::chrono::duration<double>(Clock::now() - start).count();
        checks.Drain();
        const double drained = std::chrono::duration<double>(Clock::now() - start).count();
        // Read after Drain, so that runs still waiting at the last upload are in the counts too.
        const RunChecks::Stats stats = checks.Count();
        // The checked total leaves out errors, which are printed on their own. The shed share is
        // of all uploads offered, 50 of 1000 being 5.0 %, and the floor of 1 avoids dividing by
        // zero when none were.
        fmt::print(
            "queue at {:.0f} uploads/s for {:.0f} s, {} workers, room for {}: most waiting {}, checked {} "
            "(same {}, differs {}, cannot race {}, errors {}), shed {} ({:.1f} %), drained {:.1f} s after "
            "the last upload\n",
            rate, offered, threads, queue, stats.mostWaiting, stats.same + stats.differs + stats.cannotRace, stats.same,
            stats.differs, stats.cannotRace, stats.errors, stats.shed,
            100.0 * static_cast<double>(stats.shed) / static_cast<double>(std::max<std::int64_t>(total, 1)),
            drained - offered);
        app.Stop();
    }
    // Only now are the app and its store gone, so nothing still has the database open.
    std::filesystem::remove_all(dir);
    return 0;
}
