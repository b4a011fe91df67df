#include "server/storage/pg/pg_change_feed.h"

#include <chrono>

#include "engine/core/log.h"

namespace zk::server {

namespace {
constexpr const char* NOTICE_CHANNEL = "zk_changes";
// How long one wait for notices lasts (the stop flag is looked at in between), and the pause before
// connecting again after the connection was lost.
constexpr long NOTICE_WAIT_MICROSECONDS = 200000;
constexpr auto NOTICE_RECONNECT_PAUSE = std::chrono::milliseconds(200);
}  // namespace

class PgChangeFeed::Receiver final : public pqxx::notification_receiver {
  public:
    Receiver(pqxx::connection_base& connection, PgChangeFeed& feed)
        : pqxx::notification_receiver(connection, NOTICE_CHANNEL), _feed(feed) {}
    void operator()(const std::string& payload, int /*backend pid*/) override { _feed.Deliver(payload); }

  private:
    PgChangeFeed& _feed;
};

PgChangeFeed::PgChangeFeed(const PgUrl& url, std::string origin, ItemsFn onItems, std::function<void()> onGap)
    : _url(url), _origin(std::move(origin)), _onItems(std::move(onItems)), _onGap(std::move(onGap)) {
    Listen();
}

PgChangeFeed::~PgChangeFeed() {
    Stop();
    _receiver.reset();
}

void PgChangeFeed::Stop() {
    _stop = true;
    _stopped.notify_all();
    if (_thread.joinable()) _thread.join();
}

void PgChangeFeed::Start() {
    _thread = std::thread([this] { Run(); });
}

void PgChangeFeed::Listen() {
    _receiver.reset();
    _connection.reset();
    try {
        _connection = std::make_unique<pqxx::connection>(_url.connect);
        // The receiver's construction sends LISTEN.
        _receiver = std::make_unique<Receiver>(*_connection, *this);
    } catch (const std::exception& e) {
        _receiver.reset();
        _connection.reset();
        throw DbError("change notices: cannot listen on " + _url.shown + ": " + e.what());
    }
}

void PgChangeFeed::Deliver(const std::string& payload) {
    auto bar = payload.find('|');
    if (bar == std::string::npos) return;
    if (!_origin.empty() && std::string_view(payload).substr(0, bar) == _origin) return;  // our own write
    ++_heard;
    _onItems(std::string_view(payload).substr(bar + 1));
}

void PgChangeFeed::Run() {
    while (!_stop) {
        try {
            if (!_connection) {
                Listen();
                ++_gaps;
                log::Warning("change notices: listening again after a lost connection, reading everything again");
                _onGap();
            }
            _connection->await_notification(0, NOTICE_WAIT_MICROSECONDS);
        } catch (const std::exception& e) {
            if (_connection) log::Error("change notices: connection lost error=\"{}\"", e.what());
            _receiver.reset();
            _connection.reset();
            std::unique_lock lock(_mutex);
            _stopped.wait_for(lock, NOTICE_RECONNECT_PAUSE, [this] { return _stop.load(); });
        }
    }
}

}  // namespace zk::server
