/*
 * Holds the process-level steps around serving: block the stop signals, wait for one, then shut
 * down in order.
 */
#include "server/http/service_main.h"

#include <pthread.h>

#include <chrono>
#include <iostream>

#include "engine/core/log.h"

namespace zk::server {

std::int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void ServiceMain::Prepare(const std::filesystem::path& dir, const std::string& file, const std::string& level) {
    log::SetFileLevel(log::LevelNamed(level));
    log::Open(dir, file);
    sigemptyset(&_stopSignals);
    sigaddset(&_stopSignals, SIGTERM);
    sigaddset(&_stopSignals, SIGINT);
    // New threads inherit this mask, and sigwait needs the signals blocked in the thread that
    // waits.
    pthread_sigmask(SIG_BLOCK, &_stopSignals, nullptr);
}

void ServiceMain::PrintError(const std::string& what) const {
    std::cerr << _program << ": " << what << "\n";
}

int ServiceMain::WaitAndStop(const std::function<void()>& stop) {
    int received = 0;
    sigwait(&_stopSignals, &received);
    log::Info("stopping signal={}", received);
    stop();
    log::Info("stopped");
    // Closed last, so that lines written while stopping still reach the log.
    log::Close();
    return 0;
}

}  // namespace zk::server
