// Seeded pseudo-random numbers that give the same sequence on every platform and compiler.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace ph {

// xoshiro256** seeded through splitmix64. Every mapping from raw bits to ints, floats and
// points is written here rather than taken from <random>, whose distributions differ between
// standard libraries; a recorded run replays identically wherever it is played back.
class Random {
  public:
    explicit Random(uint64_t seed) { this->seed(seed); }

    // Restarts the sequence as if freshly constructed with this seed.
    void seed(uint64_t seed);

    // Next raw 64 bits.
    uint64_t next();

    // Uniform integer in [minInclusive, maxExclusive); minInclusive when max <= min.
    int Range(int minInclusive, int maxExclusive);
    // min + (max - min) * value(): both ends reachable, and for max < min the result lies in
    // [max, min] (so Range(a, b) and Range(b, a) cover the same interval).
    float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1], both ends included.
    float value();
    // Uniform point inside the unit ball (length <= 1).
    Vec3 insideUnitSphere();

  private:
    uint64_t state_[4] = {};
};

}  // namespace ph
