#include "server/http/http_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <optional>

#include "engine/core/log.h"

namespace zk::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto IDLE_TIMEOUT = std::chrono::seconds(60);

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

}  // namespace

struct HttpServer::Impl {
    Options options;
    Handler handler;
    asio::io_context io;
    // The acceptor is not safe to use from two threads at once: its accept completions and the close at
    // shutdown all run on this strand.
    asio::strand<asio::io_context::executor_type> acceptStrand{asio::make_strand(io)};
    tcp::acceptor acceptor{acceptStrand};
    std::vector<std::thread> threads;
    std::atomic<int> inFlight{0};
    std::atomic<bool> stopping{false};

    Impl(Options o, Handler h) : options(std::move(o)), handler(std::move(h)) {}

    void Accept();
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, HttpServer::Impl& server) : _stream(std::move(socket)), _server(server) {}

    void Run() { Read(); }

  private:
    void Read() {
        _parser.emplace();
        _parser->body_limit(_server.options.maxBodyBytes);
        _parser->header_limit(16 * 1024);
        _stream.expires_after(IDLE_TIMEOUT);
        http::async_read(_stream, _buffer, *_parser,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::body_limit) {
            HttpResponse response{413, R"({"success":false})"};
            Write(std::move(response), false);
            return;
        }
        if (ec) {
            beast::error_code ignored;
            _stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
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
        beast::error_code endpointError;
        auto peer = _stream.socket().remote_endpoint(endpointError);
        request.remoteAddress = endpointError ? std::string() : peer.address().to_string();
        const auto& proxies = _server.options.trustedProxies;
        if (auto forwarded = message.find("X-Forwarded-For");
            forwarded != message.end() &&
            std::find(proxies.begin(), proxies.end(), request.remoteAddress) != proxies.end()) {
            std::string_view value(forwarded->value().data(), forwarded->value().size());
            auto comma = value.rfind(',');
            std::string_view last = comma == std::string_view::npos ? value : value.substr(comma + 1);
            while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
            request.remoteAddress = std::string(last);
        }
        bool keepAlive = message.keep_alive();
        _server.inFlight.fetch_add(1);
        HttpResponse response = _server.handler(request);
        Write(std::move(response), keepAlive && !_server.stopping.load());
    }

    void Write(HttpResponse response, bool keepAlive) {
        auto message =
            std::make_shared<http::response<http::string_body>>(static_cast<http::status>(response.status), 11);
        message->set(http::field::server, "zipkart-server");
        message->set(http::field::content_type, response.contentType);
        for (auto& [name, value] : response.headers) message->set(name, value);
        message->body() = std::move(response.body);
        message->keep_alive(keepAlive);
        message->prepare_payload();
        http::async_write(_stream, *message,
                          [self = shared_from_this(), message, keepAlive](beast::error_code ec, std::size_t) {
                              self->_server.inFlight.fetch_sub(1);
                              if (ec) return;
                              if (!keepAlive) {
                                  self->Drain();
                                  return;
                              }
                              self->Read();
                          });
    }

    // Closes after the answer without losing it: ends our side, then reads and drops what the peer still
    // sends (an oversized body), since closing with unread data would reset the connection under the
    // answer. Bounded by a short timeout.
    void Drain() {
        beast::error_code ignored;
        _stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        _stream.expires_after(std::chrono::seconds(2));
        _stream.async_read_some(asio::buffer(_scratch), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                beast::error_code closeError;
                self->_stream.socket().close(closeError);
                return;
            }
            self->Drain();
        });
    }

    std::array<char, 16 * 1024> _scratch{};
    beast::tcp_stream _stream;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    HttpServer::Impl& _server;
};

}  // namespace

void HttpServer::Impl::Accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            if (ec != asio::error::operation_aborted) log::Warning("http accept failed error=\"{}\"", ec.message());
            if (!acceptor.is_open()) return;
        } else {
            socket.set_option(tcp::no_delay(true), ec);
            std::make_shared<Session>(std::move(socket), *this)->Run();
        }
        Accept();
    });
}

HttpServer::HttpServer(Options options, Handler handler)
    : _impl(std::make_unique<Impl>(std::move(options), std::move(handler))) {}

HttpServer::~HttpServer() {
    Stop();
}

bool HttpServer::Start(std::string* error) {
    beast::error_code ec;
    auto address = asio::ip::make_address(_impl->options.host, ec);
    if (ec) {
        if (error) *error = "bad listen address " + _impl->options.host;
        return false;
    }
    tcp::endpoint endpoint(address, _impl->options.port);
    auto& acceptor = _impl->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        if (error)
            *error = "cannot listen on " + _impl->options.host + ":" + std::to_string(_impl->options.port) + ": " +
                     ec.message();
        return false;
    }
    _port = acceptor.local_endpoint().port();
    _impl->Accept();
    int threads = std::max(1, _impl->options.threads);
    for (int i = 0; i < threads; ++i) _impl->threads.emplace_back([this] { _impl->io.run(); });
    return true;
}

void HttpServer::Stop() {
    if (!_impl || _impl->threads.empty()) return;
    _impl->stopping = true;
    asio::post(_impl->acceptStrand, [this] {
        beast::error_code ignored;
        _impl->acceptor.close(ignored);
    });
    // Requests being handled or written finish; idle keep-alive connections are simply dropped.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (_impl->inFlight.load() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    _impl->io.stop();
    for (auto& thread : _impl->threads) thread.join();
    _impl->threads.clear();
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
