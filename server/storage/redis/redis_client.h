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

// One reply: an integer, a text (a status or a bulk string), an array, nil or an error.
struct RedisReply {
    enum class Type { Nil, Integer, Text, Array, Error };
    Type type = Type::Nil;
    std::int64_t integer = 0;
    std::string text;
    std::vector<RedisReply> elements;
};

struct RedisAddress {
    std::string host;
    int port = 6379;
};
// "redis://HOST[:PORT]"; none, with why, when malformed.
std::optional<RedisAddress> ParseRedisUrl(const std::string& url, std::string* why = nullptr);

class RedisClient {
  public:
    explicit RedisClient(RedisAddress address, int connections = 8);
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    // The integer reply of the command; none when Redis cannot be reached or the reply is not an integer.
    std::optional<std::int64_t> Integer(const std::vector<std::string>& args);
    // The replies of `commands`, sent together; none when Redis cannot be reached.
    std::optional<std::vector<RedisReply>> Pipeline(const std::vector<std::vector<std::string>>& commands);
    // The same on a connection of its own, for long batches.
    std::optional<std::vector<RedisReply>> Bulk(const std::vector<std::vector<std::string>>& commands);
    // Queues a command whose reply nobody waits for.
    void Send(std::vector<std::string> args);
    // Failed commands and connections since the start (for /metrics).
    std::uint64_t Failures() const { return _failures.load(); }
    // Queued commands that may not have reached Redis (dropped while it was away or the queue was full, or
    // sent on a connection that broke before their replies came).
    std::uint64_t Unsent() const { return _unsent.load(); }

    static constexpr auto RECONNECT_PAUSE = std::chrono::milliseconds(500);

  private:
    struct Connection {
        redisContext* context = nullptr;
        std::chrono::steady_clock::time_point lastTry{};
    };
    // The connection, made when missing and due; false when there is none.
    bool Ready(Connection& c);
    void Drop(Connection& c);
    std::optional<std::vector<RedisReply>> RoundTrip(Connection& c,
                                                     const std::vector<std::vector<std::string>>& commands);
    void RunSender();

    RedisAddress _address;
    struct Slot {
        std::mutex mutex;  // `connection`
        Connection connection;
    };
    // A slot of `_direct`, locked in `lock`: a free one, or when all are busy the next in turn.
    Slot& Take(std::unique_lock<std::mutex>& lock);

    std::deque<Slot> _direct;
    std::atomic<std::size_t> _turn{0};
    std::mutex _bulkMutex;  // `_bulk`
    Connection _bulk;
    std::mutex _queueMutex;
    std::condition_variable _queued;
    std::deque<std::vector<std::string>> _queue;
    bool _stop = false;
    Connection _sender;
    std::atomic<std::uint64_t> _failures{0};
    std::atomic<std::uint64_t> _unsent{0};
    std::thread _thread;
};

}  // namespace zk::server
