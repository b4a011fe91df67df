#pragma once
// A throwaway redis-server for tests and benchmarks: on a free loopback port (or a given one), nothing kept
// on disk, its output in a log file when one is named. Start waits until it answers; Stop kills it at once
// (SIGKILL, as a crash), and Start again brings up an empty one on the same port.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

#include "server/storage/redis/redis_client.h"

namespace zk::server::test {

// A loopback port nobody listens on now; 0 when none could be had.
int FreeLoopbackPort();
// Whether `done` holds within five seconds (what is shared through Redis arrives a moment later).
bool Soon(const std::function<bool()>& done);

class RedisServer {
  public:
    explicit RedisServer(std::filesystem::path log = {});
    ~RedisServer();
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    // Starts it (when not running) and waits until it answers; Running() says whether it does.
    void Start();
    void Stop();
    // Freezes it (SIGSTOP: it keeps what it holds but answers nothing) and lets it go on.
    void Pause();
    void Resume();
    bool Running() const { return _pid != 0; }
    int Port() const { return _port; }
    RedisAddress Address() const { return RedisAddress{"127.0.0.1", _port}; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(_port); }

  private:
    std::filesystem::path _log;
    int _port;
    pid_t _pid = 0;
};

}  // namespace zk::server::test
