/*
 * Keeps the next time of both gifts and the crown level, and turns them into countdowns and
 * claims. A claim is sent once its gift is claimable; both answers then pass through
 * ClaimAnswerHandler, which stores the new state, updates the gold and tells the caller. Init has
 * to supply the links first, since without a network controller a claim does nothing.
 */
#include "game/economy/gift_controller.h"

#include <algorithm>

#include "engine/core/ref.h"
#include "game/config/notification_controller.h"
#include "game/net/network_controller.h"
#include "game/net/time_controller.h"
#include "game/profile/user_controller.h"

namespace zk {

void GiftController::SetCrownLevel(int crownLevel) {
    // IsCrownGiftClaimable tests for equality with CROWN_BAR, so a level above the bar would block
    // the claim if it were not clamped.
    _crownLevel = std::clamp(crownLevel, 0, CROWN_BAR);
}

int GiftController::GetCrownAmountForRace(int order, int participantCount) {
    return rules::CrownsForRace(order, participantCount);
}

int GiftController::Now() const {
    // Without a time controller the timers still work, on the system's seconds instead of the
    // server's.
    return _links.time ? _links.time->GetServerUTCTimestamp() : TimeController::SystemUtcSeconds();
}

int GiftController::GetFreeGiftDeltaTimestamp() const {
    return IsFreeGiftClaimable() ? 0 : _freeGiftTime - Now();
}

int GiftController::GetCrownGiftDeltaTimestamp() const {
    // Zero here means that the time has come, not that the gift can be claimed: the bar may still
    // be short of crowns.
    return IsCrownGiftAvaivable() ? 0 : _crownGiftTime - Now();
}

std::string GiftController::GetFreeGiftDeltaTimePrettyText() const {
    return IsFreeGiftClaimable() ? std::string()
                                 : TimeController::GetPrettyTimeText(GetFreeGiftDeltaTimestamp(), false);
}

std::string GiftController::GetCrownGiftDeltaTimePrettyText() const {
    return IsCrownGiftAvaivable() ? std::string()
                                  : TimeController::GetPrettyTimeText(GetCrownGiftDeltaTimestamp(), false);
}

template <typename Answer>
std::function<void(const Answer&)> GiftController::ClaimAnswerHandler(
    std::function<void(bool, int)> onComplete, void (*takeGiftState)(GiftController&, const Answer&),
    void (NotificationController::*rescheduleNotification)()) {
    // The answer may arrive after this controller is gone, so the handler holds a Ref it can test
    // rather than a bare this.
    Ref<GiftController> self(this);
    return [self, onComplete = std::move(onComplete), takeGiftState, rescheduleNotification](const Answer& answer) {
        if (!self) return;
        if (!answer.success) {
            if (onComplete) onComplete(false, 0);
            return;
        }
        const Links& links = self->_links;
        // The clock is set first, then the gift's state and the gold, so that an onComplete that
        // redraws the screen reads the new countdown and balance.
        if (links.time) links.time->SetServerTimestamp(answer.currentTime);
        takeGiftState(*self, answer);
        if (links.user) links.user->SetGold(answer.gold);
        if (onComplete) onComplete(true, answer.rewardedGold);
        if (links.notification) (links.notification->*rescheduleNotification)();
    };
}

void GiftController::ClaimFreeGift(std::function<void(bool, int)> onComplete) {
    if (!IsFreeGiftClaimable() || !_links.network) return;
    // The answer type is spelled out because it cannot be deduced from a lambda. The lambda
    // captures nothing, which lets it convert to the plain function pointer the handler takes; the
    // controller arrives as its argument.
    _links.network->ClaimFreeGiftRequest(ClaimAnswerHandler<ClaimFreeGiftResponseDTO>(
        std::move(onComplete),
        [](GiftController& gifts, const ClaimFreeGiftResponseDTO& answer) {
            gifts._freeGiftTime = answer.nextFreeGiftTime;
        },
        &NotificationController::SetFreeGiftNotification));
}

void GiftController::ClaimCrownGift(std::function<void(bool, int)> onComplete) {
    if (!IsCrownGiftClaimable() || !_links.network) return;
    _links.network->ClaimCrownGiftRequest(ClaimAnswerHandler<ClaimCrownGiftResponseDTO>(
        std::move(onComplete),
        [](GiftController& gifts, const ClaimCrownGiftResponseDTO& answer) {
            gifts._crownGiftTime = answer.nextCrownGiftTime;
            gifts.SetCrownLevel(answer.crownLevel);
        },
        &NotificationController::SetCrownGiftNotification));
}

}  // namespace zk
