#include "dsp/BiquadFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

BiquadFilter makeFilter (FilterAlgorithm algorithm, double frequency, double gainDb, double sampleRate,
                         BiquadStructure structure = BiquadStructure::TransposedCanonical)
{
    BiquadFilter filter;
    filter.setSampleRate (sampleRate);
    filter.setParameters ({algorithm, frequency, 0.707, gainDb, structure});
    filter.reset();
    return filter;
}

/** Steady-state gain for a cosine at `frequency`: one second to settle, then one second
    of correlation. One second holds a whole number of cycles of any integer frequency,
    so the sine and cosine sums have no leakage; 0 Hz and Nyquist use the cosine alone. */
double measureGain (BiquadFilter& filter, double frequency, double sampleRate)
{
    const auto length = static_cast<int> (sampleRate);
    const auto w = 2.0 * pi * frequency / sampleRate;

    for (int n = 0; n < length; ++n)
        filter.processSample (std::cos (w * n));

    double inPhase = 0.0, quadrature = 0.0;

    for (int n = length; n < 2 * length; ++n)
    {
        const auto y = filter.processSample (std::cos (w * n));
        inPhase += y * std::cos (w * n);
        quadrature += y * std::sin (w * n);
    }

    if (frequency == 0.0 || frequency * 2.0 == sampleRate)
        return std::abs (inPhase) / length;

    return 2.0 * std::hypot (inPhase, quadrature) / length;
}

std::vector<double> noise (int length, unsigned seed = 7)
{
    std::mt19937 engine (seed);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<double> samples (static_cast<std::size_t> (length));

    for (auto& s : samples)
        s = uniform (engine);

    return samples;
}

double dB (double decibels)
{
    return std::pow (10.0, decibels / 20.0);
}
} // namespace

// Readable failure messages for the parameterised cases.
void PrintTo (FilterAlgorithm algorithm, std::ostream* os)
{
    *os << "algorithm " << static_cast<int> (algorithm);
}
void PrintTo (BiquadStructure structure, std::ostream* os)
{
    *os << "structure " << static_cast<int> (structure);
}

//==============================================================================
struct ResponseCase
{
    std::string name;
    FilterAlgorithm algorithm;
    double frequency;
    double gainDb;
    double sampleRate;
    double probeFrequency;
    double expectedGain;
    BiquadStructure structure = BiquadStructure::TransposedCanonical;
};

void PrintTo (const ResponseCase& c, std::ostream* os)
{
    *os << c.name;
}

class BiquadResponse : public ::testing::TestWithParam<ResponseCase>
{
};

TEST_P (BiquadResponse, SteadyStateGainAtProbeFrequency)
{
    const auto& c = GetParam();
    auto filter = makeFilter (c.algorithm, c.frequency, c.gainDb, c.sampleRate, c.structure);

    // The designs are exact at these points; after a one-second settle the only
    // error left is double rounding in the sums, far below a millionth.
    EXPECT_NEAR (measureGain (filter, c.probeFrequency, c.sampleRate), c.expectedGain, 1e-6);
}

