/*
 * Turns a buy-car answer into changes on the user record and reports which case applied. A failed
 * answer returns before any setter runs, so its status and gold are never read.
 */
#include "game/economy/car_purchase.h"

#include <algorithm>
#include <vector>

#include "game/profile/user_controller.h"

namespace zk {

BuyCarAnswerEffect ApplyBuyCarAnswer(UserController& user, int carId, const BuyCarResponseDTO& answer) {
    if (!answer.success) return BuyCarAnswerEffect::Failed;
    // A number matching neither bought status, even an unlisted one, ends as Refused.
    const auto status = static_cast<BuyCarStatus>(answer.status);
    const bool bought = status == BuyCarStatus::SUCCESSFUL || status == BuyCarStatus::ALREADY_BOUGHT;
    if (bought) {
        std::vector<int> inventory = user.GetCarInventory();
        if (std::find(inventory.begin(), inventory.end(), carId) == inventory.end()) inventory.push_back(carId);
        user.SetCarInventory(std::move(inventory));
        user.SetSelectedCarId(carId);
    }
    user.SetGold(answer.gold);
    return bought ? BuyCarAnswerEffect::Bought : BuyCarAnswerEffect::Refused;
}

}  // namespace zk
