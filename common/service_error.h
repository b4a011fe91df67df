#pragma once
// The base of the errors a server's services throw: `unavailable` when what failed is away for now (a
// database that cannot be reached), which the server answers with 503 so that clients and load balancers
// try again, rather than a 500 for a fault.

#include <stdexcept>
#include <string>

namespace zk {

struct ServiceError : std::runtime_error {
    explicit ServiceError(const std::string& what, bool isUnavailable = false)
        : std::runtime_error(what), unavailable(isUnavailable) {}
    bool unavailable;
};

}  // namespace zk
