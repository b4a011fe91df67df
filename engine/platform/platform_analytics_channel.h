#pragma once
// One analytics channel served by zipkart-platform's collector. Every event goes first into the channel's
// queue on disk (AnalyticsQueue), then out in batches in the background: a batch leaves once `flushSeconds`
// have passed since the first event waiting, or at once when a full batch waits; one batch is in flight at a
// time, and the queue forgets it only when the collector has answered. While the collector is down or
// refuses, the events wait on disk (within the queue's bound) and the channel tries again after 1, 2, 4 …
// seconds (at most a minute); events a run left behind go out at the next start.
//
// Firebase's dependency check asks the collector; the other channels answer available at once.
// Main thread only; answers run from the platform services' answer queue and the HTTP client's completions.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/analytics_channel.h"
#include "engine/platform/analytics_queue.h"
#include "engine/platform/platform_client.h"

namespace zk {

class AnswerQueue;
class HttpClient;

// Which device and which run the events come from.
struct AnalyticsSource {
    std::string account;       // the platform account
    std::string installation;  // kept in the data folder (AnalyticsInstallationId)
    std::string session;       // new for each run of the game
};

// The installation id kept in `file` (a new random one is made and kept when there is none).
std::string AnalyticsInstallationId(const std::filesystem::path& file);
// A new random id for a run.
std::string NewAnalyticsSessionId();

class PlatformAnalyticsChannel final : public AnalyticsChannel {
  public:
    struct Options {
        std::size_t queueCapacity = 1000;
        double flushSeconds = 2;
    };
    // `queueFile` holds the waiting events. `http` and `answers` must outlive the channel.
    PlatformAnalyticsChannel(AnalyticsChannelId channel, std::string baseUrl, AnalyticsSource source,
                             std::filesystem::path queueFile, HttpClient& http, AnswerQueue& answers, Options options);
    ~PlatformAnalyticsChannel() override;

    void CheckDependencies(std::function<void(int status, std::string statusName)> done) override;
    void LogEvent(std::string_view name, const AnalyticsParameters& parameters,
                  std::optional<double> valueToSum) override;
    void LogPurchase(double amount, std::string_view currency, bool success,
                     const AnalyticsParameters& parameters) override;
    void Breadcrumb(std::string_view text) override;
    // Unless a batch is in flight already.
    void SendNow() override { Flush(); }

    // Waiting (not yet taken by the collector) and dropped events, for tests and the log.
    std::size_t Waiting() const { return _queue.Size(); }
    std::uint64_t Dropped() const { return _queue.Dropped(); }
    // The last send failed; the next try waits.
    bool Retrying() const { return _retrySeconds > 0; }

  private:
    void Push(PlatformClient::Json event);
    void ScheduleFlush(double seconds);
    void Flush();

    AnalyticsChannelId _channel;
    std::string _name;
    AnalyticsSource _source;
    AnalyticsQueue _queue;
    PlatformClient _client;
    AnswerQueue& _answers;
    Options _options;
    bool _flushScheduled = false;
    bool _inFlight = false;
    // Seconds before the next try after a failure; 0 while the collector answers.
    double _retrySeconds = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace zk
