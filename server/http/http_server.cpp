#include "server/http/http_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"

namespace zk::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr auto IDLE_TIMEOUT = std::chrono::seconds(60);
// How much lower the hashing threads run than the others (a nice value: each step is about 25 % less CPU
// when cores are short).
constexpr int HASH_THREAD_NICE = 5;

std::string NormalisePath(std::string_view target) {
    auto query = target.find('?');
    if (query != std::string_view::npos) target = target.substr(0, query);
    std::string path;
    path.reserve(target.size());
    for (char c : target) {
        if (c == '/' && !path.empty() && path.back() == '/') continue;
        path += c;
    }
    return path;
}

bool SplitsHeader(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Connections served past the caps, for the operators' paths only.
constexpr int RESERVE_CONNECTIONS = 8;
bool IsOperatorPath(const std::string& path) {
    return path == "/healthz" || path == "/metrics";
}
// Waits after a failed accept, doubling from the first to the last while failures go on.
constexpr auto ACCEPT_RETRY_FIRST = std::chrono::milliseconds(10);
constexpr auto ACCEPT_RETRY_LAST = std::chrono::milliseconds(1000);

// At most one line a second for a failure that repeats; the lines held back are counted in the next one.
class LogThrottle {
  public:
    template <typename Write>
    void Line(Write&& write) {
        std::unique_lock lock(_mutex);
        auto now = SteadyClock::now();
        if (_written && now - _last < std::chrono::seconds(1)) {
            ++_dropped;
            return;
        }
        _written = true;
        _last = now;
        std::uint64_t dropped = std::exchange(_dropped, 0);
        lock.unlock();
        write(dropped);
    }

  private:
    std::mutex _mutex;
    bool _written = false;
    SteadyClock::time_point _last;
    std::uint64_t _dropped = 0;
};

}  // namespace

std::string ResponseHead(const HttpResponse& response, bool keepAlive) {
    std::string head;
    head.reserve(256);
    head += "HTTP/1.1 ";
    head += std::to_string(response.status);
    head += ' ';
    auto reason = http::obsolete_reason(static_cast<http::status>(response.status));
    head.append(reason.data(), reason.size());
    head += "\r\nServer: zipkart-server\r\nContent-Type: ";
    if (!SplitsHeader(response.contentType)) head += response.contentType;
    head += "\r\nContent-Length: ";
    head += std::to_string(response.body.size());
    head += "\r\n";
    for (const auto& [name, value] : response.headers) {
        if (name.empty() || SplitsHeader(name) || SplitsHeader(value)) continue;
        head += name;
        head += ": ";
        head += value;
        head += "\r\n";
    }
    if (!keepAlive) head += "Connection: close\r\n";
    head += "\r\n";
    return head;
}

struct HttpServer::Impl {
    using Loop = asio::io_context;
    using WorkGuard = asio::executor_work_guard<Loop::executor_type>;

    Options options;
    Handler handler;
    Placement placement;
    // Open connections: counted ones, reserve ones, and the counted ones by client address. Before the
    // loops, which end the last sessions, whose ends update these.
    std::atomic<int> connections{0};
    std::atomic<int> reserveInUse{0};
    std::mutex addressMutex;
    std::unordered_map<std::string, int> byAddress;
    // A descriptor held back for the moment the process runs out: closed to accept one reserve connection.
    std::atomic<int> spareDescriptor{-1};
    std::atomic<bool> closed{false};
    LogThrottle acceptLog, refusedLog;
    // Declared before what uses them, so they are destroyed last: pending work (sessions) goes first.
    std::vector<std::unique_ptr<Loop>> loops;
    std::vector<WorkGuard> guards;
    std::optional<asio::thread_pool> workers;
    std::optional<asio::thread_pool> hashers;
    // Lives on loops[0]; only touched from its thread (accepts, and the close at shutdown).
    std::optional<tcp::acceptor> acceptor;
    std::size_t nextLoop = 0;
    struct Periodic {
        std::chrono::milliseconds interval;
        std::function<void()> task;
        std::optional<asio::steady_timer> timer;  // on loops[0]
    };
    std::vector<std::unique_ptr<Periodic>> periodics;
    std::vector<std::thread> threads;
    std::atomic<int> inFlight{0};
    std::atomic<bool> stopping{false};
    std::optional<asio::steady_timer> acceptRetry;  // on loops[0]
    SteadyClock::duration acceptDelay{};

