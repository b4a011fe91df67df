// The HTTP layer on its own: answers on kept-alive connections, handlers that wait running beside the
// I/O threads, answers given later from another thread, and response heads that a header value cannot split.

#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "server/http/http_server.h"
#include "server/http/router.h"
#include "tests/server/server_fixture.h"

namespace zk::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// A gate a handler waits at until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool reached = false;

    void WaitOpen() {
        std::unique_lock lock(mutex);
        reached = true;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    void WaitReached() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return reached; });
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

TEST(HttpServerTest, AWaitingHandlerDoesNotHoldUpOtherConnectionsOnItsThread) {
    Gate gate;
    HttpServer::Options options;
    options.threads = 1;  // every connection shares the one I/O thread
    options.workerThreads = 2;
    HttpServer server(
        options,
        [&gate](const HttpRequest& request, const Reply& reply) {
            if (request.path == "/slow") gate.WaitOpen();
            reply.Send(HttpResponse{200, "{\"path\":\"" + request.path + "\"}"});
        },
        [](const std::string& path) { return path == "/slow" ? RunsOn::Worker : RunsOn::IoThread; });
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;

    auto slow = std::async(std::launch::async, [&] { return test::Send(server.Port(), "POST", "/slow", ""); });
    gate.WaitReached();
    // The slow request is still inside its handler; another connection is answered all the same.
    auto fast = test::Send(server.Port(), "GET", "/fast", "");
    EXPECT_EQ(fast.status, 200);
    EXPECT_EQ(fast.body, R"({"path":"/fast"})");
    gate.Open();
    auto slowAnswer = slow.get();
    EXPECT_EQ(slowAnswer.status, 200);
    EXPECT_EQ(slowAnswer.body, R"({"path":"/slow"})");
    server.Stop();
}

// A flood of slow-hash requests fills only the hashing threads: a write placed on the workers is answered
// while every hashing thread is busy, and no more hashing handlers run at once than there are threads.
TEST(HttpServerTest, HashingHandlersQueueOnTheirOwnThreadsAndLeaveTheWorkersFree) {
    Gate gate;
    std::atomic<int> inside{0}, most{0};
    HttpServer::Options options;
    options.threads = 1;
    options.workerThreads = 2;
    options.hashThreads = 1;
    HttpServer server(
        options,
        [&](const HttpRequest& request, const Reply& reply) {
            if (request.path == "/hash") {
                int now = ++inside;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                gate.WaitOpen();
                --inside;
            }
            reply.Send(HttpResponse{200, "{\"path\":\"" + request.path + "\"}"});
        },
        [](const std::string& path) { return path == "/hash" ? RunsOn::HashThread : RunsOn::Worker; });
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;

    std::vector<std::future<test::HttpAnswer>> hashing;
    hashing.reserve(3);
    for (int i = 0; i < 3; ++i)
        hashing.push_back(
            std::async(std::launch::async, [&] { return test::Send(server.Port(), "POST", "/hash", ""); }));
    gate.WaitReached();
    auto write = std::async(std::launch::async, [&] { return test::Send(server.Port(), "POST", "/write", ""); });
    // Were the hashing requests on the workers, both would be stuck at the gate and this would never answer.
    bool answered = write.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(answered);
    gate.Open();
    if (answered) {
        EXPECT_EQ(write.get().body, R"({"path":"/write"})");
    }
    for (auto& reply : hashing) EXPECT_EQ(reply.get().status, 200);
    EXPECT_EQ(most.load(), 1);
    server.Stop();
}

// One request after another on a kept-alive connection.
struct KeptAlive {
    explicit KeptAlive(std::uint16_t port) : stream(io) {
        stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    }
    http::response<http::string_body> Post(const std::string& path, const std::string& body = "") {
        http::request<http::string_body> request(http::verb::post, path, 11);
        request.set(http::field::host, "127.0.0.1");
        request.body() = body;
        request.keep_alive(true);
        request.prepare_payload();
        http::write(stream, request);
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        return response;
    }
    asio::io_context io;
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
};

TEST(HttpServerTest, AKeptAliveConnectionIsAnsweredRequestAfterRequest) {
    HttpServer::Options options;
    options.workerThreads = 1;
    HttpServer server(
        options,
        [](const HttpRequest& request, const Reply& reply) {
            reply.Send(HttpResponse{200, request.body});
        },
        [](const std::string& path) { return path == "/waits" ? RunsOn::Worker : RunsOn::IoThread; });
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;

    KeptAlive connection(server.Port());
    // Alternating between the I/O thread and the workers on one connection.
    for (int i = 0; i < 6; ++i) {
        auto response = connection.Post(i % 2 ? "/waits" : "/inline", "body " + std::to_string(i));
        EXPECT_EQ(response.result_int(), 200U);
        EXPECT_EQ(response.body(), "body " + std::to_string(i));
        EXPECT_TRUE(response.keep_alive());
    }
    server.Stop();
}

