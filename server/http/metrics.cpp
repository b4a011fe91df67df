/*
 * Keeps request tallies per endpoint in atomics and prints them as Prometheus text. The two maps
 * are filled before serving and not changed afterwards, so recording threads can look up an
 * endpoint without a lock and touch only its atomics. Rendering loads each value on its own, so
 * output made during traffic may catch a request in one series and not yet in another.
 */
#include "server/http/metrics.h"

#include <fmt/format.h>

namespace zk::server {

Metrics::Metrics() {
    // The fallback entry must exist before any look-up: Find reads it with at(), which throws when
    // the key is absent.
    RegisterEndpoint("other");
}

void Metrics::RegisterEndpoint(const std::string& path) {
    // Registering a path again keeps its counts.
    if (!_endpoints.count(path)) _endpoints.emplace(path, std::make_unique<Endpoint>());
}

Metrics::Endpoint& Metrics::Find(const std::string& path) {
    auto found = _endpoints.find(path);
    return found != _endpoints.end() ? *found->second : *_endpoints.at("other");
}

void Metrics::Record(const std::string& path, int status, double seconds) {
    Endpoint& endpoint = Find(path);
    // The last slot stands for any status not listed, and the loop stops short of it. A 503
    // matches nothing and stays in slot 10.
    std::size_t slot = STATUSES.size() - 1;
    for (std::size_t i = 0; i + 1 < STATUSES.size(); ++i)
        if (STATUSES[i] == status) slot = i;
    endpoint.byStatus[slot].fetch_add(1, std::memory_order_relaxed);
    // Buckets are cumulative, as the histogram format requires: 0.003 s counts in the 0.005 bucket
    // and in all larger ones. A request of 7 s fits none and shows only under +Inf.
    for (std::size_t i = 0; i < BUCKETS.size(); ++i)
        if (seconds <= BUCKETS[i]) endpoint.buckets[i].fetch_add(1, std::memory_order_relaxed);
    endpoint.count.fetch_add(1, std::memory_order_relaxed);
    // The sum is kept in whole microseconds so that it fits an integer atomic; Render divides it
    // back into seconds.
    endpoint.micros.fetch_add(static_cast<std::uint64_t>(seconds * 1e6), std::memory_order_relaxed);
}

std::string Metrics::Render() const {
    std::string out;
    out += "# HELP zipkart_requests_total Requests answered, by endpoint and status.\n";
    out += "# TYPE zipkart_requests_total counter\n";
    for (const auto& [path, endpoint] : _endpoints) {
        for (std::size_t i = 0; i < STATUSES.size(); ++i) {
            auto n = endpoint->byStatus[i].load(std::memory_order_relaxed);
            if (n == 0) continue;
            std::string status = STATUSES[i] ? std::to_string(STATUSES[i]) : "other";
            out += fmt::format("zipkart_requests_total{{endpoint=\"{}\",status=\"{}\"}} {}\n", path, status, n);
        }
    }
    out += "# HELP zipkart_request_errors_total Requests answered with a status of 400 or more.\n";
    out += "# TYPE zipkart_request_errors_total counter\n";
    for (const auto& [path, endpoint] : _endpoints) {
        std::uint64_t errors = 0;
        // Slot 0 is status 200, so the sum starts after it and takes in the last slot, where 503
        // lands.
        for (std::size_t i = 1; i < STATUSES.size(); ++i)
            errors += endpoint->byStatus[i].load(std::memory_order_relaxed);
        out += fmt::format("zipkart_request_errors_total{{endpoint=\"{}\"}} {}\n", path, errors);
    }
    out += "# HELP zipkart_request_duration_seconds Time from a complete request to its answer.\n";
    out += "# TYPE zipkart_request_duration_seconds histogram\n";
    for (const auto& [path, endpoint] : _endpoints) {
        for (std::size_t i = 0; i < BUCKETS.size(); ++i)
            out += fmt::format("zipkart_request_duration_seconds_bucket{{endpoint=\"{}\",le=\"{}\"}} {}\n", path,
                               BUCKETS[i], endpoint->buckets[i].load(std::memory_order_relaxed));
        // Loaded once, so the +Inf bucket and the count line agree, as a histogram's must.
        auto count = endpoint->count.load(std::memory_order_relaxed);
        out += fmt::format("zipkart_request_duration_seconds_bucket{{endpoint=\"{}\",le=\"+Inf\"}} {}\n", path, count);
        out += fmt::format("zipkart_request_duration_seconds_sum{{endpoint=\"{}\"}} {}\n", path,
                           static_cast<double>(endpoint->micros.load(std::memory_order_relaxed)) / 1e6);
        out += fmt::format("zipkart_request_duration_seconds_count{{endpoint=\"{}\"}} {}\n", path, count);
    }
    for (const auto& [name, counter] : _counters)
        out += fmt::format("# HELP {} {}\n# TYPE {} counter\n{} {}\n", name, counter->help, name, name,
                           counter->value.load(std::memory_order_relaxed));
    return out;
}

std::atomic<std::uint64_t>& Metrics::AddCounter(const std::string& name, const std::string& help) {
    auto& counter = _counters[name];
    // A name registered twice shares one counter, with the later help text.
    if (!counter) counter = std::make_unique<Counter>();
    counter->help = help;
    return counter->value;
}

}  // namespace zk::server
