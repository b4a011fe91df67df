/*
 * Runs the curl client against real loopback sockets and checks what goes over the wire and what
 * comes back. A request is handed to Send, the test then calls Poll until nothing is in flight,
 * and the completions run from there on the test's own thread. Any HTTP status counts as a
 * response, while a transport failure gives a result with no response and a reason. Most tests
 * talk to the shared loopback server; the endless answers need a hand-written sender on its own
 * thread.
 */
#include "engine/net/curl_http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/net/loopback_http_server.h"

namespace zk {
namespace {

using testing_support::LoopbackHttpServer;
using testing_support::ReceivedRequest;
using testing_support::Reply;

// Drives the client like the frame loop does until nothing is in flight (bounded, so a fault cannot hang).
void PollUntilIdle(HttpClient& client) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (client.InFlight() > 0 && std::chrono::steady_clock::now() < giveUp) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // ASSERT leaves only this helper, not the calling test, so callers still check the number of
    // results themselves.
    ASSERT_EQ(client.InFlight(), 0u) << "transfers did not finish";
}

// A port on which nothing listens: bound once and closed again.
int ClosedPort() {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which makes the kernel pick a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(probe);
        return -1;
    }
    socklen_t length = sizeof address;
    // Reads back the port the kernel chose. The socket never listened, so a connection to that
    // port is refused.
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

// Sets no method, headers or body: the client sends a POST by default, as the first test sees on
// the server.
HttpRequest Post(std::string url, double timeoutSeconds = 0, double connectTimeoutSeconds = 0) {
    HttpRequest request;
    request.url = std::move(url);
    request.timeoutSeconds = timeoutSeconds;
    request.connectTimeoutSeconds = connectTimeoutSeconds;
    return request;
}

// Asks only for a connection, with 5 s to make it. A result with a response means that the host
// was reached.
HttpRequest Probe(std::string url) {
    HttpRequest request = Post(std::move(url), 0, 5);
    request.connectOnly = true;
    return request;
}

// The server is declared before the client, so it is destroyed after it. Results are stored in
// order of completion, which need not be the order of sending.
class CurlHttpClientTest : public testing::Test {
  protected:
    LoopbackHttpServer server;
    CurlHttpClient client;
    std::vector<HttpResult> results;

    void Send(HttpRequest request) {
        client.Send(std::move(request), [this](HttpResult result) { results.push_back(std::move(result)); });
    }
};

TEST_F(CurlHttpClientTest, PostsExactlyWhatWasGivenAndDeliversTheAnswerFromPoll) {
    server.SetHandler([](const ReceivedRequest&) {
        return Reply{201, {{"hash", "ABC"}, {"X-Other", "1"}}, "{\"ok\":true}"};
    });
    HttpRequest request;
    request.url = server.Url("/dune/login");
    request.headers = {{"Content-Type", "application/json; charset=UTF-8"}, {"hash", "d1g3st"}};
    // The last two bytes are one UTF-8 character, so the 3002-byte body also shows that non-ASCII
    // bytes arrive unchanged.
    request.body = std::string(3000, 'x') + "\xC3\xA9";  // large enough that curl would otherwise ask Expect
    request.connectTimeoutSeconds = 5;
    request.timeoutSeconds = 10;
    // Passes a copy, so the request is still whole for the comparison with what the server
    // received.
    Send(request);
    EXPECT_TRUE(results.empty());  // never from inside Send
    PollUntilIdle(client);

    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].response) << results[0].error;
    EXPECT_EQ(results[0].response->status, 201);
    EXPECT_EQ(results[0].response->body, "{\"ok\":true}");
    // The server sent this header as "hash"; the lookup ignores case.
    EXPECT_EQ(results[0].response->Header("HASH"), "ABC");
    EXPECT_FALSE(results[0].response->Header("missing"));

    auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].target, "/dune/login");
    EXPECT_EQ(received[0].body, request.body);
    EXPECT_EQ(received[0].Header("content-type"), "application/json; charset=UTF-8");
    EXPECT_EQ(received[0].Header("hash"), "d1g3st");
    EXPECT_FALSE(received[0].Header("Expect"));
}

// For a POST, curl adds a form Content-Type by default. The client has to suppress it, yet still
// announce a length of 0.
TEST_F(CurlHttpClientTest, AnEmptyPostCarriesNoContentTypeOfItsOwn) {
    HttpRequest request;
    request.url = server.Url("/dune/register");
    Send(request);
    PollUntilIdle(client);
    auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].body, "");
    EXPECT_EQ(received[0].Header("Content-Length"), "0");
    EXPECT_FALSE(received[0].Header("Content-Type"));
    EXPECT_FALSE(received[0].Header("hash"));
}

TEST_F(CurlHttpClientTest, StatusesOtherThan200AreResponsesNotFailures) {
    server.SetHandler([](const ReceivedRequest& r) {
        return Reply{r.target == "/a" ? 503 : 404, {}, "<html>down</html>"};
    });
    Send(Post(server.Url("/a")));
    Send(Post(server.Url("/b")));
    PollUntilIdle(client);
    ASSERT_EQ(results.size(), 2u);
    std::vector<long> statuses;
    for (auto& result : results) {
        ASSERT_TRUE(result.response);
        statuses.push_back(result.response->status);
    }
    // Both requests are in flight together and may finish in either order, so the statuses are
    // sorted before comparing.
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::vector<long>{404, 503}));
}

