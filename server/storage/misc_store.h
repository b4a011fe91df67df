#pragma once
// Small stores: support tickets and the keys the server makes for itself. Thread-safe; DbError on failure.

#include <cstdint>
#include <functional>
#include <string>

#include "server/storage/db_error.h"

namespace zk::server {

class SupportStore {
  public:
    virtual ~SupportStore() = default;
    virtual std::int64_t AddTicket(const std::string& email, const std::string& content, const std::string& gameId,
                                   std::int64_t now) = 0;
    virtual int CountTickets() = 0;
};

// The salts of signed requests that change something, kept in the database, so that a captured request
// sent again changes nothing after a restart or on another server of the same database (the in-memory
// SaltRegistry in front of it refuses most replays without a write). A take lasts until `expiresAt` (the
// session token's lifetime: the token is refused after that anyway); each take also forgets up to two
// expired ones, so the table holds about the takes of one token lifetime (~40 bytes a row on SQLite).
class SaltStore {
  public:
    virtual ~SaltStore() = default;
    // True when `key` (SaltKey) is not taken or its take has expired, and takes it; false for a replay.
    virtual bool Take(std::uint64_t key, std::int64_t expiresAt, std::int64_t now) = 0;
    // Takes stored, expired ones included.
    virtual std::int64_t Count() = 0;
};

// A salt to take in the transaction of the change its request makes (see MatchStore::ApplyResults), so the
// take costs no commit of its own. Key 0: none.
struct SaltClaim {
    std::uint64_t key = 0;
    std::int64_t expiresAt = 0;
    std::int64_t now = 0;
};

// Thrown by a store whose change came with a SaltClaim already taken: nothing was changed.
struct SaltTaken : DbError {
    SaltTaken() : DbError("salt already taken") {}
};

class KeyStore {
  public:
    virtual ~KeyStore() = default;
    // The stored value of `name`, or `make()` stored under it when there is none (made once, even when two
    // servers start together on the same database).
    virtual std::string GetOrCreate(const std::string& name, const std::function<std::string()>& make) = 0;
};

}  // namespace zk::server
