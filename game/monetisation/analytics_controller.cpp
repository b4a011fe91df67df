/*
 * Builds the parameter lists for gameplay reports and sends them to the social callback, the
 * engine channel, Firebase and the crash reporter. Most senders go through three small gates,
 * Engine, Firebase and Social, which silently drop an event when its outlet is not linked.
 * Firebase also waits for the dependency status that Start stores, so an event sent before a good
 * answer is dropped there, not queued. The level-end report leaves the last level and finishing
 * order in members, which the quit report reads later.
 */
#include "game/monetisation/analytics_controller.h"

#include <algorithm>
#include <cmath>

#include "common/store_products.h"
#include "engine/core/log.h"

namespace zk {
namespace {

// The explicit 64-bit type matches the day count in SendRetentionEvent, which goes into its list
// without this helper.
AnalyticsValue Integer(int value) {
    return std::int64_t{value};
}

AnalyticsValue Text(std::string_view text) {
    return std::string(text);
}

// The standard names the two services give these.
constexpr const char* FIREBASE_LOGIN_EVENT = "login";
constexpr const char* FIREBASE_LEVEL_PARAMETER = "level";

}  // namespace

void AnalyticsController::Start() {
    if (!_links.firebase) return;
    // The answer can come after the controller is gone; the reference then tests false and the
    // callback touches no member.
    Ref<AnalyticsController> self(this);
    _links.firebase->CheckDependencies([self](int status, std::string statusName) {
        if (!self) return;
        // Stored before the test below: a failed status name is still needed by the quit report,
        // and the login event passes the Firebase gate only once this status is set.
        self->_firebaseDependencyStatus = status;
        self->_firebaseDependencyStatusName = statusName;
        if (status != ANALYTICS_AVAILABLE) {
            // A warning, not an error: a build without Firebase (analytics "unavailable") answers so every run.
            log::Warning("Could not resolve all Firebase dependencies: {}", statusName);
            return;
        }
        log::Info("Enabling data collection.");
        self->Firebase(FIREBASE_LOGIN_EVENT, {});
        log::Info("Resolve all Firebase dependencies: {}", statusName);
    });
}

void AnalyticsController::Engine(std::string_view name, const AnalyticsParameters& parameters) const {
    if (_links.engine) _links.engine->LogEvent(name, parameters, std::nullopt);
}

void AnalyticsController::Firebase(std::string_view name, const AnalyticsParameters& parameters) const {
    if (_links.firebase && IsFirebaseAvailable()) _links.firebase->LogEvent(name, parameters, std::nullopt);
}

void AnalyticsController::Social(std::string_view name, const AnalyticsParameters& parameters,
                                 std::optional<double> valueToSum) const {
    if (_links.socialEvent) _links.socialEvent(name, parameters, valueToSum);
}

int AnalyticsController::TrophyBlock(int trophy) {
    // Tries blocks from the top down, so the first one strictly below the count wins: 250 gives
    // 200, 600 gives 500, and 601 or more gives 600.
    for (int block = 600; block >= 100; block -= 100)
        if (trophy > block) return block;
    return 0;
}

int AnalyticsController::PurchasePrice(std::string_view productId) {
    struct Price {
        const char* productId;
        int dollars;
    };
    static constexpr Price PRICES[] = {{store_products::REMOVE_ADS, 3}, {store_products::GOLD_1, 1},
                                       {store_products::GOLD_2, 5},     {store_products::GOLD_3, 10},
                                       {store_products::GOLD_4, 20},    {store_products::GOLD_5, 50},
                                       {store_products::GOLD_6, 100}};
    // Compares the text of the ids, so only an exact match takes a price from the table.
    for (const Price& price : PRICES)
        if (productId == price.productId) return price.dollars;
    return 1;
}

void AnalyticsController::SendClickEvent(std::string_view clickableName) {
    const AnalyticsParameters parameters = {{"clickableName", Text(clickableName)}};
    Social("clicked", parameters);
    Engine("clicked", parameters);
    Firebase("clicked", parameters);
}

void AnalyticsController::SendAdvertisementEvent(std::string_view state) {
    Social("advertisement", {{"state", Text(state)}});
}

void AnalyticsController::SendLevelEndEvent(int trophy, std::string_view levelName, int order, int time,
                                            int /*participantCount*/) {
    const std::string block = std::to_string(TrophyBlock(trophy));
    _lastPlayedLevel = std::string(levelName);
    _lastRaceOrder = order;
    const int carId = SelectedCarId();
    const AnalyticsParameters levelEnd = {
        {"level", Text(levelName)}, {"trophyBlock", Text(block)}, {"order", Integer(order)}, {"carId", Integer(carId)}};
    Engine("level_end", levelEnd);
    Social("level_end", levelEnd);
    if (_links.socialLevelAchieved) _links.socialLevelAchieved(std::to_string(trophy));
    // The level is part of the event name here, and the order goes as text, unlike the integer
    // order in "level_end".
    Social("level_" + std::string(levelName), {{"order", Text(std::to_string(order))}, {"time", Integer(time)}});
    // Firebase gets its own list because its level key comes from the constant above and its car
    // id is text.
    Firebase("level_end", {{FIREBASE_LEVEL_PARAMETER, Text(levelName)},
                           {"trophyBlock", Text(block)},
                           {"order", Integer(order)},
                           {"carId", Text(std::to_string(carId))}});
}

void AnalyticsController::SendRetentionEvent(int currentTimestamp) {
    if (!_links.registerTimestamp) return;
    constexpr std::int64_t DAY_SECONDS = 86400;
    // Whole days, the fraction dropped (towards zero, as an integer division does).
    const std::int64_t day = (std::int64_t{currentTimestamp} - _links.registerTimestamp()) / DAY_SECONDS;
    // Registered at 1000000 and asked at 1172799, the difference 172799 / 86400 gives day 1. Less
    // than a full day either way gives 0 and sends nothing.
    if (day == 0) return;
    const AnalyticsParameters parameters = {{"day", day}};
    Social("fb_mobile_tutorial_completion", parameters, static_cast<double>(day));
    Engine("retention", parameters);
    Firebase("retention", parameters);
}

void AnalyticsController::SendAbTestEvents() {
    AnalyticsParameters parameters;
    // A missing link counts as group 0.
    const int group = _links.adsGroup ? _links.adsGroup() : 0;
    if (group != 0) {
        parameters.emplace_back("vidora-ads-status", Integer(group));
        Firebase("ab-test", parameters);
    }
    // These two get the event for group 0 as well, then with an empty parameter list.
    Social("ab-test", parameters);
    Engine("ab-test", parameters);
}

void AnalyticsController::SendSegment(int segmentId) {
    const AnalyticsParameters parameters = {{"segmentId", Integer(segmentId)}};
    Engine("segment", parameters);
    // The segment number is passed a second time as the value to sum.
    Social("segment", parameters, segmentId);
    Firebase("segment", parameters);
}

void AnalyticsController::SendNetworkEvent(std::string_view requestName, bool success, float responseTime,
                                           std::string_view failReason) {
    AnalyticsParameters parameters = {{"status", std::string(requestName) + (success ? "-success" : "-fail")}};
    // The reason key depends only on the text being non-empty, not on the success flag.
    if (!failReason.empty()) parameters.emplace_back("reason", Text(failReason));
    // A time that is not a number sums nothing rather than poisoning the sum.
    const double milliseconds = std::isfinite(responseTime) ? std::max(0.0, double{responseTime}) : 0.0;
    // The sum stays between 0 and the maximum: 250 stays 250, 150000 becomes 100000, and an
    // infinite time counts as 0, not as the maximum.
    Social("network", parameters, std::min(milliseconds, MAX_NETWORK_RESPONSE_TIME));
}

void AnalyticsController::BuyCarEvent(int carId) {
    const AnalyticsParameters parameters = {{"carId", Integer(carId)}};
    Social("buy_car", parameters);
    Firebase("buy_car", parameters);
}

void AnalyticsController::SendMatchCompleteRequestStatusEvent(int count) {
    Social("matchCompleteRequestStatus", {{"count", Integer(count)}});
}

void AnalyticsController::NicknameEnteredEvent() {
    Engine("nickname_entered", {});
}

void AnalyticsController::SendPurchaseEvent(std::string_view productId) {
    const int price = PurchasePrice(productId);
    const std::string id(productId);
    // One item per call, with the product id serving as both content type and content id.
    if (_links.socialPurchase) _links.socialPurchase(1, id, id, "USD", price);
    if (_links.crashReporter) _links.crashReporter->LogPurchase(price, "USD", true, {});
}

void AnalyticsController::SendExitFromRaceEvent(std::string_view levelName) {
    // The name is copied into a string because the routine reads it after the wait, when the
    // caller's view may no longer be valid.
    StartRoutine(ExitFromRace(std::string(levelName)));
}

Routine AnalyticsController::ExitFromRace(std::string levelName) {
    // The car id is read after this wait, so the event carries the car selected at that moment.
    co_await WaitSeconds(EXIT_FROM_RACE_DELAY_SECONDS);
    Social("exit_from_race", {{"level", Text(levelName)}, {"carId", Integer(SelectedCarId())}});
}

void AnalyticsController::OnApplicationQuit() {
    SendSessionRelatedAnalytics();
}

void AnalyticsController::SendSessionRelatedAnalytics() {
    // Without the social link the whole report is left out, the engine's part included.
    if (!_links.playedGameInSession || !_links.socialEvent) return;
    const int played = _links.playedGameInSession();
    if (played == 0) return;
    const AnalyticsParameters match = {{"played_game_count", Integer(played)},
                                       {"last_played_level", Text(_lastPlayedLevel)},
                                       {"last_race_order", Integer(_lastRaceOrder)}};
    Social("session_match_info", match);
    // Carries the name from the dependency check, or the initial unavailable name if no answer
    // came.
    Social("firebase-dependecy", {{"dependencyStatus", Text(_firebaseDependencyStatusName)}});
    Engine("session_match_info", match);
}

}  // namespace zk
