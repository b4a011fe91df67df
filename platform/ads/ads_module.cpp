/*
 * Answers the game's ad requests over HTTP, joining the configured networks, the fill rules, the
 * ledger and the house ads. A client initialises to learn a network's units, loads one of them,
 * and then reports events under the ad id that a filled load returned. The fill decision and the
 * ledger row are made as soon as the load arrives; only its answer waits for the unit's latency,
 * on the thread of the delayed answers. The handlers capture the module itself, so it must outlive
 * their use by the router. The network list is set at construction and not changed afterwards,
 * which keeps pointers into it valid.
 */
#include "platform/ads/ads_module.h"

#include <stdexcept>

#include "common/crypto.h"
#include "engine/core/log.h"
#include "platform/ads/house_ads.h"
#include "platform/request_fields.h"
#include "platform/service_settings.h"

namespace zk::platform {
namespace {

using request::Json;
using server::HttpRequest;
using server::HttpResponse;

constexpr int NOT_FOUND = 404;

// Twelve random bytes become 24 hex digits, so an id is "A" and 24 characters. Throws when no
// random bytes are to be had, rather than handing out an id that could repeat.
std::string NewAdId() {
    auto bytes = crypto::RandomBytes(12);
    if (!bytes) throw std::runtime_error("no random bytes");
    return "A" + crypto::HexEncode(*bytes);
}

// Gives the "reason" text of an event's answer, empty when the event was recorded. The switch has
// a case for each outcome; the return after it serves a value outside them.
const char* AdEventRefusal(AdEventOutcome outcome) {
    switch (outcome) {
        case AdEventOutcome::Recorded:
            return "";
        case AdEventOutcome::UnknownAd:
            return "no such ad";
        case AdEventOutcome::NotShown:
            return "the ad was not shown";
        case AdEventOutcome::AlreadyRecorded:
            return "already recorded";
        case AdEventOutcome::NotRewarded:
            return "the ad pays no reward";
        case AdEventOutcome::AlreadyClosed:
            return "the ad was closed";
    }
    return "";
}

}  // namespace

// Keeps a reference to the context, which must outlive the module, as the handlers read its
// settings and clock on each load.
AdsModule::AdsModule(const ModuleContext& context)
    : _context(context),
      _networks(ServedNetworks(context.settings.ads)),
      _ledger(context.db),
      _random(std::random_device{}()) {
    // Entry i is the picture of HouseAds()[i]; the load handler uses one index for both lists, so
    // their order must stay the same. Drawing and encoding here spares each load that work.
    for (std::size_t i = 0; i < HouseAds().size(); ++i) _pictures.push_back(crypto::Base64Encode(DrawHouseAd(i).rgba));
}

// The ledger already holds the context's database, so the argument is not needed.
void AdsModule::Migrate(Database&) {
    _ledger.Migrate();
}

bool AdsModule::Fills(double fillRate) {
    if (fillRate >= 1) return true;
    if (fillRate <= 0) return false;
    // The generator changes its state with each draw and is not made for use by several threads at
    // once.
    std::lock_guard lock(_randomMutex);
    return std::uniform_real_distribution<double>(0, 1)(_random) < fillRate;
}

void AdsModule::Register(server::Router& router) {
    router.Add("/ads/initialize", [this](const HttpRequest& http) {
        // A body that does not parse leaves every field empty, so the one check below covers both
        // a bad body and a missing or unsuitable field. The other handlers follow the same
        // pattern.
        auto body = request::Object(http);
        auto account = body ? request::ShortText(*body, "account") : std::nullopt;
        auto networkName = body ? request::ShortText(*body, "network") : std::nullopt;
        auto appId = body ? request::ShortText(*body, "appId") : std::nullopt;
        if (!account || !networkName || !appId)
            return request::Refused("'account', 'network' and 'appId' must be short texts");
        const ServedNetwork* network = FindNetwork(_networks, *networkName);
        if (!network) return request::Refused("no such network", NOT_FOUND);
        if (network->appId != *appId) return request::Refused("no such application at this network", NOT_FOUND);
        Json units = Json::array();
        for (const auto& unit : network->units) units.push_back({{"id", unit.id}, {"format", unit.format}});
        return request::Ok({{"network", network->name},
                            {"keepsLoaded", network->keepsLoaded},
                            {"skipAfterSeconds", network->skipAfterSeconds},
                            {"units", units}});
    });
    router.Add("/ads/consent", [this](const HttpRequest& http) {
        auto body = request::Object(http);
        auto account = body ? request::ShortText(*body, "account") : std::nullopt;
        auto network = body ? request::ShortText(*body, "network") : std::nullopt;
        auto group = body ? request::ShortText(*body, "group") : std::nullopt;
        auto key = body ? request::ShortText(*body, "key") : std::nullopt;
        auto value = body ? request::ShortText(*body, "value") : std::nullopt;
        if (!account || !network || !group || !key || !value)
            return request::Refused("'account', 'network', 'group', 'key' and 'value' must be short texts");
        // Checked before the write, so the ledger holds consent only for networks that are served;
        // group and key are taken as they come.
        if (!FindNetwork(_networks, *network)) return request::Refused("no such network", NOT_FOUND);
        _ledger.RecordConsent(*account, *network, *group, *key, *value, _context.clock());
        log::Info("ads consent network={} {}.{}={}", *network, *group, *key, *value);
        return request::Ok({{"recorded", true}});
    });
    // Refusals are answered at once, and only a load that reaches the fill decision waits for the
    // latency. `answer` takes a function that makes the response.
    router.AddDeferred("/ads/load", [this](const HttpRequest& http, const server::Answer& answer) {
        auto body = request::Object(http);
        auto account = body ? request::ShortText(*body, "account") : std::nullopt;
        auto networkName = body ? request::ShortText(*body, "network") : std::nullopt;
        auto unitId = body ? request::ShortText(*body, "unit") : std::nullopt;
        auto format = body ? request::ShortText(*body, "format") : std::nullopt;
        if (!account || !networkName || !unitId || !format || !IsAdFormat(*format)) {
            return answer([] {
                return request::Refused(
                    "'account', 'network' and 'unit' must be short texts and 'format' rewardedVideo, interstitial "
                    "or banner");
            });
        }
        const ServedNetwork* network = FindNetwork(_networks, *networkName);
        // An unknown network leaves the unit null as well, so both cases share the refusal below.
        const ServedUnit* unit = network ? network->Find(*unitId) : nullptr;
        if (!unit) return answer([] { return request::Refused("no such unit at this network", NOT_FOUND); });
        if (unit->format != *format) return answer([] { return request::Refused("the unit serves another format"); });

        const AdUnitRule rule = _context.settings.ads.RuleFor(unit->id);
        const bool filled = Fills(rule.fillRate);
        // An unfilled load gets an id too, because the ledger needs a unique one for each row; its
        // answer does not carry it.
        ServedAd ad{NewAdId(), *account, network->name, unit->id, unit->format, ""};
        Json reply;
        if (filled) {
            const int earlier = _ledger.RecordLoad(ad, true, _context.clock());
            // Takes the house ads in turn for each account, across all units and networks. With
            // three ads, an account with four earlier fills gets index 1.
            const std::size_t index = static_cast<std::size_t>(earlier) % HouseAds().size();
            const HouseAd& creative = HouseAds()[index];
            reply = {{"filled", true},
                     {"adId", ad.adId},
                     {"skipAfterSeconds", network->skipAfterSeconds},
                     {"creative",
                      {{"id", creative.id},
                       {"title", creative.title},
                       {"seconds", creative.seconds},
                       {"picture",
                        {{"width", HOUSE_AD_PICTURE_WIDTH},
                         {"height", HOUSE_AD_PICTURE_HEIGHT},
                         {"rgba", _pictures[index]}}}}}};
        } else {
            _ledger.RecordLoad(ad, false, _context.clock());
            reply = {{"filled", false}, {"reason", "no fill"}};
        }
        log::Info("ads load network={} unit={} {} in {} ms", network->name, unit->id, filled ? "filled" : "not filled",
                  rule.latencyMilliseconds);
        // The work runs after this handler has returned, so it owns copies of `answer` and the
        // reply and refers to none of the locals. The ledger row is already written, so a load
        // whose answer is dropped at shutdown still counts.
        _later.After(std::chrono::milliseconds(rule.latencyMilliseconds),
                     [answer, reply = std::move(reply)] { answer([reply] { return request::Ok(reply); }); });
    });
    router.Add("/ads/event", [this](const HttpRequest& http) {
        auto body = request::Object(http);
        auto account = body ? request::ShortText(*body, "account") : std::nullopt;
        auto adId = body ? request::ShortText(*body, "adId") : std::nullopt;
        auto eventName = body ? request::ShortText(*body, "event") : std::nullopt;
        auto event = eventName ? AdEventNamed(*eventName) : std::nullopt;
        if (!account || !adId || !event)
            return request::Refused(
                "'account' and 'adId' must be short texts and 'event' impression, click, reward or close");
        const AdEvent what = *event;
        const AdEventOutcome outcome = _ledger.RecordEvent(*account, *adId, what, _context.clock());
        // Only an unknown ad is answered as not found. The other refusals are normal answers with
        // "recorded" false and a reason, such as a second reward for the same ad.
        if (outcome == AdEventOutcome::UnknownAd) return request::Refused("no such ad", NOT_FOUND);
        const bool recorded = outcome == AdEventOutcome::Recorded;
        log::Info("ads event ad={} {} {}", *adId, *eventName, recorded ? "recorded" : AdEventRefusal(outcome));
        Json reply{{"recorded", recorded}, {"reason", AdEventRefusal(outcome)}};
        // Every rewarded unit pays one reward of its kind; what it is worth is the game's business.
        if (recorded && what == AdEvent::Reward) {
            reply["amount"] = 1;
            reply["type"] = "Reward";
        }
        return request::Ok(reply);
    });
    router.Add("/ads/stats", [this](const HttpRequest& http) {
        auto body = request::Object(http);
        auto account = body ? request::ShortText(*body, "account") : std::nullopt;
        if (!account) return request::Refused("'account' must be a short text");
        // An account without loads or consent entries gets two empty lists, not an error.
        Json units = Json::array();
        for (const auto& c : _ledger.Counts(*account))
            units.push_back({{"network", c.network},
                             {"unit", c.unit},
                             {"loads", c.loads},
                             {"fills", c.fills},
                             {"impressions", c.impressions},
                             {"clicks", c.clicks},
                             {"rewards", c.rewards},
                             {"closes", c.closes}});
        Json consent = Json::array();
        for (const auto& e : _ledger.Consent(*account))
            consent.push_back({{"network", e.network}, {"group", e.group}, {"key", e.key}, {"value", e.value}});
        return request::Ok({{"units", units}, {"consent", consent}});
    });
}

}  // namespace zk::platform
