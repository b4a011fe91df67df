#pragma once
// The backend's answers to a search for opponents, for the client's tests: a well-formed one, and every kind
// of unusable one. Each unusable answer must fail the search: no opponents kept, no race started, nothing of
// the player's record changed.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zk::testing_support {

// How a scripted answer reaches the client.
enum class Delivery {
    Dropped,  // no answer: the connection fails
    Plain,    // the status and body as they stand, without the server's digest
    Signed,   // status 200, the body signed as the server signs it
};

struct BackendAnswer {
    const char* name;
    Delivery delivery;
    long status;
    std::string body;
};

// The body of a successful search answer (salt "77") listing `count` opponents; the first is "Mila" from
// "fr" with 280 trophies, each next one 7 trophies more.
inline std::string OpponentsAnswer(int count) {
    nlohmann::json list = nlohmann::json::array();
    const char* names[] = {"Mila", "Kenji_Drift", "Zoe", "BigWheelBob", "Ana", "Rustam", "Ivo", "Lucia"};
    const char* countries[] = {"fr", "jp", "gb", "us", "br", "kz", "bg", "it"};
    for (int i = 0; i < count; ++i) {
        list.push_back({{"nickname", names[i % 8]},
                        {"country", countries[i % 8]},
                        {"record", ""},
                        {"trophy", 280 + 7 * i},
                        {"carId", i % 6}});
    }
    return nlohmann::json{{"salt", "77"}, {"success", true}, {"opponents", list}}.dump();
}

// Every unusable answer to a search for `participants` racers (at least 3).
inline std::vector<BackendAnswer> BadOpponentAnswers(int participants) {
    return {
        {"no answer", Delivery::Dropped, 0, ""},
        {"server error", Delivery::Plain, 500, "oops"},
        {"unavailable", Delivery::Plain, 503, "{}"},
        {"not json", Delivery::Signed, 200, "<html>not json"},
        {"cut short", Delivery::Signed, 200, "{\"salt\":\"77\",\"success\":tru"},
        {"unsigned", Delivery::Plain, 200, OpponentsAnswer(participants - 1)},
        {"refused", Delivery::Signed, 200, R"({"salt":"77","success":false,"opponents":[]})"},
        {"refused without a list", Delivery::Signed, 200, R"({"salt":"77","success":false})"},
        {"no opponents", Delivery::Signed, 200, OpponentsAnswer(0)},
        {"too few", Delivery::Signed, 200, OpponentsAnswer(participants - 2)},
        {"wrong types", Delivery::Signed, 200, R"({"salt":"77","success":true,"opponents":[{"trophy":"many"}]})"},
    };
}

}  // namespace zk::testing_support
