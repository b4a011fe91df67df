#pragma once
// What a buy-car answer does to the player record. The server's answer is the truth: the client never
// subtracts a price itself, and every successful answer sets the gold to the server's balance.

#include "common/wire/economy_dto.h"

namespace zk {

class UserController;

enum class BuyCarAnswerEffect {
    Failed,   // no answer, a bad signature or success false: nothing changed
    Bought,   // SUCCESSFUL or ALREADY_BOUGHT: the car is owned and selected
    Refused,  // NOT_ENOUGH_GOLD, INVALID_ITEM or a status unknown to this build: only the gold taken
};

// Applies the answer to a request for `carId`. A bought car joins the inventory once (an ALREADY_BOUGHT
// answer for a car the inventory holds adds nothing) and becomes the selected car; then the gold is set.
BuyCarAnswerEffect ApplyBuyCarAnswer(UserController& user, int carId, const BuyCarResponseDTO& answer);

}  // namespace zk
