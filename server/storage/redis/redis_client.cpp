/*
 * Talks to Redis through hiredis over several connections, each used by one thread at a time.
 * Pipeline and Bulk send commands and wait for the replies, the first on one of a few shared
 * connections, the second on a connection of its own; Send only queues a command for the sender
 * thread. Connections are opened at first use and dropped on an I/O error, and a later use opens
 * them again after a pause. While Redis is away callers get nullopt instead of an exception, and
 * queued commands that may not have arrived are added to _unsent.
 */
#include "server/storage/redis/redis_client.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"

namespace zk::server {

namespace {

// How long connecting and each command may take: Redis on the same network answers in well under a
// millisecond; longer means it is gone.
constexpr timeval REDIS_TIMEOUT{0, 200000};

// Frees the reply when it goes.
struct ReplyHolder {
    // Null until a reply has been received; from then on it is freed on every way out, also when
    // converting it throws.
    redisReply* reply = nullptr;
    ~ReplyHolder() {
        if (reply) freeReplyObject(reply);
    }
};

// The pointers lead into the strings of args, which must stay unchanged while they are used. The
// lengths go along because an argument may hold zero bytes.
std::vector<const char*> Argv(const std::vector<std::string>& args, std::vector<std::size_t>& lengths) {
    std::vector<const char*> argv;
    argv.reserve(args.size());
    lengths.clear();
    for (const auto& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    return argv;
}

// Copies the whole reply, nested arrays included, so that the hiredis one can be freed at once.
RedisReply Converted(const redisReply& r) {
    RedisReply out;
    switch (r.type) {
        case REDIS_REPLY_INTEGER:
            out.type = RedisReply::Type::Integer;
            out.integer = static_cast<std::int64_t>(r.integer);
            break;
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
            out.type = RedisReply::Type::Text;
            out.text.assign(r.str, r.len);
            break;
        // An error answered by Redis is a reply like any other: the round trip succeeds, and the
        // caller has to look at the type.
        case REDIS_REPLY_ERROR:
            out.type = RedisReply::Type::Error;
            out.text.assign(r.str, r.len);
            break;
        case REDIS_REPLY_ARRAY:
            out.type = RedisReply::Type::Array;
            out.elements.reserve(r.elements);
            for (std::size_t i = 0; i < r.elements; ++i) out.elements.push_back(Converted(*r.element[i]));
            break;
        // Nil and the kinds not listed keep the type of a freshly built RedisReply.
        default:
            break;
    }
    return out;
}

}  // namespace

std::optional<RedisAddress> ParseRedisUrl(const std::string& url, std::string* why) {
    auto fail = [&](const char* what) -> std::optional<RedisAddress> {
        if (why) *why = what;
        return std::nullopt;
    };
    constexpr std::string_view SCHEME = "redis://";
    if (url.rfind(SCHEME, 0) != 0) return fail("the Redis URL must be redis://HOST[:PORT]");
    std::string rest = url.substr(SCHEME.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    RedisAddress address;
    auto colon = rest.rfind(':');
    // Without a colon the position is npos, and the whole rest becomes the host.
    address.host = rest.substr(0, colon);
    // User names, paths and queries are not supported, so they are refused rather than taken as
    // part of a host name.
    if (address.host.empty() || address.host.find_first_of("/@?") != std::string::npos)
        return fail("the Redis URL must be redis://HOST[:PORT]");
    if (colon != std::string::npos) {
        std::string port = rest.substr(colon + 1);
        int value = 0;
        auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The whole text must be a number: "6379x", "6379/2" and an empty port all fail here.
        if (error != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535)
            return fail("the Redis URL's port must be a number from 1 to 65535");
        address.port = value;
    }
    return address;
}

// At least one slot is made whatever is asked for, as Take divides by their number.
RedisClient::RedisClient(RedisAddress address, int connections)
    : _address(std::move(address)), _direct(static_cast<std::size_t>(std::max(connections, 1))) {
    _thread = std::thread([this] { RunSender(); });
}

RedisClient::~RedisClient() {
    {
        // Set under the mutex, so that the sender cannot check _stop, miss the change and then
        // sleep through the notification.
        std::lock_guard lock(_queueMutex);
        _stop = true;
    }
    _queued.notify_all();
    // The sender uses its connection until it ends, so the connections are closed only after the
    // join. Commands still queued by then are not sent.
    _thread.join();
    for (auto& slot : _direct) Drop(slot.connection);
    Drop(_bulk);
    Drop(_sender);
}

// Opens the connection if needed and tells whether it can be used. The caller must have the
// connection to itself, by its mutex or as the sender thread.
bool RedisClient::Ready(Connection& c) {
    if (c.context) return true;
    auto now = std::chrono::steady_clock::now();
    // During an outage each call would otherwise wait up to 200 ms for a connection. Within the
    // pause after the last try it fails at once; a connection never tried skips this check.
    if (c.lastTry != std::chrono::steady_clock::time_point{} && now - c.lastTry < RECONNECT_PAUSE) return false;
    c.lastTry = now;
    c.context = redisConnectWithTimeout(_address.host.c_str(), _address.port, REDIS_TIMEOUT);
    // hiredis reports a failed connect in a context that still has to be freed, or gives none at
    // all when it cannot allocate one; Drop handles both.
    if (!c.context || c.context->err) {
        if (c.context) log::Warning("redis {}:{} not reachable: {}", _address.host, _address.port, c.context->errstr);
        Drop(c);
        ++_failures;
        return false;
    }
    redisSetTimeout(c.context, REDIS_TIMEOUT);
    return true;
}

// Clearing the pointer makes the next Ready connect again, and makes a second Drop harmless.
void RedisClient::Drop(Connection& c) {
    if (c.context) redisFree(c.context);
    c.context = nullptr;
}

// Finds a free connection, starting one further on each call. With 4 slots, turn 5 tries 1, 2, 3
// and 0, and if all are busy waits for slot 1. The slot belongs to the caller for as long as lock
// is held.
RedisClient::Slot& RedisClient::Take(std::unique_lock<std::mutex>& lock) {
    const std::size_t first = _turn.fetch_add(1, std::memory_order_relaxed);
    for (std::size_t i = 0; i < _direct.size(); ++i) {
        Slot& slot = _direct[(first + i) % _direct.size()];
        lock = std::unique_lock(slot.mutex, std::try_to_lock);
        if (lock.owns_lock()) return slot;
    }
    Slot& slot = _direct[first % _direct.size()];
    lock = std::unique_lock(slot.mutex);
    return slot;
}

std::optional<std::int64_t> RedisClient::Integer(const std::vector<std::string>& args) {
    auto replies = Pipeline({args});
    if (!replies) return std::nullopt;
    // Any other type, nil and errors included, counts as a failure.
    if ((*replies)[0].type != RedisReply::Type::Integer) {
        ++_failures;
        return std::nullopt;
    }
    return (*replies)[0].integer;
}

// Queues all the commands, then reads one reply for each, so reply i belongs to command i. If the
// connection fails halfway, the replies already read are thrown away, though Redis may have
// carried out some of the commands.
std::optional<std::vector<RedisReply>> RedisClient::RoundTrip(Connection& c,
                                                              const std::vector<std::vector<std::string>>& commands) {
    if (!Ready(c)) return std::nullopt;
    std::vector<std::size_t> lengths;
    for (const auto& args : commands) {
        auto argv = Argv(args, lengths);
        redisAppendCommandArgv(c.context, static_cast<int>(argv.size()), argv.data(), lengths.data());
    }
    std::vector<RedisReply> replies;
    replies.reserve(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        ReplyHolder held;
        void* reply = nullptr;
        if (redisGetReply(c.context, &reply) != REDIS_OK) {
            Drop(c);  // the connection is unusable after an I/O error
            ++_failures;
            return std::nullopt;
        }
        held.reply = static_cast<redisReply*>(reply);
        replies.push_back(Converted(*held.reply));
    }
    return replies;
}

std::optional<std::vector<RedisReply>> RedisClient::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    // Declared outside the call so that the slot stays locked until the round trip is over.
    std::unique_lock<std::mutex> lock;
    return RoundTrip(Take(lock).connection, commands);
}

std::optional<std::vector<RedisReply>> RedisClient::Bulk(const std::vector<std::vector<std::string>>& commands) {
    // Bulk calls wait for each other here, but never hold up a Pipeline, which uses other
    // connections.
    std::lock_guard lock(_bulkMutex);
    return RoundTrip(_bulk, commands);
}

void RedisClient::Send(std::vector<std::string> args) {
    {
        std::lock_guard lock(_queueMutex);
        // While Redis is away the queue is capped: what is shared is then this process's to know alone.
        if (_queue.size() >= 100000) {
            ++_unsent;
            return;
        }
        _queue.push_back(std::move(args));
    }
    _queued.notify_one();
}

void RedisClient::RunSender() {
    std::deque<std::vector<std::string>> batch;
    for (;;) {
        {
            std::unique_lock lock(_queueMutex);
            _queued.wait(lock, [this] { return _stop || !_queue.empty(); });
            if (_stop) return;
            // Takes the whole queue in its order and leaves the empty batch in its place, so that
            // Send is not blocked during the network work.
            batch.swap(_queue);
        }
        if (!Ready(_sender)) {
            _unsent += batch.size();
            batch.clear();  // not reachable: these go unshared
            std::unique_lock lock(_queueMutex);
            // Only stopping ends this pause early; new commands gather in the queue until the next
            // try.
            _queued.wait_for(lock, RECONNECT_PAUSE, [this] { return _stop; });
            continue;
        }
        std::vector<std::size_t> lengths;
        for (const auto& args : batch) {
            auto argv = Argv(args, lengths);
            redisAppendCommandArgv(_sender.context, static_cast<int>(argv.size()), argv.data(), lengths.data());
        }
        // A reply must be read for each command sent, or those left over would be taken for the
        // next batch's.
        for (std::size_t i = 0; i < batch.size(); ++i) {
            void* reply = nullptr;
            if (redisGetReply(_sender.context, &reply) != REDIS_OK) {
                Drop(_sender);
                ++_failures;
                // Counts the command that failed and all after it: a failure at i = 3 in a batch
                // of 10 adds 7. Some of them may have reached Redis, so the count can be too high.
                _unsent += batch.size() - i;
                break;
            }
            freeReplyObject(reply);
        }
        batch.clear();
    }
}

}  // namespace zk::server
