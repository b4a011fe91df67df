#pragma once
// What a handler sees of a request and gives back. Plain values: a handler runs on one of the server's
// threads and must not keep references to these past its return.

#include <string>
#include <utility>
#include <vector>

namespace zk::server {

struct HttpRequest {
    std::string method;
    // The path without the query, with runs of slashes collapsed ("//base/x" is "/base/x").
    std::string path;
    std::string body;
    // The "hash" header; `hasHash` tells an empty header from a missing one.
    std::string hash;
    bool hasHash = false;
    // The caller's address (the proxy's client when the direct peer is a trusted proxy).
    std::string remoteAddress;
};

// Where a request's handler runs: on the connection's I/O thread (it never waits), on a worker (it may wait
// for the database's writer), or on a hashing thread (it spends its time in the deliberately slow password
// hash, so a flood of such requests queues there instead of taking the workers from everybody else).
enum class RunsOn { IoThread, Worker, HashThread };

struct HttpResponse {
    HttpResponse() = default;
    HttpResponse(int statusCode, std::string text, std::string type = "application/json; charset=utf-8")
        : status(statusCode), body(std::move(text)), contentType(std::move(type)) {}

    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace zk::server
