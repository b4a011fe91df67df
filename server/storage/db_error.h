#pragma once
// The one error every storage backend throws on storage failure; the service that called the store
// catches it.

#include <string>

#include "common/service_error.h"

namespace zk::server {

// `unavailable`: the database could not be reached (answered 503, see ServiceError).
struct DbError : ServiceError {
    explicit DbError(const std::string& what, bool unavailable = false) : ServiceError(what, unavailable) {}
};

}  // namespace zk::server
