#pragma once
// zipkart-server's settings: one JSON file (`--settings FILE`) over built-in defaults. A file may name only
// what it changes; every missing key keeps its default (nested records included). `zipkart-server
// --print-default-settings` prints the defaults in this format. Never log a value of this record: it
// holds secrets (the pepper, the session-token key).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/build_settings.h"
#include "common/default_game_config.h"
#include "common/record.h"
#include "common/wire/config_dto.h"

namespace zk::server {

struct GoldPackSetting {
    std::string productId;
    int gold = 0;
};
ZK_RECORD(GoldPackSetting, productId, gold)

struct EconomySettings {
    // Gold a new account starts with.
    int startGold = 0;
    // Seconds from one free gift to the next; the crown gift likewise.
    int freeGiftIntervalSeconds = 4 * 3600;
    int crownGiftIntervalSeconds = 8 * 3600;
    // Gold per store product; a product not listed here is rejected.
    std::vector<GoldPackSetting> goldPacks{{"zipkart.gold1", 1000},  {"zipkart.gold2", 6000},
                                           {"zipkart.gold3", 13000}, {"zipkart.gold4", 28000},
                                           {"zipkart.gold5", 75000}, {"zipkart.gold6", 160000}};
    // Public key (Ed25519, raw 32 bytes as hexadecimal) of the local purchase service that signs receipts.
    std::string receiptPublicKeyHex = "947e92ef9d5db2538567cd385520584668ac67ccd8fa59f24932ad03841c1689";
};
ZK_RECORD(EconomySettings, startGold, freeGiftIntervalSeconds, crownGiftIntervalSeconds, goldPacks, receiptPublicKeyHex)

struct LeaderboardSettings {
    // Seasons follow each other without gaps: season n ends at firstSeasonStart + n × length.
    int seasonLengthSeconds = 7 * 24 * 3600;
    int firstSeasonStart = 1767225600;  // 2026-01-01 00:00 UTC, a Thursday
    // Rows of each board on the main page, and the most rows one page request may ask for.
    int mainPageRows = 50;
    int maxPageRows = 100;
    // Final standings kept per season.
    int archivedRows = 1000;
    // At a season's end, trophies above this floor lose half of the excess (0: no reset).
    int seasonResetFloor = 0;
};
ZK_RECORD(LeaderboardSettings, seasonLengthSeconds, firstSeasonStart, mainPageRows, maxPageRows, archivedRows,
          seasonResetFloor)

struct TournamentSettings {
    // A tournament is made automatically for every week (starting Mondays 00:00 UTC).
    bool automatic = true;
    int lengthSeconds = 7 * 24 * 3600;
    int groupSize = 50;
};
ZK_RECORD(TournamentSettings, automatic, lengthSeconds, groupSize)

struct MatchSettings {
    // Trophy band around the player to look for ghosts in; doubled until enough are found or maxBand.
    int initialBand = 50;
    int maxBand = 6400;
    // Ghost plausibility: fastest speed (units per second) any car can reach; 0 takes the bound derived from
    // the cars' stat tables (see DerivedMaxCarSpeed).
    double maxCarSpeed = 0;
    // Results remembered per player to recognise an upload repeated after a lost answer; never fewer than
    // the player's last upload carried (the game sends all of it again).
    int rememberedResults = 64;
    // The most bytes of ghost JSON (about 10 KB a ghost) find-opponent keeps in memory; the ghosts handed out
    // least recently are read again from the database when chosen. The choice itself (owner, trophy, level:
    // about 100 bytes a ghost) is held apart from this.
    std::int64_t ghostPoolBytes = 256LL << 20;
    // Levels 1..levelCount are raced (0 is the tutorial); an uploaded result of another level, or longer
    // than maxRaceSeconds, is refused.
    int levelCount = 8;
    int maxRaceSeconds = 3600;
};
ZK_RECORD(MatchSettings, initialBand, maxBand, maxCarSpeed, rememberedResults, ghostPoolBytes, levelCount,
          maxRaceSeconds)

// Re-simulation of uploaded runs before they may become ghosts (see RunChecks and server/README.md).
struct ResimulationSettings {
    // Workers racing runs again (about 50 runs of 60 s a second each); 0 turns re-simulation off, and a
    // plausible run becomes a ghost at once, as before.
    int threads = 2;
    // Runs that may wait for a worker; beyond it the oldest waiting is shed (it does not become a ghost).
    int queue = 4096;
    // The level maps to race on, the game's own files; empty: the game's shipped maps (the source tree's
    // assets/levels, or $ZIPKART_ASSETS/levels when that is set).
    std::string levelsDir;
    // Largest difference of a raced sample from the recorded one (thousandths of a unit or unit per second,
    // hundredths of a degree) for a run to count as the same.
    int tolerance = 5;
};
ZK_RECORD(ResimulationSettings, threads, queue, levelsDir, tolerance)

struct SocialSettings {
    // Public key (Ed25519, hexadecimal) of our local social network, which signs its access tokens.
    std::string tokenPublicKeyHex = "0fa112f1886202d60b2ce3969ba7ceffa505d8b6b98a87020dc0ec1bd2a3ea0a";
    // The app id the tokens must be issued for.
    std::string appId = "zipkart";
};
ZK_RECORD(SocialSettings, tokenPublicKeyHex, appId)

struct GeoSettings {
    // The separate geolocation listener ("" turns it off).
    std::string listen = "127.0.0.1:8081";
    std::string databasePath = "/usr/share/GeoIP/GeoIP.dat";
    // Answer for loopback and private addresses, which no database can place.
    std::string privateCountryCode = "US";
};
ZK_RECORD(GeoSettings, listen, databasePath, privateCountryCode)

struct SupportSettings {
    // Support tickets taken in each window of windowSeconds from one client address, and from one e-mail
    // address; more are refused (429) and counted in /metrics.
    int ticketsPerAddress = 10;
    int ticketsPerSender = 3;
    int windowSeconds = 3600;
};
ZK_RECORD(SupportSettings, ticketsPerAddress, ticketsPerSender, windowSeconds)

struct RemoteSettingsValues {
    int AbTestValue = 1;
    int Timeout = 15;
    int ConnectionTimeout = 10;
};
ZK_RECORD(RemoteSettingsValues, AbTestValue, Timeout, ConnectionTimeout)

struct ServerSettings {
    std::string listen = "127.0.0.1:8080";
    // "sqlite:PATH", or "postgresql://USER[:PASSWORD]@HOST:PORT/DB" (logs show it without the password);
    // empty means "zipkart-server.db" in the data directory.
    std::string db;
    std::string dataDir;
    // Threads serving HTTP; 0 means one per core, at most 8.
    int threads = 0;
    // Threads for requests that may wait (on the database's single writer); this many can wait at once,
    // and writes that wait together are committed together.
    int workerThreads = 64;
    // Threads for login and register, which spend their time in the deliberately slow password hash; a flood
    // of them queues here and leaves the other threads to everybody else. 0: half the cores (at
    // least one).
    int passwordHashThreads = 0;
    // Connections to the database (the pool each backend keeps).
    int dbConnections = 8;
    // SQLite synchronous mode: "FULL" (each group commit synced before its answers: nothing answered is lost
    // to a killed server, an OS crash or a power cut) or "NORMAL" (an operator's choice: syncs only at
    // checkpoints, so a crash or power cut may lose answered results; see server/README.md).
    std::string dbSynchronous = "FULL";
    int maxBodyBytes = 1 << 20;
    // Connections open at once, in all and from one client address (trusted proxies are not capped); past
    // either, a connection is answered only on /healthz and /metrics, from a small reserve.
    int maxConnections = 10000;
    int maxConnectionsPerAddress = 256;
    // Lowest level written to the log file: "debug" (also one line per request, which under load is
    // megabytes a second), "info", "warning" or "error".
    std::string logLevel = "info";
    // Seed ghosts loaded at start when the database has none (see `zipkart-server seed`).
    std::string seedGhostDir = "assets/ghosts";
    // Mixed into every request and response digest; must equal the game's.
    std::string pepper = BuildSettings{}.pepper;
    // Key of the session tokens (HMAC-SHA256). Empty: the server makes a random key once and keeps it in
    // its database.
    std::string jwtSecret;
    int jwtLifetimeSeconds = 7 * 24 * 3600;
    // Salts of accepted signed requests kept to refuse replays (each for jwtLifetimeSeconds, about 45
    // bytes): when more arrive within that time the oldest are forgotten first.
    std::int64_t rememberedSalts = 2000000;
    // With `redis`: how long the salts of requests that change nothing (find-opponent, get-main-page,
    // get-leaderboard) are also kept there, so that a replay through another server is refused too (about
    // 150 bytes of Redis memory each, with its expiry).
    int sharedSaltSeconds = 120;
    // PBKDF2-HMAC-SHA256 rounds of the stored password hashes: deliberately slow.
    int passwordHashIterations = 100000;
    int minVersion = 0;
    float androidAdmobRate = 0.5F;
    float iOSAdmobRate = 0.5F;
    // Test setting: seconds added to the system clock, so that tests can move the server's time past a
    // tournament's or a season's end. 0 in production.
    int clockOffsetSeconds = 0;
    // Requests from these addresses may name the client in X-Forwarded-For (a trusted proxy).
    std::vector<std::string> trustedProxies;
    // "redis://HOST:PORT" of the Redis every server of one database shares (race starts, rate limits); empty:
    // this process keeps them itself (one server per database).
    std::string redis;
    EconomySettings economy;
    LeaderboardSettings leaderboard;
    TournamentSettings tournament;
    MatchSettings match;
    ResimulationSettings resimulation;
    SocialSettings social;
    GeoSettings geo;
    SupportSettings support;
    RemoteSettingsValues remoteSettings;
    // Arena and car tables sent at login and used for rewards and prices.
    GameConfigDTO config = zk::DefaultGameConfig();
};
ZK_RECORD(ServerSettings, listen, db, dataDir, threads, workerThreads, passwordHashThreads, dbConnections,
          dbSynchronous, maxBodyBytes, maxConnections, maxConnectionsPerAddress, logLevel, seedGhostDir, pepper,
          jwtSecret, jwtLifetimeSeconds, rememberedSalts, sharedSaltSeconds, passwordHashIterations, minVersion,
          androidAdmobRate, iOSAdmobRate, clockOffsetSeconds, trustedProxies, redis, economy, leaderboard, tournament,
          match, resimulation, social, geo, support, remoteSettings, config)

// Reads `file` over the defaults. False, with a reason naming keys (never values) in `*error`, when the
// file cannot be read, is not a JSON object, has a wrong type, or a value that cannot work.
bool LoadServerSettings(const std::filesystem::path& file, ServerSettings& out, std::string* error);
// Checks values that must hold whatever their source.
bool ValidateServerSettings(const ServerSettings& settings, std::string* error);
// The defaults as indented JSON.
std::string DefaultServerSettingsText();

}  // namespace zk::server
