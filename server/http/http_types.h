#pragma once
// What a handler sees of a request and gives back. Plain values: a handler runs on one of the server's
// threads and must not keep references to these past its return.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zk::server {

struct HttpRequest {
    std::string method;
    // The path without the query, with runs of slashes collapsed ("//base/x" is "/base/x").
    std::string path;
    std::string body;
    // The "hash" header; `hasHash` tells an empty header from a missing one.
    std::string hash;
    bool hasHash = false;
    // The caller's address (the proxy's client when the direct peer is a trusted proxy).
    std::string remoteAddress;
};

// Where a request's handler runs: on the connection's I/O thread (it never waits), on a worker (it may wait
// for the database's writer), or on a hashing thread (it spends its time in the deliberately slow password
// hash, so a flood of such requests queues there instead of taking the workers from everybody else).
enum class RunsOn { IoThread, Worker, HashThread };

// The statuses the handlers answer with, named by why; the number is the HTTP status on the wire.
enum class HttpStatus : int {
    Ok = 200,
    BadRequest = 400,        // malformed, or a value out of range
    Unauthorized = 401,      // no valid session token, wrong credentials, or no account behind the token
    Forbidden = 403,         // the request's digest, or a credential of another service, does not check out
    MethodNotAllowed = 405,  // not POST
    Conflict = 409,          // the state does not allow it (yet)
    PayloadTooLarge = 413,
    TooManyRequests = 429,  // over a limit per client (support tickets)
    InternalError = 500,
    Unavailable = 503,  // nothing to answer with now (no opponents)
};

// Thrown by a step that refuses the request wherever it is called (the account look-up); the signed
// request's edge (SignedApi) answers it with the failure body and `status`.
struct Refusal : std::exception {
    explicit Refusal(HttpStatus refusedWith) : status(refusedWith) {}
    const char* what() const noexcept override { return "request refused"; }
    HttpStatus status;
};

struct HttpResponse {
    HttpResponse() = default;
    HttpResponse(int statusCode, std::string text, std::string type = "application/json; charset=utf-8")
        : status(statusCode), body(std::move(text)), contentType(std::move(type)) {}
    HttpResponse(HttpStatus statusCode, std::string text, std::string type = "application/json; charset=utf-8")
        : HttpResponse(static_cast<int>(statusCode), std::move(text), std::move(type)) {}

    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
};

// Hands a request's answer on, once, from any thread: `make` runs on the connection's loop (and may throw,
// which answers 500), so the thread the outcome arrives on does not make the answer.
using Answer = std::function<void(std::function<HttpResponse()> make)>;

// Where a request's answer goes: the connection that asked, which writes it on its own loop.
class ReplyTarget {
  public:
    virtual ~ReplyTarget() = default;
    // Runs `make` on the connection's loop and writes what it returns as the answer to request `serial`
    // (an answer to any other request, or a second one, is dropped). Safe from any thread.
    virtual void Deliver(std::uint64_t serial, std::function<HttpResponse()> make) = 0;
    // The same with the answer made already; written at once when called on the connection's loop.
    virtual void Deliver(std::uint64_t serial, HttpResponse response) = 0;
};

// The answer to one request, to be sent once, from any thread (a handler may keep it past its return and
// answer when the work it waits for is done).
class Reply {
  public:
    Reply(std::shared_ptr<ReplyTarget> target, std::uint64_t serial) : _target(std::move(target)), _serial(serial) {}
    void Send(HttpResponse response) const { _target->Deliver(_serial, std::move(response)); }
    // Makes the answer on the connection's loop: for answers whose making should not hold up the thread
    // the outcome arrives on (the database's writer).
    void SendFrom(std::function<HttpResponse()> make) const { _target->Deliver(_serial, std::move(make)); }

  private:
    std::shared_ptr<ReplyTarget> _target;
    std::uint64_t _serial;
};

}  // namespace zk::server
