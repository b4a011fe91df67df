#pragma once
// The one error every storage backend throws on storage failure; the service that called the store
// catches it.

#include <stdexcept>

namespace zk::server {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace zk::server
