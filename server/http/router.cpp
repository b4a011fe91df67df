/*
 * Looks up a request's path, runs its handler and sees that the outcome is counted, logged and
 * sent. A plain handler is run to its end here; a deferred one gets a callback that makes the
 * answer later, on the connection's loop. Both ways end in Record, and exceptions from either go
 * through Failed. Routes are read without a lock, so they must all be added before requests
 * arrive.
 */
#include "server/http/router.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>

#include "common/service_error.h"
#include "engine/core/log.h"

namespace zk::server {

namespace {

const std::string OTHER_ENDPOINT = "other";

// The answer when a handler threw: logged, and a 500 without details, or a 503 when what failed is away for
// now (try again).
HttpResponse Failed(const std::string& path) {
    // Rethrows the exception being handled to sort it by type, so this may be called only inside a
    // catch block; elsewhere the bare throw ends the process.
    try {
        throw;
    } catch (const ServiceError& error) {
        log::Error("request failed endpoint={} error=\"{}\"", path, error.what());
        if (error.unavailable) return HttpResponse{503, R"({"success":false})"};
    } catch (const std::exception& error) {
        log::Error("request failed endpoint={} error=\"{}\"", path, error.what());
    } catch (...) {
        log::Error("request failed endpoint={} error=unknown", path);
    }
    return HttpResponse{500, R"({"success":false})"};
}

}  // namespace

void Router::Add(const std::string& path, Handler handler, RouteOptions options) {
    _metrics.RegisterEndpoint(path);
    // The empty deferred member is what tells Dispatch to call the plain handler. Adding a path
    // again replaces its route.
    _routes[path] = Route{std::move(handler), {}, options};
}

void Router::AddDeferred(const std::string& path, DeferredHandler handler, RouteOptions options) {
    _metrics.RegisterEndpoint(path);
    _routes[path] = Route{{}, std::move(handler), options};
}

RunsOn Router::Placement(const std::string& path) const {
    auto found = _routes.find(path);
    // This test comes first, so neverWaits wins over hashes when both are set.
    if (found == _routes.end() || found->second.options.neverWaits) return RunsOn::IoThread;
    return found->second.options.hashes ? RunsOn::HashThread : RunsOn::Worker;
}

void Router::Dispatch(const HttpRequest& request, const Reply& reply) const {
    // Copies what Record needs, because a deferred answer may be made after the request is gone.
    Seen seen{request.path, request.body.size(), request.remoteAddress, std::chrono::steady_clock::now()};
    auto found = _routes.find(request.path);
    if (found == _routes.end()) {
        HttpResponse response{404, R"({"success":false})"};
        // Without a route the request is counted under the fallback name, so unknown paths do not
        // become metric labels.
        Record(seen, nullptr, response);
        reply.Send(std::move(response));
        return;
    }
    const Route* route = &found->second;
    if (!route->deferred) {
        HttpResponse response;
        try {
            response = route->handler(request);
        } catch (...) {
            response = Failed(request.path);
        }
        Record(seen, route, response);
        reply.Send(std::move(response));
        return;
    }
    // The first answer counts: one handed on before the handler threw, or the 500 for the throw.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    auto answer = [this, route, reply, answered, seen = std::move(seen)](std::function<HttpResponse()> make) {
        // The exchange lets exactly one caller through, even when two threads answer at the same
        // moment.
        if (answered->exchange(true)) return;
        reply.SendFrom([this, route, make = std::move(make), seen] {
            HttpResponse response;
            try {
                response = make();
            } catch (...) {
                response = Failed(seen.path);
            }
            // Recorded once the answer is made, so the time includes the wait for the connection's
            // loop.
            Record(seen, route, response);
            return response;
        });
    };
    try {
        route->deferred(request, answer);
    } catch (...) {
        HttpResponse response = Failed(request.path);
        // Dropped if the handler had answered before it threw; the failure is logged even so.
        answer([response] { return response; });
    }
}

void Router::Record(const Seen& seen, const Route* route, const HttpResponse& response) const {
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - seen.start).count();
    const std::string& endpoint = route ? seen.path : OTHER_ENDPOINT;
    _metrics.Record(endpoint, response.status, seconds);
    if (!route || !route->options.quiet) {
        log::Debug("request endpoint={} status={} ms={:.3f} bytes_in={} bytes_out={} peer={}", endpoint,
                   response.status, seconds * 1000.0, seen.bytesIn, response.body.size(), seen.peer);
    }
}

}  // namespace zk::server
