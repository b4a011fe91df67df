#pragma once
// Settings of a build: addresses and the shared secrets of the wire protocol and of local data. One JSON file
// (`--settings FILE`) read at start; every key it lacks keeps the built-in default below, so an operator's
// file may hold only what it changes. The server reads the same record, so its defaults equal the client's.
//
// Other subsystems add their settings here as plain fields (and to the ZK_RECORD list), with their default.
// Never log a value of this record: it holds secrets.

#include <filesystem>
#include <string>

#include "common/record.h"

namespace zk {

// The phone platform's services (engine/platform): where the platform service answers, the platform account
// the player is signed in with there, and which implementation serves each service: "platform" (the
// platform service at `url`) or "unavailable" (none; the service answers that it is not there).
struct PlatformSettings {
    std::string url = "http://127.0.0.1:8090/";
    std::string account = "player";
    std::string purchases = "platform";
    std::string socialNetwork = "unavailable";
    std::string adNetworks = "unavailable";
    std::string analytics = "platform";
    std::string notifications = "platform";
    // "server": the game's backend serves them (`/config/remote-settings`).
    std::string remoteSettings = "server";
    // Analytics events each channel keeps on disk while the collector cannot be reached; beyond it the
    // oldest are dropped (and counted).
    int analyticsQueueCapacity = 1000;
    // Seconds an event waits for others to go out with it in one batch.
    double analyticsFlushSeconds = 2;
};
ZK_RECORD(PlatformSettings, url, account, purchases, socialNetwork, adNetworks, analytics, notifications,
          remoteSettings, analyticsQueueCapacity, analyticsFlushSeconds)

// The game's identifiers at the two ad networks: the first network's application and units (banner,
// rewarded video and interstitial, each with a second unit for advertising group 1, and the three units of the
// interstitial mediation, best-paying first), and the game id at the video network, whose placements are
// "video" and "rewardedVideo". zipkart-platform serves the same ids by default.
struct AdSettings {
    std::string admobApplicationId = "zk-admob-app";
    std::string bannerUnitId = "zk-admob-banner";
    std::string rewardedVideoUnitId = "zk-admob-rewarded";
    std::string rewardedVideoUnitIdGroup1 = "zk-admob-rewarded-g1";
    std::string interstitialUnitId = "zk-admob-interstitial";
    std::string interstitialUnitIdGroup1 = "zk-admob-interstitial-g1";
    std::string mediationTier1UnitId = "zk-admob-tier1";
    std::string mediationTier2UnitId = "zk-admob-tier2";
    std::string mediationTier3UnitId = "zk-admob-tier3";
    std::string vidoraGameId = "zk-vidora-game";
};
ZK_RECORD(AdSettings, admobApplicationId, bannerUnitId, rewardedVideoUnitId, rewardedVideoUnitIdGroup1,
          interstitialUnitId, interstitialUnitIdGroup1, mediationTier1UnitId, mediationTier2UnitId,
          mediationTier3UnitId, vidoraGameId)

struct BuildSettings {
    // Backend base address; every endpoint is this text followed by its name ("login" → ".../dune/login").
    std::string serverUrl = "http://127.0.0.1:8080/dune/";
    // IP-geolocation look-up (answers {"status": "success", "countryCode": "DE"}).
    std::string geolocationUrl = "http://127.0.0.1:8081/json";
    // Mixed into every request, response and stored-record digest; the client's and the server's must match.
    std::string pepper = "zK7#pQ2";
    // Salt of the digests that guard records in the local key-value store. Changing it discards every
    // stored record at the next start.
    std::string localDataSalt = "zkLd9Salt";
    // Key derivation input of the cipher earlier versions stored local records with (read only).
    std::string legacyCipherPassword = "Zk4rtL3g!y";
    // Its 13-byte salt, as hexadecimal.
    std::string legacyCipherSaltHex = "5a6b2d6c65676163792d73616c";
    // Outside links: the game's page in the app store, the terms of service, the privacy policy.
    std::string storePageUrl = "market://details?id=com.zipkart.game";
    std::string termsOfServiceUrl = "https://zipkart.example/terms";
    std::string privacyPolicyUrl = "https://zipkart.example/privacy";
    // A development build: the settings offer the developer level page.
    bool developmentBuild = false;
    PlatformSettings platform;
    AdSettings ads;
    // Seconds between asks for new remote settings while the game runs (real time).
    double remoteSettingsRefreshSeconds = 300;
};
ZK_RECORD(BuildSettings, serverUrl, geolocationUrl, pepper, localDataSalt, legacyCipherPassword, legacyCipherSaltHex,
          storePageUrl, termsOfServiceUrl, privacyPolicyUrl, developmentBuild, platform, ads,
          remoteSettingsRefreshSeconds)

// Reads `file` over the defaults. Returns false, with the reason in `*error` and `out` left at what it was,
// when the file cannot be read, is not a JSON object, has a value of the wrong type, or holds a value that
// cannot work (an empty pepper, a salt that is not hexadecimal). Error texts name keys, never values.
bool LoadBuildSettings(const std::filesystem::path& file, BuildSettings& out, std::string* error = nullptr);

// The defaults in the settings file's own format (indented JSON), for an operator to start from.
std::string DefaultBuildSettingsText();

}  // namespace zk
