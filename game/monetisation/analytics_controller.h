#pragma once
// Analytics: what players do, reported to the social network's app events, the engine's analytics service,
// Firebase (only once its dependency check has answered available) and the crash reporter's purchase events,
// with the exact event names, keys and values below. No call reports an error to its caller.
//
// A component of the controller hub. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/analytics_wire.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/platform/analytics_channel.h"

namespace zk {

class AnalyticsController : public Component {
  public:
    // Seconds between the start-up penalty and its "exit_from_race" event.
    static constexpr double EXIT_FROM_RACE_DELAY_SECONDS = 5;
    // The largest response time (milliseconds) a network event sums.
    static constexpr double MAX_NETWORK_RESPONSE_TIME = 100000;

    // Whom the controller reports to and reads from; the hub sets them before the controller starts. A null
    // channel or an empty function leaves that part out. All must outlive the controller.
    struct Links {
        AnalyticsChannel* engine = nullptr;
        AnalyticsChannel* firebase = nullptr;
        AnalyticsChannel* crashReporter = nullptr;
        // The social network's app events (the social controller's wrappers, which deliver events sent before
        // its service is ready once it is): a custom event with an optional value to sum, the standard
        // level-achieved event, and the purchase event.
        std::function<void(std::string_view name, const AnalyticsParameters& parameters,
                           std::optional<double> valueToSum)>
            socialEvent;
        std::function<void(const std::string& level)> socialLevelAchieved;
        std::function<void(int numItems, const std::string& contentType, const std::string& contentId,
                           const std::string& currency, double price)>
            socialPurchase;
        // The player record: registration time (Unix seconds), selected car, advertising A/B group, races
        // finished in this run.
        std::function<int()> registerTimestamp;
        std::function<int()> selectedCarId;
        std::function<int()> adsGroup;
        std::function<int()> playedGameInSession;
    };
    void Init(Links links) { _links = std::move(links); }

    // Starts Firebase's dependency check.
    void Start() override;

    // "clicked" with "clickableName" on the social, engine and Firebase channels.
    void SendClickEvent(std::string_view clickableName);
    // Social "advertisement" with "state" (the ad controllers' advertisement states).
    void SendAdvertisementEvent(std::string_view state);
    // The level-end events: engine and social "level_end", social "fb_mobile_level_achieved" and
    // "level_<levelName>", Firebase "level_end". `time` as the end page passes it; `participantCount` is
    // not sent.
    void SendLevelEndEvent(int trophy, std::string_view levelName, int order, int time, int participantCount);
    // "retention" with the whole days since registration (social: "fb_mobile_tutorial_completion"); nothing
    // on day 0. `currentTimestamp` in server-corrected Unix seconds.
    void SendRetentionEvent(int currentTimestamp);
    // "ab-test" with "vidora-ads-status" when the player's advertising group is not 0.
    void SendAbTestEvents();
    // "segment" with "segmentId" (social value to sum: the segment) on all three channels.
    void SendSegment(int segmentId);
    // Social "network": "status" = request name + "-success"/"-fail", "reason" when there is one; value to
    // sum the response time in milliseconds, at most MAX_NETWORK_RESPONSE_TIME.
    void SendNetworkEvent(std::string_view requestName, bool success, float responseTime, std::string_view failReason);
    // "buy_car" with "carId" (social and Firebase).
    void BuyCarEvent(int carId);
    // Social "matchCompleteRequestStatus" with "count", the results in an upload.
    void SendMatchCompleteRequestStatusEvent(int count);
    // Engine "nickname_entered".
    void NicknameEnteredEvent();
    // The social purchase event and the crash reporter's purchase event of a store product, in US dollars
    // by PurchasePrice.
    void SendPurchaseEvent(std::string_view productId);
    // EXIT_FROM_RACE_DELAY_SECONDS later: social "exit_from_race" with "level" and "carId".
    void SendExitFromRaceEvent(std::string_view levelName);
    // Tutorial events are not reported to any channel; kept because the tutorial race calls them.
    void SendTutorialBeginEvent() {}
    void SendTutorialCompleteEvent() {}
    // The run's report on quit (SendSessionRelatedAnalytics).
    void OnApplicationQuit() override;
    // Social "session_match_info" and "firebase-dependecy", engine "session_match_info": only when the
    // player and social links are there and a race was finished in this run.
    void SendSessionRelatedAnalytics();

    // The largest multiple of 100 up to 600 strictly below `trophy` (0 for 100 and below).
    static int TrophyBlock(int trophy);
    // US dollars a product is reported at (1 for an id the store does not sell).
    static int PurchasePrice(std::string_view productId);
    bool IsFirebaseAvailable() const { return _firebaseDependencyStatus == ANALYTICS_AVAILABLE; }

  private:
    void Engine(std::string_view name, const AnalyticsParameters& parameters) const;
    void Firebase(std::string_view name, const AnalyticsParameters& parameters) const;
    void Social(std::string_view name, const AnalyticsParameters& parameters,
                std::optional<double> valueToSum = std::nullopt) const;
    Routine ExitFromRace(std::string levelName);
    int SelectedCarId() const { return _links.selectedCarId ? _links.selectedCarId() : 0; }

    Links _links;
    std::string _lastPlayedLevel;
    int _lastRaceOrder = 0;
    // Unavailable until the dependency check answers otherwise.
    int _firebaseDependencyStatus = analytics::DEPENDENCIES_UNAVAILABLE_OTHER;
    std::string _firebaseDependencyStatusName{
        analytics::DependencyStatusName(analytics::DEPENDENCIES_UNAVAILABLE_OTHER)};
};

}  // namespace zk
