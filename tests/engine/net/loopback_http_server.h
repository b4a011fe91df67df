#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of network code: it records every request it receives and
// answers through a handler that can also delay the answer, drop the connection without answering, or send
// any status, headers and body. One thread per connection; every answer closes its connection.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace zk::testing_support {

struct ReceivedRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::optional<std::string> Header(std::string_view name) const;
};

struct Reply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double delaySeconds = 0;  // wait before answering (cut short when the server stops)
    bool drop = false;        // close the connection without answering
};

class LoopbackHttpServer {
  public:
    using Handler = std::function<Reply(const ReceivedRequest&)>;

    // Listens on an ephemeral port at once; answers 200 with an empty body until a handler is set.
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void SetHandler(Handler handler);
    int Port() const { return _port; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(std::string_view path = "/") const;
    std::vector<ReceivedRequest> Requests() const;
    std::size_t RequestCount() const;

  private:
    void AcceptLoop();
    void Serve(int socket);

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    mutable std::mutex _mutex;
    std::condition_variable _stopSignal;
    Handler _handler;
    std::vector<ReceivedRequest> _requests;
    std::vector<std::thread> _connections;
    std::thread _acceptor;
};

}  // namespace zk::testing_support
