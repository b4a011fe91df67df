#pragma once
// Versioned schema migrations. Each step runs once, in order, inside its own transaction, and is
// recorded in schema_migrations; a database made by an older server is brought up to date at start.
// Steps are never edited once released: a change to the schema is a new step.

namespace zk::server {

class Connection;

// The newest schema version this server knows.
int LatestSchemaVersion();

// Applies every step newer than the database's version, up to `upTo` (the newest by default; tests stop
// earlier to make an old database). Throws DbError on failure (the failing step is rolled back; earlier
// steps stay applied).
void RunMigrations(Connection& connection, int upTo = 1 << 30);

}  // namespace zk::server
