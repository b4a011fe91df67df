#include "server/http/router.h"

#include <chrono>
#include <exception>

#include "engine/core/log.h"

namespace zk::server {

void Router::Add(const std::string& path, Handler handler, RouteOptions options) {
    _metrics.RegisterEndpoint(path);
    _routes[path] = Route{std::move(handler), options};
}

RunsOn Router::Placement(const std::string& path) const {
    auto found = _routes.find(path);
    if (found == _routes.end() || found->second.options.neverWaits) return RunsOn::IoThread;
    return found->second.options.hashes ? RunsOn::HashThread : RunsOn::Worker;
}

HttpResponse Router::Dispatch(const HttpRequest& request) const {
    auto start = std::chrono::steady_clock::now();
    HttpResponse response;
    auto found = _routes.find(request.path);
    if (found == _routes.end()) {
        response.status = 404;
        response.body = R"({"success":false})";
    } else {
        try {
            response = found->second.handler(request);
        } catch (const std::exception& error) {
            log::Error("request failed endpoint={} error=\"{}\"", request.path, error.what());
            response = HttpResponse{500, R"({"success":false})"};
        } catch (...) {
            log::Error("request failed endpoint={} error=unknown", request.path);
            response = HttpResponse{500, R"({"success":false})"};
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string& endpoint = found == _routes.end() ? std::string("other") : request.path;
    _metrics.Record(endpoint, response.status, seconds);
    if (found == _routes.end() || !found->second.options.quiet) {
        log::Debug("request endpoint={} status={} ms={:.3f} bytes_in={} bytes_out={} peer={}", endpoint,
                   response.status, seconds * 1000.0, request.body.size(), response.body.size(), request.remoteAddress);
    }
    return response;
}

}  // namespace zk::server