INSTANTIATE_TEST_SUITE_P (
    Designer, BiquadResponse,
    ::testing::Values (
        // Shelves: the gain sits at one end, unity at the other (Nyquist is the high end).
        ResponseCase{"LowShelfCutAtDc", FilterAlgorithm::LowShelf, 450.0, -6.0, 44100.0, 0.0, dB (-6.0)},
        ResponseCase{"LowShelfCutAtNyquist", FilterAlgorithm::LowShelf, 450.0, -6.0, 44100.0, 22050.0, 1.0},
        ResponseCase{"LowShelfBoostAtDc", FilterAlgorithm::LowShelf, 450.0, 12.0, 48000.0, 0.0, dB (12.0)},
        ResponseCase{"LowShelfBoostAtNyquist", FilterAlgorithm::LowShelf, 450.0, 12.0, 48000.0, 24000.0, 1.0},
        ResponseCase{"HighShelfCutAtDc", FilterAlgorithm::HighShelf, 2000.0, -6.0, 44100.0, 0.0, 1.0},
        ResponseCase{"HighShelfCutAtNyquist", FilterAlgorithm::HighShelf, 2000.0, -6.0, 44100.0, 22050.0,
                     dB (-6.0)},
        ResponseCase{"HighShelfBoostAtDc", FilterAlgorithm::HighShelf, 5200.0, 24.0, 48000.0, 0.0, 1.0},
        ResponseCase{"HighShelfBoostAtNyquist", FilterAlgorithm::HighShelf, 5200.0, 24.0, 48000.0, 24000.0,
                     dB (24.0)},
        // Linkwitz-Riley: unity in the pass band, exactly -6 dB at the corner.
        ResponseCase{"LinkwitzRileyLowPassAtDc", FilterAlgorithm::LinkwitzRileyLowPass, 1500.0, 0.0, 48000.0,
                     0.0, 1.0},
        ResponseCase{"LinkwitzRileyLowPassAtCorner", FilterAlgorithm::LinkwitzRileyLowPass, 1500.0, 0.0,
                     48000.0, 1500.0, 0.5},
        ResponseCase{"LinkwitzRileyLowPassAtCorner44k", FilterAlgorithm::LinkwitzRileyLowPass, 1500.0, 0.0,
                     44100.0, 1500.0, 0.5},
        ResponseCase{"LinkwitzRileyHighPassAtDc", FilterAlgorithm::LinkwitzRileyHighPass, 800.0, 0.0, 48000.0,
                     0.0, 0.0},
        ResponseCase{"LinkwitzRileyHighPassAtCorner", FilterAlgorithm::LinkwitzRileyHighPass, 800.0, 0.0,
                     48000.0, 800.0, 0.5},
        ResponseCase{"LinkwitzRileyHighPassAtNyquist", FilterAlgorithm::LinkwitzRileyHighPass, 800.0, 0.0,
                     48000.0, 24000.0, 1.0},
        // LowPass2A deliberately lifts 0 Hz to 4 w^2 / (3 w^2 + theta^2), about 4/3.
        ResponseCase{"LowPass2AAtDc", FilterAlgorithm::LowPass2A, 100.0, 0.0, 44100.0, 0.0, 4.0 / 3.0},
        // The one-pole design is -3 dB at its corner, also close to Nyquist (the top of the high tone).
        ResponseCase{"OnePoleAtDc", FilterAlgorithm::OnePoleLowPass, 5000.0, 0.0, 44100.0, 0.0, 1.0},
        ResponseCase{"OnePoleAtCorner", FilterAlgorithm::OnePoleLowPass, 5000.0, 0.0, 44100.0, 5000.0,
                     std::sqrt (0.5)},
        ResponseCase{"OnePoleAtCornerNearNyquist", FilterAlgorithm::OnePoleLowPass, 18000.0, 0.0, 44100.0,
                     18000.0, std::sqrt (0.5)},
        // Two sections in series square the magnitude.
        ResponseCase{"TwoSectionsAtCorner", FilterAlgorithm::LinkwitzRileyLowPass, 1500.0, 0.0, 48000.0,
                     1500.0, 0.25, BiquadStructure::TwoTransposedCanonical}),
    [] (const auto& caseInfo) { return caseInfo.param.name; });

//==============================================================================
struct TransparentCase
{
    std::string name;
    FilterAlgorithm algorithm;
    double gainDb;
    BiquadStructure structure;
};

void PrintTo (const TransparentCase& c, std::ostream* os)
{
    *os << c.name;
}

class BiquadTransparent : public ::testing::TestWithParam<TransparentCase>
{
};

TEST_P (BiquadTransparent, OutputIsBitIdenticalToInput)
{
    const auto& c = GetParam();
    auto filter = makeFilter (c.algorithm, 450.0, c.gainDb, 44100.0, c.structure);

    for (const auto x : noise (4096))
        ASSERT_EQ (filter.processSample (x), x);
}

