#pragma once
// A throwaway PostgreSQL cluster for tests and benchmarks: initdb into a folder, a free loopback port,
// pg_ctl to start and stop it. As root the server runs as the `postgres` system user (PostgreSQL refuses
// root). Databases for single tests are made from a template that holds the migrated schema, which is much
// faster than a cluster or a migration per test.

#include <filesystem>
#include <memory>
#include <string>

namespace zk::server::test {

class PgCluster {
  public:
    // Makes and starts a cluster in `dir` (removing what a former run left there) and the template database.
    // `durable`: keep PostgreSQL's default syncs (benchmarks); otherwise fsync is off (tests).
    // Throws std::runtime_error with what to do when the PostgreSQL binaries are missing or it fails.
    static std::unique_ptr<PgCluster> Start(const std::filesystem::path& dir, bool durable = false);
    // A cluster another process started in `dir`; throws std::runtime_error when none is running there.
    static std::unique_ptr<PgCluster> Attach(const std::filesystem::path& dir);
    // Stops the cluster in `dir` (if one runs) and removes the folder.
    static void StopAndRemove(const std::filesystem::path& dir);

    // Stops the cluster when this object started it (unless kept).
    ~PgCluster();
    // Leaves the cluster running after this object is gone (for a later StopAndRemove).
    void Keep() { _owned = false; }

    int Port() const { return _port; }
    // postgresql://postgres@127.0.0.1:PORT/DATABASE
    std::string Url(const std::string& database) const;
    // A new database with the migrated schema and no rows (from the template), or, when not `migrated`, a
    // new database with nothing in it; its URL.
    std::string CreateDatabase(bool migrated = true);
    void DropDatabase(const std::string& url);

  private:
    PgCluster(std::filesystem::path dir, int port, bool owned) : _dir(std::move(dir)), _port(port), _owned(owned) {}
    std::filesystem::path _dir;
    int _port = 0;
    bool _owned = false;
};

// The cluster of this test process: the one named by ZK_TEST_PG_DIR (started for the whole test binary by
// CTest), or one started on first use and stopped at exit. Throws std::runtime_error when it cannot be had.
PgCluster& TestCluster();

}  // namespace zk::server::test
