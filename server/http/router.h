#pragma once
// Maps request paths to handlers, and is the boundary of every handler: it times the request, counts it in
// the metrics, writes one structured log line (never a body, token or digest), and turns an exception that
// escaped a handler into a 500 answer.

#include <chrono>
#include <functional>
#include <string>
#include <unordered_map>

#include "server/http/http_types.h"
#include "server/http/metrics.h"

namespace zk::server {

struct RouteOptions {
    // Not logged (health, metrics).
    bool quiet = false;
    // The handler never waits for the database's writer or a slow hash, so it may run on an I/O thread.
    bool neverWaits = false;
    // The handler spends most of its time in the deliberately slow password hash (login, register): it runs
    // on the hashing threads.
    bool hashes = false;
};

class Router {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // A handler that answers later, when the work it started is done (without a thread waiting for it).
    using DeferredHandler = std::function<void(const HttpRequest&, Answer answer)>;

    explicit Router(Metrics& metrics) : _metrics(metrics) {}
    // The metrics the router records into, for handlers' own counters.
    Metrics& RequestMetrics() { return _metrics; }
    // Call before serving.
    void Add(const std::string& path, Handler handler, RouteOptions options = {});
    void AddDeferred(const std::string& path, DeferredHandler handler, RouteOptions options = {});
    // Answers through `reply`: at once, or later for a deferred handler.
    void Dispatch(const HttpRequest& request, const Reply& reply) const;
    // Where the handler of `path` runs (unknown paths answer at once, on the I/O thread).
    RunsOn Placement(const std::string& path) const;

  private:
    struct Route {
        Handler handler;
        DeferredHandler deferred;
        RouteOptions options;
    };
    // What the metrics and the log line need of a request (not its body), kept until it is answered.
    struct Seen {
        std::string path;
        std::size_t bytesIn = 0;
        std::string peer;
        std::chrono::steady_clock::time_point start;
    };
    // Counts and logs an answered request; `route` is null for an unknown path.
    void Record(const Seen& seen, const Route* route, const HttpResponse& response) const;
    Metrics& _metrics;
    std::unordered_map<std::string, Route> _routes;
};

}  // namespace zk::server
