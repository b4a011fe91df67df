/*
 * Builds a game server from its settings, runs it and shuts it down. Open picks SQLite or
 * PostgreSQL, makes the stores on it, fills the in-memory copies and registers the request
 * handlers against one ServerContext. Start needs a successful Open; it rolls over what is due,
 * sets up the timed jobs and opens the listeners. The pieces live in Parts and refer to each
 * other, so the order of building in Open and of taking down in Stop matters. Redis, the change
 * feed, the resimulation checks and the geolocation listener are optional, and a null pointer
 * stands for their absence.
 */
#include "server/server_app.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "common/crypto.h"
#include "common/wire/support_dto.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "server/features/context.h"
#include "server/http/http_server.h"
#include "server/http/router.h"
#include "server/mirror/change_follower.h"
#include "server/mirror/mirrored_match_store.h"
#include "server/resimulation_check.h"
#include "server/seed.h"
#include "server/storage/pg/pg_change_feed.h"
#include "server/storage/pg/pg_leader_lease.h"
#include "server/storage/pg/pg_stores.h"
#include "server/storage/redis/redis_boards.h"
#include "server/storage/redis/redis_shared.h"
#include "server/storage/sqlite/sqlite_stores.h"

namespace zk::server {

namespace {
// How often seasons and tournaments are checked for turning over.
constexpr auto ROLLOVER_INTERVAL = std::chrono::seconds(1);
// Players' ghosts kept in memory per level, version and trophy total: find-opponent takes at most 14 (twice
// the 7 opponents of an 8-player race) besides the caller's own.
constexpr std::size_t POOLED_GHOSTS_PER_TROPHY = 16;
// How often the Redis leaderboards are checked for being whole (a rebuild after a restart of Redis starts
// within this).
constexpr auto SHARED_BOARDS_CHECK_INTERVAL = std::chrono::seconds(1);
// How often the ghost pool looks for seeds another process stored.
constexpr auto SEED_CHECK_INTERVAL = std::chrono::seconds(5);
// The geolocation look-up as the outside service answers it: {"status":"success","countryCode":"DE"}, or
// a failure.
HttpResponse GeoAnswer(const GeoLookup& geo, const HttpRequest& request) {
    // A failed look-up is still HTTP 200; the caller tells the two apart by `status`, and
    // countryCode is then empty.
    auto code = geo.Country(request.remoteAddress);
    FindCountryResponseDTO answer;
    answer.status = code ? "success" : "fail";
    answer.countryCode = code.value_or("");
    return HttpResponse{200, ToJson(answer)};
}

// Both pointers are null on SQLite, so these counters are left out of /metrics there rather than
// shown as 0.
std::string ChangeMetricsText(const PgChangeFeed* changes, const ChangeFollower* follower) {
    if (!changes || !follower) return {};
    return "# TYPE zipkart_change_notices_total counter\nzipkart_change_notices_total " +
           std::to_string(changes->Heard()) + "\n# TYPE zipkart_change_items_applied_total counter\n" +
           "zipkart_change_items_applied_total " + std::to_string(follower->Applied()) +
           "\n# TYPE zipkart_change_notice_gaps_total counter\nzipkart_change_notice_gaps_total " +
           std::to_string(changes->Gaps()) + "\n";
}

}  // namespace

// Owns what Open and Start build. Members are destroyed in reverse order of declaration, so moving
// a line changes which part outlives which; check who holds a reference to a member before
// reordering.
struct ServerApp::Parts {
    // Open fills one of these two, and the other stays null; SchemaVersion and the metrics handler
    // test them to tell which database is in use.
    std::unique_ptr<SqliteDatabase> db;  // SQLite, or
    std::unique_ptr<PgDatabase> pg;      // PostgreSQL
    std::unique_ptr<AccountStore> accounts;
    std::unique_ptr<EconomyStore> economy;
    std::unique_ptr<MirroredMatchStore> matches;
    std::unique_ptr<LeaderboardStore> leaderboardStore;
    std::unique_ptr<TournamentStore> tournaments;
    std::unique_ptr<SupportStore> support;
    std::unique_ptr<KeyStore> keys;
    std::unique_ptr<SaltStore> usedSalts;
    std::unique_ptr<GeoLookup> geo;
    std::unique_ptr<JwtSigner> jwt;
    std::unique_ptr<SaltRegistry> salts;
    Leaderboards boards;
    Metrics metrics;
    std::unique_ptr<Router> router;
    std::unique_ptr<TopRowsCache> topRows;
    // Setting `redis`: the race starts and rate limits the servers of the database share (before `raceStarts`,
    // which uses them, and the upload lanes in `storedMatches`, which use that).
    std::unique_ptr<RedisClient> redis;
    std::unique_ptr<RedisRaceStarts> sharedStarts;
    std::unique_ptr<RedisBoards> sharedBoards;  // the leaderboards read from Redis, `boards` the fallback
    // Atomic because one timed job stores it and another reads it.
    std::atomic<bool> leading{false};           // leads the timed rollovers, and rebuilds `sharedBoards`
    RaceStarts raceStarts;
    PlayerDirectory directory;
    std::unique_ptr<GhostPool> ghosts;
    std::unique_ptr<MatchStore> storedMatches;  // wrapped by `matches`, which keeps `ghosts` current
    SeasonCache season;
    // PostgreSQL only: what other servers on the database change reaches the copies above through these,
    // and one server of them leads the timed rollovers.
    std::unique_ptr<PgLeaderLease> lease;
    std::unique_ptr<ChangeFollower> follower;
    std::unique_ptr<PgChangeFeed> changes;  // after `follower`, so that it goes first
    std::unique_ptr<ServerContext> context;
    std::unique_ptr<HttpServer> http;
    std::unique_ptr<HttpServer> geoHttp;
    std::unique_ptr<RunChecks> runChecks;  // last: its workers use the stores, so it goes first
};

// "sqlite:/tmp/a.db" gives "/tmp/a.db", as the prefix has seven characters. Any other value falls
// back to a fixed file name in `dataDir`, or in the default folder when that is empty, so callers
// must sort out PostgreSQL URLs first.
std::string DatabasePath(const ServerSettings& settings) {
    if (settings.db.rfind("sqlite:", 0) == 0) return settings.db.substr(7);
    std::filesystem::path dir = settings.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(settings.dataDir);
    return (dir / "zipkart-server.db").string();
}

ServerApp::ServerApp(ServerSettings settings, std::function<std::int64_t()> clock)
    : _settings(std::move(settings)), _clock(std::move(clock)), _parts(std::make_unique<Parts>()) {}

// Going through Stop here gives an owner who never called it the same order of shutdown, before
// the members of Parts are destroyed.
ServerApp::~ServerApp() {
    Stop();
}

// Valid after a successful Open; before that the pointer is null.
ServerContext& ServerApp::Context() {
    return *_parts->context;
}
// Throws on PostgreSQL, and also before Open, since the pointer is null in both cases.
SqliteDatabase& ServerApp::Db() {
    if (!_parts->db) throw DbError("the database is not SQLite");
    return *_parts->db;
}
int ServerApp::SchemaVersion() {
    return _parts->pg ? _parts->pg->SchemaVersion() : _parts->db->SchemaVersion();
}
// 0 until Start has made the server.
std::uint16_t ServerApp::Port() const {
    return _parts->http ? _parts->http->Port() : 0;
}
// Null when resimulation is switched off, so callers have to test it.
RunChecks* ServerApp::Checks() {
    return _parts->runChecks.get();
}
Router& ServerApp::RequestRouter() {
    return *_parts->router;
}

// 0 when no separate listener is configured or when it could not be started.
std::uint16_t ServerApp::GeoPort() const {
    return _parts->geoHttp ? _parts->geoHttp->Port() : 0;
}

void ServerApp::OpenSqlite() {
    auto& p = *_parts;
    std::filesystem::path path = DatabasePath(_settings);
    std::error_code ec;
    // A bare file name has no parent path and needs no folder. The error code keeps a failed
    // creation from throwing here, and the open that follows goes ahead regardless.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    p.db = std::make_unique<SqliteDatabase>(path.string(), _settings.dbConnections, _settings.dbSynchronous);
    p.accounts = MakeSqliteAccountStore(*p.db);
    p.economy = MakeSqliteEconomyStore(*p.db);
    p.storedMatches = MakeSqliteMatchStore(*p.db);
    p.leaderboardStore = MakeSqliteLeaderboardStore(*p.db);
    p.tournaments = MakeSqliteTournamentStore(*p.db);
    p.support = MakeSqliteSupportStore(*p.db);
    p.keys = MakeSqliteKeyStore(*p.db);
    p.usedSalts = MakeSqliteSaltStore(*p.db);
}

// The feed's two callbacks reach the follower through `p`, and Open creates that follower only
// after the stores and the ghost pool. They must not run before then, which is why the feed is
// started from Start and not here.
void ServerApp::OpenPostgres() {
    auto& p = *_parts;
    // This process's name in the change notices its writes send.
    const std::string origin = crypto::HexEncode(crypto::RandomBytes(8).value_or(std::string()));
    // Eight random bytes make a name of 16 hex digits. An empty name means the random source
    // failed, and without a name of its own this process could not be told from others in the
    // notices.
    if (origin.empty()) throw DbError("cannot make a server name for change notices");
    p.pg = std::make_unique<PgDatabase>(_settings.db, _settings.dbConnections, origin);
    log::Info("database url={} schema={} origin={}", p.pg->ShownUrl(), p.pg->SchemaVersion(), origin);
    // Listening before the in-memory copies are built, so no change committed after their reads is missed.
    p.changes = std::make_unique<PgChangeFeed>(
        p.pg->Url(), origin, [&p](std::string_view items) { p.follower->Apply(items); },
        [&p] { p.follower->ReadEverything(); });
    // Servers on the same database compete for this one key, so at most one of them holds the
    // lease at a time.
    p.lease = std::make_unique<PgLeaderLease>(p.pg->Url(), ROLLOVER_LEASE_KEY);
    p.accounts = MakePgAccountStore(*p.pg);
    p.economy = MakePgEconomyStore(*p.pg);
    p.storedMatches = MakePgMatchStore(*p.pg);
    p.leaderboardStore = MakePgLeaderboardStore(*p.pg);
    p.tournaments = MakePgTournamentStore(*p.pg);
    p.support = MakePgSupportStore(*p.pg);
    p.keys = MakePgKeyStore(*p.pg);
    p.usedSalts = MakePgSaltStore(*p.pg);
}

// Each step uses what earlier ones built: stores, then the in-memory copies, then the context,
// then the handlers, then the seeds. Exceptions end here as `false` with their text in `error`,
// which may be null. A failed Open can leave parts half filled; Stop tests its pointers for that
// reason.
bool ServerApp::Open(std::string* error) {
    auto& p = *_parts;
    try {
        // An empty `db` means SQLite at the default path; an unknown scheme is refused rather than
        // taken for a file name.
        if (IsPgUrl(_settings.db)) {
            OpenPostgres();
        } else if (_settings.db.empty() || _settings.db.rfind("sqlite:", 0) == 0) {
            OpenSqlite();
        } else {
            if (error) *error = "'db' must be sqlite:PATH or postgresql://USER@HOST:PORT/DB";
            return false;
        }

        std::string key = _settings.jwtSecret;
        if (key.empty()) {
            // No key configured: make one once and keep it, so tokens survive a restart.
            key = p.keys->GetOrCreate(
                "jwt", [] { return crypto::HexEncode(crypto::RandomBytes(32).value_or(std::string())); });
            // A generated key has 64 hex digits, while a failed random read yields an empty
            // string. The length test turns that into an error instead of signing tokens with it.
            if (key.size() < 32) throw DbError("cannot make a session-token key");
        }
        p.jwt = std::make_unique<JwtSigner>(key, _settings.jwtLifetimeSeconds);
        // The shared starts and boards are attached before the players are read below, so the
        // boards already know of Redis when they learn the rows.
        if (!_settings.redis.empty()) {
            std::string why;
            auto address = ParseRedisUrl(_settings.redis, &why);
            if (!address) throw DbError("setting redis: " + why);
            p.redis = std::make_unique<RedisClient>(*address);
            p.sharedStarts = std::make_unique<RedisRaceStarts>(*p.redis);
            p.raceStarts.Share(p.sharedStarts.get());
            p.sharedBoards = std::make_unique<RedisBoards>(*p.redis);
            p.boards.Share(p.sharedBoards.get());
            log::Info("sharing leaderboards, race starts and rate limits in redis {}:{}", address->host, address->port);
        }
        p.geo = std::make_unique<GeoLookup>(_settings.geo.databasePath, _settings.geo.privateCountryCode);

        int players = 0;
        // One pass over the players fills both the boards and the directory, which saves a second
        // read of the whole table.
        p.leaderboardStore->ForEachPlayerRow([&](std::int64_t k, int trophy, const PlayerRow& row) {
            // The stored word "unknown" becomes an empty country, so the boards do not learn it as
            // if it were a country code.
            p.boards.Learn(k, trophy, row.country == "unknown" ? std::string() : row.country);
            if (!p.directory.Put(k, row.userId, row.nickname, row.country))
                log::Warning("player directory refused key={} user={}: its user id is another key's", k, row.userId);
            ++players;
        });
        log::Info("leaderboards built players={} directory={} directoryBytes={}", players, p.directory.Size(),
                  p.directory.MemoryBytes());
        p.ghosts = std::make_unique<GhostPool>(POOLED_GHOSTS_PER_TROPHY,
                                               static_cast<std::size_t>(_settings.match.ghostPoolBytes));
        // From here on the code works with this wrapper and not with `storedMatches`; writing to
        // the inner store directly would bypass the ghost pool.
        p.matches = std::make_unique<MirroredMatchStore>(*p.storedMatches, *p.ghosts);
        // Built after the boards, directory, pool and mirrored store, since it keeps references to
        // them. Without a change feed, as on SQLite, there is nothing to follow.
        if (p.changes)
            p.follower = std::make_unique<ChangeFollower>(p.boards, p.directory, *p.ghosts, *p.matches, *p.accounts,
                                                          *p.leaderboardStore);
        auto pooled = p.ghosts->Count();
        log::Info("ghost pool built players={} seeds={} cached={} bytes={} budget={}", pooled.playerGhosts,
                  pooled.seedGhosts, pooled.cachedTexts, pooled.jsonBytes, p.ghosts->BudgetBytes());

        // With 0 threads `runChecks` stays null, and the context below receives that null. If
        // checks are asked for but the resimulator cannot be made, Open fails instead of running
        // without them.
        if (_settings.resimulation.threads > 0) {
            std::string problem;
            auto resimulator = MakeResimulator(_settings, &problem);
            if (!resimulator) {
                if (error != nullptr) *error = problem;
                return false;
            }
            p.runChecks = std::make_unique<RunChecks>(
                *p.matches, ResimulationVerdicts(std::move(resimulator)), _settings.resimulation.threads,
                static_cast<std::size_t>(std::max(_settings.resimulation.queue, 1)), _clock);
        }

        p.router = std::make_unique<Router>(p.metrics);
        p.salts = std::make_unique<SaltRegistry>(_settings.jwtLifetimeSeconds,
                                                 static_cast<std::size_t>(_settings.rememberedSalts));
        // Salts have up to three places to be recorded: the registry in this process, the database
        // through the callback below, and Redis through takeSharedSalt, which is set only when
        // Redis is configured.
        SignedApi api{_settings.pepper,
                      p.jwt.get(),
                      _clock,
                      p.salts.get(),
                      [store = p.usedSalts.get()](std::uint64_t salt, std::int64_t expiresAt, std::int64_t now) {
                          return store->Take(salt, expiresAt, now);
                      },
                      {}};
        if (p.redis)
            api.takeSharedSalt = [redis = p.redis.get(), seconds = _settings.sharedSaltSeconds](std::uint64_t saltKey) {
                return RedisTakeSalt(*redis, saltKey, seconds);
            };
        // The cache and the context need each other. The callback looks up `p.context` when it is
        // called, not now, so the cache can be made first, provided nobody asks it for rows before
        // the next statement has run.
        p.topRows = std::make_unique<TopRowsCache>(
            [&p](const std::string& country) { return TopRowsJson(*p.context, country); });
        // Takes the parts by reference, so they must exist by now and must not be replaced
        // afterwards. The Redis client and the run checks go in as pointers because they may be
        // null.
        p.context.reset(new ServerContext{_settings, _clock, *p.accounts, *p.economy, *p.matches, *p.leaderboardStore,
                                          *p.tournaments, *p.support, p.boards, *p.geo, *p.jwt, api, *p.topRows,
                                          p.raceStarts, p.directory, *p.ghosts, p.season, p.redis.get(),
                                          p.runChecks.get()});
        auto& router = *p.router;
        RegisterAccountApi(router, *p.context);
        RegisterMatchApi(router, *p.context);
        RegisterLeaderboardApi(router, *p.context);
        RegisterEconomyApi(router, *p.context);
        RegisterTournamentApi(router, *p.context);
        RegisterSocialApi(router, *p.context);
        RegisterSupportApi(router, *p.context);
        GeoLookup* geo = p.geo.get();
        router.Add(GEO_PATH, [geo](const HttpRequest& r) { return GeoAnswer(*geo, r); }, {.neverWaits = true});
        router.Add("/healthz",
                   [](const HttpRequest&) {
                       return HttpResponse{200, R"({"status":"ok"})"};
                   },
                   {.quiet = true, .neverWaits = true});
        // Optional parts add an empty string when absent, so the text contains just the metrics of
        // what is running. The handler reads `p` at request time and so sees the parts as they are
        // then.
        router.Add("/metrics",
                   [&p](const HttpRequest&) {
                       return HttpResponse{200,
                                           p.metrics.Render() + p.ghosts->MetricsText() + p.salts->MetricsText() +
                                               (p.db ? p.db->MetricsText() : std::string()) +
                                               ChangeMetricsText(p.changes.get(), p.follower.get()) +
                                               (p.sharedBoards ? p.sharedBoards->MetricsText() : std::string()) +
                                               (p.runChecks ? p.runChecks->MetricsText() : std::string()),
                                           "text/plain; version=0.0.4"};
                   },
                   {.quiet = true, .neverWaits = true});
        router.Add("/config/remote-settings",
                   [this](const HttpRequest&) {
                       return HttpResponse{200, ToJson(_settings.remoteSettings)};
                   },
                   {.neverWaits = true});

        // Seeds load only when the count is 0, so files added to the folder later are not picked
        // up while seeds are stored. Loading goes through the mirrored store, which has to exist
        // by now.
        if (p.matches->CountGhosts(true) == 0 && !_settings.seedGhostDir.empty()) {
            auto report = LoadSeedGhosts(_settings.seedGhostDir, *p.matches, _settings, _clock());
            if (report.added + report.rejected > 0)
                log::Info("seed ghosts loaded added={} rejected={}", report.added, report.rejected);
        }
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

// The timed jobs are set up before the main listener starts, and a failure of that listener makes
// Start return false with its reason in `error`.
bool ServerApp::Start(std::string* error) {
    auto& p = *_parts;
    HttpServer::Options options;
    if (!SplitHostPort(_settings.listen, options.host, options.port)) {
        if (error) *error = "'listen' must be HOST:PORT";
        return false;
    }
    // hardware_concurrency may return 0 when the number is not known, hence the minimum of 1. With
    // the settings at 0, 16 cores give 8 threads and 8 hash threads, and a single core gives 1 of
    // each.
    int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    options.threads = _settings.threads > 0 ? _settings.threads : std::min(cores, 8);
    options.workerThreads = std::max(1, _settings.workerThreads);
    options.hashThreads = _settings.passwordHashThreads > 0 ? _settings.passwordHashThreads : std::max(1, cores / 2);
    options.maxBodyBytes = static_cast<std::size_t>(_settings.maxBodyBytes);
    options.maxConnections = _settings.maxConnections;
    options.maxConnectionsPerAddress = _settings.maxConnectionsPerAddress;
    options.trustedProxies = _settings.trustedProxies;
    Router* router = p.router.get();
    p.http = std::make_unique<HttpServer>(
        options, [router](const HttpRequest& r, const Reply& reply) { router->Dispatch(r, reply); },
        [router](const std::string& path) { return router->Placement(path); });
    ServerContext* context = p.context.get();
    // On PostgreSQL the timed rollovers are the leading server's; requests still close what they find due.
    PgLeaderLease* lease = p.lease.get();
    std::atomic<bool>* leading = &p.leading;
    // Without a lease, as on SQLite, this process leads by itself. The answer is also stored in
    // `leading`, which the Redis check reads, so that job sees the state as of the last rollover
    // turn.
    auto leads = [lease, leading] {
        const bool held = !lease || lease->Held();
        leading->store(held);
        return held;
    };
    try {
        // Runs before the listener opens, so the first request does not meet a season that ended
        // during the downtime. A failure is logged and does not stop the start, since the timed
        // job below tries again.
        if (leads()) RollOver(*context);  // what came due while the server was stopped
    } catch (const std::exception& e) {
        log::Error("rollover failed error=\"{}\"", e.what());
    }
    p.http->RunEvery(ROLLOVER_INTERVAL, [context, leads] {
        if (leads()) RollOver(*context);
    });
    if (p.sharedBoards) {
        // On a worker of its own turn: a rebuild after a restart of Redis reads every player.
        p.http->RunEvery(SHARED_BOARDS_CHECK_INTERVAL,
                         [&p] { p.sharedBoards->Check(p.leading.load(), *p.leaderboardStore, p.boards.SizeHere("")); });
    }
    // Started after Open has built the follower its callbacks use, and before the listener opens,
    // so requests are not served from copies that nobody updates.
    if (p.changes) p.changes->Start();
    MirroredMatchStore* matches = p.matches.get();
    // Catches seeds that reached the database through another process, which this one's own writes
    // would not reveal.
    p.http->RunEvery(SEED_CHECK_INTERVAL, [matches] {
        if (matches->RefreshSeeds()) log::Info("seed ghosts reloaded");
    });
    if (!p.http->Start(error)) return false;
    log::Info("listening address={}:{} threads={} workers={} hash_threads={}", options.host, p.http->Port(),
              options.threads, options.workerThreads, options.hashThreads);

    if (!_settings.geo.listen.empty()) {
        HttpServer::Options geoOptions;
        // A malformed address is a settings error and fails Start, unlike a well-formed one that
        // cannot be opened, which is only logged further down.
        if (!SplitHostPort(_settings.geo.listen, geoOptions.host, geoOptions.port)) {
            if (error) *error = "'geo.listen' must be HOST:PORT";
            return false;
        }
        geoOptions.threads = 1;
        geoOptions.maxBodyBytes = 4096;
        geoOptions.trustedProxies = _settings.trustedProxies;
        GeoLookup* geo = p.geo.get();
        // Answers every path like the outside service.
        p.geoHttp = std::make_unique<HttpServer>(
            geoOptions, [geo](const HttpRequest& r, const Reply& reply) { reply.Send(GeoAnswer(*geo, r)); });
        // Optional: the main listener answers the look-up too, so a port taken here stops nothing else.
        std::string geoError;
        if (p.geoHttp->Start(&geoError)) {
            log::Info("geolocation listening address={}:{}", geoOptions.host, p.geoHttp->Port());
        } else {
            // Dropping the server makes GeoPort return 0 and lets Stop pass over it.
            p.geoHttp.reset();
            log::Error("geolocation listener (geo.listen) not started, the look-up stays at {} on {}:{}: {}", GEO_PATH,
                       options.host, p.http->Port(), geoError);
        }
    }
    return true;
}

// The listeners stop first, so no new requests add work. Queued writes finish next, while the
// in-memory parts they touch are still there, and the flush comes last so that it covers them.
// Null tests make this usable after a failed Open or without a Start.
void ServerApp::Stop() {
    if (!_parts) return;
    if (_parts->http) _parts->http->Stop();
    if (_parts->geoHttp) _parts->geoHttp->Stop();
    // Writes answered later may still be queued: they use the in-memory parts, which go before the database.
    if (_parts->matches) _parts->matches->FinishQueued();
    // Reset here rather than left to the destructor, so the feed's thread is gone while the
    // follower and the copies it changes still exist.
    _parts->changes.reset();  // its thread changes the in-memory parts
    if (_parts->db) _parts->db->Flush();
}

}  // namespace zk::server
