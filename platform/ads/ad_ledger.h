#pragma once
// The ad networks' record in the platform's database: every load (filled or not) and, for a filled one, the
// ad it served with what became of it — impression, clicks, reward, close — and the players' consent entries.
// Thread-safe (the database serialises).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zk::platform {

class Database;

struct ServedAd {
    std::string adId;
    std::string account;
    std::string network;
    std::string unit;
    std::string format;
    std::string creative;
};

// What a load counted, per unit, for one account.
struct AdUnitCounts {
    std::string network;
    std::string unit;
    int loads = 0;
    int fills = 0;
    int impressions = 0;
    int clicks = 0;
    int rewards = 0;
    int closes = 0;
};

enum class AdEvent { Impression, Click, Reward, Close };
std::optional<AdEvent> AdEventNamed(const std::string& name);

// Why an event was not recorded.
enum class AdEventOutcome { Recorded, UnknownAd, NotShown, AlreadyRecorded, NotRewarded, AlreadyClosed };

class AdLedger {
  public:
    explicit AdLedger(Database& db) : _db(db) {}
    void Migrate();
    // Records a load; for a filled one `ad.adId` names the ad served. Counts loads per account to pick the
    // next creative: the number of earlier filled loads of the account.
    int RecordLoad(const ServedAd& ad, bool filled, std::int64_t now);
    // Impression once, then clicks (any number) until the close; a reward once, only for a rewarded video;
    // the close once. Events of another account's ad are unknown.
    AdEventOutcome RecordEvent(const std::string& account, const std::string& adId, AdEvent event, std::int64_t now);
    void RecordConsent(const std::string& account, const std::string& network, const std::string& group,
                       const std::string& key, const std::string& value, std::int64_t now);
    struct ConsentEntry {
        std::string network;
        std::string group;
        std::string key;
        std::string value;
    };
    std::vector<ConsentEntry> Consent(const std::string& account);
    std::vector<AdUnitCounts> Counts(const std::string& account);

  private:
    Database& _db;
};

}  // namespace zk::platform
