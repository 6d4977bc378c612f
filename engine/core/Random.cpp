// xoshiro256** generator and its mappings onto ints, floats and points in the unit ball.
#include "engine/core/Random.h"

#include <algorithm>

namespace ph {
namespace {

uint64_t splitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// 24 random bits spread over [0, 1] with both ends hit: k / (2^24 - 1) is exact in a float.
constexpr float kUnitScale = 1.0f / 16777215.0f;

}  // namespace

void Random::seed(uint64_t seed) {
    // splitmix64 never yields four zero words from one seed, so the state is always valid.
    for (uint64_t& word : state_) word = splitMix64(seed);
}

uint64_t Random::next() {
    const uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span =
        static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);  // <= 2^32-1
    // Rejection keeps every value equally likely: draws at or above the largest multiple of
    // span below 2^64 are thrown away (fewer than one in 2^32 of them).
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
    uint64_t draw = next();
    while (draw > limit) draw = next();
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(draw % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const double u = value();
    // Work in double so a span as wide as the float range does not overflow, then clamp the
    // rounding back inside the interval.
    const double result = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * u;
    const float lo = std::min(minInclusive, maxInclusive);
    const float hi = std::max(minInclusive, maxInclusive);
    return std::clamp(static_cast<float>(result), lo, hi);
}

float Random::value() {
    return static_cast<float>(next() >> 40) * kUnitScale;
}

Vec3 Random::insideUnitSphere() {
    // Rejection from the enclosing cube: about 52% of candidates are kept. Acceptance is
    // decided on the float components actually returned, so rounding cannot push one outside.
    for (;;) {
        const Vec3 p{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        const double lengthSquared = static_cast<double>(p.x) * p.x +
                                     static_cast<double>(p.y) * p.y +
                                     static_cast<double>(p.z) * p.z;
        if (lengthSquared <= 1.0) return p;
    }
}

}  // namespace ph
