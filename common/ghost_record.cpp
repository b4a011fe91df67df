/*
 * Converts a recorded run to JSON text and back, keeping what is usable of a damaged text.
 * ReadGhostRecord first checks the types of the members it knows, then takes the valid prefix of
 * each array. CutInputs shortens the press and release lists together, and the last step it
 * accepts in turn limits how many samples survive. The seven arrays are handled by index, so the
 * names, the enum, the limits and the writer's pointer list must keep one order.
 */
#include "common/ghost_record.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace zk {
namespace {

using Json = nlohmann::json;

void AppendArray(std::string& out, std::string_view name, const std::vector<int>& values) {
    out += '"';
    out += name;
    out += "\":[";
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room
    // and `ec` needs no check.
    char buffer[16];
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, values[i]);
        out.append(buffer, end);
    }
    out += ']';
}

// The integer value of a JSON element when it is a whole number in the int range.
std::optional<int> AsInt(const Json& value) {
    // The unsigned case must come first: the library also counts unsigned values as integers, and
    // one above the signed 64-bit range would turn negative in the second branch. A number written
    // as 3.0 is a float and matches neither.
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v < INT_MIN || v > INT_MAX) return std::nullopt;
        return static_cast<int>(v);
    }
    return std::nullopt;
}

// Reads the leading elements of `array` that are integers within +-limit; reports where it stopped.
std::vector<int> ReadPrefix(const Json& array, std::string_view name, std::int64_t limit,
                            std::vector<std::string>& problems) {
    std::vector<int> out;
    out.reserve(array.size());
    for (const Json& element : array) {
        std::optional<int> v = AsInt(element);
        // Widened first, because the absolute value of INT_MIN does not fit an int. Even with the
        // limit INT_MAX that element is refused: 2147483648 > 2147483647.
        if (!v || std::llabs(static_cast<long long>(*v)) > limit) {
            problems.push_back(
                fmt::format("{}[{}] is not a plausible integer: {}", name, out.size(), element.dump().substr(0, 40)));
            break;
        }
        out.push_back(*v);
    }
    return out;
}

// Points into the parsed document, so it must not outlive it; null marks a member the text lacks.
struct Members {
    const Json* carId = nullptr;
    const Json* arrays[7] = {};
};

constexpr std::string_view ARRAY_NAMES[7] = {"uf", "df", "posX", "posY", "velX", "velY", "rot"};
enum ArrayIndex { UF, DF, POS_X, POS_Y, VEL_X, VEL_Y, ROT };

// Keeps the presses and releases up to the first one that breaks the press-first alternation with
// strictly ascending steps. Returns the last valid step when something was dropped.
std::optional<int> CutInputs(std::vector<int>& df, std::vector<int>& uf, bool dfComplete, bool ufComplete,
                             std::vector<std::string>& problems) {
    std::size_t pressCount = 0;
    std::size_t releaseCount = 0;
    // Starting at -1 lets a first press at step 0 pass.
    int last = -1;
    std::string fault;
    while (true) {
        // Equal counts mean that a press is due. df {0, 41} with uf {30} is taken as 0, 30, 41 and
        // may end there, with the button still held. With df {0, 41, 50} the release after 41 is
        // missing, so 50 is dropped and 41 returned.
        bool pressNext = pressCount == releaseCount;
        std::vector<int>& next = pressNext ? df : uf;
        std::size_t& used = pressNext ? pressCount : releaseCount;
        if (used == next.size()) break;
        int step = next[used];
        if (step <= last || step > GHOST_MAX_RACE_STEP) {
            fault = fmt::format("{}[{}] = {} does not follow step {}", pressNext ? "df" : "uf", used, step, last);
            break;
        }
        last = step;
        ++used;
    }
    // A list that ReadPrefix cut short counts as a fault even if its kept steps were all used,
    // since the inputs after the cut are unknown.
    bool leftovers = pressCount < df.size() || releaseCount < uf.size() || !dfComplete || !ufComplete;
    if (!leftovers) return std::nullopt;
    if (fault.empty()) {
        fault = fmt::format("presses and releases do not alternate after step {}", last);
    }
    problems.push_back(std::move(fault));
    df.resize(pressCount);
    uf.resize(releaseCount);
    return last;
}

}  // namespace

int ScaleForRecord(float value, float scale) {
    float scaled = value * scale;
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(scaled)) return 0;
    // INT_MAX has no exact float, so the test uses 2^31. The lower bound -2^31 is exact and fits
    // an int, hence the strict comparison there.
    if (scaled >= 2147483648.0f) return INT_MAX;
    if (scaled < -2147483648.0f) return INT_MIN;
    return static_cast<int>(scaled);
}

int GhostSampleCount(const RecordDTO& record) {
    std::size_t n =
        std::min({record.posX.size(), record.posY.size(), record.velX.size(), record.velY.size(), record.rot.size()});
    return static_cast<int>(std::min<std::size_t>(n, INT_MAX));
}