// Five ways to fail: a dropped connection, a timeout, a body one byte over the cap, a refused port
// and a malformed URL. Each must complete exactly once, even the URL that can never be connected.
TEST_F(CurlHttpClientTest, TransportFailuresArriveOnceAsNoResponseWithAReason) {
    server.SetHandler([](const ReceivedRequest& r) {
        Reply reply;
        if (r.target == "/drop") reply.drop = true;
        // Far longer than the 0.3 s the request allows, but below the 30 s of PollUntilIdle, so a
        // client that ignored its timeout would show up as an unexpected response.
        if (r.target == "/slow") reply.delaySeconds = 20;
        if (r.target == "/huge") reply.body = std::string(HttpClient::MAX_BODY_BYTES + 1, 'h');
        return reply;
    });
    Send(Post(server.Url("/drop")));
    Send(Post(server.Url("/slow"), 0.3));
    Send(Post(server.Url("/huge")));
    Send(Post("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", 0, 5));
    Send(Post("not a url at all"));
    PollUntilIdle(client);
    ASSERT_EQ(results.size(), 5u);
    for (auto& result : results) {
        EXPECT_FALSE(result.response);
        EXPECT_FALSE(result.error.empty());
    }
}

// A hostile answer that never ends, in its body (announced or not) or in its headers: the transfer stops
// soon after the cap is passed, not when the sender stops.
TEST_F(CurlHttpClientTest, AnEndlessAnswerIsCutOffJustPastTheCap) {
    struct Case {
        const char* what;
        std::string head, chunk;
        const char* error;
    };
    // The first two heads end with a blank line, so the chunks that follow are body. The third has
    // none, so each chunk is one more header line and the headers never finish.
    const std::vector<Case> cases = {
        {"an announced body", "HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n", std::string(65536, 'b'),
         "larger than"},
        {"a body without a length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", std::string(65536, 'b'),
         "larger than"},
        {"endless headers", "HTTP/1.1 200 OK\r\n", "X-Pad: " + std::string(1000, 'p') + "\r\n", ""},
    };
    for (const auto& c : cases) {
        int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
        // Listening starts before the thread does, so the client's connection can queue even if
        // accept has not been reached yet.
        ASSERT_EQ(listen(listener, 1), 0);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        std::size_t sent = 0;
        std::thread hostile([&] {
            int peer = accept(listener, nullptr, nullptr);
            char request[4096];
            (void)!recv(peer, request, sizeof request, 0);
            // MSG_NOSIGNAL turns a write to a closed connection into an error return. Without it,
            // SIGPIPE would end the whole test process once the client hangs up.
            send(peer, c.head.data(), c.head.size(), MSG_NOSIGNAL);
            const std::size_t stopAt = std::size_t{256} << 20;  // the sender's own end, far past the cap
            while (sent < stopAt) {
                auto wrote = send(peer, c.chunk.data(), c.chunk.size(), MSG_NOSIGNAL);
                // This is the expected way out: the client has closed the connection, so sending
                // fails.
                if (wrote <= 0) break;
                sent += static_cast<std::size_t>(wrote);
            }
            close(peer);
        });
        // The 60 s timeout is longer than PollUntilIdle waits, so a transfer that ends in time was
        // stopped by the cap and not by the clock.
        Send(Post("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/login", 60));
        PollUntilIdle(client);
        // The thread writes the sent count without a lock; only after the join may the test read
        // it.
        hostile.join();
        close(listener);
        ASSERT_EQ(results.size(), 1u) << c.what;
        EXPECT_FALSE(results[0].response) << c.what;
        EXPECT_NE(results[0].error.find(c.error), std::string::npos) << c.what << ": " << results[0].error;
        // What the kernel buffers after the client stops reading comes on top of the cap.
        EXPECT_LT(sent, HttpClient::MAX_BODY_BYTES + (std::size_t{8} << 20)) << c.what;
        // The results outlive one round of the loop, and the next case again expects exactly one.
        results.clear();
    }
}

TEST_F(CurlHttpClientTest, ACompletionMaySendTheNextRequest) {
    int chain = 0;
    std::function<void(HttpResult)> next = [&](const HttpResult& result) {
        ASSERT_TRUE(result.response);
        // Runs inside Poll, so the client must accept a Send from a completion and count it as in
        // flight, or polling would stop early. The counter goes 1, 2, 3, and the third answer
        // sends nothing more: three requests in all.
        if (++chain < 3) client.Send(Post(server.Url("/again")), next);
    };
    client.Send(Post(server.Url("/first")), next);
    PollUntilIdle(client);
    EXPECT_EQ(chain, 3);
    EXPECT_EQ(server.RequestCount(), 3u);
}

TEST_F(CurlHttpClientTest, ConnectOnlyProbesReachability) {
    Send(Probe(server.Url("/")));
    Send(Probe("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"));
    PollUntilIdle(client);
    ASSERT_EQ(results.size(), 2u);
    int reached = 0;
    // Adds 1 for each result that has a response, so the order in which the two probes finish does
    // not matter.
    for (auto& result : results) reached += result.response.has_value();
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(server.RequestCount(), 0u);  // nothing was sent over the probe's connection
}

}  // namespace
}  // namespace zk