    Impl(Options o, Handler h, Placement p) : options(std::move(o)), handler(std::move(h)), placement(std::move(p)) {}
    ~Impl() {
        closed = true;
        if (int spare = spareDescriptor.exchange(-1); spare >= 0) close(spare);
    }

    void HoldSpare() {
        if (closed) return;
        int expected = -1;
        int spare = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (spare >= 0 && !spareDescriptor.compare_exchange_strong(expected, spare)) close(spare);
    }
    // Takes a connection in, counted, in the reserve, or not at all.
    void Admit(tcp::socket socket, bool outOfDescriptors);
    // A connection's end: what Admit counted.
    void Leave(bool reserve, const std::string& countedAddress) {
        if (reserve) {
            reserveInUse.fetch_sub(1);
            HoldSpare();
            return;
        }
        connections.fetch_sub(1);
        if (countedAddress.empty()) return;
        std::lock_guard lock(addressMutex);
        if (auto found = byAddress.find(countedAddress); found != byAddress.end() && --found->second <= 0)
            byAddress.erase(found);
    }

    // The pool that runs the handler of `path`; none for the I/O thread.
    asio::thread_pool* PoolFor(const std::string& path) {
        if (!workers || !placement) return nullptr;
        switch (placement(path)) {
            case RunsOn::IoThread:
                return nullptr;
            case RunsOn::Worker:
                return &*workers;
            case RunsOn::HashThread:
                return hashers ? &*hashers : &*workers;
        }
        return &*workers;
    }

    void Accept();
    void Arm(Periodic& periodic);
};

void HttpServer::Impl::Arm(Periodic& periodic) {
    periodic.timer->expires_after(periodic.interval);
    periodic.timer->async_wait([this, &periodic](beast::error_code ec) {
        if (ec || stopping) return;
        auto run = [this, &periodic] {
            try {
                periodic.task();
            } catch (const std::exception& error) {
                log::Error("periodic task failed error=\"{}\"", error.what());
            } catch (...) {
                log::Error("periodic task failed error=unknown");
            }
            asio::post(*loops.front(), [this, &periodic] {
                if (!stopping) Arm(periodic);
            });
        };
        if (workers)
            asio::post(*workers, run);
        else
            run();
    });
}

