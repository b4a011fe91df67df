#pragma once
// Analytics: the game's events to the social network's app events, the engine's analytics service and
// Firebase Analytics. No analytics channel exists yet, so every operation is a named hook that logs its
// call and sends nothing; the comment on each says what it will send.
//
// A component of the controller hub. Main thread only.

#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace zk {

class AnalyticsController : public Component {
  public:
    // Hook: "clicked" with "clickableName" on all three channels.
    void SendClickEvent(std::string_view clickableName);
    // Hook: social event "advertisement" with "state" (the advertisement states of the ad controllers).
    void SendAdvertisementEvent(std::string_view state);
    // Hook: the social level-end events and "level_end" (level, trophy block, order, car) on the engine
    // and Firebase channels. `time` in hundredths of a second.
    void SendLevelEndEvent(int trophy, std::string_view levelName, int order, int time, int participantCount);
    // Hook: "retention" with the day since registration derived from `currentTimestamp` (server-corrected
    // Unix seconds), on all three channels.
    void SendRetentionEvent(int currentTimestamp);
    // Hook: "ab-test" with "vidora-ads-status" when the player's advertising group is not 0.
    void SendAbTestEvents();
    // Hook: "segment" with "segmentId" (value to sum: the segment) on all three channels.
    void SendSegment(int segmentId);
    // Hook: social event "network" with status and reason; value to sum the response time in milliseconds,
    // at most 100000.
    void SendNetworkEvent(std::string_view requestName, bool success, float responseTime, std::string_view failReason);
    // Hook: "buy_car" with "carId" (social and Firebase).
    void BuyCarEvent(int carId);
    // Hook: social event "matchCompleteRequestStatus" with the number of results in an upload.
    void SendMatchCompleteRequestStatusEvent(int count);
    // Hook: engine event "nickname_entered".
    void NicknameEnteredEvent();
    // Hook: the social network's purchase event for a store product.
    void SendPurchaseEvent(std::string_view productId);
    // Hook: five seconds later, social event "exit_from_race" with the level and the selected car.
    void SendExitFromRaceEvent(std::string_view levelName);
    // Tutorial events are not reported to any channel; kept because the tutorial race calls them.
    void SendTutorialBeginEvent() {}
    void SendTutorialCompleteEvent() {}
    // Hook (on quit): "session_match_info" with the races of the run, and the dependency-check status.
    void OnApplicationQuit() override;
};

}  // namespace zk
