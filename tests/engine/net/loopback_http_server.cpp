/*
 * Serves HTTP on loopback with one accepting thread and one further thread per connection.
 * AcceptLoop hands each socket to Serve, which reads a whole request, records it, asks the handler
 * for a Reply, sends it and closes the socket. The handler, the recorded requests and the list of
 * threads are shared and guarded by _mutex, while _stopping is atomic and ends the loops. Waits on
 * sockets use short polls, so a silent client cannot keep the destructor from joining its thread.
 */
#include "tests/engine/net/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

namespace zk::testing_support {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts are needed because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            // Other statuses, such as 201, get this filler; clients act on the number, not on the
            // phrase.
            return "Status";
    }
}

void SendAll(int socket, std::string_view data) {
    while (!data.empty()) {
        // send may take only part of the data, so the loop drops what was taken and goes on.
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the test process when a client hangs up early.
        ssize_t sent = send(socket, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0) return;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
}

}  // namespace

std::optional<std::string> ReceivedRequest::Header(std::string_view name) const {
    // The first match in order of arrival wins. A header with an empty value gives an empty
    // string, which differs from nullopt for an absent one.
    for (const auto& [key, value] : headers)
        if (EqualsIgnoreCase(key, name)) return value;
    return std::nullopt;
}

LoopbackHttpServer::LoopbackHttpServer() {
    _listener = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so tests running in parallel do not clash;
    // getsockname below reads the choice back.
    address.sin_port = 0;
    if (bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(_listener, 64) != 0)
        std::abort();
    socklen_t length = sizeof address;
    getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    // Started last, once the port is known and the socket listens. A client that connects before
    // the first accept waits in the backlog.
    _acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    _stopping = true;
    _stopSignal.notify_all();
    shutdown(_listener, SHUT_RDWR);
    // Joined before the listener is closed, so the loop never polls a descriptor number the system
    // may have given to something else. After this no thread is added to _connections.
    _acceptor.join();
    close(_listener);
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(_mutex);
        // The threads are taken out under the lock but joined without it, because Serve needs the
        // same mutex to record its request and would otherwise deadlock with the join.
        connections.swap(_connections);
    }
    for (auto& connection : connections) connection.join();
}

void LoopbackHttpServer::SetHandler(Handler handler) {
    std::lock_guard lock(_mutex);
    _handler = std::move(handler);
}

std::string LoopbackHttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

std::vector<ReceivedRequest> LoopbackHttpServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

std::size_t LoopbackHttpServer::RequestCount() const {
    std::lock_guard lock(_mutex);
    return _requests.size();
}

void LoopbackHttpServer::AcceptLoop() {
    while (!_stopping) {
        pollfd waiting{_listener, POLLIN, 0};
        // Waits at most 50 ms, so the stop flag is seen soon even when nobody connects.
        if (poll(&waiting, 1, 50) <= 0) continue;
        int connection = accept(_listener, nullptr, nullptr);
        if (connection < 0) continue;
        std::lock_guard lock(_mutex);
        // A finished thread stays in the list until the destructor joins it.
        _connections.emplace_back([this, connection] { Serve(connection); });
    }
}

void LoopbackHttpServer::Serve(int socket) {
    std::string data;
    char buffer[65536];
    std::size_t headerEnd = std::string::npos;
    std::size_t contentLength = 0;
    ReceivedRequest request;
    // Appends whatever arrives next to data and returns true, or returns false when the peer
    // closed, the socket failed or the server is stopping. A poll that times out just tries again.
    auto readMore = [&] {
        pollfd waiting{socket, POLLIN, 0};
        while (!_stopping) {
            int ready = poll(&waiting, 1, 50);
            if (ready < 0) return false;
            if (ready == 0) continue;
            ssize_t got = recv(socket, buffer, sizeof buffer, 0);
            if (got <= 0) return false;
            data.append(buffer, static_cast<std::size_t>(got));
            return true;
        }
        return false;
    };
    // TCP may split the headers anywhere, so reading goes on until the blank line is there. A
    // connection closed before that is not recorded, which is why a connect-only probe leaves
    // RequestCount unchanged.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
        if (!readMore()) {
            close(socket);
            return;
        }
    {
        std::string_view head(data.data(), headerEnd);
        auto lineEnd = head.find("\r\n");
        std::string_view requestLine = head.substr(0, lineEnd);
        auto firstSpace = requestLine.find(' ');
        auto secondSpace = requestLine.find(' ', firstSpace + 1);
        request.method = std::string(requestLine.substr(0, firstSpace));
        // For "POST /dune/login HTTP/1.1" the spaces are at 4 and 16, so the target is the 16 - 4
        // - 1 = 11 characters from index 5.
        request.target = std::string(requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1));
        std::string_view rest = lineEnd == std::string_view::npos ? std::string_view{} : head.substr(lineEnd + 2);
        while (!rest.empty()) {
            auto end = rest.find("\r\n");
            std::string_view line = rest.substr(0, end);
            auto colon = line.find(':');
            if (colon != std::string_view::npos) {
                std::string_view value = line.substr(colon + 1);
                while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
                request.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
            }
            // head stops before the blank line, so the last header has no line end of its own.
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 2);
        }
        if (auto length = request.Header("Content-Length")) contentLength = std::strtoul(length->c_str(), nullptr, 10);
    }
    // The body starts 4 bytes after headerEnd, behind the blank line. If the connection ends
    // early, the request is still recorded with the part that arrived.
    while (data.size() < headerEnd + 4 + contentLength)
        if (!readMore()) break;
    request.body = data.substr(headerEnd + 4, contentLength);

    Handler handler;
    {
        std::lock_guard lock(_mutex);
        // Recorded before the answer goes out, so a client that has its response can rely on
        // finding the request in Requests().
        _requests.push_back(request);
        handler = _handler;
    }
    // Runs on a copy and without the lock, so a slow handler holds up neither other connections
    // nor SetHandler. Handlers of parallel requests can therefore overlap and must guard any state
    // they share.
    Reply reply = handler ? handler(request) : Reply{};
    if (reply.delaySeconds > 0) {
        std::unique_lock lock(_mutex);
        // wait_for releases the mutex while it waits, so other connections go on; the predicate
        // keeps a spurious wakeup from ending the delay.
        _stopSignal.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds),
                             [this] { return _stopping.load(); });
    }
    if (!reply.drop && !_stopping) {
        std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
        for (const auto& [name, value] : reply.headers) response += name + ": " + value + "\r\n";
        response += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        response += reply.body;
        SendAll(socket, response);
    }
    close(socket);
}

}  // namespace zk::testing_support
