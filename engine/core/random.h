#pragma once
// The shared random generator (the engine owns one: Engine::GetRandom()). Seedable, and the same seed gives
// the same sequence on every platform and standard library: the mapping to ranges is our own, on top of
// the standard-specified mt19937_64 engine. Not for secrets (use the crypto helpers for those).

#include <cstdint>
#include <random>

namespace zk {

class Random {
  public:
    static constexpr std::uint64_t DEFAULT_SEED = 1;
    // Largest value of NextSalt() plus one.
    static constexpr std::int32_t SALT_LIMIT = 2147483647;

    explicit Random(std::uint64_t seed = DEFAULT_SEED) : _engine(seed) {}
    void Seed(std::uint64_t seed) { _engine.seed(seed); }

    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive);
    // Uniform float in [minInclusive, maxInclusive]; the bounds may come in either order.
    float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    float Value();
    // Uniform integer in [0, 2147483647), as request salts need.
    std::int32_t NextSalt() { return Range(0, SALT_LIMIT); }

  private:
    // Uniform in [0, bound) without modulo bias. bound > 0.
    std::uint64_t Below(std::uint64_t bound);
    std::mt19937_64 _engine;
};

}  // namespace zk
