#pragma once
// The global and country leaderboards: the main-page answer (the player's places, the season's end, the
// first rows of both lists) and more rows on demand. Fetching and keeping the rows is later work; what
// exists is the switch the result upload clears, so the next opening fetches fresh lists.
//
// A component of the controller hub. Main thread only.

#include <string>

#include "engine/core/component.h"

namespace zk {

class LeaderboardController : public Component {
  public:
    // Whether the lists of the last main-page answer are held (never yet: nothing fetches them).
    bool CurrentLeaderboardAvailable = false;

    // Hook: sends "get-main-page" and keeps the answer's places, season end and rows. Called by the
    // leaderboard popup when it opens.
    void GetCurrentLeaderboard(const std::string& customCountry);
    // Hooks: one "get-leaderboard" page at a time (rows first..last), global or of the player's country.
    void GetMoreGlobalLeaderboard(int first, int last);
    void GetMoreLocalLeaderboard(int first, int last);
    // Forgets the lists so that the next opening fetches them again (popup closed, a result sent).
    void ClearLeaderboard();
};

}  // namespace zk
