#pragma once
// Settings of the store module: the catalogue, and what a confirmed purchase does (tests make purchases
// fail, be cancelled or arrive late with them).

#include <string>
#include <vector>

#include "common/record.h"

namespace zk::platform {

struct StoreProductSettings {
    std::string id;
    // 0 consumable, 1 non-consumable (bought once per platform account, restorable).
    int type = 0;
    std::string title;
    // The localized price text the sheet and the game show.
    std::string price;
};
ZK_RECORD(StoreProductSettings, id, type, title, price)

struct StoreSettings {
    std::vector<StoreProductSettings> products = {
        {"cliffdash.removeads", 1, "Remove Ads", "$2.99"}, {"zipkart.gold1", 0, "1,000 Gold", "$0.99"},
        {"zipkart.gold2", 0, "6,000 Gold", "$4.99"},       {"zipkart.gold3", 0, "13,000 Gold", "$9.99"},
        {"zipkart.gold4", 0, "28,000 Gold", "$19.99"},     {"zipkart.gold5", 0, "75,000 Gold", "$49.99"},
        {"zipkart.gold6", 0, "160,000 Gold", "$99.99"}};
    // What a purchase the player confirms does: "deliver" (a receipt), "fail" (the payment is declined) or
    // "cancel" (as though the player had backed out).
    std::string purchaseOutcome = "deliver";
    // Seconds between the confirmation and the delivery; the game finds a late purchase among its
    // pending transactions.
    int deliveryDelaySeconds = 0;
};
ZK_RECORD(StoreSettings, products, purchaseOutcome, deliveryDelaySeconds)

bool ValidateStoreSettings(const StoreSettings& settings, std::string* error);

}  // namespace zk::platform
