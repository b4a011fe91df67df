/*
 * Stores social accounts, friendships, sessions and app requests in SQLite and answers from them.
 * Results usually leave a transaction lambda through a local captured by reference; a return
 * inside the lambda ends only the lambda and leaves that local as it was. Migrate must have made
 * the tables first. SignIn, SignOut and Holder share one rule: a token proves itself by signature
 * and expiry, so ending it early means adding its digest to social_signed_out, where Holder looks
 * it up.
 */
#include "platform/social/social_directory.h"

#include <sqlite3.h>

#include <array>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "common/crypto.h"
#include "platform/database.h"
#include "platform/module.h"
#include "platform/service_settings.h"
#include "platform/social/social_token.h"

namespace zk::platform {
namespace {

// Fifteen digits, the first not 0: the social network's ids look like this, and a random one cannot meet
// an id of another platform's database that a server already knows.
std::string NewSocialId() {
    auto bytes = crypto::RandomBytes(8);
    if (!bytes) throw std::runtime_error("no random bytes");
    std::uint64_t value = 0;
    for (unsigned char b : *bytes) value = (value << 8) | b;
    constexpr std::uint64_t LOW = 100'000'000'000'000;
    // The remainder runs from 0 to 9 * LOW - 1, so the sum stays between 100000000000000 and
    // 999999999999999. A repeat is unlikely but possible; the UNIQUE column is what rejects it.
    return std::to_string(LOW + value % (9 * LOW));
}

constexpr std::array<const char*, 16> FIRST_NAMES = {"Ada", "Ben",  "Cleo", "Dev",  "Edda", "Finn", "Gus",  "Hana",
                                                     "Ivo", "Juno", "Kai",  "Lena", "Milo", "Nora", "Otto", "Pia"};
constexpr std::array<const char*, 8> LAST_NAMES = {"Brook", "Carter", "Dale", "Frost", "Hart", "Lane", "Moss", "Reed"};

// The n-th generated display name (0-based): every first name with one last name, then the next.
std::string GeneratedName(std::int64_t n) {
    // n = 17 gives first 17 % 16 = 1 and last 17 / 16 = 1, "Ben Carter". After 16 * 8 = 128 names
    // the series starts over, so n = 128 is "Ada Brook" again: names may repeat, only ids identify
    // an account.
    const auto first = static_cast<std::size_t>(n % static_cast<std::int64_t>(FIRST_NAMES.size()));
    const auto last = static_cast<std::size_t>((n / static_cast<std::int64_t>(FIRST_NAMES.size())) % LAST_NAMES.size());
    return std::string(FIRST_NAMES[first]) + " " + LAST_NAMES[last];
}

// Key of the signed-out table. SignIn, SignOut and Holder must all derive it here, or a signed-out
// token would not be found.
std::string TokenDigest(const std::string& token) {
    return crypto::HexEncode(crypto::Sha256(token));
}

// Expects the query to be bound already and to select the id as column 0 and the name as column 1.
std::vector<SocialAccount> ReadAccounts(Statement& query) {
    std::vector<SocialAccount> accounts;
    while (query.Step()) accounts.push_back({query.Text(0), query.Text(1)});
    return accounts;
}

}  // namespace

void SocialDirectory::Migrate() {
    // Can run at every start, since existing tables are left alone; for the same reason, a column
    // added here does not reach a database that already has the table. `seq` keeps the order of
    // creation that the lists sort by. The key of social_sessions allows one session per platform
    // account and app.
    _context.db.Execute(R"(
        CREATE TABLE IF NOT EXISTS social_accounts (
            seq INTEGER PRIMARY KEY AUTOINCREMENT,
            id TEXT NOT NULL UNIQUE,
            name TEXT NOT NULL,
            created INTEGER NOT NULL);
        CREATE TABLE IF NOT EXISTS social_friends (
            a TEXT NOT NULL,
            b TEXT NOT NULL,
            PRIMARY KEY (a, b));
        CREATE TABLE IF NOT EXISTS social_app_users (
            social_id TEXT NOT NULL,
            app_id TEXT NOT NULL,
            PRIMARY KEY (social_id, app_id));
        CREATE TABLE IF NOT EXISTS social_sessions (
            account TEXT NOT NULL,
            app_id TEXT NOT NULL,
            social_id TEXT NOT NULL,
            token TEXT NOT NULL,
            expires INTEGER NOT NULL,
            PRIMARY KEY (account, app_id));
        CREATE TABLE IF NOT EXISTS social_signed_out (
            token_digest TEXT PRIMARY KEY,
            expires INTEGER NOT NULL);
        CREATE TABLE IF NOT EXISTS social_app_requests (
            id TEXT PRIMARY KEY,
            from_id TEXT NOT NULL,
            app_id TEXT NOT NULL,
            message TEXT NOT NULL,
            recipients TEXT NOT NULL,
            created INTEGER NOT NULL);)");
}

std::vector<SocialAccount> SocialDirectory::Accounts() {
    std::vector<SocialAccount> accounts;
    _context.db.Transaction([&](sqlite3* db) {
        Statement query(db, "SELECT id, name FROM social_accounts ORDER BY seq");
        accounts = ReadAccounts(query);
    });
    return accounts;
}

std::optional<SocialAccount> SocialDirectory::Find(const std::string& socialId) {
    std::optional<SocialAccount> found;
    _context.db.Transaction([&](sqlite3* db) {
        Statement query(db, "SELECT id, name FROM social_accounts WHERE id = ?");
        query.Bind(1, socialId);
        if (query.Step()) found = SocialAccount{query.Text(0), query.Text(1)};
    });
    return found;
}

SocialAccount SocialDirectory::Create(const std::string& name) {
    SocialAccount account{NewSocialId(), name};
    _context.db.Transaction([&](sqlite3* db) {
        // Counting in the same transaction as the insert ties the name to the row's place. With
        // three accounts stored, whether named by hand or not, the next gets index 3, "Dev Brook".
        if (account.name.empty()) {
            Statement count(db, "SELECT COUNT(*) FROM social_accounts");
            count.Step();
            account.name = GeneratedName(count.Int(0));
        }
        Statement insert(db, "INSERT INTO social_accounts (id, name, created) VALUES (?, ?, ?)");
        insert.Bind(1, account.id).Bind(2, account.name).Bind(3, _context.clock());
        insert.Step();
    });
    return account;
}

void SocialDirectory::Befriend(const std::string& a, const std::string& b) {
    if (a == b) return;
    _context.db.Transaction([&](sqlite3* db) {
        // Each friendship is two rows, so Friends needs to search column `a` only. OR IGNORE makes
        // befriending twice harmless.
        for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
            Statement insert(db, "INSERT OR IGNORE INTO social_friends (a, b) VALUES (?, ?)");
            insert.Bind(1, x).Bind(2, y);
            insert.Step();
        }
    });
}

