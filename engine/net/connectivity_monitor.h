#pragma once
// Whether the device can reach the network, with a change notification.
//
// ProbingConnectivityMonitor really probes: every few seconds it opens a TCP connection to the backend's host
// and port through the HttpClient (without sending anything), so the frame never waits on it. It reports
// "connected" until the first probe answers. ManualConnectivityMonitor is set by hand, for tests and tools.

#include <memory>
#include <string>

#include "engine/core/engine_system.h"
#include "engine/core/event.h"

namespace zk {

class Engine;
class HttpClient;

class ConnectivityMonitor {
  public:
    virtual ~ConnectivityMonitor() = default;
    virtual bool IsConnected() const = 0;
    // Raised with the new state whenever it changes (not for repeated equal results).
    Event<bool> OnConnectivityChanged;
};

class ManualConnectivityMonitor final : public ConnectivityMonitor {
  public:
    explicit ManualConnectivityMonitor(bool connected = true) : _connected(connected) {}
    bool IsConnected() const override { return _connected; }
    void SetConnected(bool connected);

  private:
    bool _connected;
};

class ProbingConnectivityMonitor final : public ConnectivityMonitor, public EngineSystem {
  public:
    static constexpr double DEFAULT_INTERVAL_SECONDS = 5;
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 3;

    // `probeUrl`: any http(s) address of the host to reach (the backend base address); only its host and port
    // are used. `http` must outlive the monitor. Intervals are real seconds of the engine's clock.
    ProbingConnectivityMonitor(Engine& engine, HttpClient& http, std::string probeUrl,
                               double intervalSeconds = DEFAULT_INTERVAL_SECONDS,
                               double timeoutSeconds = DEFAULT_TIMEOUT_SECONDS);
    bool IsConnected() const override { return _connected; }
    // Starts a probe when the interval has passed and none is in flight.
    void ProcessInput() override;

  private:
    Engine& _engine;
    HttpClient& _http;
    std::string _probeUrl;
    double _interval;
    double _timeout;
    double _lastProbeStart = -1;
    bool _probing = false;
    bool _connected = true;
    // Cleared when the monitor goes away, so a probe finishing later does not touch a destroyed monitor.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace zk