INSTANTIATE_TEST_SUITE_P (
    Designer, BiquadTransparent,
    ::testing::Values (TransparentCase{"LowShelfAtZeroDb", FilterAlgorithm::LowShelf, 0.0,
                                       BiquadStructure::TransposedCanonical},
                       TransparentCase{"HighShelfAtZeroDb", FilterAlgorithm::HighShelf, 0.0,
                                       BiquadStructure::TransposedCanonical},
                       TransparentCase{"UnknownAlgorithm", static_cast<FilterAlgorithm> (7), 6.0,
                                       BiquadStructure::TransposedCanonical},
                       TransparentCase{"UnknownStructure", FilterAlgorithm::LinkwitzRileyLowPass, 0.0,
                                       static_cast<BiquadStructure> (4)}),
    [] (const auto& caseInfo) { return caseInfo.param.name; });

//==============================================================================
class BiquadStructures : public ::testing::TestWithParam<FilterAlgorithm>
{
protected:
    static constexpr double sampleRate = 44100.0;

    std::vector<double> run (BiquadStructure structure, const std::vector<double>& input) const
    {
        auto filter = makeFilter (GetParam(), 1500.0, -6.0, sampleRate, structure);
        std::vector<double> output;

        for (const auto x : input)
            output.push_back (filter.processSample (x));

        return output;
    }
};

TEST_P (BiquadStructures, AllSingleSectionFormsAgree)
{
    const auto input = noise (8192);
    const auto reference = run (BiquadStructure::TransposedCanonical, input);

    for (const auto structure :
         {BiquadStructure::DirectForm1, BiquadStructure::Canonical, BiquadStructure::TransposedDirectForm1})
    {
        const auto output = run (structure, input);

        // The forms order the same arithmetic differently; a wrong sign or swapped
        // state would show up at the size of the signal, rounding stays near 1e-15.
        for (std::size_t n = 0; n < input.size(); ++n)
            ASSERT_NEAR (output[n], reference[n], 1e-12)
                << "structure " << static_cast<int> (structure) << " sample " << n;
    }
}

