#pragma once
// The global and country leaderboards: the main-page answer (the player's trophy count, the season's end,
// the first rows of both lists, merged with the player's own row) and further pages of 100 ranks on demand,
// one page request at a time for both lists together.
//
// A main page that fails is asked for again after 1, 2, 4, 8 … seconds of game time, without end, until the
// lists are cleared (the popup closed, a result sent); an answer to a request sent before the last clear is
// dropped, so a late answer can never fill the lists of the next opening with stale rows.
//
// A component of the controller hub. Main thread only.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/competition/leaderboard_list.h"

namespace zk {

class NetworkController;
class UserController;

class LeaderboardController : public Component {
  public:
    // Ranks a page request asks for.
    static constexpr int PAGE_ROWS = 100;

    struct Links {
        NetworkController* network = nullptr;
        UserController* user = nullptr;
        // Device UTC seconds now (the system clock unless a test sets it).
        std::function<int()> deviceUtc;
    };
    void Init(Links links);

    // True once a main-page answer has been merged; the list views wait for it.
    bool CurrentLeaderboardAvailable = false;

    int MinReceivedGlobalOrder() const { return _globalLeaderboarDictionary.Min(); }
    int MaxReceivedGlobalOrder() const { return _globalLeaderboarDictionary.Max(); }
    int MinReceivedLocalOrder() const { return _localLeaderboarDictionary.Min(); }
    int MaxReceivedLocalOrder() const { return _localLeaderboarDictionary.Max(); }
    int MyGlobalOrder() const { return _globalLeaderboarDictionary.MyOrder(); }
    int MyLocalOrder() const { return _localLeaderboarDictionary.MyOrder(); }
    int GetGlobalLeaderboardCount() const { return _globalLeaderboarDictionary.Count(); }
    int GetLocalLeaderboardCount() const { return _localLeaderboarDictionary.Count(); }
    // The stored row of `order`, or null when it is not stored.
    const Player* GetGlobalPlayer(int order) const { return _globalLeaderboarDictionary.Find(order); }
    const Player* GetLocalPlayer(int order) const { return _localLeaderboarDictionary.Find(order); }
    const LeaderboardList& GlobalList() const { return _globalLeaderboarDictionary; }
    const LeaderboardList& LocalList() const { return _localLeaderboarDictionary; }

    // Sends "get-main-page" (with `customCountry` as the board's country when not empty).
    void GetCurrentLeaderboard(const std::string& customCountry);
    // "get-leaderboard" for ranks first..last, unless a page request (of either list) is in flight.
    void GetMoreGlobalLeaderboard(int first, int last);
    void GetMoreLocalLeaderboard(int first, int last);
    bool IsGettingMoreItem() const { return _gettingMoreItem; }

    // Seconds left in the season: its end minus the server time now (negative after the end).
    int GetLeaderboardRemainingTime() const;
    // Forgets both lists so that the next opening fetches them again (popup closed, a result sent).
    void ClearLeaderboard();
    int GetUnixTimestamp() const;
    float RequestWaitTime() const { return _requestWaitTime; }

  private:
    void GetMoreLeaderboard(bool global, int first, int last);
    Routine RetryAfter(float seconds, std::string customCountry, int generation);

    Links _links;
    LeaderboardList _globalLeaderboarDictionary;
    LeaderboardList _localLeaderboarDictionary;
    bool _gettingMoreItem = false;
    int _endTimestamp = 0;
    int _serverTimeDelta = 0;
    float _requestWaitTime = 1;
    // Raised by every clear: answers to requests sent before it are stale.
    int _generation = 0;
};

}  // namespace zk
