/*
 * Checks the catalogue product by product, then the settings that steer a confirmed purchase, and
 * reports the first rule broken.
 */
#include "platform/store/store_settings.h"

#include <set>

namespace zk::platform {

bool ValidateStoreSettings(const StoreSettings& settings, std::string* error) {
    auto fail = [&](std::string what) {
        if (error) *error = std::move(what);
        return false;
    };
    std::set<std::string> ids;
    for (const auto& product : settings.products) {
        if (product.id.empty() || product.id.size() > 64)
            return fail("'store.products' ids must be 1 to 64 characters");
        // `second` is false when the id is in the set already. StoreLedger::FindProduct returns
        // the first match, so a twin further down could never be bought.
        if (!ids.insert(product.id).second) return fail("'store.products' lists an id twice");
        if (product.type != 0 && product.type != 1) return fail("'store.products' types must be 0 or 1");
        if (product.price.empty()) return fail("'store.products' prices must not be empty");
    }
    // StoreLedger::Confirm delivers on any value other than "cancel" and "fail", so a misspelt one
    // has to be stopped here.
    if (settings.purchaseOutcome != "deliver" && settings.purchaseOutcome != "fail" &&
        settings.purchaseOutcome != "cancel")
        return fail("'store.purchaseOutcome' must be deliver, fail or cancel");
    if (settings.deliveryDelaySeconds < 0 || settings.deliveryDelaySeconds > 86400)
        return fail("'store.deliveryDelaySeconds' must be 0 to 86400");
    return true;
}

}  // namespace zk::platform
