/*
 * Runs a real server inside the test process and talks to it over loopback HTTP, on a SQLite file
 * or a PostgreSQL database made for the one test. Setup fills in the settings, lets the test class
 * change them, and then starts the server through the same path that a restart in mid-test takes.
 * Requests go out through one blocking client, and the signing helpers build on it with the pepper
 * the server was configured with. A few helpers go round the server and read the database
 * directly, so a test can compare what was answered with what was stored. Teardown stops the
 * server before removing its files and database.
 */
#include "tests/server/server_fixture.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <random>
#include <stdexcept>

#include "common/crypto.h"
#include "common/hash_string_helper.h"
#include "server/protocol/signature.h"
#include "server/storage/sqlite/sqlite_database.h"
#include "tests/server/pg_cluster.h"

namespace zk::server::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// Failures come back as status 0 instead of an exception, both when connecting fails and when no
// complete answer can be read. The connection serves one request and is then shut down, so nothing
// is shared between calls and several threads may send at once.
HttpAnswer Send(std::uint16_t port, const std::string& method, const std::string& path, const std::string& body,
                const std::map<std::string, std::string>& headers) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    // No exception: requests are sent from helper threads too, where one would end the whole test binary.
    beast::error_code connected;
    stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), connected);
    if (connected) return HttpAnswer{};
    http::request<http::string_body> request(http::string_to_verb(method), path, 11);
    request.set(http::field::host, "127.0.0.1");
    for (const auto& [name, value] : headers) request.set(name, value);
    request.body() = body;
    request.prepare_payload();
    beast::error_code ec;
    // A server may answer (413) before it has read the whole body: read the answer even if writing failed.
    http::write(stream, request, ec);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Raises the parser's default limit, so that a large answer is not reported as a failed read.
    parser.body_limit(64 * 1024 * 1024);
    http::read(stream, buffer, parser, ec);
    HttpAnswer answer;
    if (ec) return answer;
    auto& response = parser.get();
    answer.status = static_cast<int>(response.result_int());
    answer.body = response.body();
    // The header stays an empty optional when absent, which lets a caller tell an unsigned answer
    // from one with an empty hash.
    if (auto found = response.find("hash"); found != response.end()) answer.hash = std::string(found->value());
    stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    return answer;
}

// The value is returned by reference, so a test binary can assign it. That has to happen before a
// fixture's SetUp runs, because SetUp picks the database from it.
Backend& TestBackend() {
    static Backend backend = Backend::Sqlite;
    return backend;
}

