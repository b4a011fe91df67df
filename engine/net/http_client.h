#pragma once
// HTTP requests whose completions run on the thread that drives the client (the engine's main thread).
//
// An HttpClient never blocks the caller: Send() queues the transfer, and the completion runs later from
// Poll(), which the frame loop calls once per frame. Every completion runs exactly once per Send(), unless
// the client is destroyed first (then pending completions are dropped, not called).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zk {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "POST";
    std::string url;
    // Sent in this order. A header given with an empty value is sent as "Name:" with nothing after it.
    HttpHeaders headers;
    std::string body;
    // Seconds; 0 means no limit of that kind. The request timeout covers the whole transfer.
    double connectTimeoutSeconds = 0;
    double timeoutSeconds = 0;
    // Only connect to the host and port of `url` (no request is sent): a reachability probe.
    bool connectOnly = false;
};

struct HttpResponse {
    long status = 0;
    std::string body;
    // As received, in order; names keep their case.
    HttpHeaders headers;

    // The first header of that name, compared without regard to letter case.
    std::optional<std::string> Header(std::string_view name) const;
};

// What a finished transfer gives: a response, or none with the reason (connection failed, timed out,
// aborted, body too large). Transport failures are never reported through exceptions.
struct HttpResult {
    std::optional<HttpResponse> response;
    std::string error;  // empty when `response` is present
};

using HttpCompletion = std::function<void(HttpResult)>;

class HttpClient {
  public:
    // Largest response body accepted; a bigger one ends the transfer as a failure.
    static constexpr std::size_t MAX_BODY_BYTES = 8u * 1024 * 1024;

    virtual ~HttpClient() = default;
    // Starts the transfer; `onComplete` runs later from Poll(), never from inside Send().
    virtual void Send(HttpRequest request, HttpCompletion onComplete) = 0;
    // Moves transfers on and runs the completions of those that finished. Cheap when nothing is in flight.
    virtual void Poll() = 0;
    // Transfers sent whose completion has not run yet.
    virtual std::size_t InFlight() const = 0;
};

}  // namespace zk