std::vector<SocialAccount> SocialDirectory::Friends(const std::string& socialId, const std::string& appId,
                                                    bool usingApp) {
    std::vector<SocialAccount> friends;
    _context.db.Transaction([&](sqlite3* db) {
        // Only the fixed word NOT varies in the SQL text; the ids are bound. Calls with `usingApp`
        // true and false split the friends into two lists that never overlap and together hold
        // them all.
        Statement query(db, std::string("SELECT s.id, s.name FROM social_friends f "
                                        "JOIN social_accounts s ON s.id = f.b WHERE f.a = ? AND ") +
                                (usingApp ? "" : "NOT ") +
                                "EXISTS (SELECT 1 FROM social_app_users u WHERE u.social_id = s.id AND u.app_id = ?) "
                                "ORDER BY s.seq");
        query.Bind(1, socialId).Bind(2, appId);
        friends = ReadAccounts(query);
    });
    return friends;
}

std::optional<SocialSession> SocialDirectory::SignIn(const std::string& account, const std::string& appId,
                                                     const std::string& socialId) {
    std::optional<SocialSession> session;
    const std::int64_t now = _context.clock();
    _context.db.Transaction([&](sqlite3* db) {
        Statement known(db, "SELECT 1 FROM social_accounts WHERE id = ?");
        known.Bind(1, socialId);
        if (!known.Step()) return;
        // The same moment goes into the token's claims and the session row, so Session and Holder
        // stop accepting the sign-in at the same second.
        const std::int64_t expires = now + _context.settings.social.tokenLifetimeSeconds;
        SocialSession made{socialId, IssueSocialToken(_context.key, {socialId, appId, expires}), expires};
        // A token is its claims: a sign-in within the same second as an earlier one (kept or signed out)
        // makes the same text, which must work again.
        Statement previous(db, "SELECT token, expires FROM social_sessions WHERE account = ? AND app_id = ?");
        previous.Bind(1, account).Bind(2, appId);
        // The old token must be recorded before the save below, which replaces the only row that
        // holds its text. It keeps its own expiry, not the new one.
        if (previous.Step() && previous.Text(0) != made.accessToken) {
            Statement out(db, "INSERT OR IGNORE INTO social_signed_out (token_digest, expires) VALUES (?, ?)");
            out.Bind(1, TokenDigest(previous.Text(0))).Bind(2, previous.Int(1));
            out.Step();
        }
        // Signing out and in again at second 1000 gives the same expiry and so the same token,
        // whose digest SignOut has just stored. Without this delete, Holder would refuse the new
        // session.
        Statement renewed(db, "DELETE FROM social_signed_out WHERE token_digest = ?");
        renewed.Bind(1, TokenDigest(made.accessToken));
        renewed.Step();
        Statement save(db,
                       "INSERT OR REPLACE INTO social_sessions (account, app_id, social_id, token, expires) "
                       "VALUES (?, ?, ?, ?, ?)");
        save.Bind(1, account).Bind(2, appId).Bind(3, socialId).Bind(4, made.accessToken).Bind(5, expires);
        save.Step();
        // SignOut leaves this row in place, so friends still see the account among the app's users
        // afterwards.
        Statement user(db, "INSERT OR IGNORE INTO social_app_users (social_id, app_id) VALUES (?, ?)");
        user.Bind(1, socialId).Bind(2, appId);
        user.Step();
        session = std::move(made);
    });
    return session;
}

