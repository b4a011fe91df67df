/*
 * Turns stored gift times and a crown count into countdowns and claims. Each timer question
 * compares a stored time with Now(), so the answers change as the clock runs, without any update
 * step. A claim is checked here first, then sent, and its answer goes through one shared handler
 * that replaces the local state with the backend's values.
 */
#include "game/economy/gift_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ref.h"
#include "game/config/notification_controller.h"
#include "game/net/network_controller.h"
#include "game/net/time_controller.h"
#include "game/profile/user_controller.h"

namespace zk {

void GiftController::SetCrownLevel(int crownLevel) {
    _crownLevel = std::clamp(crownLevel, 0, CROWN_BAR);
}

int GiftController::GetCrownAmountForRace(int order, int participantCount) {
    // Fewer than two racers must stop here, since the step below divides by participantCount - 1.
    if (participantCount < 2 || order < 1 || order > participantCount) return 0;
    // Single precision on purpose: the crowns of places between first and last depend on how the steps
    // round (6 racers: 0.6, 1.2, 1.8, 2.4), and these are the values players have always been paid.
    const float step = 3.0f / static_cast<float>(participantCount - 1);
    const int i = participantCount - order;
    // With 7 racers the step is 0.5: second place has i = 5, so 2.5 rounds to 2, while fourth has
    // i = 3, so 1.5 also rounds to 2.
    return static_cast<int>(std::nearbyint(static_cast<float>(i) * step));
}

int GiftController::Now() const {
    // Without a linked time controller the device's own clock decides.
    return _links.time ? _links.time->GetServerUTCTimestamp() : TimeController::SystemUtcSeconds();
}

int GiftController::GetFreeGiftDeltaTimestamp() const {
    return IsFreeGiftClaimable() ? 0 : _freeGiftTime - Now();
}

int GiftController::GetCrownGiftDeltaTimestamp() const {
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
    // The answer arrives later, when this component may already be destroyed, so the handler holds
    // a checked reference instead of a bare `this`.
    Ref<GiftController> self(this);
    return [self, onComplete = std::move(onComplete), takeGiftState, rescheduleNotification](const Answer& answer) {
        if (!self) return;
        if (!answer.success) {
            if (onComplete) onComplete(false, 0);
            return;
        }
        const Links& links = self->_links;
        // The clock is set before the gift's next time is stored, so a timer question asked from
        // onComplete compares two values of the same answer.
        if (links.time) links.time->SetServerTimestamp(answer.currentTime);
        takeGiftState(*self, answer);
        if (links.user) links.user->SetGold(answer.gold);
        if (onComplete) onComplete(true, answer.rewardedGold);
        // The reschedule comes after takeGiftState, so the new gift time is already in place when
        // the notification is set.
        if (links.notification) (links.notification->*rescheduleNotification)();
    };
}

void GiftController::ClaimFreeGift(std::function<void(bool, int)> onComplete) {
    if (!IsFreeGiftClaimable() || !_links.network) return;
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
            // The bar takes the level the backend returns instead of being emptied here, and
            // passes through the same clamp as any other level.
            gifts.SetCrownLevel(answer.crownLevel);
        },
        &NotificationController::SetCrownGiftNotification));
}

}  // namespace zk
