/*
 * Runs a throwaway PostgreSQL server for the tests and hands out databases in it. Once per
 * process, TestCluster either attaches to the cluster named by ZK_TEST_PG_DIR or starts one of its
 * own in the temp folder. Start sets up and launches the server, fills a template database and
 * then writes the port file that Attach reads. CreateDatabase copies the template, and
 * DropDatabase takes the URL it returned. A cluster is stopped and deleted by the object that
 * started it; attached ones leave it running.
 */
#include "tests/server/pg_cluster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <pqxx/pqxx>
#include <random>
#include <stdexcept>
#include <vector>

#include "server/storage/pg/pg_database.h"

namespace zk::server::test {

namespace fs = std::filesystem;

namespace {

// PostgreSQL refuses to copy a database that has other sessions connected, so no connection to
// this one should be held open once Start has migrated it.
constexpr const char* TEMPLATE_DB = "zk_template";
constexpr const char* INSTALL_HINT =
    "install the Debian package postgresql (scripts/setup-deps does), or name the folder holding initdb and "
    "pg_ctl in ZK_PG_BIN_DIR";

// The folder holding initdb and pg_ctl: ZK_PG_BIN_DIR, or the newest /usr/lib/postgresql/N/bin.
fs::path BinDir() {
    // When the variable is set it decides alone: a wrong folder throws instead of falling back to
    // the search below.
    if (const char* dir = std::getenv("ZK_PG_BIN_DIR")) {
        if (fs::exists(fs::path(dir) / "initdb")) return dir;
        throw std::runtime_error(std::string("ZK_PG_BIN_DIR=") + dir + " holds no initdb");
    }
    fs::path best;
    int bestVersion = -1;
    // With an error code, a missing /usr/lib/postgresql gives an empty loop, so the exception with
    // the install hint is reached.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        fs::path bin = entry.path() / "bin";
        // Compared as numbers, since as text "9" would sort above "15". A name without leading
        // digits counts as 0.
        int version = std::atoi(entry.path().filename().c_str());
        if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") && version > bestVersion) {
            best = bin;
            bestVersion = version;
        }
    }
    if (best.empty())
        throw std::runtime_error(std::string("PostgreSQL server binaries not found under /usr/lib/postgresql/*/bin: ") +
                                 INSTALL_HINT);
    return best;
}

bool IsRoot() {
    return geteuid() == 0;
}

// Runs a PostgreSQL program (as the postgres user when we are root), its output appended to `log`.
int Run(std::vector<std::string> args, const fs::path& log) {
    // initdb and the server refuse to run as root.
    if (IsRoot()) args.insert(args.begin(), {"runuser", "-u", "postgres", "--"});
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Opened before the switch to the postgres user and inherited through exec, so that user
        // needs no access to the log. Appending keeps the output of successive programs together.
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // _exit skips the parent's exit handlers and buffered output, which the child has copies
        // of. Callers see 127 as a failure.
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program killed by a signal gives -1, so a test against 0 catches that too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that does not exist gives an empty string, so this can go into error messages before the
// server has written its log.
std::string Tail(const fs::path& file) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one, which getsockname then reads back.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no free loopback port");
    close(fd);
    return ntohs(address.sin_port);
}

void GiveToPostgres(const fs::path& dir) {
    if (!IsRoot()) return;
    passwd* user = getpwnam("postgres");
    if (!user) throw std::runtime_error("running as root needs the postgres system user: " + std::string(INSTALL_HINT));
    if (chown(dir.c_str(), user->pw_uid, user->pw_gid) != 0) throw std::runtime_error("cannot chown " + dir.string());
}

}  // namespace

