#pragma once
// An HTTP/1.1 server on Boost.Beast: one acceptor, keep-alive sessions, one event loop per I/O thread (a
// connection stays on the loop it was given, so its work needs no locks), a separate pool of worker
// threads for handlers that may wait (on the database's writer): while they wait, the I/O threads go on
// serving everybody else; and a small pool of its own for handlers that run the deliberately slow password
// hash, so that a flood of logins neither takes the workers nor more cores than that pool has. A handler
// answers through a Reply, which it may keep and send later from any thread (work that finishes elsewhere,
// with no thread waiting for it); the answer is written on the connection's loop.
//
// Bodies over the limit get 413 without reaching the handler; malformed HTTP closes the connection. A
// connection idle (or stuck in one request) for a minute is closed. Stop() stops accepting, lets requests
// in progress finish (a few seconds at most), then closes every connection.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/http/http_types.h"

namespace zk::server {

class HttpServer {
  public:
    // Answers through `reply`, at once or later from any thread (see Reply).
    using Handler = std::function<void(const HttpRequest&, const Reply&)>;
    // Where the handler of `path` runs (see RunsOn).
    using Placement = std::function<RunsOn(const std::string& path)>;

    struct Options {
        std::string host = "127.0.0.1";
        // 0 picks a free port (see Port()).
        std::uint16_t port = 0;
        // I/O threads, each with its own event loop.
        int threads = 2;
        // Worker threads for handlers that may wait; as many requests can wait at once (the rest queue).
        int workerThreads = 4;
        // Threads for handlers placed on the hashing threads; the rest queue. 0: they run on the workers.
        int hashThreads = 0;
        std::size_t maxBodyBytes = 1 << 20;
        // Peers allowed to name the real client in X-Forwarded-For.
        std::vector<std::string> trustedProxies;
        // Connections open at once, in all and from one client address (a trusted proxy is not capped).
        // Past a cap, or when the process is out of file descriptors, a connection is served from a
        // small reserve that answers only the operators' paths (/healthz, /metrics), so they can still see
        // in; beyond the reserve it is closed at once.
        int maxConnections = 10000;
        int maxConnectionsPerAddress = 256;
    };

    // `handler` must be thread-safe and must not throw (it is the subsystem boundary). Without `placement`
    // every handler runs on an I/O thread.
    HttpServer(Options options, Handler handler, Placement placement = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Runs `task` every `interval` while the server runs, on a worker thread (it may wait), one run at a
    // time (the next interval starts when a run ends). Call before Start(). A task that throws is logged.
    void RunEvery(std::chrono::milliseconds interval, std::function<void()> task);

    // Binds and starts the threads. False, with the reason, when the address cannot be bound.
    bool Start(std::string* error);
    std::uint16_t Port() const { return _port; }
    void Stop();

    struct Impl;

  private:
    std::unique_ptr<Impl> _impl;
    std::uint16_t _port = 0;
};

// Splits "HOST:PORT"; false when malformed.
bool SplitHostPort(const std::string& text, std::string& host, std::uint16_t& port);

// The head of an HTTP/1.1 response, up to and including the blank line before the body: status line,
// Server, Content-Type, Content-Length, the response's own headers, and "Connection: close" unless
// `keepAlive`. A header whose name or value holds CR or LF is left out (it would split the response).
std::string ResponseHead(const HttpResponse& response, bool keepAlive);

}  // namespace zk::server
