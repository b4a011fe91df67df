/*
 * Brings analytics events within the collector's limits, stores them in a queue on disk and
 * delivers them in batches. LogEvent, LogPurchase and Breadcrumb build a JSON event and pass it to
 * Push, which stamps it, queues it and sees that a flush is scheduled. Flush sends the oldest
 * waiting events as one request, and they are popped as delivered only when an answer arrives.
 * _inFlight, _flushScheduled and _retrySeconds together hold the channel to one batch request and
 * one timer at a time. The two free functions supply an installation id kept across runs and a new
 * session id.
 */
#include "engine/platform/platform_analytics_channel.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>

#include <fmt/format.h>

#include "common/analytics_wire.h"
#include "engine/core/log.h"
#include "engine/platform/answer_queue.h"

namespace zk {
namespace {

using Json = PlatformClient::Json;

// A batch's body stays under this, well inside the platform's 64 KiB limit.
constexpr std::size_t MAX_BATCH_BYTES = 48 * 1024;
// Ceiling of the pause between failed sends, which grows as 1, 2, 4, 8, 16, 32 and then 60
// seconds.
constexpr double MAX_RETRY_SECONDS = 60;

std::string RandomHex() {
    std::random_device device;
    std::mt19937_64 random(device());
    return fmt::format("{:016x}{:016x}", random(), random());
}

// `text` as valid UTF-8 (what is not becomes U+FFFD) without control characters (they become spaces), cut to
// at most `limit` bytes at a character boundary, so the collector never refuses it.
std::string SafeText(std::string_view text, std::size_t limit) {
    // Writing the text as JSON with the replace handler repairs bad UTF-8, where the default
    // handler would throw. Text that has passed here can therefore be dumped again by the queue
    // without that exception.
    std::string safe =
        Json::parse(Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace)).get<std::string>();
    for (char& c : safe)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    if (safe.size() <= limit) return safe;
    // safe[cut] is the first byte to go, and while it continues a character the cut moves back.
    // With a limit of 4, three letters and a two-byte character make 5 bytes; byte 4 is a
    // continuation byte, so the cut falls at 3 and the whole character goes.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
    safe.resize(cut);
    return safe;
}

// [key, value] pairs within the collector's limits (the first MAX_PARAMETERS, keys once each).
Json Pairs(const AnalyticsParameters& parameters) {
    Json pairs = Json::array();
    std::vector<std::string> keys;
    for (const auto& [key, value] : parameters) {
        if (pairs.size() == analytics::MAX_PARAMETERS) break;
        std::string safeKey = SafeText(key, analytics::MAX_NAME_BYTES);
        // Keys are compared after they are cut, so two long keys that differ only past the limit
        // count as one and the first wins. Skipped keys do not use up the parameter limit.
        if (safeKey.empty() || std::find(keys.begin(), keys.end(), safeKey) != keys.end()) continue;
        keys.push_back(safeKey);
        Json item = std::visit(
            [](const auto& v) -> Json {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                    return SafeText(v, analytics::MAX_TEXT_BYTES);
                else
                    return v;
            },
            value);
        pairs.push_back(Json::array({std::move(safeKey), std::move(item)}));
    }
    return pairs;
}

// Uses the system clock, not the steady one: an event may be sent by a later run, where a steady
// time point could mean nothing.
std::int64_t EventClockNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::string AnalyticsInstallationId(const std::filesystem::path& file) {
    {
        std::ifstream in(file);
        std::string id;
        if (in >> id && !id.empty() && id.size() <= analytics::MAX_NAME_BYTES) return id;
    }
    std::string id = RandomHex();
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::trunc);
    out << id << '\n';
    if (!out) log::Warning("analytics: cannot keep the installation id in {}", file.string());
    return id;
}

std::string NewAnalyticsSessionId() {
    return RandomHex();
}

PlatformAnalyticsChannel::PlatformAnalyticsChannel(AnalyticsChannelId channel, std::string baseUrl,
                                                   AnalyticsSource source, std::filesystem::path queueFile,
                                                   HttpClient& http, AnswerQueue& answers, Options options)
    : _channel(channel),
      _name(analytics::CHANNEL_NAMES[static_cast<std::size_t>(channel)]),
      _source(std::move(source)),
      _queue(std::move(queueFile), options.queueCapacity),
      _client(std::move(baseUrl), "analytics " + _name, http),
      _answers(answers),
      _options(options) {
    // What an earlier run could not deliver goes first.
    if (_queue.Size() > 0) {
        log::Info("analytics {}: {} events waiting from an earlier run ({} dropped so far)", _name, _queue.Size(),
                  _queue.Dropped());
        ScheduleFlush(0);
    }
}

PlatformAnalyticsChannel::~PlatformAnalyticsChannel() {
    *_alive = false;
}