namespace {

// One connection. Everything here runs on the connection's own loop, except the handler of a request that
// may wait, which gets the request by value on a worker; answers come back to the loop (see Deliver).
class Session : public std::enable_shared_from_this<Session>, public ReplyTarget {
  public:
    Session(tcp::socket socket, HttpServer::Impl& server, bool reserve, std::string countedAddress)
        : _socket(std::move(socket)),
          _watchdog(_socket.get_executor()),
          _server(server),
          _reserve(reserve),
          _countedAddress(std::move(countedAddress)) {}
    ~Session() override { _server.Leave(_reserve, _countedAddress); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts the session on its own loop, where all its work runs.
    void Start() {
        asio::dispatch(_socket.get_executor(), [self = shared_from_this()] { self->Run(); });
    }

    void Deliver(std::uint64_t serial, std::function<HttpResponse()> make) override {
        asio::dispatch(_socket.get_executor(), [self = shared_from_this(), serial, make = std::move(make)] {
            if (!self->Awaits(serial)) return;
            HttpResponse response;
            try {
                response = make();
            } catch (...) {
                response = HttpResponse{500, R"({"success":false})"};
            }
            self->Write(std::move(response), self->_keepAlive);
        });
    }

    void Deliver(std::uint64_t serial, HttpResponse response) override {
        asio::dispatch(_socket.get_executor(),
                       [self = shared_from_this(), serial, response = std::move(response)]() mutable {
                           if (self->Awaits(serial)) self->Write(std::move(response), self->_keepAlive);
                       });
    }

  private:
    void Run() {
        beast::error_code ec;
        auto peer = _socket.remote_endpoint(ec);
        _peer = ec ? std::string() : peer.address().to_string();
        _deadline = SteadyClock::now() + IDLE_TIMEOUT;
        Watch();
        Read();
    }

    // One timer per connection instead of one per read and write: it wakes at the deadline and closes
    // the connection only when the deadline has really passed (it moves with every request).
    void Watch() {
        if (_busy) {
            _watchdog.expires_after(IDLE_TIMEOUT);
        } else {
            _watchdog.expires_at(_deadline);
        }
        _watchdog.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec || !self->_socket.is_open()) return;
            if (!self->_busy && SteadyClock::now() >= self->_deadline) {
                self->Close();
                return;
            }
            self->Watch();
        });
    }

    void Close() {
        beast::error_code ignored;
        _socket.shutdown(tcp::socket::shutdown_both, ignored);
        _socket.close(ignored);
        _watchdog.cancel();
    }

    void Read() {
        _parser.emplace();
        _parser->body_limit(_server.options.maxBodyBytes);
        _parser->header_limit(16 * 1024);
        _deadline = SteadyClock::now() + IDLE_TIMEOUT;
        http::async_read(_socket, _buffer, *_parser,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::body_limit) {
            _server.inFlight.fetch_add(1);
            Write(HttpResponse{413, R"({"success":false})"}, false);
            return;
        }
        if (ec) {
            Close();
            return;
        }
        auto& message = _parser->get();
        HttpRequest request;
        request.method = std::string(message.method_string());
        request.path = NormalisePath(std::string_view(message.target().data(), message.target().size()));
        request.body = std::move(message.body());
        if (auto found = message.find("hash"); found != message.end()) {
            request.hash = std::string(found->value());
            request.hasHash = true;
        }
        request.remoteAddress = _peer;
        const auto& proxies = _server.options.trustedProxies;
        if (auto forwarded = message.find("X-Forwarded-For");
            forwarded != message.end() && std::find(proxies.begin(), proxies.end(), _peer) != proxies.end()) {
            std::string_view value(forwarded->value().data(), forwarded->value().size());
            auto comma = value.rfind(',');
            std::string_view last = comma == std::string_view::npos ? value : value.substr(comma + 1);
            while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
            request.remoteAddress = std::string(last);
        }
        _keepAlive = message.keep_alive() && !_reserve;
        _server.inFlight.fetch_add(1);
        _busy = true;
        if (_reserve && !IsOperatorPath(request.path)) {
            Write(HttpResponse{503, R"({"success":false})"}, false);
            return;
        }
        Reply reply(shared_from_this(), ++_serial);
        if (auto* pool = _server.PoolFor(request.path)) {
            asio::post(*pool, [self = shared_from_this(), request = std::move(request), reply = std::move(reply)] {
                self->_server.handler(request, reply);
            });
            return;
        }
        _server.handler(request, reply);
    }

    // True while request `serial` is the one waiting for its answer (on the loop only).
    bool Awaits(std::uint64_t serial) const {
        if (_busy && serial == _serial) return true;
        log::Warning("http answer dropped: not the request waiting peer={}", _peer);
        return false;
    }

    void Write(HttpResponse response, bool keepAlive) {
        keepAlive = keepAlive && !_server.stopping.load();
        _busy = false;
        _deadline = SteadyClock::now() + IDLE_TIMEOUT;
        _head = ResponseHead(response, keepAlive);
        _body = std::move(response.body);
        std::array<asio::const_buffer, 2> buffers{asio::buffer(_head), asio::buffer(_body)};
        asio::async_write(_socket, buffers, [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
            self->_server.inFlight.fetch_sub(1);
            if (ec) {
                self->Close();
                return;
            }
            if (!keepAlive) {
                self->Drain();
                return;
            }
            self->Read();
        });
    }

    // Closes after the answer without losing it: ends our side, then reads and drops what the peer still
    // sends (an oversized body), since closing with unread data would reset the connection under the
    // answer. Bounded by a short deadline.
    void Drain() {
        beast::error_code ignored;
        _socket.shutdown(tcp::socket::shutdown_send, ignored);
        _deadline = std::min(_deadline, SteadyClock::now() + std::chrono::seconds(2));
        _watchdog.cancel();
        Watch();
        _socket.async_read_some(asio::buffer(_scratch), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                self->Close();
                return;
            }
            self->Drain();
        });
    }

    tcp::socket _socket;
    asio::steady_timer _watchdog;
    HttpServer::Impl& _server;
    const bool _reserve;                // answers the operators' paths only, then closes
    const std::string _countedAddress;  // the client address it counts against, if any
    std::string _peer;
    SteadyClock::time_point _deadline;
    bool _busy = false;
    // The request being answered (numbered per connection) and whether its connection stays open.
    std::uint64_t _serial = 0;
    bool _keepAlive = false;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::string _head, _body;
    std::array<char, 16 * 1024> _scratch{};
};

}  // namespace

