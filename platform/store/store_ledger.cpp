/*
 * Keeps each purchase as one row that goes from awaiting to delivered, cancelled or failed and
 * then stays there. Start inserts the row, Confirm settles it once and afterwards repeats the
 * stored result, Pending and Owned read delivered rows whose time has come, and Finish sets a flag
 * apart from the state. A late delivery is already settled and signed at its confirmation; only
 * the clock holds it back. Migrate must have run first, as it makes the table.
 */
#include "platform/store/store_ledger.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "common/crypto.h"
#include "platform/database.h"
#include "platform/service_settings.h"
#include "platform/signing_key.h"

namespace zk::platform {
namespace {

// 16 bytes give 32 hex digits, so an id with the prefix "P" is 33 characters long. Without random
// bytes it throws, since a made-up id could collide with another.
std::string RandomId(const char* prefix) {
    auto bytes = crypto::RandomBytes(16);
    if (!bytes) throw std::runtime_error("no random bytes");
    return prefix + crypto::HexEncode(*bytes);
}

// These texts are stored in the state column and compared when rows are read, so changing one
// would strand the rows already written.
constexpr const char* AWAITING = "awaiting";
constexpr const char* DELIVERED = "delivered";
constexpr const char* CANCELLED = "cancelled";
constexpr const char* FAILED = "failed";

}  // namespace

void StoreLedger::Migrate() {
    // IF NOT EXISTS lets this run again on a database that has the table, but a column added here
    // would not reach such a table. Undelivered rows leave transaction_id NULL, which UNIQUE
    // allows any number of times in SQLite.
    _context.db.Execute(R"(
        CREATE TABLE IF NOT EXISTS store_purchases (
            purchase_id TEXT PRIMARY KEY,
            account TEXT NOT NULL,
            product_id TEXT NOT NULL,
            state TEXT NOT NULL,
            reason TEXT NOT NULL DEFAULT '',
            transaction_id TEXT UNIQUE,
            receipt TEXT NOT NULL DEFAULT '',
            deliver_at INTEGER NOT NULL DEFAULT 0,
            finished INTEGER NOT NULL DEFAULT 0,
            created INTEGER NOT NULL);
        CREATE INDEX IF NOT EXISTS store_purchases_account ON store_purchases (account, state);)");
}

// The pointer leads into the settings' own product list, so it holds only while that list is
// neither changed nor destroyed.
const StoreProductSettings* StoreLedger::FindProduct(const std::string& id) const {
    for (const auto& product : _context.settings.store.products)
        if (product.id == id) return &product;
    return nullptr;
}

std::optional<StartedPurchase> StoreLedger::Start(const std::string& account, const std::string& productId,
                                                  std::string* reason) {
    const StoreProductSettings* product = FindProduct(productId);
    if (!product) {
        if (reason) *reason = "ProductUnavailable";
        return std::nullopt;
    }
    std::optional<StartedPurchase> started;
    _context.db.Transaction([&](sqlite3* db) {
        // Only type 1 is limited to one per account. The delivery time is not looked at, so a
        // purchase that is confirmed but still on its way counts as owned too.
        if (product->type == 1) {
            Statement owned(db, "SELECT 1 FROM store_purchases WHERE account = ? AND product_id = ? AND state = ?");
            owned.Bind(1, account).Bind(2, productId).Bind(3, DELIVERED);
            if (owned.Step()) {
                if (reason) *reason = "AlreadyOwned";
                return;
            }
        }
        StartedPurchase purchase{RandomId("P"), product};
        Statement insert(db,
                         "INSERT INTO store_purchases (purchase_id, account, product_id, state, created) "
                         "VALUES (?, ?, ?, ?, ?)");
        insert.Bind(1, purchase.purchaseId).Bind(2, account).Bind(3, productId).Bind(4, AWAITING);
        insert.Bind(5, _context.clock());
        insert.Step();
        started = purchase;
    });
    return started;
}

ConfirmOutcome StoreLedger::Confirm(const std::string& purchaseId, bool buy) {
    ConfirmOutcome outcome;
    // One reading of the clock serves the receipt, the delivery time and the test of whether it is
    // due, so a delay of 0 always delivers at once.
    const std::int64_t now = _context.clock();
    _context.db.Transaction([&](sqlite3* db) {
        Statement find(db,
                       "SELECT product_id, state, reason, transaction_id, receipt, deliver_at "
                       "FROM store_purchases WHERE purchase_id = ?");
        find.Bind(1, purchaseId);
        // An unknown id leaves the outcome at its default status, UnknownPurchase.
        if (!find.Step()) return;
        std::string productId = find.Text(0), state = find.Text(1);
        // `buy` and the outcome setting count only while the purchase is awaiting. Once it is
        // settled, its row gives the answer, whatever the caller sends now.
        if (state == AWAITING) {
            const std::string& setting = _context.settings.store.purchaseOutcome;
            // Tested before "fail", so a player who backs out gets a cancellation even when the
            // settings make payments fail.
            if (!buy || setting == "cancel") {
                state = CANCELLED;
            } else if (setting == "fail") {
                state = FAILED;
                outcome.reason = "PaymentDeclined";
            } else {
                state = DELIVERED;
                DeliveredTransaction transaction{RandomId("T"), productId, {}};
                // The receipt is made once and stored, so every later read hands out the same
                // signed text. Its purchaseTime is the moment of confirmation, also when the
                // delivery comes later.
                transaction.receipt = MakeReceipt(productId, transaction.transactionId, now);
                std::int64_t deliverAt = now + _context.settings.store.deliveryDelaySeconds;
                Statement deliver(db,
                                  "UPDATE store_purchases SET state = ?, transaction_id = ?, receipt = ?, "
                                  "deliver_at = ? WHERE purchase_id = ?");
                deliver.Bind(1, DELIVERED).Bind(2, transaction.transactionId).Bind(3, transaction.receipt);
                deliver.Bind(4, deliverAt).Bind(5, purchaseId);
                deliver.Step();
                // With now = 1000 and a delay of 30, deliverAt is 1030: the status is Pending and
                // the transaction is held back. With a delay of 0 both are 1000 and it is handed
                // over here.
                outcome.status = deliverAt <= now ? ConfirmOutcome::Status::Delivered : ConfirmOutcome::Status::Pending;
                if (deliverAt <= now) outcome.transaction = transaction;
                return;
            }
            Statement close(db, "UPDATE store_purchases SET state = ?, reason = ? WHERE purchase_id = ?");
            close.Bind(1, state).Bind(2, outcome.reason).Bind(3, purchaseId);
            close.Step();
        } else {
            outcome.reason = find.Text(2);
        }
        // Reached by a purchase closed just now and by any settled earlier. A first delivery has
        // returned above, so the receipt columns read below were already filled when the row was
        // selected.
        if (state == CANCELLED) {
            outcome.status = ConfirmOutcome::Status::Cancelled;
        } else if (state == FAILED) {
            outcome.status = ConfirmOutcome::Status::Failed;
        } else if (find.Int(5) > now) {
            outcome.status = ConfirmOutcome::Status::Pending;
        } else {
            outcome.status = ConfirmOutcome::Status::Delivered;
            outcome.transaction = DeliveredTransaction{find.Text(3), productId, find.Text(4)};
        }
    });
    return outcome;
}

std::vector<DeliveredTransaction> StoreLedger::Pending(const std::string& account) {
    std::vector<DeliveredTransaction> found;
    _context.db.Transaction([&](sqlite3* db) {
        // A transaction stays in this list until Finish marks it, so a game that stopped before
        // taking a delivery sees it again next time.
        Statement select(db,
                         "SELECT transaction_id, product_id, receipt FROM store_purchases WHERE account = ? "
                         "AND state = ? AND finished = 0 AND deliver_at <= ? ORDER BY deliver_at, created");
        select.Bind(1, account).Bind(2, DELIVERED).Bind(3, _context.clock());
        while (select.Step()) found.push_back({select.Text(0), select.Text(1), select.Text(2)});
    });
    return found;
}

bool StoreLedger::Finish(const std::string& account, const std::string& transactionId) {
    bool known = false;
    _context.db.Transaction([&](sqlite3* db) {
        // RETURNING yields a row when the update matched one, which is how an unknown id is told
        // apart. The finished flag is not part of the condition, so finishing the same transaction
        // again also returns true.
        Statement update(db,
                         "UPDATE store_purchases SET finished = 1 WHERE account = ? AND transaction_id = ? "
                         "AND state = ? RETURNING 1");
        update.Bind(1, account).Bind(2, transactionId).Bind(3, DELIVERED);
        known = update.Step();
        // Steps on to the end, because SQLite counts the statement as in progress until its last
        // row has been passed.
        while (known && update.Step()) {
        }
    });
    return known;
}

std::vector<DeliveredTransaction> StoreLedger::Owned(const std::string& account) {
    std::vector<DeliveredTransaction> found;
    _context.db.Transaction([&](sqlite3* db) {
        // The finished flag is left out on purpose of the condition: a restore has to bring back
        // what the game took long ago.
        Statement select(db,
                         "SELECT transaction_id, product_id, receipt FROM store_purchases WHERE account = ? "
                         "AND state = ? AND deliver_at <= ? ORDER BY created");
        select.Bind(1, account).Bind(2, DELIVERED).Bind(3, _context.clock());
        while (select.Step()) {
            // The row does not store the type, so it comes from the present catalogue; a product
            // dropped from the settings is no longer restored.
            const StoreProductSettings* product = FindProduct(select.Text(1));
            if (product && product->type == 1) found.push_back({select.Text(0), select.Text(1), select.Text(2)});
        }
    });
    return found;
}

std::string StoreLedger::MakeReceipt(const std::string& productId, const std::string& transactionId,
                                     std::int64_t purchaseTime) const {
    // The payload goes into the receipt as a text, not as a nested object, because the signature
    // covers its exact bytes. Whoever checks a receipt must verify that text as it stands, since
    // writing the JSON out again could change spacing or key order.
    nlohmann::ordered_json payload = {
        {"productId", productId}, {"transactionId", transactionId}, {"purchaseTime", purchaseTime}};
    const std::string text = payload.dump();
    nlohmann::ordered_json receipt = {{"payload", text}, {"signature", crypto::Base64Encode(_context.key.Sign(text))}};
    return receipt.dump();
}

}  // namespace zk::platform
