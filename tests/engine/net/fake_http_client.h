#pragma once
// An HttpClient for unit tests: keeps every request with its completion until the test answers it.

#include <cstddef>
#include <deque>
#include <utility>

#include "engine/net/http_client.h"

namespace zk::testing_support {

class FakeHttpClient final : public HttpClient {
  public:
    struct Pending {
        HttpRequest request;
        HttpCompletion onComplete;
    };

    void Send(HttpRequest request, HttpCompletion onComplete) override {
        sent.push_back(request);
        pending.push_back({std::move(request), std::move(onComplete)});
    }
    void Poll() override {}
    std::size_t InFlight() const override { return pending.size(); }

    // Completes the oldest pending request.
    void Answer(HttpResult result) {
        auto next = std::move(pending.front());
        pending.pop_front();
        if (next.onComplete) next.onComplete(std::move(result));
    }
    void AnswerStatus(long status, std::string body, HttpHeaders headers = {}) {
        Answer(HttpResult{HttpResponse{status, std::move(body), std::move(headers)}, {}});
    }
    void Fail(std::string error = "connection refused") { Answer(HttpResult{std::nullopt, std::move(error)}); }

    std::deque<HttpRequest> sent;  // every request ever sent, oldest first
    std::deque<Pending> pending;
};

}  // namespace zk::testing_support
