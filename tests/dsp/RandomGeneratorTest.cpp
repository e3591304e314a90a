#include "dsp/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

TEST (RandomGenerator, SeedOneGivesTheCLibrarySequence)
{
    // The first values of an unseeded glibc rand(); they pin the algorithm, not just the range.
    RandomGenerator generator (1);

    for (const int expected : {1804289383, 846930886, 1681692777, 1714636915, 1957747793})
        EXPECT_EQ (generator.next(), expected);
}

TEST (RandomGenerator, SameSeedRepeatsAndReseedingRestarts)
{
    RandomGenerator a (1234), b (1234), other (1235);
    std::array<int, 64> first{};
    int differences = 0;

    for (auto& value : first)
    {
        value = a.next();
        EXPECT_EQ (b.next(), value);
        differences += other.next() != value ? 1 : 0;
    }

    EXPECT_EQ (differences, 64);

    a.seed (1234);

    for (const auto value : first)
        EXPECT_EQ (a.next(), value);
}

TEST (RandomGenerator, ZeroSeedBehavesLikeOne)
{
    RandomGenerator zero (0), one (1);

    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (zero.next(), one.next());
}

TEST (RandomGenerator, CoversTheFullRangeUniformly)
{
    RandomGenerator generator (99);
    constexpr int draws = 160000;
    std::array<int, 16> bins{};
    int lowest = RandomGenerator::maxValue, highest = 0;

    for (int i = 0; i < draws; ++i)
    {
        const auto value = generator.next();
        ASSERT_GE (value, 0);
        ASSERT_LE (value, RandomGenerator::maxValue);
        lowest = std::min (lowest, value);
        highest = std::max (highest, value);
        ++bins[static_cast<std::size_t> (value >> 27)];
    }

    // 10000 expected per bin; the standard deviation is about 97, so 500 is over five sigma.
    for (const auto count : bins)
        EXPECT_NEAR (count, draws / 16, 500);

    // With 160000 draws the extremes come within 1/10000 of the ends (far less in practice).
    EXPECT_LT (lowest, RandomGenerator::maxValue / 10000);
    EXPECT_GT (highest, RandomGenerator::maxValue - RandomGenerator::maxValue / 10000);
}