std::optional<SocialSession> SocialDirectory::Session(const std::string& account, const std::string& appId) {
    std::optional<SocialSession> session;
    const std::int64_t now = _context.clock();
    _context.db.Transaction([&](sqlite3* db) {
        Statement query(db, "SELECT social_id, token, expires FROM social_sessions WHERE account = ? AND app_id = ?");
        query.Bind(1, account).Bind(2, appId);
        // A session whose expiry equals `now` is already over, as in Holder. The stale row stays
        // until the next SignIn or SignOut for this account and app.
        if (query.Step() && query.Int(2) > now) session = SocialSession{query.Text(0), query.Text(1), query.Int(2)};
    });
    return session;
}

bool SocialDirectory::SignOut(const std::string& account, const std::string& appId) {
    bool ended = false;
    _context.db.Transaction([&](sqlite3* db) {
        Statement query(db, "SELECT token, expires FROM social_sessions WHERE account = ? AND app_id = ?");
        query.Bind(1, account).Bind(2, appId);
        if (!query.Step()) return;
        // Dropping the session row alone would leave the token usable until its expiry, because
        // Holder never looks at social_sessions.
        Statement out(db, "INSERT OR IGNORE INTO social_signed_out (token_digest, expires) VALUES (?, ?)");
        out.Bind(1, TokenDigest(query.Text(0))).Bind(2, query.Int(1));
        out.Step();
        Statement drop(db, "DELETE FROM social_sessions WHERE account = ? AND app_id = ?");
        drop.Bind(1, account).Bind(2, appId);
        drop.Step();
        ended = true;
    });
    return ended;
}

std::optional<SocialAccount> SocialDirectory::Holder(const std::string& accessToken, std::string* appId) {
    // Signature and expiry are settled before the database is touched. The name then comes from
    // the account's row, and a token whose account is not there names nobody. `*appId` is written
    // only on success.
    auto claims = ReadSocialToken(_context.key, accessToken);
    if (!claims || claims->expires <= _context.clock()) return std::nullopt;
    std::optional<SocialAccount> holder;
    _context.db.Transaction([&](sqlite3* db) {
        Statement out(db, "SELECT 1 FROM social_signed_out WHERE token_digest = ?");
        out.Bind(1, TokenDigest(accessToken));
        if (out.Step()) return;
        Statement query(db, "SELECT id, name FROM social_accounts WHERE id = ?");
        query.Bind(1, claims->socialId);
        if (query.Step()) holder = SocialAccount{query.Text(0), query.Text(1)};
    });
    if (holder && appId) *appId = claims->appId;
    return holder;
}

std::string SocialDirectory::RecordAppRequest(const std::string& from, const std::string& appId,
                                              const std::string& message, const std::vector<std::string>& to) {
    auto bytes = crypto::RandomBytes(8);
    if (!bytes) throw std::runtime_error("no random bytes");
    std::string id = "R" + crypto::HexEncode(*bytes);
    _context.db.Transaction([&](sqlite3* db) {
        Statement insert(db,
                         "INSERT INTO social_app_requests (id, from_id, app_id, message, recipients, created) "
                         "VALUES (?, ?, ?, ?, ?, ?)");
        // The recipients go into one column as a JSON array, such as ["1","2"]. Nothing here
        // checks that they are friends; the caller has to do that first.
        insert.Bind(1, id).Bind(2, from).Bind(3, appId).Bind(4, message).Bind(5, nlohmann::json(to).dump());
        insert.Bind(6, _context.clock());
        insert.Step();
    });
    return id;
}

// Each Create is a transaction of its own, so the next one counts the account just made and takes
// the next name. Befriend writes both directions, so each pair is visited once: four accounts take
// 4 * 3 / 2 = 6 calls and 12 rows. A count of zero or less makes nothing.
std::vector<SocialAccount> SocialDirectory::Seed(int count, bool friends) {
    std::vector<SocialAccount> made;
    for (int i = 0; i < count; ++i) made.push_back(Create(""));
    if (friends)
        for (std::size_t i = 0; i < made.size(); ++i)
            for (std::size_t j = i + 1; j < made.size(); ++j) Befriend(made[i].id, made[j].id);
    return made;
}

}  // namespace zk::platform