std::unique_ptr<PgCluster> PgCluster::Start(const fs::path& dir, bool durable) {
    fs::path bin = BinDir();
    // Everything already in dir is lost. A leftover server is stopped first, and initdb needs an
    // empty data folder.
    StopAndRemove(dir);
    fs::create_directories(dir);
    GiveToPostgres(dir);
    fs::path data = dir / "data";
    fs::path log = dir / "setup.log";
    // Trust authentication is what lets Url leave out a password. Fixed encoding and locale keep
    // sorting independent of the machine.
    std::vector<std::string> initdb{
        (bin / "initdb").string(), "-D", data.string(), "-U", "postgres", "--auth=trust", "-E", "UTF8", "--no-locale"};
    if (!durable) initdb.push_back("--no-sync");
    if (Run(initdb, log) != 0) throw std::runtime_error("initdb failed: " + Tail(log));
    int port = FreePort();
    {
        // Appended because the last setting of a name wins over initdb's defaults. The block
        // closes the file, so the text is on disk before the server reads it.
        std::ofstream conf(data / "postgresql.conf", std::ios::app);
        conf << "\nport = " << port << "\nlisten_addresses = '127.0.0.1'\nunix_socket_directories = ''\n"
             << "max_connections = 400\n";
        // Tests need no durability; a killed test cluster is thrown away.
        if (!durable) conf << "fsync = off\nfull_page_writes = off\nsynchronous_commit = off\n";
    }
    if (Run({(bin / "pg_ctl").string(), "-D", data.string(), "-l", (dir / "server.log").string(), "-w", "-t", "60",
             "start"},
            log) != 0)
        throw std::runtime_error("pg_ctl start failed: " + Tail(log) + Tail(dir / "server.log"));
    // From here the cluster owns the server: if creating or migrating the template throws, its
    // destructor stops it.
    std::unique_ptr<PgCluster> cluster(new PgCluster(dir, port, true));
    {
        pqxx::connection admin(cluster->Url("postgres"));
        // CREATE DATABASE cannot run inside a transaction block.
        pqxx::nontransaction tx(admin);
        tx.exec(std::string("CREATE DATABASE ") + TEMPLATE_DB);
    }
    // The template holds the migrated schema, so each test's database starts from it.
    PgDatabase migrated(cluster->Url(TEMPLATE_DB), 1);
    // Written last, so a process that finds the port also finds a finished template.
    std::ofstream(dir / "port") << port << "\n";
    return cluster;
}

std::unique_ptr<PgCluster> PgCluster::Attach(const fs::path& dir) {
    std::ifstream in(dir / "port");
    int port = 0;
    if (!(in >> port) || port <= 0)
        throw std::runtime_error("no PostgreSQL test cluster runs in " + dir.string() +
                                 " (it is started by the test fixture zk_server_pg_cluster_start)");
    return std::unique_ptr<PgCluster>(new PgCluster(dir, port, false));
}

void PgCluster::StopAndRemove(const fs::path& dir) {
    std::error_code ec;
    // The server keeps this file while it runs. Without it there is nothing to stop, and BinDir,
    // which may throw, is not called.
    if (fs::exists(dir / "data" / "postmaster.pid", ec)) {
        fs::path bin = BinDir();
        Run({(bin / "pg_ctl").string(), "-D", (dir / "data").string(), "-m", "immediate", "-w", "stop"},
            dir / "stop.log");
    }
    fs::remove_all(dir, ec);
}

PgCluster::~PgCluster() {
    if (_owned) StopAndRemove(_dir);
}

std::string PgCluster::Url(const std::string& database) const {
    return "postgresql://postgres@127.0.0.1:" + std::to_string(_port) + "/" + database;
}

std::string PgCluster::CreateDatabase(bool migrated) {
    static std::atomic<int> counter{0};
    // The pid separates processes sharing a cluster, the counter separates calls within one, and
    // the random part covers a reused pid: for example t4711_3_90210.
    std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++counter) + "_" +
                       std::to_string(std::random_device{}() % 1000000);
    pqxx::connection admin(Url("postgres"));
    pqxx::nontransaction tx(admin);
    // The name is made here (digits only), never taken from outside.
    tx.exec("CREATE DATABASE " + name + " TEMPLATE " + (migrated ? TEMPLATE_DB : "template0"));
    return Url(name);
}

void PgCluster::DropDatabase(const std::string& url) {
    // Takes what follows the last slash, so the URL must end in the database name, as those from
    // Url do. FORCE ends sessions still connected, which would otherwise block the drop.
    std::string name = url.substr(url.rfind('/') + 1);
    pqxx::connection admin(Url("postgres"));
    pqxx::nontransaction tx(admin);
    tx.exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

// Clusters of test processes that ended without stopping theirs (killed, or cut off by a closed pipe).
void StopOrphanedClusters() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("zk-pg-", 0) != 0) continue;
        // Skips the 6 characters of "zk-pg-". A name without a number gives 0, which must not
        // reach kill, where 0 means the caller's own process group.
        pid_t owner = static_cast<pid_t>(std::atoi(name.c_str() + 6));
        // Signal 0 just probes. ESRCH means the process is gone; EPERM means it lives under
        // another user, so its cluster stays.
        if (owner > 0 && kill(owner, 0) != 0 && errno == ESRCH) PgCluster::StopAndRemove(entry.path());
    }
}

PgCluster& TestCluster() {
    // Initialised on first use and destroyed at normal exit, which stops a cluster started here.
    // The pid in the folder name is what StopOrphanedClusters reads in later runs.
    static std::unique_ptr<PgCluster> cluster = [] {
        if (const char* dir = std::getenv("ZK_TEST_PG_DIR")) return PgCluster::Attach(dir);
        StopOrphanedClusters();
        return PgCluster::Start(fs::temp_directory_path() / ("zk-pg-" + std::to_string(getpid())));
    }();
    return *cluster;
}

}  // namespace zk::server::test
