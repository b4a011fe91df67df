#pragma once
// An HTTP/1.1 server on Boost.Beast: one acceptor, keep-alive sessions, a small pool of threads that run the
// handler synchronously. Bodies over the limit get 413 without reaching the handler; malformed HTTP closes
// the connection. Stop() stops accepting, lets requests in progress finish (a few seconds at most), then
// closes every connection.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/http/http_types.h"

namespace zk::server {

class HttpServer {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    struct Options {
        std::string host = "127.0.0.1";
        // 0 picks a free port (see Port()).
        std::uint16_t port = 0;
        int threads = 2;
        std::size_t maxBodyBytes = 1 << 20;
        // Peers allowed to name the real client in X-Forwarded-For.
        std::vector<std::string> trustedProxies;
    };

    // `handler` must be thread-safe and must not throw (it is the subsystem boundary).
    HttpServer(Options options, Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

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

}  // namespace zk::server