TEST_P (BiquadStructures, TwoSectionFormEqualsTwoFiltersInSeries)
{
    const auto input = noise (8192);
    auto first = makeFilter (GetParam(), 1500.0, -6.0, sampleRate);
    auto second = first;
    auto both = makeFilter (GetParam(), 1500.0, -6.0, sampleRate, BiquadStructure::TwoTransposedCanonical);
    const auto& c = first.getCoefficients();

    for (const auto x : input)
    {
        // Both sections share the coefficients, but the dry/wet weighting is applied
        // once to the whole pair, so build the expectation from the bare sections.
        auto bareFirst = (first.processSample (x) - c.dry * x) / c.wet;
        auto bareSecond = (second.processSample (bareFirst) - c.dry * bareFirst) / c.wet;
        ASSERT_NEAR (both.processSample (x), c.dry * x + c.wet * bareSecond, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P (Designer, BiquadStructures,
                          ::testing::Values (FilterAlgorithm::LinkwitzRileyLowPass,
                                             FilterAlgorithm::LinkwitzRileyHighPass,
                                             FilterAlgorithm::LowShelf, FilterAlgorithm::HighShelf,
                                             FilterAlgorithm::LowPass2A, FilterAlgorithm::OnePoleLowPass));

//==============================================================================
class BiquadFlush : public ::testing::TestWithParam<BiquadStructure>
{
};

TEST_P (BiquadFlush, DecayingTailEndsInExactZeroWithoutSubnormals)
{
    auto filter = makeFilter (FilterAlgorithm::LinkwitzRileyLowPass, 100.0, 0.0, 44100.0, GetParam());
    const auto smallestNormal = static_cast<double> (std::numeric_limits<float>::min());
    double y = filter.processSample (1.0);

    // A 100 Hz low-pass falls below 1e-38 within about 0.2 s; one second is ample.
    for (int n = 1; n < 44100; ++n)
    {
        y = filter.processSample (0.0);
        ASSERT_FALSE (y != 0.0 && std::abs (y) < smallestNormal) << "sample " << n << " is " << y;
    }

    EXPECT_EQ (y, 0.0);
}

INSTANTIATE_TEST_SUITE_P (Designer, BiquadFlush,
                          ::testing::Values (BiquadStructure::DirectForm1, BiquadStructure::Canonical,
                                             BiquadStructure::TransposedDirectForm1,
                                             BiquadStructure::TransposedCanonical,
                                             BiquadStructure::TwoTransposedCanonical));

TEST (BiquadFlush, FlushedSectionLeavesOnlyTheDryPath)
{
    // A -6 dB shelf would return about half of a tiny input; its section output is
    // below the smallest normal float, so only dry * input (the input itself) remains.
    auto filter = makeFilter (FilterAlgorithm::LowShelf, 450.0, -6.0, 44100.0);
    const double tiny = 1.0e-39;

    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ (filter.processSample (tiny), tiny);

    // The same shelf on a normal-sized input does cut it.
    filter.reset();
    double y = 0.0;

    for (int n = 0; n < 44100; ++n)
        y = filter.processSample (1.0e-3);

    EXPECT_NEAR (y, 1.0e-3 * dB (-6.0), 1e-12); // settled; only rounding remains
}

//==============================================================================
class BiquadRetuning : public ::testing::Test
{
protected:
    FilterParameters lowPass{FilterAlgorithm::LinkwitzRileyLowPass, 1000.0, 0.707, 0.0,
                             BiquadStructure::TransposedCanonical};
    BiquadFilter filter = makeFilter (lowPass.algorithm, lowPass.frequency, 0.0, 48000.0);
};

TEST_F (BiquadRetuning, IdenticalParametersLeaveFilterUntouched)
{
    auto twin = filter;
    const auto input = noise (2000);

    for (std::size_t n = 0; n < input.size(); ++n)
    {
        if (n == 1000)
            filter.setParameters (lowPass);

        ASSERT_EQ (filter.processSample (input[n]), twin.processSample (input[n]));
    }
}

TEST_F (BiquadRetuning, NewFrequencyKeepsTheState)
{
    for (int n = 0; n < 4800; ++n)
        filter.processSample (1.0);

    auto retuned = lowPass;
    retuned.frequency = 1200.0;
    filter.setParameters (retuned);

    // Settled on DC the output is 1; a cleared state would restart near a0 (about 0.004).
    EXPECT_NEAR (filter.processSample (1.0), 1.0, 0.01);
    EXPECT_NEAR (measureGain (filter, 1200.0, 48000.0), 0.5, 1e-6); // and it did retune
}

TEST_F (BiquadRetuning, NewSampleRateIsDesignedEvenWithUnchangedParameters)
{
    filter.setSampleRate (44100.0);
    filter.setParameters (lowPass);

    EXPECT_NEAR (measureGain (filter, 1000.0, 44100.0), 0.5, 1e-6); // exact design, see BiquadResponse
}

TEST (BiquadConstruction, StartsAsPassThroughAndDesignsOnFirstParameters)
{
    BiquadFilter filter;

    for (const auto x : noise (256))
        ASSERT_EQ (filter.processSample (x), x);

    // Equal to the stored defaults, yet the first call must still design the filter.
    filter.setParameters (FilterParameters{});
    EXPECT_NEAR (measureGain (filter, 100.0, 44100.0), std::sqrt (0.5), 1e-6);
}

TEST (BiquadConstruction, PrepareDesignsForTheRateAndClears)
{
    auto filter = makeFilter (FilterAlgorithm::LinkwitzRileyLowPass, 1500.0, 0.0, 44100.0);

    for (int n = 0; n < 100; ++n)
        filter.processSample (1.0);

    filter.prepare (96000.0);
    auto fresh = makeFilter (FilterAlgorithm::LinkwitzRileyLowPass, 1500.0, 0.0, 96000.0);

    for (const auto x : noise (512))
        ASSERT_EQ (filter.processSample (x), fresh.processSample (x));
}