void HttpServer::Impl::Admit(tcp::socket socket, bool outOfDescriptors) {
    beast::error_code ec;
    auto peer = socket.remote_endpoint(ec);
    std::string address = ec ? std::string() : peer.address().to_string();
    const auto& proxies = options.trustedProxies;
    bool reserve = outOfDescriptors || connections.load() >= options.maxConnections;
    std::string counted;
    if (!reserve && std::find(proxies.begin(), proxies.end(), address) == proxies.end()) {
        std::lock_guard lock(addressMutex);
        int& open = byAddress[address];
        if (open >= options.maxConnectionsPerAddress) {
            reserve = true;
        } else {
            ++open;
            counted = address;
        }
    }
    if (reserve) {
        if (reserveInUse.fetch_add(1) >= RESERVE_CONNECTIONS) {
            reserveInUse.fetch_sub(1);
            refusedLog.Line([&](std::uint64_t dropped) {
                log::Warning("http connection refused: over the connection caps peer={} held_back={}", address,
                             dropped);
            });
            socket.close(ec);
            if (outOfDescriptors) HoldSpare();
            return;
        }
    } else {
        connections.fetch_add(1);
    }
    socket.set_option(tcp::no_delay(true), ec);
    std::make_shared<Session>(std::move(socket), *this, reserve, std::move(counted))->Start();
}

void HttpServer::Impl::Accept() {
    Loop& target = *loops[nextLoop++ % loops.size()];
    acceptor->async_accept(target, [this](beast::error_code ec, tcp::socket socket) {
        if (!ec) {
            acceptDelay = {};
            Admit(std::move(socket), false);
            Accept();
            return;
        }
        if (ec == asio::error::operation_aborted || !acceptor->is_open()) return;
        if (ec == asio::error::no_descriptors || ec.value() == ENFILE) {
            // Out of descriptors: the spare lets one waiting connection in, to the reserve.
            if (int spare = spareDescriptor.exchange(-1); spare >= 0) {
                close(spare);
                beast::error_code again;
                tcp::socket waiting = acceptor->accept(*loops.front(), again);
                if (!again)
                    Admit(std::move(waiting), true);
                else
                    HoldSpare();
            }
        }
        acceptLog.Line([&](std::uint64_t dropped) {
            log::Warning("http accept failed error=\"{}\" held_back={}", ec.message(), dropped);
        });
        // Retrying at once would spin while the failure lasts.
        acceptDelay = std::clamp<SteadyClock::duration>(acceptDelay * 2, ACCEPT_RETRY_FIRST, ACCEPT_RETRY_LAST);
        acceptRetry->expires_after(acceptDelay);
        acceptRetry->async_wait([this](beast::error_code waited) {
            if (!waited && acceptor->is_open()) Accept();
        });
    });
}

