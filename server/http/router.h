#pragma once
// Maps request paths to handlers, and is the boundary of every handler: it times the request, counts it in
// the metrics, writes one structured log line (never a body, token or digest), and turns an exception that
// escaped a handler into a 500 answer.

#include <functional>
#include <string>
#include <unordered_map>

#include "server/http/http_types.h"
#include "server/http/metrics.h"

namespace zk::server {

class Router {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit Router(Metrics& metrics) : _metrics(metrics) {}
    // Call before serving. `quiet` paths (health, metrics) are not logged.
    void Add(const std::string& path, Handler handler, bool quiet = false);
    HttpResponse Dispatch(const HttpRequest& request) const;

  private:
    struct Route {
        Handler handler;
        bool quiet = false;
    };
    Metrics& _metrics;
    std::unordered_map<std::string, Route> _routes;
};

}  // namespace zk::server