TEST(HttpServerTest, ADeferredAnswerComesFromAnotherThreadOnceAndWhatThrowsAnswers500) {
    Metrics metrics;
    Router router(metrics);
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Answer> pending;
    router.AddDeferred("/later",
                       [&](const HttpRequest&, Answer answer) {
                           std::lock_guard lock(mutex);
                           pending.push_back(std::move(answer));
                           arrived.notify_all();
                       },
                       {.neverWaits = true});
    router.AddDeferred("/throws", [](const HttpRequest&, const Answer&) { throw std::runtime_error("handler"); },
                       {.neverWaits = true});
    router.AddDeferred("/make-throws", [](const HttpRequest&, const Answer& answer) {
        answer([]() -> HttpResponse { throw std::runtime_error("make"); });
    });
    HttpServer server(
        HttpServer::Options{}, [&router](const HttpRequest& r, const Reply& reply) { router.Dispatch(r, reply); },
        [&router](const std::string& path) { return router.Placement(path); });
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;

    // Whoever finishes the work answers from its own thread, possibly twice: only the first answer counts.
    std::thread finisher([&] {
        for (int i = 0; i < 2; ++i) {
            std::unique_lock lock(mutex);
            arrived.wait(lock, [&] { return !pending.empty(); });
            Answer answer = std::move(pending.front());
            pending.erase(pending.begin());
            lock.unlock();
            answer([i] { return HttpResponse{200, "first " + std::to_string(i)}; });
            answer([] { return HttpResponse{200, "second"}; });
        }
    });
    KeptAlive connection(server.Port());
    EXPECT_EQ(connection.Post("/later").body(), "first 0");
    EXPECT_EQ(connection.Post("/throws").result_int(), 500U);
    EXPECT_EQ(connection.Post("/make-throws").result_int(), 500U);
    // The dropped second answer did not reach this connection's next request either.
    auto again = connection.Post("/later");
    EXPECT_EQ(again.body(), "first 1");
    EXPECT_TRUE(again.keep_alive());
    finisher.join();
    server.Stop();
    auto text = metrics.Render();
    EXPECT_NE(text.find(R"(zipkart_requests_total{endpoint="/later",status="200"} 2)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(zipkart_requests_total{endpoint="/throws",status="500"} 1)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(zipkart_requests_total{endpoint="/make-throws",status="500"} 1)"), std::string::npos)
        << text;
}

TEST(HttpServerTest, ResponseHeadCarriesLengthAndCloseAndDropsHeadersThatWouldSplitIt) {
    HttpResponse response{403, R"({"success":false})"};
    response.headers = {{"hash", "abc"}, {"bad", "x\r\nSet-Cookie: y"}, {"bad\nname", "z"}};
    EXPECT_EQ(ResponseHead(response, true),
              "HTTP/1.1 403 Forbidden\r\nServer: zipkart-server\r\nContent-Type: application/json; "
              "charset=utf-8\r\nContent-Length: 17\r\nhash: abc\r\n\r\n");
    std::string closing = ResponseHead(HttpResponse{200, ""}, false);
    EXPECT_NE(closing.find("\r\nContent-Length: 0\r\n"), std::string::npos);
    EXPECT_NE(closing.find("\r\nConnection: close\r\n\r\n"), std::string::npos);
}

// Past the connection caps the operators can still see in; other requests are refused until a
// connection ends.
TEST(HttpServerTest, PastTheConnectionCapsOnlyTheOperatorsPathsAreAnswered) {
    HttpServer::Options options;
    options.maxConnections = 3;
    options.maxConnectionsPerAddress = 2;
    HttpServer server(options, [](const HttpRequest& request, const Reply& reply) {
        reply.Send(HttpResponse{200, request.path});
    });
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    auto first = std::make_unique<KeptAlive>(server.Port());
    KeptAlive second(server.Port());
    EXPECT_EQ(first->Post("/a").result_int(), 200U);
    EXPECT_EQ(second.Post("/b").result_int(), 200U);
    EXPECT_EQ(test::Send(server.Port(), "POST", "/dune/login", "").status, 503) << "a third from one address";
    EXPECT_EQ(test::Send(server.Port(), "GET", "/healthz", "").status, 200);
    EXPECT_EQ(test::Send(server.Port(), "GET", "/metrics", "").status, 200);
    first.reset();
    int status = 0;
    for (int i = 0; i < 200 && status != 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        status = test::Send(server.Port(), "POST", "/dune/login", "").status;
    }
    EXPECT_EQ(status, 200) << "a connection ended: room again";
    server.Stop();
}

// Out of file descriptors the server neither spins nor goes blind: it waits between accepts and lets a
// connection in from its spare descriptor to answer /healthz. Run in a child process, whose descriptor
// table it fills.
TEST(HttpServerTest, OutOfDescriptorsHealthIsStillAnswered) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer does not support threads started after a fork";
#endif
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own checks open pipes to probe memory; with the descriptor table full they fail and
    // report the server's objects as invalid. The optimised build runs it.
    GTEST_SKIP() << "the sanitizer runtime needs free descriptors of its own";
#endif
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HttpServer server(HttpServer::Options{}, [](const HttpRequest& request, const Reply& reply) {
            reply.Send(HttpResponse{200, request.path});
        });
        std::string error;
        if (!server.Start(&error)) _exit(2);
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 1024);
        setrlimit(RLIMIT_NOFILE, &limit);
        std::vector<int> filler;
        for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) filler.push_back(fd);
        if (filler.empty()) _exit(3);
        close(filler.back());  // room for the client's socket only
        int client = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(server.Port());
        if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(4);
        std::string request = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";
        if (send(client, request.data(), request.size(), MSG_NOSIGNAL) <= 0) _exit(5);
        pollfd wait{client, POLLIN, 0};
        char answer[256] = {};
        if (poll(&wait, 1, 5000) != 1 || recv(client, answer, sizeof answer - 1, 0) <= 0) _exit(6);
        _exit(std::string_view(answer).starts_with("HTTP/1.1 200") ? 0 : 7);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no server, 3-5: no client, 6: no answer, 7: not 200";
}

}  // namespace
}  // namespace zk::server
