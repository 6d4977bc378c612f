// Seeded random numbers: reproducible sequences, range ends, and points in the unit ball.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

namespace ph {
namespace {

// Large enough that the statistical checks below sit many standard deviations inside their
// tolerances; fewer draws would need wider ones.
constexpr int kDraws = 100'000;

TEST(Random, SameSeedGivesTheSameSequenceAndReseedingRestartsIt) {
    Random a(42);
    Random b(42);
    Random other(43);
    std::vector<float> first;
    int differences = 0;
    for (int i = 0; i < 1000; ++i) {
        const float x = a.Range(-10.0f, 10.0f);
        ASSERT_EQ(x, b.Range(-10.0f, 10.0f)) << "draw " << i;
        ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000)) << "draw " << i;
        if (x != other.Range(-10.0f, 10.0f)) ++differences;
        // The result is dropped; the call keeps this generator making the same sequence of calls
        // as the other two, so each comparison differs by seed alone.
        other.Range(0, 1000);
        first.push_back(x);
    }
    EXPECT_GT(differences, 990);
    a.seed(42);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(a.Range(-10.0f, 10.0f), first[i]) << "draw " << i;
        // The recorded floats had an integer draw between them, so the replay has to make it too
        // or the floats fall out of step.
        a.Range(0, 1000);
    }
}

// Recorded runs replay only if these never change: xoshiro256** seeded by splitmix64, and the
// integer mapping on top of it. The values come from an independent implementation of both.
TEST(Random, SequenceForAFixedSeedIsPinned) {
    Random raw(2026);
    EXPECT_EQ(raw.next(), 0x92e011592e98ae15ULL);
    EXPECT_EQ(raw.next(), 0x489f37946d6d18d8ULL);
    EXPECT_EQ(raw.next(), 0xd0009e279d9cdedaULL);
    // A second generator with the same seed starts the sequence afresh instead of continuing after
    // the three raw draws. The range 1 to 7 excludes 7, giving die faces 1 to 6.
    Random dice(2026);
    std::vector<int> rolls;
    for (int i = 0; i < 8; ++i) rolls.push_back(dice.Range(1, 7));
    EXPECT_EQ(rolls, (std::vector<int>{6, 5, 1, 1, 1, 5, 3, 6}));
}

struct IntRangeCase {
    int min;
    int max;
};

TEST(Random, IntRangeIsMaxExclusiveAndReachesBothEnds) {
    // The range 0 to 1 holds a single value, 0, and the last two cases press against the limits of
    // int.
    const std::vector<IntRangeCase> cases = {
        {0, 10},
        {-5, 5},
        {-3, -1},
        {0, 1},
        {100, 103},
        {INT_MIN, INT_MIN + 4},
        {INT_MAX - 4, INT_MAX},
    };
    Random random(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        // Both trackers start at the opposite extreme, so the first draw replaces them. For -3 to
        // -1 they must finish at -3 and -2.
        int lowest = INT_MAX;
        int highest = INT_MIN;
        for (int i = 0; i < 10'000; ++i) {
            const int x = random.Range(c.min, c.max);
            ASSERT_GE(x, c.min);
            ASSERT_LT(x, c.max);
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
        }
        EXPECT_EQ(lowest, c.min);
        EXPECT_EQ(highest, c.max - 1);
    }
}

// The width of this range, 2^32 - 1, does not fit in an int. About half the values are negative,
// so 5000 of 10,000 are expected with a standard deviation near 50.
TEST(Random, IntRangeSpanningAllIntsStaysInBoundsAndUsesBothHalves) {
    Random random(8);
    int negative = 0;
    for (int i = 0; i < 10'000; ++i) {
        const int x = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(x, INT_MAX);
        if (x < 0) ++negative;
    }
    EXPECT_NEAR(negative, 5000, 300);
}

TEST(Random, IntRangeIsEvenlySpread) {
    Random random(9);
    std::vector<int> counts(10);
    for (int i = 0; i < kDraws; ++i) ++counts[random.Range(0, 10)];
    for (int bucket = 0; bucket < 10; ++bucket) {
        // Each bucket expects 10,000 hits and may be off by 1,000, over ten standard deviations.
        EXPECT_NEAR(counts[bucket], kDraws / 10, kDraws / 100) << "bucket " << bucket;
    }
}

TEST(Random, EmptyOrReversedRangesGiveTheMinimum) {
    Random random(10);
    EXPECT_EQ(random.Range(5, 5), 5);
    // A reversed integer range returns its first argument, 7, not the lower bound. Reversed float
    // bounds behave differently: the 3 to -3 case below draws from the whole span.
    EXPECT_EQ(random.Range(7, 3), 7);
    EXPECT_EQ(random.Range(5.0f, 5.0f), 5.0f);
}

struct FloatRangeCase {
    float min;
    float max;
};

TEST(Random, FloatRangeStaysWithinBothEndsAndGetsCloseToEach) {
    const std::vector<FloatRangeCase> cases = {
        {0, 1}, {-2.5f, 2.5f}, {10, 10.001f}, {3, -3}, {-1e30f, 1e30f}, {-FLT_MAX, FLT_MAX},
    };
    Random random(11);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        const float lo = std::min(c.min, c.max);
        const float hi = std::max(c.min, c.max);
        // Computed in double because the span from -FLT_MAX to FLT_MAX overflows a float.
        const double width = static_cast<double>(hi) - lo;
        float lowest = hi;
        float highest = lo;
        for (int i = 0; i < kDraws; ++i) {
            const float x = random.Range(c.min, c.max);
            ASSERT_TRUE(x >= lo && x <= hi) << x;
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
        }
        // With 100,000 draws the nearest is typically about 1e-5 of the width from an end, so 1e-3
        // is generous. For 10 to 10.001 it still allows only about one float step.
        EXPECT_LT(lowest - static_cast<double>(lo), width * 1e-3);
        EXPECT_LT(static_cast<double>(hi) - highest, width * 1e-3);
    }
}

TEST(Random, ValueCoversTheClosedUnitInterval) {
    Random random(12);
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) {
        const float u = random.value();
        ASSERT_TRUE(u >= 0.0f && u <= 1.0f) << u;
        sum += u;
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

TEST(Random, InsideUnitSphereFillsTheBallEvenly) {
    Random random(13);
    double sumX = 0, sumY = 0, sumZ = 0, sumLength = 0;
    int innerHalf = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Vec3 p = random.insideUnitSphere();
        const double length =
            std::sqrt(static_cast<double>(p.x) * p.x + static_cast<double>(p.y) * p.y +
                      static_cast<double>(p.z) * p.z);
        ASSERT_LE(length, 1.0) << p.x << " " << p.y << " " << p.z;
        sumX += p.x;
        sumY += p.y;
        sumZ += p.z;
        sumLength += length;
        // A radius drawn uniformly would put half the points in here and give a mean length of
        // 0.5, so this count and the mean expose crowding at the centre.
        if (length < 0.5) ++innerHalf;
    }
    // Uniform in the ball: centred, mean radius 3/4, and 1/8 of the points within radius 1/2.
    EXPECT_NEAR(sumX / kDraws, 0, 0.01);
    EXPECT_NEAR(sumY / kDraws, 0, 0.01);
    EXPECT_NEAR(sumZ / kDraws, 0, 0.01);
    EXPECT_NEAR(sumLength / kDraws, 0.75, 0.01);
    EXPECT_NEAR(static_cast<double>(innerHalf) / kDraws, 0.125, 0.005);
}

}  // namespace
}  // namespace ph
