#include "server/core/ghost_check.h"

#include <simdjson.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "common/default_game_config.h"
#include "common/ghost_record.h"

namespace zk::server {

namespace {

// The integer of an element written as a plain integer literal within +-limit (and the int range).
bool ReadInt(simdjson::dom::element value, std::int64_t limit, int& out) {
    if (value.type() != simdjson::dom::element_type::INT64) return false;
    std::int64_t v = 0;
    if (value.get_int64().get(v) || v < INT_MIN || v > INT_MAX || std::llabs(v) > limit) return false;
    out = static_cast<int>(v);
    return true;
}

bool ReadInts(simdjson::dom::element value, std::int64_t limit, std::vector<int>& out) {
    simdjson::dom::array array;
    if (value.get_array().get(array)) return false;
    out.reserve(array.size());
    for (simdjson::dom::element element : array) {
        int n = 0;
        if (!ReadInt(element, limit, n)) return false;
        out.push_back(n);
    }
    return true;
}

// Presses and releases alternate from a press, in strictly ascending steps within a recordable run (the
// shared reader's rule; anything it would cut is refused here).
bool InputsWhole(const std::vector<int>& df, const std::vector<int>& uf) {
    if (df.size() != uf.size() && df.size() != uf.size() + 1) return false;
    int last = -1;
    for (std::size_t i = 0; i < df.size(); ++i) {
        if (df[i] <= last || df[i] > GHOST_MAX_RACE_STEP) return false;
        last = df[i];
        if (i == uf.size()) break;
        if (uf[i] <= last || uf[i] > GHOST_MAX_RACE_STEP) return false;
        last = uf[i];
    }
    return true;
}

}  // namespace

std::optional<RecordDTO> ReadWholeGhostRecord(std::string_view text) {
    // The whole document is checked (syntax, UTF-8, nothing after the object) before it is read.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::object object;
    if (parser.parse(text.data(), text.size()).get(object)) return std::nullopt;
    const auto coordinateLimit = static_cast<std::int64_t>(GHOST_MAX_COORDINATE * GHOST_POSITION_SCALE);
    const auto speedLimit = static_cast<std::int64_t>(GHOST_MAX_SPEED * GHOST_POSITION_SCALE);
    constexpr std::int64_t ANY = INT_MAX;
    struct Member {
        std::string_view name;
        std::vector<int>* values;
        std::int64_t limit;
        bool seen = false;
    };
    RecordDTO run;
    Member members[7] = {{"uf", &run.uf, ANY},
                         {"df", &run.df, ANY},
                         {"posX", &run.posX, coordinateLimit},
                         {"posY", &run.posY, coordinateLimit},
                         {"velX", &run.velX, speedLimit},
                         {"velY", &run.velY, speedLimit},
                         {"rot", &run.rot, ANY}};
    bool carSeen = false;
    for (auto field : object) {
        const std::string_view key = field.key;
        if (key == "carId") {
            if (carSeen || !ReadInt(field.value, ANY, run.carId)) return std::nullopt;
            carSeen = true;
            continue;
        }
        auto* member =
            std::find_if(std::begin(members), std::end(members), [&](const Member& m) { return m.name == key; });
        // Unknown or repeated members are left to the shared reader.
        if (member == std::end(members) || member->seen || !ReadInts(field.value, member->limit, *member->values))
            return std::nullopt;
        member->seen = true;
    }
    if (!carSeen) return std::nullopt;
    for (const auto& member : members)
        if (!member.seen) return std::nullopt;
    const std::size_t samples = run.posX.size();
    for (const auto* values : {&run.posY, &run.velX, &run.velY, &run.rot})
        if (values->size() != samples) return std::nullopt;
    if (samples >= static_cast<std::size_t>(GHOST_MAX_SAMPLES) || !InputsWhole(run.df, run.uf)) return std::nullopt;
    return run;
}

double BoostedTopSpeed() {
    const auto& speeds = DefaultSpeedLevels();
    const auto& boosts = DefaultBoostForceLevels();
    return static_cast<double>(*std::max_element(speeds.begin(), speeds.end())) *
           static_cast<double>(*std::max_element(boosts.begin(), boosts.end()));
}

double DerivedMaxCarSpeed() {
    return BoostedTopSpeed() * SPEED_BOUND_FACTOR;
}

int TypicalRaceTime(int samples) {
    return (samples * GHOST_SAMPLE_STEPS + GHOST_SAMPLE_STEPS / 2) * 100 / STEPS_PER_SECOND;
}

std::string CheckGhost(std::string_view recordText, int raceTime, int carId, const GhostLimits& limits) {
    if (recordText.empty()) return "empty record";
    RecordDTO run;
    if (auto whole = ReadWholeGhostRecord(recordText)) {
        run = std::move(*whole);
    } else {
        auto read = ReadGhostRecord(recordText);
        if (!read.Clean()) return read.problems.front();
        run = std::move(read.record);
    }
    auto samples = static_cast<long long>(run.posX.size());
    if (samples == 0) return "no samples";
    if (run.carId != carId) return "record car differs from the result's car";

    // The finish step follows from the race time (hundredths of a second; a step is two hundredths). A
    // step's sample is taken before its finish contact, so a finish at step s leaves s / 50 samples; one
    // sample of slack either way covers the rounding of the time.
    if (raceTime <= 0) return "race time not positive";
    long long finishStep = static_cast<long long>(raceTime) * STEPS_PER_SECOND / 100;
    long long expected = finishStep / GHOST_SAMPLE_STEPS;
    if (samples < expected - 1 || samples > expected + 1) return "race time does not fit the samples";
    long long lastInput = 0;
    if (!run.df.empty()) lastInput = run.df.back();
    if (!run.uf.empty()) lastInput = std::max<long long>(lastInput, run.uf.back());
    if (lastInput > finishStep + GHOST_SAMPLE_STEPS) return "input after the finish";

    // Neither the recorded velocity nor the progress between consecutive samples (one second apart) may
    // exceed the fastest car. Only forward progress counts: a respawn puts the car back at its last
    // checkpoint, behind it and often above or below, which is a long jump but never a gain.
    double limit = limits.maxCarSpeed * GHOST_POSITION_SCALE;
    for (std::size_t i = 0; i < run.posX.size(); ++i) {
        if (std::hypot(static_cast<double>(run.velX[i]), static_cast<double>(run.velY[i])) > limit)
            return "faster than any car";
        if (i > 0) {
            double dx = static_cast<double>(run.posX[i]) - run.posX[i - 1];
            if (dx > limit * GHOST_SAMPLE_STEPS / STEPS_PER_SECOND) return "faster than any car";
        }
    }
    return "ok";
}

}  // namespace zk::server
