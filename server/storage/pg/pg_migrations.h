#pragma once
// Versioned schema migrations of the PostgreSQL database. Each step runs once, in order, inside its own
// transaction, and is recorded in schema_migrations; servers that start together on one database take
// turns (an advisory lock), so each step runs exactly once. Steps are never edited once released: a change
// to the schema is a new step.

#include <pqxx/pqxx>

namespace zk::server {

// The newest schema version this server knows.
int LatestPgSchemaVersion();

// Applies every step newer than the database's version, up to `upTo` (the newest by default). Throws
// pqxx::failure on failure (the failing step is rolled back; earlier steps stay applied).
void RunPgMigrations(pqxx::connection& connection, int upTo = 1 << 30);

}  // namespace zk::server