// The order matters: defaults first, then Configure so that a test class can override them, then
// Restart, which hands the settings to the server.
void ServerFixture::SetUp() {
    // Two random numbers name the folder, so test processes running at the same time do not share
    // a database file.
    std::random_device random;
    _dir = std::filesystem::temp_directory_path() /
           ("zk-server-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(_dir);
    _now = 1798000000;  // a Wednesday in December 2026
    _settings.listen = "127.0.0.1:0";
    _settings.db = "sqlite:" + (_dir / "server.db").string();
    if (TestBackend() == Backend::Postgres) {
        try {
            _pgUrl = TestCluster().CreateDatabase();
        } catch (const std::exception& e) {
            // FAIL returns from SetUp, so no server is created and _pgUrl stays empty. TearDown
            // still runs after this, which is why it checks both.
            FAIL() << "PostgreSQL for the tests: " << e.what();
        }
        _settings.db = _pgUrl;
    }
    _settings.dataDir = _dir.string();
    _settings.threads = 4;
    _settings.workerThreads = 8;
    // A tiny count keeps registration and login fast, since nearly every test creates players.
    _settings.passwordHashIterations = 10;
    _settings.seedGhostDir = "";
    // The tests' runs are made up: plausible, but never raced. The tests of re-simulation turn it on.
    _settings.resimulation.threads = 0;
    _settings.geo.listen = "127.0.0.1:0";
    Configure(_settings);
    Restart();
}

// The old server is stopped and destroyed before the new one opens the same database. The listen
// port is 0, so the system picks one at each start: ask Port() again after a restart instead of
// keeping the old number.
void ServerFixture::Restart() {
    if (_app) _app->Stop();
    _app.reset();
    // The lambda holds its own shared pointer to the clock, so the server can read the time for as
    // long as it keeps the lambda, and Advance takes effect without a restart.
    auto clock = _clock;
    _app = std::make_unique<ServerApp>(_settings, [clock] { return clock->load(); });
    // A failed assertion here would only leave this function, and the test would go on with a server that
    // did not open (and crash on its missing parts); an exception ends the test.
    std::string error;
    if (!_app->Open(&error) || !_app->Start(&error)) {
        _app.reset();
        throw std::runtime_error("the server did not start: " + error);
    }
}

// The server must let go of the database before the folder and the PostgreSQL database are
// removed. Cleanup does not throw: a folder that cannot be deleted is ignored, while a database
// that cannot be dropped fails the test.
void ServerFixture::TearDown() {
    if (_app) _app->Stop();
    _app.reset();
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
    if (!_pgUrl.empty()) {
        try {
            TestCluster().DropDatabase(_pgUrl);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "dropping the test database: " << e.what();
        }
    }
}

// The two branches ask the same question, but the ledger's player column is called account in
// PostgreSQL and user in SQLite. The left join keeps a player without ledger rows in the result,
// with a sum of 0.
ServerFixture::LedgerTotals ServerFixture::Ledger(const std::string& userId) {
    LedgerTotals totals;
    if (!_pgUrl.empty()) {
        pqxx::connection c(_pgUrl);
        pqxx::nontransaction tx(c);
        auto rows = tx.exec_params(
            "SELECT COALESCE(SUM(l.delta), 0), (SELECT balance FROM ledger WHERE account = u.id ORDER BY id DESC "
            "LIMIT 1), u.gold FROM users u LEFT JOIN ledger l ON l.account = u.id WHERE u.user_id = $1 GROUP BY u.id",
            userId);
        EXPECT_EQ(rows.size(), 1U);
        if (rows.size() == 1)
            totals = {rows[0][0].as<std::int64_t>(), rows[0][1].as<std::int64_t>(0), rows[0][2].as<std::int64_t>()};
        return totals;
    }
    return App().Db().Read([&](Connection& c) {
        auto q = c.Prepare(
            "SELECT COALESCE(SUM(l.delta), 0), (SELECT balance FROM ledger WHERE user = u.id ORDER BY id DESC LIMIT "
            "1), "
            "u.gold FROM users u LEFT JOIN ledger l ON l.user = u.id WHERE u.user_id = ? GROUP BY u.id");
        q.Bind(userId);
        EXPECT_TRUE(q.Step());
        return LedgerTotals{q.Int(0), q.Int(1), q.Int(2)};
    });
}

// Compare only strings taken on the same backend: the PostgreSQL branch ends with a space after
// the last field and the SQLite one does not.
std::string ServerFixture::StoredState() {
    const char* sql =
        "SELECT (SELECT COUNT(*) FROM users), (SELECT COUNT(*) FROM match_results), (SELECT COUNT(*) FROM ledger), "
        "(SELECT COUNT(*) FROM ghosts), (SELECT COUNT(*) FROM support_tickets), (SELECT COUNT(*) FROM cars), "
        "(SELECT COALESCE(SUM(trophy), 0) FROM users), (SELECT COALESCE(SUM(gold), 0) FROM users), "
        "(SELECT COALESCE(SUM(crown_level), 0) FROM users), (SELECT COALESCE(SUM(max_trophy), 0) FROM users), "
        "(SELECT COALESCE(SUM(LENGTH(nickname) + LENGTH(country)), 0) FROM users), "
        "(SELECT COALESCE(MAX(nickname || country), '') FROM users)";
    std::string state;
    if (!_pgUrl.empty()) {
        pqxx::connection c(_pgUrl);
        pqxx::nontransaction tx(c);
        auto row = tx.exec1(sql);
        for (const auto& field : row) state += field.c_str() + std::string(" ");
        return state;
    }
    return App().Db().Read([&](Connection& c) {
        auto q = c.Prepare(sql);
        EXPECT_TRUE(q.Step());
        // The first eleven columns are numbers and the twelfth is text, so a column added to the
        // query must also move these two indexes.
        for (int i = 0; i < 11; ++i) state += std::to_string(q.Int(i)) + " ";
        return state + q.Text(11);
    });
}

std::vector<std::string> ServerFixture::GhostVerdicts() {
    const char* sql = "SELECT ghost_verdict FROM match_results ORDER BY id";
    std::vector<std::string> verdicts;
    if (!_pgUrl.empty()) {
        pqxx::connection c(_pgUrl);
        pqxx::nontransaction tx(c);
        for (const auto& row : tx.exec(sql)) verdicts.emplace_back(row[0].c_str());
        return verdicts;
    }
    return App().Db().Read([&](Connection& c) {
        auto q = c.Prepare(sql);
        while (q.Step()) verdicts.push_back(q.Text(0));
        return verdicts;
    });
}

// Goes through the public register and login requests, so the player has a real password and
// token. The checks do not stop the test, so a failed registration shows up again in the calls
// that follow.
Player ServerFixture::NewPlayer() {
    auto answer = Send(Port(), "POST", "/dune/register", "");
    RegisterResponseDTO registered;
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(FromJson(answer.body, registered));
    Player player{registered.id, registered.password, ""};
    player.jwt = Login(player).jwt;
    return player;
}

LoginResponseDTO ServerFixture::Login(const Player& player) {
    LoginRequestDTO request{player.id, player.password, 29, false};
    auto answer =
        Send(Port(), "POST", "/dune/login", ToJson(request), {{"Content-Type", "application/json; charset=UTF-8"}});
    LoginResponseDTO response;
    EXPECT_EQ(answer.status, 200) << answer.body;
    EXPECT_TRUE(FromJson(answer.body, response));
    return response;
}

// The digest covers the pepper, the salt followed directly by the player's id, and the exact body
// bytes; salt "1001" and id "ab" give "1001ab". Body and salt are separate arguments, so a test
// can send a body whose own salt does not match the signature.
HttpAnswer ServerFixture::SignedRaw(const Player& player, const std::string& path, const std::string& body,
                                    const std::string& salt) {
    std::string hash = HashStringHelper::Digest(_settings.pepper, salt + player.id, body);
    return Send(Port(), "POST", path, body, {{"Content-Type", "application/json; charset=UTF-8"}, {"hash", hash}});
}

// Repeats the server's digest over the received body with the salt given by the caller, which
// Verified takes from the answer itself. An answer without the header does not match.
bool ServerFixture::ResponseHashMatches(const Player& player, const HttpAnswer& answer, const std::string& salt) const {
    return answer.hash && *answer.hash == HashStringHelper::Digest(_settings.pepper, salt + player.id, answer.body);
}

std::string ServerFixture::SignedReceipt(const std::string& productId, const std::string& transactionId,
                                         const char* privateKey) {
    nlohmann::ordered_json payload = {
        {"productId", productId}, {"transactionId", transactionId}, {"purchaseTime", 1798000000}};
    // The signature covers this exact text, so the receipt carries it as a string. Nesting it as
    // an object would let a parser write it out differently and break the signature.
    std::string payloadText = payload.dump();
    auto signature = SignEd25519(privateKey, payloadText);
    nlohmann::ordered_json receipt = {{"payload", payloadText},
                                      {"signature", crypto::Base64Encode(signature.value_or(""))}};
    return crypto::Base64Encode(receipt.dump());
}

// The token is the encoded payload, a dot and the encoded signature. Unlike a receipt, the
// signature is made over the encoded text, not over the JSON.
std::string ServerFixture::SocialToken(const std::string& fbId, std::int64_t expires, const char* privateKey,
                                       const std::string& appId) const {
    nlohmann::ordered_json payload = {{"sub", fbId}, {"aud", appId}, {"exp", expires}};
    std::string encoded = crypto::Base64UrlEncode(payload.dump());
    return encoded + "." + crypto::Base64UrlEncode(SignEd25519(privateKey, encoded).value_or(""));
}

}  // namespace zk::server::test
