// What the leaderboards cost: merging a main page of 100 rows with the player's row and storing a page of 100
// (each answer's work on the main thread), and one frame of the leaderboard popup while a fling runs through
// a board of 10,000 players, drawn by the software renderer at 1280 x 720 like the race frame (and with the
// drawing skipped, for the popup's own work). Pages are answered as soon as they are asked for, as a fast
// backend would.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/crypto.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/connectivity_monitor.h"
#include "engine/present/present_system.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/scroll_view.h"
#include "engine/present/ui/ui_factory.h"
#include "engine/store/credential_store.h"
#include "engine/store/key_value_store.h"
#include "game/competition/leaderboard_controller.h"
#include "game/competition/leaderboard_list.h"
#include "game/competition/present/country_flag_controller.h"
#include "game/competition/present/leaderboard_layouts.h"
#include "game/competition/present/leaderboard_popup.h"
#include "game/competition/present/leaderboard_scroll_ui.h"
#include "game/competition/tournament_controller.h"
#include "game/net/network_controller.h"
#include "game/profile/user_controller.h"
#include "game/ui/present/popup_controller.h"
#include "tests/engine/net/fake_http_client.h"

namespace zk {
namespace {

// Row generates a board of made-up players, and the other helpers cut pages from it as structs or
// as JSON. Two benchmarks time LeaderboardList alone on such pages. The other two open the real
// popup in OpenPopup, whose Frame answers waiting requests, keeps the list flying and runs one
// engine frame. They differ only in the present mode, so the gap between them is the cost of
// drawing.
constexpr int BOARD = 10'000;

// Trophies fall by 2 per place, so no two rows tie: place 1 has 2 * 9999 + 10 = 20008 and place
// 10,000 has 10.
PlayerDTO Row(int order) {
    return PlayerDTO{"p" + std::to_string(order), order, "Player" + std::to_string(order), 2 * (BOARD - order) + 10,
                     order % 2 ? "de" : "FR"};
}
// The range is inclusive and clipped to the board: 9,951 to 10,050 gives 50 rows, and a range
// wholly outside gives none.
std::vector<PlayerDTO> Rows(int first, int last) {
    std::vector<PlayerDTO> rows;
    for (int order = std::max(first, 1); order <= std::min(last, BOARD); ++order) rows.push_back(Row(order));
    return rows;
}

nlohmann::json RowsJson(int first, int last) {
    nlohmann::json rows = nlohmann::json::array();
    for (const PlayerDTO& p : Rows(first, last)) {
        rows.push_back({{"_id", p._id},
                        {"order", p.order},
                        {"nickname", p.nickname},
                        {"trophy", p.trophy},
                        {"country", p.country}});
    }
    return rows;
}

void BM_MergeMainPageOf100(benchmark::State& state) {
    const std::vector<PlayerDTO> rows = Rows(1, 100);
    // Row(30) has 19950 trophies, while the page still lists p60 with 19890.
    const MyPlayer me{"p60", "Me", "de", Row(30).trophy};  // placed 30th, passing its own stale row at 60
    LeaderboardList list;
    for (auto _ : state) {
        list.MergeMainPage(rows, me);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_MergeMainPageOf100)->Unit(benchmark::kMicrosecond);

void BM_AddPageOf100(benchmark::State& state) {
    const std::vector<PlayerDTO> main = Rows(1, 100);
    const std::vector<PlayerDTO> page = Rows(102, 201);
    LeaderboardList list;
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the list back to the main page, untimed, so that AddPage meets the same starting
        // list in each iteration instead of one that already holds the page.
        list.MergeMainPage(main, {"me", "Me", "de", 0});
        state.ResumeTiming();
        list.AddPage(page, "me");
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_AddPageOf100)->Unit(benchmark::kMicrosecond);

// The popup as the game builds it, on the controllers over a scripted HTTP client that answers from the board.
struct OpenPopup {
    // The process id in the folder name keeps benchmarks running at the same time out of each
    // other's store, and clearing the folder first gives a run an empty one.
    explicit OpenPopup(PresentMode mode)
        : dir(std::filesystem::temp_directory_path() / ("zk-leaderboard-bench-" + std::to_string(::getpid()))),
          engine(clock) {
        std::filesystem::remove_all(dir);
        store = std::make_unique<KeyValueStore>(dir / "store.db");
        settings.serverUrl = "https://backend.example.test/dune/";
        PresentSettings present;
        present.mode = mode;
        engine.AddSystem<PresentSystem>(present);
        GameObject& hub = engine.CreateObject("ControllerManager");
        network = &hub.AddComponent<NetworkController>(http, connectivity, settings);
        user = &hub.AddComponent<UserController>(*store, credentials, settings);
        NetworkController::Links links;
        links.user = user;
        network->Init(std::move(links));
        user->GetUserFromLocalData();
        auto& board = hub.AddComponent<LeaderboardController>();
        board.Init({network, user, {}});
        auto& tournament = hub.AddComponent<TournamentController>();
        auto& flags = hub.AddComponent<CountryFlagController>();
        flags.UseFlagFolder(CountryFlagController::ShippedFlagFolder());
        popups = &hub.AddComponent<PopupController>();
        popups->PopupCanvas = &ui::CreateCanvas(engine, "PopupCanvas", 100).Owner();
        RegisterLeaderboardPopup(engine, *popups, {&board, &tournament, user, &flags});
        popups->ShowLeaderboardPopup();
        // Half a second of frames at 1/60 s for the popup to open and get its first pages. scroll
        // is still null, so Frame does not fling yet.
        for (int i = 0; i < 30; ++i) Frame();
        auto* popup = dynamic_cast<LeaderboardPopup*>(popups->ActivePopup());
        scroll = popup->GlobalLeaderboardTab->GetComponent<LeaderboardScrollUI>()->Scroll.Get();
    }
    ~OpenPopup() {
        // Closes the store before its folder is deleted.
        store.reset();
        std::filesystem::remove_all(dir);
    }
    // Loops until nothing is pending, so a request made while an answer is being handled is served
    // in the same call. It relies on AnswerStatus taking the front request off the queue.
    void Answer() {
        while (!http.pending.empty()) {
            const auto& request = http.pending.front().request;
            nlohmann::json answer{{"salt", "1"}, {"success", true}};
            if (request.url.ends_with("get-main-page")) {
                answer["endDate"] = 2'000'000'000;
                answer["leaderboard"] = RowsJson(1, 50);
                answer["countryLeaderboard"] = RowsJson(1, 50);
                answer["myTrophy"] = 0;
                answer["serverTime"] = 1'900'000'000;
            } else {
                auto body = nlohmann::json::parse(request.body);
                // The client names the places it wants. Rows clips them, so a request past the
                // last place gets a short or empty page.
                answer["leaderboard"] = RowsJson(body["min"].get<int>(), body["max"].get<int>());
            }
            // Serialised once, because the hash must cover exactly the text that is sent. The "1"
            // in the hash is the salt given in the answer, and the two must change together.
            const std::string text = answer.dump();
            http.AnswerStatus(200, text,
                              {{"hash", crypto::Sha256Hex(settings.pepper + "1" + user->GetUserId() + text)}});
        }
    }
    // One frame of a fling that turns back at either end of the board.
    void Frame() {
        Answer();
        if (scroll) {
            const float v = scroll->Velocity().y;
            // Below 3000 the fling is renewed at 6000 the same way, so it should not die out in
            // mid-list. A speed of exactly 0 is therefore taken as having hit an end and flips
            // direction: 6000 becomes -6000. moved keeps the first call, also at 0, from flipping.
            if (std::abs(v) < 3000) scroll->SetVelocity({0, (direction *= v == 0 && moved ? -1.0f : 1.0f) * 6000});
            moved = true;
        }
        clock.AdvanceSeconds(1.0 / 60.0);
        engine.RunFrame();
    }

    std::filesystem::path dir;
    // Declared before engine, which is constructed from it and destroyed before it.
    TestClock clock;
    Engine engine;
    BuildSettings settings;
    testing_support::FakeHttpClient http;
    ManualConnectivityMonitor connectivity;
    std::unique_ptr<KeyValueStore> store;
    MemoryCredentialStore credentials;
    NetworkController* network = nullptr;
    UserController* user = nullptr;
    PopupController* popups = nullptr;
    // Null until the constructor has opened the popup; Frame tests it.
    ScrollView* scroll = nullptr;
    float direction = 1;
    bool moved = false;
};

void FlingFrames(benchmark::State& state, PresentMode mode) {
    OpenPopup popup(mode);
    // Setup is outside the loop, but Answer runs inside Frame, so building and hashing a page
    // counts towards the frame that serves it.
    for (auto _ : state) popup.Frame();
}
void BM_LeaderboardFlingFrameSoftwareOffscreen(benchmark::State& state) {
    FlingFrames(state, PresentMode::Offscreen);
}
void BM_LeaderboardFlingFrameDrawingSkipped(benchmark::State& state) {
    FlingFrames(state, PresentMode::Headless);
}
BENCHMARK(BM_LeaderboardFlingFrameSoftwareOffscreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeaderboardFlingFrameDrawingSkipped)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zk

BENCHMARK_MAIN();
