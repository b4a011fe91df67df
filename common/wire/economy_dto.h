#pragma once
// Economy records: gold-pack purchases, buying cars and the two gifts.

#include <string>

#include "common/record.h"
#include "common/wire/base_dto.h"

namespace zk {

// Outcome of a purchase validation (`PurchaseResponseDTO.status`).
enum class PurchaseStatus : int { ERROR = -2, REJECTED = -1, ALREADY_PURCHASED = 0, SUCCESSFUL = 1 };

// On the wire `receipt` is the Base64 of the store receipt text and `itemType` is empty. The same record
// is the player record's waiting-purchase entry, where `receipt` is the raw text and `itemType` "gold".
struct PurchaseRequestDTO : TokenDTO {
    std::string productId;
    std::string receipt;
    std::string itemType;
};
ZK_RECORD_DERIVED(PurchaseRequestDTO, TokenDTO, productId, receipt, itemType)

// `status`: a PurchaseStatus value; `value`: the player's gold total after the purchase.
struct PurchaseResponseDTO : BaseDTO {
    bool success = false;
    int status = 0;
    int value = 0;
};
ZK_RECORD_DERIVED(PurchaseResponseDTO, BaseDTO, success, status, value)

// Outcome of buying a car (`BuyCarResponseDTO.status`).
enum class BuyCarStatus : int { INVALID_ITEM = -2, ALREADY_BOUGHT = -1, NOT_ENOUGH_GOLD = 0, SUCCESSFUL = 1 };

struct BuyCarRequestDTO : TokenDTO {
    int carId = 0;
};
ZK_RECORD_DERIVED(BuyCarRequestDTO, TokenDTO, carId)

// `status`: a BuyCarStatus value; `gold`: the gold total after the answer.
struct BuyCarResponseDTO : BaseDTO {
    bool success = false;
    int status = 0;
    int gold = 0;
};
ZK_RECORD_DERIVED(BuyCarResponseDTO, BaseDTO, success, status, gold)

// The claim requests are a bare TokenDTO. Times are Unix seconds in server time.
struct ClaimFreeGiftResponseDTO : BaseDTO {
    bool success = false;
    int gold = 0;
    int rewardedGold = 0;
    int currentTime = 0;
    int nextFreeGiftTime = 0;
};
ZK_RECORD_DERIVED(ClaimFreeGiftResponseDTO, BaseDTO, success, gold, rewardedGold, currentTime, nextFreeGiftTime)

struct ClaimCrownGiftResponseDTO : BaseDTO {
    bool success = false;
    int crownLevel = 0;
    int gold = 0;
    int rewardedGold = 0;
    int currentTime = 0;
    int nextCrownGiftTime = 0;
};
ZK_RECORD_DERIVED(ClaimCrownGiftResponseDTO, BaseDTO, success, crownLevel, gold, rewardedGold, currentTime,
                  nextCrownGiftTime)

}  // namespace zk
