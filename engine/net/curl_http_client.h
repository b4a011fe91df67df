#pragma once
// HttpClient on libcurl's multi interface: all transfers share one multi handle that Poll() drives without
// blocking (DNS look-ups run in curl's resolver thread). HTTPS verifies the peer against the system's
// certificates; plain HTTP serves the local server on loopback.

#include <memory>

#include "engine/net/http_client.h"

namespace zk {

class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Send(HttpRequest request, HttpCompletion onComplete) override;
    void Poll() override;
    std::size_t InFlight() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace zk
