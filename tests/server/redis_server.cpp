/*
 * Runs a redis-server as a child process, described by a port chosen once at construction and a
 * process id that is 0 while no child is held. Start sets the id and polls with fresh clients
 * until one gets an answer, and Stop kills, reaps and clears it. The port stays the same across
 * restarts, so clients built from the address can find the new process.
 */
#include "tests/server/redis_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace zk::server::test {

// Binding to port 0 lets the kernel pick a free one, which getsockname reads back. The socket is
// closed before returning, so the number is not reserved for the caller.
int FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    const bool found = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (fd >= 0) close(fd);
    return found ? ntohs(address.sin_port) : 0;
}

bool Soon(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last try, so a condition met during the final pause still counts.
    return done();
}

RedisServer::RedisServer(std::filesystem::path log) : _log(std::move(log)), _port(FreeLoopbackPort()) {
    Start();
}

RedisServer::~RedisServer() {
    Stop();
}

void RedisServer::Start() {
    if (_pid != 0 || _port == 0) return;
    std::vector<std::string> args = {"redis-server", "--bind", "127.0.0.1",    "--port", std::to_string(_port),
                                     "--save",       "",       "--appendonly", "no",     "--loglevel",
                                     "warning"};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // argv points into the strings of args, which must stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string output = _log.empty() ? std::string("/dev/null") : _log.string();
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    const bool spawned = posix_spawnp(&_pid, "redis-server", &files, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&files);
    if (!spawned) {
        // A failed spawn leaves the id unspecified, while Running() and Stop() take 0 to mean no
        // child.
        _pid = 0;
        return;
    }
    for (int i = 0; i < 500; ++i) {
        // A client of its own per try: one client connects again only after RedisClient::RECONNECT_PAUSE.
        RedisClient probe(Address());
        if (probe.Integer({"EXISTS", "probe"})) return;
        if (waitpid(_pid, nullptr, WNOHANG) == _pid) {
            _pid = 0;  // exited: the port was taken meanwhile
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Stop();
}

void RedisServer::Pause() {
    if (_pid != 0) kill(_pid, SIGSTOP);
}

void RedisServer::Resume() {
    if (_pid != 0) kill(_pid, SIGCONT);
}

void RedisServer::Stop() {
    if (_pid == 0) return;
    kill(_pid, SIGKILL);  // stops a paused one too
    // Waits until the process is gone, so no zombie remains and a following Start can bind the
    // same port.
    waitpid(_pid, nullptr, 0);
    _pid = 0;
}

}  // namespace zk::server::test
