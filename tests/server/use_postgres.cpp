// Linked into the test binary that runs the server tests on PostgreSQL: selects the backend before any
// test starts.

#include "tests/server/server_fixture.h"

namespace {
const bool SELECTED = (zk::server::test::TestBackend() = zk::server::test::Backend::Postgres, true);
}  // namespace
