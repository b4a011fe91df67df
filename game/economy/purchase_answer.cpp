#include "game/economy/purchase_answer.h"

namespace zk {

PurchaseAnswerOutcome DecidePurchaseAnswer(const PurchaseResponseDTO& answer, const std::string& itemType,
                                           int currentGold) {
    PurchaseAnswerOutcome outcome;
    // No answer, or one that failed its checks: nothing is known, the purchase waits for the next pass.
    if (!answer.success) return outcome;
    switch (answer.status) {
        case static_cast<int>(PurchaseStatus::ERROR):
            // The backend failed while crediting: the player paid, so the purchase stays queued and is sent
            // again (dropping it would lose the gold for good).
            outcome.event = PurchaseStatus::ERROR;
            return outcome;
        case static_cast<int>(PurchaseStatus::REJECTED):
            outcome.event = PurchaseStatus::REJECTED;
            break;
        case static_cast<int>(PurchaseStatus::ALREADY_PURCHASED):
            // Credited by an earlier answer that never arrived: take the backend's total so the gold shows.
            outcome.event = PurchaseStatus::ALREADY_PURCHASED;
            outcome.setGold = answer.value;
            break;
        case static_cast<int>(PurchaseStatus::SUCCESSFUL):
            if (itemType == "gold") {
                outcome.event = PurchaseStatus::SUCCESSFUL;
                outcome.gain = answer.value - currentGold;
                outcome.setGold = answer.value;
                outcome.sendAnalytics = true;
            }
            break;
        default:
            break;
    }
    outcome.removeFromQueue = true;
    return outcome;
}

}  // namespace zk
