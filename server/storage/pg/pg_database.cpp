#include "server/storage/pg/pg_database.h"

#include <cctype>

#include "server/storage/pg/pg_migrations.h"

namespace zk::server {

namespace {

// Retries of a transaction that lost a race (see the header).
constexpr int WRITE_ATTEMPTS = 8;

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A race another transaction won: running again sees its outcome.
bool IsRetryable(const pqxx::sql_error& e) {
    const std::string& state = e.sqlstate();
    return state == "40001" || state == "40P01" || state == "23505";
}

}  // namespace

bool IsPgUrl(const std::string& url) {
    return StartsWith(url, "postgresql://") || StartsWith(url, "postgres://");
}

std::optional<PgUrl> ParsePgUrl(const std::string& url, std::string* why) {
    auto fail = [&](const char* what) -> std::optional<PgUrl> {
        if (why) *why = what;
        return std::nullopt;
    };
    if (!IsPgUrl(url)) return fail("the URL must start with postgresql://");
    std::size_t schemeEnd = url.find("://") + 3;
    std::size_t at = url.find('@', schemeEnd);
    std::size_t slash = url.find('/', schemeEnd);
    if (at == std::string::npos || (slash != std::string::npos && slash < at))
        return fail("the URL must name a user: postgresql://USER@HOST:PORT/DB");
    std::string userInfo = url.substr(schemeEnd, at - schemeEnd);
    std::string user = userInfo.substr(0, userInfo.find(':'));
    if (user.empty()) return fail("the URL must name a user: postgresql://USER@HOST:PORT/DB");
    slash = url.find('/', at);
    if (slash == std::string::npos) return fail("the URL must name a database: postgresql://USER@HOST:PORT/DB");
    std::string hostPort = url.substr(at + 1, slash - at - 1);
    std::size_t colon = hostPort.rfind(':');
    std::string host = hostPort.substr(0, colon);
    if (host.empty()) return fail("the URL must name a host: postgresql://USER@HOST:PORT/DB");
    if (colon != std::string::npos) {
        std::string port = hostPort.substr(colon + 1);
        if (port.empty() || port.size() > 5) return fail("the URL's port must be a number from 1 to 65535");
        for (char ch : port)
            if (!std::isdigit(static_cast<unsigned char>(ch))) return fail("the URL's port must be a number");
        int value = std::stoi(port);
        if (value < 1 || value > 65535) return fail("the URL's port must be a number from 1 to 65535");
    }
    std::size_t query = url.find('?', slash);
    std::string database = url.substr(slash + 1, query == std::string::npos ? std::string::npos : query - slash - 1);
    if (database.empty()) return fail("the URL must name a database: postgresql://USER@HOST:PORT/DB");

    PgUrl parsed;
    parsed.connect = url;
    parsed.shown =
        url.substr(0, schemeEnd) + user + url.substr(at, query == std::string::npos ? std::string::npos : query - at);
    if (query != std::string::npos) {
        // Options are shown too, except a password given as one.
        std::string options;
        std::size_t start = query + 1;
        while (start <= url.size()) {
            std::size_t end = url.find('&', start);
            std::string option = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!option.empty() && !StartsWith(option, "password=")) options += (options.empty() ? "?" : "&") + option;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        parsed.shown += options;
    }
    return parsed;
}

const std::string& PgTx::Prepared(const std::string& sql) {
    auto found = _connection.prepared.find(sql);
    if (found != _connection.prepared.end()) return found->second;
    std::string name = "zk" + std::to_string(_connection.prepared.size() + 1);
    _connection.connection->prepare(name, sql);
    return _connection.prepared.emplace(sql, std::move(name)).first->second;
}

PgDatabase::PgDatabase(const std::string& url, int poolSize, std::string origin) : _origin(std::move(origin)) {
    std::string why;
    auto parsed = ParsePgUrl(url, &why);
    if (!parsed) throw DbError("bad database URL: " + why);
    _url = *parsed;
    for (int i = 0; i < std::max(1, poolSize); ++i) {
        auto c = std::make_unique<PgConnection>();
        Connect(*c);
        _free.push_back(c.get());
        _connections.push_back(std::move(c));
    }
    Lease lease(*this);
    try {
        RunPgMigrations(*lease.connection->connection);
    } catch (const pqxx::failure& e) {
        throw DbError(std::string("migrations failed: ") + e.what());
    }
}

PgDatabase::~PgDatabase() = default;

void PgDatabase::Connect(PgConnection& c) {
    c.prepared.clear();
    c.connection.reset();
    try {
        c.connection = std::make_unique<pqxx::connection>(_url.connect);
    } catch (const std::exception& e) {
        // libpq's message names host and port, never the password.
        std::string message = e.what();
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        throw DbError("cannot connect to " + _url.shown + ": " + message);
    }
    if (_origin.empty()) return;
    try {
        pqxx::nontransaction tx(*c.connection);
        tx.exec("SET zk.origin = " + tx.quote(_origin));
    } catch (const pqxx::failure& e) {
        c.connection.reset();
        throw DbError(std::string("cannot name the connection: ") + e.what());
    }
}

PgDatabase::Lease::Lease(PgDatabase& db) : database(db) {
    std::unique_lock lock(db._poolMutex);
    db._poolFree.wait(lock, [&] { return !db._free.empty(); });
    connection = db._free.back();
    db._free.pop_back();
    lock.unlock();
    if (!connection->connection || !connection->connection->is_open()) {
        try {
            db.Connect(*connection);
        } catch (...) {
            {
                std::lock_guard relock(db._poolMutex);
                db._free.push_back(connection);
            }
            db._poolFree.notify_one();
            throw;
        }
    }
}

PgDatabase::Lease::~Lease() {
    if (!connection) return;
    if (broken) {
        connection->connection.reset();
        connection->prepared.clear();
    }
    {
        std::lock_guard lock(database._poolMutex);
        database._free.push_back(connection);
    }
    connection = nullptr;
    database._poolFree.notify_one();
}

bool PgDatabase::RunWrite(const std::function<bool(PgTx&)>& fn, const std::function<void()>& afterCommit) {
    for (int attempt = 1;; ++attempt) {
        bool kept = false;
        {
            Lease lease(*this);
            try {
                pqxx::work tx(*lease.connection->connection);
                PgTx pg(*lease.connection, tx);
                kept = fn(pg);
                if (kept)
                    tx.commit();
                else
                    tx.abort();
            } catch (const pqxx::in_doubt_error& e) {
                lease.broken = true;
                throw DbError(std::string("commit outcome unknown: ") + e.what());
            } catch (const pqxx::broken_connection& e) {
                lease.broken = true;
                throw DbError(std::string("database connection lost: ") + e.what());
            } catch (const pqxx::sql_error& e) {
                if (attempt < WRITE_ATTEMPTS && IsRetryable(e)) continue;
                throw DbError(e.what());
            } catch (const pqxx::failure& e) {
                throw DbError(e.what());
            }
        }
        if (kept && afterCommit) afterCommit();
        return kept;
    }
}

bool PgDatabase::Write(const std::function<bool(PgTx&)>& fn, const std::function<void()>& afterCommit) {
    return RunWrite(fn, afterCommit);
}

bool PgDatabase::WriteInTurn(const std::function<bool(PgTx&)>& fn, const std::function<void()>& afterCommit) {
    std::shared_lock all(_allPlayers);
    return RunWrite(fn, afterCommit);
}

bool PgDatabase::WriteForAll(const std::function<bool(PgTx&)>& fn, const std::function<void()>& afterCommit) {
    std::unique_lock all(_allPlayers);
    return RunWrite(fn, afterCommit);
}

int PgDatabase::SchemaVersion() {
    return Read(
        [](PgTx& tx) { return tx.Exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0][0].as<int>(); });
}

}  // namespace zk::server
