#pragma once
// What the benchmark clients share: a kept-alive connection to the server on loopback, a player and a
// request signed as the game signs it, and the shipped runs to upload.

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/ghost_record.h"
#include "common/hash_string_helper.h"
#include "common/record.h"
#include "server/core/ghost_check.h"
#include "server/settings.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace zk::bench {

struct Target {
    std::string host;
    std::uint16_t port = 0;
};

class Connection {
  public:
    explicit Connection(const Target& target) : _stream(_io) {
        _stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address(target.host), target.port));
        _stream.socket().set_option(asio::ip::tcp::no_delay(true));
    }
    // One request on the kept-alive connection; the status (0 on a transport failure).
    int Request(http::verb verb, const std::string& path, const std::string& body, const std::string& hash,
                std::string* answer = nullptr) {
        http::request<http::string_body> request(verb, path, 11);
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::content_type, "application/json; charset=UTF-8");
        if (!hash.empty()) request.set("hash", hash);
        request.body() = body;
        request.keep_alive(true);
        request.prepare_payload();
        beast::error_code ec;
        http::write(_stream, request, ec);
        if (ec) return 0;
        http::response<http::string_body> response;
        http::read(_stream, _buffer, response, ec);
        if (ec) return 0;
        if (answer) *answer = std::move(response.body());
        return static_cast<int>(response.result_int());
    }

  private:
    asio::io_context _io;
    beast::tcp_stream _stream;
    beast::flat_buffer _buffer;
};

struct Player {
    std::string id, password, jwt;
};

inline std::string Pepper = zk::server::ServerSettings{}.pepper;

template <typename Request>
std::pair<std::string, std::string> Sign(const Player& p, Request record, std::uint64_t salt) {
    record.salt = std::to_string(salt);
    record.jwt = p.jwt;
    std::string body = zk::ToJson(record);
    return {body, zk::HashStringHelper::Digest(Pepper, record.salt + p.id, body)};
}

struct Run {
    int level = 1;
    std::string record;
    int carId = 0;
    int time = 0;
};
// The runs of `dir` (level<N>/*.json, as assets/ghosts), in name order, with their level, car and time.
inline std::vector<Run> ReadRuns(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& levelDir : std::filesystem::directory_iterator(dir))
        if (levelDir.is_directory() && levelDir.path().filename().string().rfind("level", 0) == 0)
            for (const auto& file : std::filesystem::directory_iterator(levelDir.path()))
                if (file.path().extension() == ".json") files.push_back(file.path());
    std::sort(files.begin(), files.end());
    std::vector<Run> runs;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string record = text.str();
        while (!record.empty() && (record.back() == '\n' || record.back() == ' ')) record.pop_back();
        auto read = zk::ReadGhostRecord(record).record;
        runs.push_back(Run{std::atoi(path.parent_path().filename().string().c_str() + 5), record, read.carId,
                           zk::server::TypicalRaceTime(zk::GhostSampleCount(read))});
    }
    return runs;
}

// "HOST:PORT" into `out`; false when it is not that.
inline bool ParseTarget(const std::string& text, Target& out) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    out.host = text.substr(0, colon);
    out.port = static_cast<std::uint16_t>(std::stoi(text.substr(colon + 1)));
    return true;
}

}  // namespace zk::bench
