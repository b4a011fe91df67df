#pragma once
// A small client of the Redis every server of one database shares (race starts, rate-limit counts): short
// commands on one connection, one at a time, and commands nobody waits for (sent in order, pipelined, by a
// thread of its own on a second connection). A connection that broke is made again at the next command,
// at most every RECONNECT_PAUSE; while Redis cannot be reached a command answers nothing at once, so that
// callers fall back to what this process knows. Thread-safe.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct redisContext;

namespace zk::server {

struct RedisAddress {
    std::string host;
    int port = 6379;
};
// "redis://HOST[:PORT]"; none, with why, when malformed.
std::optional<RedisAddress> ParseRedisUrl(const std::string& url, std::string* why = nullptr);

class RedisClient {
  public:
    explicit RedisClient(RedisAddress address);
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    // The integer reply of the command; none when Redis cannot be reached or the reply is not an integer.
    std::optional<std::int64_t> Integer(const std::vector<std::string>& args);
    // Queues a command whose reply nobody waits for.
    void Send(std::vector<std::string> args);
    // Failed commands and connections since the start (for /metrics).
    std::uint64_t Failures() const { return _failures.load(); }

    static constexpr auto RECONNECT_PAUSE = std::chrono::milliseconds(500);

  private:
    struct Connection {
        redisContext* context = nullptr;
        std::chrono::steady_clock::time_point lastTry{};
    };
    // The connection, made when missing and due; false when there is none.
    bool Ready(Connection& c);
    void Drop(Connection& c);
    void RunSender();

    RedisAddress _address;
    std::mutex _mutex;  // `_direct`
    Connection _direct;
    std::mutex _queueMutex;
    std::condition_variable _queued;
    std::deque<std::vector<std::string>> _queue;
    bool _stop = false;
    Connection _sender;
    std::atomic<std::uint64_t> _failures{0};
    std::thread _thread;
};

}  // namespace zk::server
