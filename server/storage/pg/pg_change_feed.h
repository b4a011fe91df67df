#pragma once
// Hears the database's change notices (the channel "zk_changes", sent by triggers inside the transactions
// that make the changes: see the schema's version 2) on a connection of its own, and hands the items of
// other servers' notices to `onItems`, in commit order, on its own thread. It listens from its
// construction on, but hands nothing on before Start(): a server builds its in-memory copies after
// listening began and before Start, so every change committed after the build's reads is handed on after
// it (some twice, which is harmless: each item says what a row is now).
//
// When the connection is lost, notices of the time without it are lost too: once it listens again it
// calls `onGap` (read everything again), then goes on.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <pqxx/pqxx>
#include <string>
#include <string_view>
#include <thread>

#include "server/storage/pg/pg_database.h"

namespace zk::server {

class PgChangeFeed {
  public:
    using ItemsFn = std::function<void(std::string_view items)>;
    // Connects and listens; DbError when the database cannot be reached.
    PgChangeFeed(const PgUrl& url, std::string origin, ItemsFn onItems, std::function<void()> onGap);
    ~PgChangeFeed();
    PgChangeFeed(const PgChangeFeed&) = delete;
    PgChangeFeed& operator=(const PgChangeFeed&) = delete;

    void Start();
    // Hands nothing on after it returns (the destructor stops it too).
    void Stop();
    // Notices handed on, and gaps seen (for /metrics).
    std::uint64_t Heard() const { return _heard.load(); }
    std::uint64_t Gaps() const { return _gaps.load(); }

  private:
    class Receiver;
    void Listen();
    void Run();
    void Deliver(const std::string& payload);

    PgUrl _url;
    std::string _origin;
    ItemsFn _onItems;
    std::function<void()> _onGap;
    std::unique_ptr<pqxx::connection> _connection;
    std::unique_ptr<Receiver> _receiver;
    std::atomic<bool> _stop{false};
    std::atomic<std::uint64_t> _heard{0};
    std::atomic<std::uint64_t> _gaps{0};
    std::mutex _mutex;
    std::condition_variable _stopped;
    std::thread _thread;
};

}  // namespace zk::server
