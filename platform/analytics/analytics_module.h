#pragma once
// The analytics collector: the game's events per channel (the engine's analytics, Firebase, the crash
// reporter's purchase events and breadcrumbs, the social network's app events), each appended as one JSON
// line to "<data dir>/analytics/<channel>/<day>.jsonl" (EventFiles). `zipkart-platform analytics-report`
// reads them back (analytics_report.h).
//
// JSON over POST; every request names the platform account and the game's installation (a random id the
// game keeps in its data folder):
//   /analytics/<channel>/events     {"account", "installation", "dropped", "events": [event…]}
//                                   -> {"accepted": n, "duplicates": n, "refused": n}
//   /analytics/firebase/dependencies {"account", "installation"} -> {"status": int, "statusName"}
// An event is {"session", "seq", "time", "type", …}: "event" with "name", "parameters" ([key, value] pairs,
// so their order survives; values texts or numbers), an optional "valueToSum"; "purchase" with "amount", "currency",
// "success" and "parameters"; "breadcrumb" with "text". `seq` rises with each event of an installation's channel: an
// event at or below the last one taken is a retry and is not written again. `dropped` is how many events the game has
// thrown away so far because its queue was full (kept per installation, shown by the report). Firebase events of an
// installation whose last dependency check did not answer available are refused (counted, not written). A malformed
// request gets 400 and changes nothing.

#include "platform/analytics/event_files.h"
#include "platform/module.h"

namespace zk::platform {

class AnalyticsModule final : public Module {
  public:
    explicit AnalyticsModule(const ModuleContext& context);
    std::string_view Name() const override { return "analytics"; }
    void Migrate(Database& db) override;
    void Register(server::Router& router) override;

  private:
    const ModuleContext& _context;
    EventFiles _files;
};

// Where the collector keeps its event files, under the platform's data directory.
std::filesystem::path AnalyticsDirOf(const std::filesystem::path& dataDir);

}  // namespace zk::platform
