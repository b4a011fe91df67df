/*
 * Runs a table of active and last-joined tournament ids past CheckActiveTournametJoined, on one
 * shared controller, and checks for each pair whether a popup comes up.
 */
#include "game/competition/tournament_controller.h"

#include <gtest/gtest.h>

#include "engine/store/credential_store.h"
#include "engine/store/key_value_store.h"
#include "game/profile/user_controller.h"
#include "tests/game/ui/present/popup_fixture.h"
#include "tests/support/temp_store.h"

namespace zk {
namespace {

using TournamentPopupTest = testing_support::PopupFixture;

TEST_F(TournamentPopupTest, TheLeaderboardOpensWhenTheActiveTournamentIsNotTheOneLastJoined) {
    const struct {
        const char* active;
        const char* lastJoined;
        bool opens;
    } cases[] = {
        {"t2", "", true},    // never joined while one runs
        {"t2", "t1", true},  // a new tournament since the last join
        {"", "t1", true},    // none runs but one is still held: the tab says so
        {"", "", false},    {"t1", "t1", false},
    };
    testing_support::TempStore temp;
    KeyValueStore store(temp.File());
    MemoryCredentialStore credentials;
    GameObject& hub = *engine.Find("ControllerManager");
    auto& user = hub.AddComponent<UserController>(store, credentials, BuildSettings{});
    auto& tournament = hub.AddComponent<TournamentController>();
    // The check gets by with the user and the callback that opens the popup; the other three links
    // stay null.
    tournament.Init({&user, [this] { popups->ShowLeaderboardPopup(); }, nullptr, nullptr, nullptr});
    for (const auto& c : cases) {
        popups->CloseActivePopup(true);
        // The closed popup needs time to go away. Without the wait, one left from the row before
        // could count as opened by this row.
        Seconds(0.5);
        ASSERT_EQ(popups->ActivePopup(), nullptr);
        tournament.SetActiveTournament(c.active);
        // An empty id starts with the terminating zero, so a row without a last tournament gets an
        // empty group as well.
        user.SetLastJoinedTournamentId(c.lastJoined, c.lastJoined[0] ? "g1" : "");
        tournament.CheckActiveTournametJoined();
        EXPECT_EQ(popups->ActivePopup() != nullptr, c.opens)
            << "active '" << c.active << "', last '" << c.lastJoined << "'";
    }
}

}  // namespace
}  // namespace zk
