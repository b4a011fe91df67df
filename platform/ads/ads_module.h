#pragma once
// The ad networks: two networks with their units (ad_catalogue.h), each load filled or not by the unit's rule
// in the settings and answered after the unit's latency, the platform's house ads as creatives, and a record
// of every load with its impression, clicks, reward and close.
//
// JSON over POST, every request naming its platform account:
//   /ads/initialize {"account", "network", "appId"}      -> {"network", "keepsLoaded": bool,
//                                                            "skipAfterSeconds", "units": [{id, format}]}
//   /ads/consent    {"account", "network", "group", "key", "value"}            -> {"recorded": true}
//   /ads/load       {"account", "network", "unit", "format"} (after the unit's latency)
//                                                         -> {"filled": true, "adId", "skipAfterSeconds",
//                                                             "creative": {id, title, seconds, picture:
//                                                             {width, height, rgba (Base64)}}}
//                                                            or {"filled": false, "reason"}
//   /ads/event      {"account", "adId", "event": "impression" | "click" | "reward" | "close"}
//                                                         -> {"recorded": bool, "reason"}
//   /ads/stats      {"account"}                           -> {"units": [{network, unit, loads, fills,
//                                                             impressions, clicks, rewards, closes}],
//                                                             "consent": [{network, group, key, value}]}
// A malformed request gets 400 and changes nothing; a network, application, unit or ad it does not know 404.

#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/ad_catalogue.h"
#include "platform/ads/ad_ledger.h"
#include "platform/ads/delayed_answers.h"
#include "platform/module.h"

namespace zk::platform {

class AdsModule final : public Module {
  public:
    explicit AdsModule(const ModuleContext& context);
    std::string_view Name() const override { return "ads"; }
    void Migrate(Database& db) override;
    void Register(server::Router& router) override;

  private:
    // Whether a load of `unit` fills, by its fill rate.
    bool Fills(double fillRate);

    const ModuleContext& _context;
    std::vector<ServedNetwork> _networks;
    AdLedger _ledger;
    // The house ads' pictures, Base64 of their RGBA pixels, made once.
    std::vector<std::string> _pictures;
    std::mutex _randomMutex;
    std::mt19937 _random;
    // Declared last: its thread stops before the rest goes.
    DelayedAnswers _later;
};

}  // namespace zk::platform
