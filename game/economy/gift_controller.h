#pragma once
// The two gold gifts: the free gift, claimable whenever its timer has run out, and the crown gift, which
// also needs a full bar of CROWN_BAR crowns earned by finishing races well. The backend decides the gold
// and the next times; this controller keeps the times and the crown level (none of them stored: every
// login answer brings them), answers the timer questions and sends the claims.
//
// Times are Unix seconds of server time (TimeController). A component of the controller hub. Main thread.

#include <functional>
#include <string>

#include "common/rules.h"
#include "engine/core/component.h"

namespace zk {

class NetworkController;
class NotificationController;
class TimeController;
class UserController;

class GiftController : public Component {
  public:
    static constexpr int CROWN_BAR = rules::MAX_CROWN_LEVEL;
    static constexpr int MAX_CROWNS_PER_RACE = rules::MAX_CROWNS_PER_RACE;

    struct Links {
        TimeController* time = nullptr;
        NetworkController* network = nullptr;
        UserController* user = nullptr;
        NotificationController* notification = nullptr;
    };
    void Init(Links links) { _links = links; }

    // Crowns collected towards the crown gift, 0..CROWN_BAR.
    int CrownLevel() const { return _crownLevel; }
    // Clamps to 0..CROWN_BAR.
    void SetCrownLevel(int crownLevel);
    void SetNextFreeGiftTime(int time) { _freeGiftTime = time; }
    void SetNextCrownGiftTime(int time) { _crownGiftTime = time; }

    // rules::CrownsForRace: crowns earned by finishing at 1-based place `order` among `participantCount`.
    static int GetCrownAmountForRace(int order, int participantCount);
    // Gift gold per arena shown in the rank list (rules::FreeGiftReward / CrownGiftReward, which the
    // backend pays).
    static int GetFreeGiftReward(int arena) { return rules::FreeGiftReward(arena); }
    static int GetCrownGiftReward(int arena) { return rules::CrownGiftReward(arena); }

    bool IsFreeGiftClaimable() const { return Now() >= _freeGiftTime; }
    bool IsCrownGiftAvaivable() const { return Now() >= _crownGiftTime; }
    bool IsCrownGiftClaimable() const { return IsCrownGiftAvaivable() && _crownLevel == CROWN_BAR; }
    // Seconds until the gift; 0 once claimable / available.
    int GetFreeGiftDeltaTimestamp() const;
    int GetCrownGiftDeltaTimestamp() const;
    // "" once claimable / available, else the time left without seconds ("1h 1m ").
    std::string GetFreeGiftDeltaTimePrettyText() const;
    std::string GetCrownGiftDeltaTimePrettyText() const;

    // Sends the claim when the gift is claimable (otherwise nothing happens and `onComplete` is not called).
    // A failed answer calls onComplete(false, 0) and changes nothing; a successful one takes the server time,
    // the next time (and, for crowns, the returned level) and the gold, calls onComplete(true, rewardedGold)
    // and reschedules the gift's notification.
    void ClaimFreeGift(std::function<void(bool success, int rewardedGold)> onComplete);
    void ClaimCrownGift(std::function<void(bool success, int rewardedGold)> onComplete);

  private:
    int Now() const;
    // The answer handling both claims share, over either claim's answer record: nothing but the caller's
    // onComplete(false, 0) on failure; on success the server time, then the gift's own state
    // (`takeGiftState`), the gold, onComplete(true, rewardedGold) and the gift's notification rescheduled.
    // The handler does nothing once this controller is gone.
    template <typename Answer>
    std::function<void(const Answer&)> ClaimAnswerHandler(std::function<void(bool, int)> onComplete,
                                                          void (*takeGiftState)(GiftController&, const Answer&),
                                                          void (NotificationController::*rescheduleNotification)());

    Links _links;
    int _crownLevel = 0;
    int _freeGiftTime = 0;
    int _crownGiftTime = 0;
};

}  // namespace zk
