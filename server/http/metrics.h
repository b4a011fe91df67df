#pragma once
// Request metrics in the Prometheus text format: requests by endpoint and status, latency histograms and
// errors (statuses 400 and up) by endpoint. Endpoints are registered up front; every other path counts as
// "other", so strangers cannot grow the metrics without bound. Record() is thread-safe and lock-free.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace zk::server {

class Metrics {
  public:
    Metrics();
    void RegisterEndpoint(const std::string& path);
    // Call before the server starts; Record() may run on any thread afterwards.
    void Record(const std::string& path, int status, double seconds);
    std::string Render() const;
    // A counter of events beside the requests (refusals by reason, say), rendered with them. Register
    // before the server starts; the counter lives as long as the metrics.
    std::atomic<std::uint64_t>& AddCounter(const std::string& name, const std::string& help);

  private:
    static constexpr std::array<double, 12> BUCKETS{0.0005, 0.001, 0.002, 0.005, 0.01, 0.02,
                                                    0.05,   0.1,   0.25,  0.5,   1.0,  5.0};
    // Status classes counted separately: 200, 400, 401, 403, 404, 405, 409, 413, 429, 500, any other.
    static constexpr std::array<int, 11> STATUSES{200, 400, 401, 403, 404, 405, 409, 413, 429, 500, 0};
    struct Endpoint {
        std::array<std::atomic<std::uint64_t>, STATUSES.size()> byStatus{};
        std::array<std::atomic<std::uint64_t>, BUCKETS.size()> buckets{};
        std::atomic<std::uint64_t> count{0};
        std::atomic<std::uint64_t> micros{0};
    };
    Endpoint& Find(const std::string& path);

    std::map<std::string, std::unique_ptr<Endpoint>> _endpoints;
    struct Counter {
        std::string help;
        std::atomic<std::uint64_t> value{0};
    };
    std::map<std::string, std::unique_ptr<Counter>> _counters;
};

}  // namespace zk::server
