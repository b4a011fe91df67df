#include "engine/core/random.h"

namespace zk {

std::uint64_t Random::Below(std::uint64_t bound) {
    // Rejects the top sliver of the 64-bit range that would make some remainders more likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    std::uint64_t value;
    do {
        value = _engine();
    } while (value >= limit);
    return value % bound;
}

std::int32_t Random::Range(std::int32_t minInclusive, std::int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<std::int32_t>(minInclusive + static_cast<std::int64_t>(Below(span)));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly, as a float can hold them.
    constexpr std::uint64_t STEPS = (1u << 24) - 1;
    return static_cast<float>(Below(STEPS + 1)) / static_cast<float>(STEPS);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace zk
