#pragma once
// Small stores: support tickets and the keys the server makes for itself. Thread-safe; DbError on failure.

#include <cstdint>
#include <functional>
#include <string>

namespace zk::server {

class SupportStore {
  public:
    virtual ~SupportStore() = default;
    virtual std::int64_t AddTicket(const std::string& email, const std::string& content, const std::string& gameId,
                                   std::int64_t now) = 0;
    virtual int CountTickets() = 0;
};

class KeyStore {
  public:
    virtual ~KeyStore() = default;
    // The stored value of `name`, or `make()` stored under it when there is none (made once, even when two
    // servers start together on the same database).
    virtual std::string GetOrCreate(const std::string& name, const std::function<std::string()>& make) = 0;
};

}  // namespace zk::server