RecordDTO LimitGhostRecord(RecordDTO run) {
    if (GhostSampleCount(run) < GHOST_MAX_SAMPLES) return run;
    return RecordDTO{};
}

std::string GhostRecordToJson(const RecordDTO& record) {
    std::string out;
    out.reserve(64 + 8 * (record.uf.size() + record.df.size() + 5 * record.posX.size()));
    out += "{\"carId\":";
    out += std::to_string(record.carId);
    const std::vector<int>* arrays[7] = {&record.uf,   &record.df,   &record.posX, &record.posY,
                                         &record.velX, &record.velY, &record.rot};
    for (int i = 0; i < 7; ++i) {
        out += ',';
        AppendArray(out, ARRAY_NAMES[i], *arrays[i]);
    }
    out += '}';
    return out;
}

GhostRecordReadResult ReadGhostRecord(std::string_view text) {
    GhostRecordReadResult result;
    // Blank text returns with no problem noted, so it counts as clean.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return result;

    Json root = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) {
        result.problems.push_back("the record is not a JSON object");
        return result;
    }

    Members members;
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() == "carId") members.carId = &it.value();
        for (int i = 0; i < 7; ++i) {
            if (it.key() == ARRAY_NAMES[i]) members.arrays[i] = &it.value();
        }
    }
    int carId = 0;
    if (members.carId != nullptr) {
        std::optional<int> v = AsInt(*members.carId);
        if (!v) {
            result.problems.push_back("carId is not an integer");
            return result;
        }
        carId = *v;
    }
    // The types are checked before the record is touched, so a wrong one returns it empty.
    for (int i = 0; i < 7; ++i) {
        if (members.arrays[i] != nullptr && !members.arrays[i]->is_array()) {
            result.problems.push_back(fmt::format("{} is not an array", ARRAY_NAMES[i]));
            return result;
        }
    }

    const std::int64_t stepLimit = INT_MAX;
    const auto coordinateLimit = static_cast<std::int64_t>(GHOST_MAX_COORDINATE * GHOST_POSITION_SCALE);
    const auto speedLimit = static_cast<std::int64_t>(GHOST_MAX_SPEED * GHOST_POSITION_SCALE);
    const std::int64_t limits[7] = {stepLimit,  stepLimit,  coordinateLimit, coordinateLimit,
                                    speedLimit, speedLimit, stepLimit};
    std::vector<int> values[7];
    bool complete[7];
    std::vector<std::string>& problems = result.problems;
    for (int i = 0; i < 7; ++i) {
        complete[i] = true;
        // A missing array stays complete but empty; for a sample array that brings the sample
        // count to 0.
        if (members.arrays[i] == nullptr) continue;
        values[i] = ReadPrefix(*members.arrays[i], ARRAY_NAMES[i], limits[i], problems);
        complete[i] = values[i].size() == members.arrays[i]->size();
    }

    RecordDTO& record = result.record;
    record.carId = carId;
    record.uf = std::move(values[UF]);
    record.df = std::move(values[DF]);
    std::optional<int> lastValidStep = CutInputs(record.df, record.uf, complete[DF], complete[UF], problems);

    std::size_t sampleSizes[5] = {values[POS_X].size(), values[POS_Y].size(), values[VEL_X].size(),
                                  values[VEL_Y].size(), values[ROT].size()};
    std::size_t samples = *std::min_element(std::begin(sampleSizes), std::end(sampleSizes));
    bool allComplete = std::all_of(complete + POS_X, complete + ROT + 1, [](bool c) { return c; });
    // Reported only when no sample array was cut, because ReadPrefix has already explained a cut
    // one.
    if (allComplete && *std::max_element(std::begin(sampleSizes), std::end(sampleSizes)) != samples) {
        problems.push_back("the sample arrays have different lengths");
    }
    if (samples >= static_cast<std::size_t>(GHOST_MAX_SAMPLES)) {
        problems.push_back(fmt::format("{} samples are more than a recorded run can have", samples));
        samples = GHOST_MAX_SAMPLES - 1;
    }
    if (lastValidStep) {
        // Samples after the last trustworthy input belong to a run we no longer replay.
        auto trusted = static_cast<std::size_t>(std::max(0, *lastValidStep) / GHOST_SAMPLE_STEPS);
        samples = std::min(samples, trusted);
    }
    // `samples` never exceeds the shortest array, so this trims without adding zeros and leaves
    // the five arrays parallel.
    for (int i = POS_X; i <= ROT; ++i) values[i].resize(samples);
    record.posX = std::move(values[POS_X]);
    record.posY = std::move(values[POS_Y]);
    record.velX = std::move(values[VEL_X]);
    record.velY = std::move(values[VEL_Y]);
    record.rot = std::move(values[ROT]);
    return result;
}

}  // namespace zk
