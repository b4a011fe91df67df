#pragma once
// HttpClient on libcurl's multi interface: all transfers share one multi handle that Poll() drives without
// blocking (DNS look-ups run in curl's resolver thread). HTTPS verifies the peer against the system's
// certificates; plain HTTP serves the local server on loopback.
//
// As an engine system (Engine::AddSystem<CurlHttpClient>()) it polls once per frame, in the input phase, so
// completions run on the main thread before the frame's Update.

#include <memory>

#include "engine/core/engine_system.h"
#include "engine/net/http_client.h"

namespace zk {

class CurlHttpClient final : public HttpClient, public EngineSystem {
  public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Send(HttpRequest request, HttpCompletion onComplete) override;
    void Poll() override;
    std::size_t InFlight() const override;
    void ProcessInput() override { Poll(); }

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace zk
