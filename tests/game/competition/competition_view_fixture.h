/*
 * Sets up the leaderboard popup with its controllers and plays the backend for it, so that a test
 * can open the popup, answer its requests and step frames. SetUp adds the presentation system and
 * the controllers, then registers the popup with the manager that opens it. Requests wait in the
 * HTTP client's pending queue until AnswerBoard builds replies from boardSize and mainPageRows.
 * The usual order is to change those fields, call OpenPopup, call AnswerBoard, and then run a
 * frame so that the views take up the answer.
 */
#pragma once
// The leaderboard popup as the game builds it (its templates, a popup manager and canvas), on the profile
// controllers of ProfileFixture over the scripted HTTP client, with a headless presentation system. A backend
// board of `boardSize` players answers the leaderboard requests: rank r has 2 × (boardSize − r) + 10 trophies.

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/present/present_system.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/ui_factory.h"
#include "game/competition/leaderboard_controller.h"
#include "game/competition/present/country_flag_controller.h"
#include "game/competition/present/leaderboard_layouts.h"
#include "game/competition/present/leaderboard_popup.h"
#include "game/competition/present/leaderboard_scroll_ui.h"
#include "game/competition/tournament_controller.h"
#include "game/ui/present/popup_controller.h"
#include "tests/game/profile/profile_fixture.h"

namespace zk::testing_support {

class CompetitionViewFixture : public ProfileFixture {
  protected:
    // Read each time a request is answered, so a test can still change it after SetUp, but should
    // do so before the first answer to keep ranks and trophies consistent.
    int boardSize = 10'000;
    // Upper limit for the global rows of a main page; Rows cuts it down further when the board is
    // smaller.
    int mainPageRows = 50;
    // Offscreen draws pixels (1280 x 720) for screenshots; set before SetUp.
    PresentMode mode = PresentMode::Headless;

    // These pointers are filled by SetUp and refer to components and a system added to the engine.
    // The fixture does not delete them.
    LeaderboardController* board = nullptr;
    TournamentController* tournament = nullptr;
    CountryFlagController* flags = nullptr;
    PopupController* popups = nullptr;
    PresentSystem* present = nullptr;

    void SetUp() override {
        // Must come first: the engine, user and network used below come from the base fixture.
        ProfileFixture::SetUp();
        PresentSettings presentSettings;
        presentSettings.mode = mode;
        present = &engine->AddSystem<PresentSystem>(presentSettings);
        user->GetUserFromLocalData();
        GameObject& hub = network->Owner();
        board = &hub.AddComponent<LeaderboardController>();
        board->Init({network, user, [this] { return deviceUtc; }});
        tournament = &hub.AddComponent<TournamentController>();
        flags = &hub.AddComponent<CountryFlagController>();
        flags->UseFlagFolder(CountryFlagController::ShippedFlagFolder());
        popups = &hub.AddComponent<PopupController>();
        // The callback reads popups through this when it is called, so it follows the member and
        // not a copy of the pointer.
        tournament->Init({user, [this] { popups->ShowLeaderboardPopup(); }, network, &time, nullptr});
        GameObject& canvas = ui::CreateCanvas(*engine, "PopupCanvas", 100).Owner();
        popups->PopupCanvas = &canvas;
        popups->DarkImage = &ui::CreateStretched(canvas, "DarkImage", {0, 0}, {1, 1}).Owner();
        // Comes last because it is handed the controllers and a popup manager that already has its
        // canvas and dark image.
        RegisterLeaderboardPopup(*engine, *popups, {board, tournament, user, flags});
    }

    static std::string Id(int order) { return "p" + std::to_string(order); }
    // On the board of 10,000, rank 1 has 20008 trophies and the last rank has 10. Each count is
    // even and above zero, so a player with 0 trophies goes below every row served.
    int TrophyOf(int order) const { return 2 * (boardSize - order) + 10; }

    // Ranks outside 1 to boardSize are left out, so a page that reaches past the end comes back
    // short and one wholly past it comes back empty.
    nlohmann::json Rows(int first, int last) const {
        nlohmann::json rows = nlohmann::json::array();
        for (int order = std::max(first, 1); order <= std::min(last, boardSize); ++order) {
            // Odd ranks carry an upper-case country code and even ones a lower-case code, which
            // lets a test see whether a row's flag depends on the case.
            rows.push_back({{"_id", Id(order)},
                            {"order", order},
                            {"nickname", "P" + std::to_string(order)},
                            {"trophy", TrophyOf(order)},
                            {"country", order % 2 ? "DE" : "fr"}});
        }
        return rows;
    }
    // Answers every pending leaderboard request from the board; the number answered.
    int AnswerBoard(int myTrophy = 0) {
        int answered = 0;
        while (!http.pending.empty()) {
            const auto& request = http.pending.front().request;
            nlohmann::json answer{{"salt", "77"}, {"success", true}};
            if (request.url.ends_with("get-main-page")) {
                // Three full days after the server time sent below, which the season text shows as
                // "3 days left".
                answer["endDate"] = deviceUtc + 3 * 86400;
                answer["leaderboard"] = Rows(1, mainPageRows);
                answer["countryLeaderboard"] = Rows(1, 3);
                answer["myTrophy"] = myTrophy;
                answer["serverTime"] = deviceUtc;
            } else if (request.url.ends_with("get-leaderboard")) {
                // Takes the range from the request itself, so a wrong range asked for by the
                // controller shows up as wrong rows.
                auto body = nlohmann::json::parse(request.body);
                answer["leaderboard"] = Rows(body["min"].get<int>(), body["max"].get<int>());
            } else {
                // Some other request is at the front. It stays pending for the test, as do those
                // behind it; going on would loop forever on a queue that no longer shrinks.
                break;
            }
            AnswerSigned(answer.dump());
            ++answered;
        }
        return answered;
    }

    void Seconds(double seconds) {
        // Counts 0.02 seconds for each frame, so half a second is about 25 frames.
        for (double t = 0; t < seconds; t += 0.02) Frame();
    }

    LeaderboardPopup* OpenPopup() {
        popups->ShowLeaderboardPopup();
        // Gives the popup one frame before it is looked up. The result is null when the active
        // popup is not a leaderboard popup.
        Frame();
        return dynamic_cast<LeaderboardPopup*>(popups->ActivePopup());
    }
    LeaderboardScrollUI& GlobalView(LeaderboardPopup& popup) {
        // The tab must carry the scroll component, as the lookup is dereferenced without a check.
        return *popup.GlobalLeaderboardTab->GetComponent<LeaderboardScrollUI>();
    }
};

}  // namespace zk::testing_support
