/*
 * Turns each analytics call into one debug log line that names the hook and prints its arguments.
 * The methods keep no state and do not depend on one another, so they can be called in any order
 * and as often as needed. Text arguments are views read only during the call, so a caller may pass
 * a temporary string.
 */
#include "game/monetisation/analytics_controller.h"

#include "engine/core/log.h"

namespace zk {

void AnalyticsController::SendClickEvent(std::string_view clickableName) {
    log::Debug("Analytics hook SendClickEvent {}", clickableName);
}

void AnalyticsController::SendAdvertisementEvent(std::string_view state) {
    log::Debug("Analytics hook SendAdvertisementEvent {}", state);
}

void AnalyticsController::SendLevelEndEvent(int trophy, std::string_view levelName, int order, int time,
                                            int participantCount) {
    // The participant count is logged before the time, unlike in the parameter list, to read as
    // "order 2 of 4"; keep the arguments matched to the placeholders.
    log::Debug("Analytics hook SendLevelEndEvent trophy {} level {} order {} of {} time {}", trophy, levelName, order,
               participantCount, time);
}

void AnalyticsController::SendRetentionEvent(int currentTimestamp) {
    log::Debug("Analytics hook SendRetentionEvent {}", currentTimestamp);
}

void AnalyticsController::SendAbTestEvents() {
    log::Debug("Analytics hook SendAbTestEvents");
}

void AnalyticsController::SendSegment(int segmentId) {
    log::Debug("Analytics hook SendSegment {}", segmentId);
}

void AnalyticsController::SendNetworkEvent(std::string_view requestName, bool success, float responseTime,
                                           std::string_view failReason) {
    // The response time is printed without decimals, so 12.7 appears as 13 ms.
    log::Debug("Analytics hook SendNetworkEvent {} {} {:.0f} ms {}", requestName, success, responseTime, failReason);
}

void AnalyticsController::BuyCarEvent(int carId) {
    log::Debug("Analytics hook BuyCarEvent {}", carId);
}

void AnalyticsController::SendMatchCompleteRequestStatusEvent(int count) {
    log::Debug("Analytics hook SendMatchCompleteRequestStatusEvent {}", count);
}

void AnalyticsController::NicknameEnteredEvent() {
    log::Debug("Analytics hook NicknameEnteredEvent");
}

void AnalyticsController::SendPurchaseEvent(std::string_view productId) {
    log::Debug("Analytics hook SendPurchaseEvent {}", productId);
}

void AnalyticsController::SendExitFromRaceEvent(std::string_view levelName) {
    log::Debug("Analytics hook SendExitFromRaceEvent {}", levelName);
}

// Logs the event's name, session_match_info, rather than the method's, so search the log for that.
void AnalyticsController::OnApplicationQuit() {
    log::Debug("Analytics hook session_match_info");
}

}  // namespace zk
