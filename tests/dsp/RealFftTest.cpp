#include "dsp/RealFft.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
std::vector<float> noise (std::size_t length, unsigned seed)
{
    std::mt19937 engine (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> samples (length);

    for (auto& s : samples)
        s = uniform (engine);

    return samples;
}

double largestAbs (const std::vector<float>& values, std::size_t count)
{
    double largest = 0.0;

    for (std::size_t i = 0; i < count; ++i)
        largest = std::max (largest, static_cast<double> (std::abs (values[i])));

    return largest;
}

double largestDifference (const std::vector<float>& a, const std::vector<float>& b, std::size_t count)
{
    double worst = 0.0;

    for (std::size_t i = 0; i < count; ++i)
        worst = std::max (worst, static_cast<double> (std::abs (a[i] - b[i])));

    return worst;
}
} // namespace

// Orders 2 to 5 cover the smallest cases (a lone radix-2 pass, a lone radix-4 pass, both), 11 to 13
// the frame sizes the spectral stages run at.
class RealFftAgainstFramework : public ::testing::TestWithParam<int>
{
};

// The framework's transforms define the layout and scaling the spectral stages rely on: bins 0 to
// N / 2 as (re, im) pairs, an unscaled forward and an inverse scaled by 1 / N.
TEST_P (RealFftAgainstFramework, ForwardGivesTheSameBins)
{
    const auto order = GetParam();
    const auto n = static_cast<std::size_t> (1 << order);
    RealFft fft (order);
    juce::dsp::FFT reference (order);

    auto ours = noise (n + 2, 7);
    std::vector<float> theirs (2 * n, 0.0f);
    std::copy (ours.begin(), ours.begin() + static_cast<std::ptrdiff_t> (n), theirs.begin());

    fft.performForward (ours.data());
    reference.performRealOnlyForwardTransform (theirs.data(), true);

    // Both are float transforms with errors of a few ulps per pass, relative to the largest bin.
    EXPECT_LT (largestDifference (ours, theirs, n + 2), 1e-5 * largestAbs (theirs, n + 2));
    EXPECT_EQ (ours[1], 0.0f);
    EXPECT_EQ (ours[n + 1], 0.0f);
}

TEST_P (RealFftAgainstFramework, InverseGivesTheSameSamples)
{
    const auto order = GetParam();
    const auto n = static_cast<std::size_t> (1 << order);
    RealFft fft (order);
    juce::dsp::FFT reference (order);

    // Any spectrum, including imaginary parts at 0 Hz and Nyquist that a real signal cannot carry:
    // the framework drops them, and so must we.
    auto ours = noise (n + 2, 11);
    std::vector<float> theirs (2 * n, 0.0f);
    std::copy (ours.begin(), ours.end(), theirs.begin());

    fft.performInverse (ours.data());
    reference.performRealOnlyInverseTransform (theirs.data());

    EXPECT_LT (largestDifference (ours, theirs, n), 1e-5 * largestAbs (theirs, n));
}

TEST_P (RealFftAgainstFramework, RoundTripGivesBackTheInput)
{
    const auto order = GetParam();
    const auto n = static_cast<std::size_t> (1 << order);
    RealFft fft (order);

    const auto input = noise (n, 3);
    auto data = input;
    data.resize (n + 2);

    fft.performForward (data.data());
    fft.performInverse (data.data());

    // Float rounding over up to 13 passes each way, on samples of size 1.
    EXPECT_LT (largestDifference (data, input, n), 1e-5);
}

INSTANTIATE_TEST_SUITE_P (Orders, RealFftAgainstFramework, ::testing::Values (2, 3, 4, 5, 10, 11, 12, 13));

TEST (RealFft, ChangingTheOrderResizesEverything)
{
    RealFft fft (13);
    fft.setOrder (11);
    ASSERT_EQ (fft.getSize(), 2048);

    const auto n = static_cast<std::size_t> (fft.getSize());
    const auto input = noise (n, 5);
    auto data = input;
    data.resize (n + 2);

    fft.performForward (data.data());
    fft.performInverse (data.data());

    // Same bound as the plain round trip.
    EXPECT_LT (largestDifference (data, input, n), 1e-5);
}

TEST (RealFft, PureToneLandsInItsBin)
{
    constexpr int order = 11;
    constexpr int n = 1 << order;
    constexpr int bin = 123;
    RealFft fft (order);

    std::vector<float> data (n + 2, 0.0f);

    for (int i = 0; i < n; ++i)
        data[static_cast<std::size_t> (i)] =
            static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * bin * i / n));

    fft.performForward (data.data());

    // A unit sine of a whole number of cycles gives -j N / 2 in its bin and nothing elsewhere;
    // float rounding leaves well under 1e-3 of N / 2 in the other bins.
    for (int k = 0; k <= n / 2; ++k)
    {
        EXPECT_NEAR (data[static_cast<std::size_t> (2 * k)], 0.0, 1e-3 * n) << k;
        EXPECT_NEAR (data[static_cast<std::size_t> (2 * k + 1)], k == bin ? -n / 2.0 : 0.0, 1e-3 * n) << k;
    }
}