HttpServer::HttpServer(Options options, Handler handler, Placement placement)
    : _impl(std::make_unique<Impl>(std::move(options), std::move(handler), std::move(placement))) {}

HttpServer::~HttpServer() {
    Stop();
}

void HttpServer::RunEvery(std::chrono::milliseconds interval, std::function<void()> task) {
    auto periodic = std::make_unique<Impl::Periodic>();
    periodic->interval = interval;
    periodic->task = std::move(task);
    _impl->periodics.push_back(std::move(periodic));
}

bool HttpServer::Start(std::string* error) {
    auto& impl = *_impl;
    int threads = std::max(1, impl.options.threads);
    for (int i = 0; i < threads; ++i) {
        // One thread per loop: the loop may skip the locking it needs for several.
        impl.loops.push_back(std::make_unique<Impl::Loop>(1));
        impl.guards.push_back(asio::make_work_guard(*impl.loops.back()));
    }
    if (impl.placement && impl.options.workerThreads > 0) {
        impl.workers.emplace(static_cast<std::size_t>(impl.options.workerThreads));
        if (impl.options.hashThreads > 0) {
            impl.hashers.emplace(static_cast<std::size_t>(impl.options.hashThreads));
            // The hashing threads yield to the rest of the server when cores are short: a login flood then
            // waits for the hash rather than slowing every write. Each thread lowers its own priority
            // (no privilege needed); the latch holds them until all have, so each takes exactly one turn.
            auto ready = std::make_shared<std::latch>(impl.options.hashThreads);
            for (int i = 0; i < impl.options.hashThreads; ++i)
                asio::post(*impl.hashers, [ready] {
                    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), HASH_THREAD_NICE);
                    ready->arrive_and_wait();
                });
        }
    }

    beast::error_code ec;
    auto address = asio::ip::make_address(impl.options.host, ec);
    if (ec) {
        if (error) *error = "bad listen address " + impl.options.host;
        return false;
    }
    tcp::endpoint endpoint(address, impl.options.port);
    impl.acceptor.emplace(*impl.loops.front());
    auto& acceptor = *impl.acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        if (error)
            *error =
                "cannot listen on " + impl.options.host + ":" + std::to_string(impl.options.port) + ": " + ec.message();
        return false;
    }
    _port = acceptor.local_endpoint().port();
    impl.acceptRetry.emplace(*impl.loops.front());
    impl.HoldSpare();
    impl.Accept();
    for (auto& periodic : impl.periodics) {
        periodic->timer.emplace(*impl.loops.front());
        impl.Arm(*periodic);
    }
    for (auto& loop : impl.loops) impl.threads.emplace_back([loop = loop.get()] { loop->run(); });
    return true;
}

void HttpServer::Stop() {
    if (!_impl || _impl->threads.empty()) return;
    auto& impl = *_impl;
    impl.stopping = true;
    asio::post(*impl.loops.front(), [&impl] {
        beast::error_code ignored;
        impl.acceptor->close(ignored);
        if (impl.acceptRetry) impl.acceptRetry->cancel();
    });
    // Requests being handled or written finish; idle keep-alive connections are simply dropped.
    auto deadline = SteadyClock::now() + std::chrono::seconds(5);
    while (impl.inFlight.load() > 0 && SteadyClock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (auto& loop : impl.loops) loop->stop();
    for (auto& thread : impl.threads) thread.join();
    impl.threads.clear();
    // A handler still running on a worker finishes; its answer is dropped with the stopped loops.
    if (impl.workers) impl.workers->join();
    if (impl.hashers) impl.hashers->join();
}

bool SplitHostPort(const std::string& text, std::string& host, std::uint16_t& port) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const char* begin = text.data() + colon + 1;
    const char* end = text.data() + text.size();
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end || value > 65535) return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace zk::server