void PlatformAnalyticsChannel::CheckDependencies(std::function<void(int status, std::string statusName)> done) {
    if (_channel != AnalyticsChannelId::Firebase) {
        _answers.Post([done = std::move(done)] {
            if (done) done(ANALYTICS_AVAILABLE, std::string(analytics::DependencyStatusName(ANALYTICS_AVAILABLE)));
        });
        return;
    }
    _client.Post("analytics/firebase/dependencies",
                 Json{{"account", _source.account}, {"installation", _source.installation}},
                 [done = std::move(done)](std::optional<Json> answer) {
                     // This status stands unless the answer carries an integer one, so a failed
                     // request reads as unavailable. The callback uses nothing of the channel and
                     // needs no _alive check.
                     int status = analytics::DEPENDENCIES_UNAVAILABLE_OTHER;
                     if (answer && answer->contains("status") && (*answer)["status"].is_number_integer())
                         status = (*answer)["status"].get<int>();
                     if (done) done(status, std::string(analytics::DependencyStatusName(status)));
                 });
}

void PlatformAnalyticsChannel::LogEvent(std::string_view name, const AnalyticsParameters& parameters,
                                        std::optional<double> valueToSum) {
    Json event = {
        {"type", "event"}, {"name", SafeText(name, analytics::MAX_NAME_BYTES)}, {"parameters", Pairs(parameters)}};
    if (valueToSum) event["valueToSum"] = *valueToSum;
    Push(std::move(event));
}

void PlatformAnalyticsChannel::LogPurchase(double amount, std::string_view currency, bool success,
                                           const AnalyticsParameters& parameters) {
    // The collector needs a currency; an empty one is sent as "?".
    const std::string safeCurrency =
        currency.empty() ? std::string("?") : SafeText(currency, analytics::MAX_NAME_BYTES);
    Push({{"type", "purchase"},
          {"amount", amount},
          {"currency", safeCurrency},
          {"success", success},
          {"parameters", Pairs(parameters)}});
}

void PlatformAnalyticsChannel::Breadcrumb(std::string_view text) {
    std::string safe = SafeText(text, analytics::MAX_TEXT_BYTES);
    if (safe.empty()) return;
    Push({{"type", "breadcrumb"}, {"text", std::move(safe)}});
}

void PlatformAnalyticsChannel::Push(Json event) {
    if (event.contains("name") && event["name"].get_ref<const std::string&>().empty()) return;
    // Session and time are fixed here, when the event is logged, so an event delivered by a later
    // run keeps the session it belongs to.
    event["session"] = _source.session;
    event["time"] = EventClockNow();
    _queue.Push(std::move(event));
    // While a request is out or a retry is pending, the answer handler or the retry timer takes
    // care of this event. New events therefore do not shorten a retry pause.
    if (_inFlight || _retrySeconds > 0) return;
    ScheduleFlush(_queue.Size() >= analytics::MAX_BATCH_EVENTS ? 0 : _options.flushSeconds);
}

void PlatformAnalyticsChannel::ScheduleFlush(double seconds) {
    if (_flushScheduled) return;
    _flushScheduled = true;
    std::weak_ptr<bool> alive = _alive;
    _answers.PostAfter(std::chrono::duration_cast<AnswerQueue::Clock::duration>(std::chrono::duration<double>(seconds)),
                       [this, alive] {
                           if (alive.expired()) return;
                           _flushScheduled = false;
                           Flush();
                       });
}

void PlatformAnalyticsChannel::Flush() {
    if (_inFlight || _queue.Size() == 0) return;
    Json events = Json::array();
    std::size_t bytes = 0;
    for (const Json& event : _queue.Waiting()) {
        const std::size_t size = event.dump().size() + 1;
        // The first event is taken whatever its size, or one above the limit would block the queue
        // for good. After a 40 KiB event, one of 10 KiB waits for the next batch, since together
        // they would pass 48 KiB.
        if (events.size() == analytics::MAX_BATCH_EVENTS || (!events.empty() && bytes + size > MAX_BATCH_BYTES)) break;
        events.push_back(event);
        bytes += size;
    }
    // A sequence number, not a count, because a full queue can drop events while the request is
    // out. If 10 to 14 were sent and 10 and 11 dropped meanwhile, PopThrough(14) removes just 12
    // to 14, where a count of 5 would take two unsent ones. It is read before events is moved into
    // the body.
    const std::int64_t lastSeq = events.back()["seq"].get<std::int64_t>();
    Json body = {{"account", _source.account},
                 {"installation", _source.installation},
                 {"dropped", _queue.Dropped()},
                 {"events", std::move(events)}};
    _inFlight = true;
    std::weak_ptr<bool> alive = _alive;
    _client.Post("analytics/" + _name + "/events", body, [this, alive, lastSeq](std::optional<Json> answer) {
        if (alive.expired()) return;
        _inFlight = false;
        if (!answer) {
            // Kept on disk; tried again later, waiting longer each time the collector does not take them.
            _retrySeconds = _retrySeconds == 0 ? 1 : std::min(_retrySeconds * 2, MAX_RETRY_SECONDS);
            log::Info("analytics {}: {} events wait for the collector; next try in {} s", _name, _queue.Size(),
                      _retrySeconds);
            ScheduleFlush(_retrySeconds);
            return;
        }
        _retrySeconds = 0;
        // Refused events leave the queue with the rest of the batch and are not sent again.
        _queue.PopThrough(lastSeq);
        if (answer->value("refused", 0) > 0)
            log::Warning("analytics {}: the collector refused {} events", _name, answer->value("refused", 0));
        if (_queue.Size() > 0) ScheduleFlush(_queue.Size() >= analytics::MAX_BATCH_EVENTS ? 0 : _options.flushSeconds);
    });
}

}  // namespace zk
