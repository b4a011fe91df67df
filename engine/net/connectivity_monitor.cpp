/*
 * Tracks whether the network is reachable and raises an event when that changes, either by hand or
 * from periodic connection probes whose results arrive through the HTTP client's completion.
 */
#include "engine/net/connectivity_monitor.h"

#include "engine/core/engine.h"
#include "engine/net/http_client.h"

namespace zk {

void ManualConnectivityMonitor::SetConnected(bool connected) {
    if (connected == _connected) return;
    // Stored before the event, so listeners that ask IsConnected() already see the new value.
    _connected = connected;
    OnConnectivityChanged.Invoke(connected);
}

ProbingConnectivityMonitor::ProbingConnectivityMonitor(Engine& engine, HttpClient& http, std::string probeUrl,
                                                       double intervalSeconds, double timeoutSeconds)
    : _engine(engine),
      _http(http),
      _probeUrl(std::move(probeUrl)),
      _interval(intervalSeconds),
      _timeout(timeoutSeconds) {}

void ProbingConnectivityMonitor::ProcessInput() {
    double now = _engine.GetTime().RealTimeSinceStart();
    // The negative start value lets the first probe go at once. The interval runs from start to
    // start: a probe timing out after 3 s is followed by another at 5 s.
    if (_probing || (_lastProbeStart >= 0 && now - _lastProbeStart < _interval)) return;
    _probing = true;
    _lastProbeStart = now;
    HttpRequest probe;
    probe.url = _probeUrl;
    probe.connectOnly = true;
    probe.connectTimeoutSeconds = _timeout;
    probe.timeoutSeconds = _timeout;
    std::weak_ptr<bool> alive = _alive;
    _http.Send(std::move(probe), [this, alive](HttpResult result) {
        // Tested before any member is touched, since `this` may be gone by now.
        if (alive.expired()) return;
        _probing = false;
        bool connected = result.response.has_value();
        if (connected == _connected) return;
        _connected = connected;
        OnConnectivityChanged.Invoke(connected);
    });
}

}  // namespace zk
