#include "dsp/Diffuser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
const int rampSamples = static_cast<int> (std::floor (static_cast<double> (0.05f) * sampleRate));

/** A diffuser whose delay glide has finished, with a clean line. */
void prepareSettled (Diffuser& diffuser, float delaySamples, float g, double rate = sampleRate)
{
    diffuser.prepare (rate, delaySamples);
    diffuser.setCoefficient (g);

    for (int i = 0; i < static_cast<int> (rate); ++i) // far longer than the 50 ms glide
        diffuser.process (0.0f);

    diffuser.reset();
}

std::vector<float> impulseResponse (Diffuser& diffuser, int length)
{
    std::vector<float> response;

    for (int n = 0; n < length; ++n)
        response.push_back (diffuser.process (n == 0 ? 1.0f : 0.0f));

    return response;
}

double energy (const std::vector<float>& signal)
{
    double sum = 0.0;

    for (const auto x : signal)
        sum += static_cast<double> (x) * static_cast<double> (x);

    return sum;
}
} // namespace

//==============================================================================
struct DelayCase
{
    float delay;
    float g;
};

// Test names stay the same from build to build.
void PrintTo (const DelayCase& c, std::ostream* os)
{
    *os << "delay " << c.delay << ", "
        << "g " << c.g;
}

class DiffuserImpulse : public ::testing::TestWithParam<DelayCase>
{
};

TEST_P (DiffuserImpulse, MatchesTheAllPassClosedForm)
{
    // Integer delays: h[0] = -g (the line is read before the input is written, so nothing of
    // the input has come round yet), h[k d] = (1 - g^2) g^(k - 1), zero everywhere else.
    // With g = 0 only the pure delay h[d] = 1 remains.
    const auto [delay, g] = GetParam();
    const auto d = static_cast<int> (delay);
    Diffuser diffuser;
    prepareSettled (diffuser, delay, g);

    const auto response = impulseResponse (diffuser, 40 * d);

    for (int n = 0; n < static_cast<int> (response.size()); ++n)
    {
        double expected = 0.0;

        if (n == 0)
            expected = -g;
        else if (n % d == 0)
            expected = (1.0 - static_cast<double> (g) * g) * std::pow (static_cast<double> (g), n / d - 1);

        // Each round trip adds float rounding of one multiply-add; 40 trips stay below 1e-6.
        ASSERT_NEAR (response[static_cast<std::size_t> (n)], expected, 1e-6) << "n " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (DelaysAndCoefficients, DiffuserImpulse,
                          ::testing::Values (DelayCase{1.0f, 0.0f}, DelayCase{7.0f, 0.0f},
                                             DelayCase{1958.0f, 0.0f}, DelayCase{1.0f, 0.5f},
                                             DelayCase{13.0f, 0.4f}, DelayCase{220.0f, 0.7f},
                                             DelayCase{31.0f, -0.6f}));

//==============================================================================
class DiffuserEnergy : public ::testing::TestWithParam<DelayCase>
{
};

TEST_P (DiffuserEnergy, PreservesTheEnergyOfAnImpulse)
{
    // Flat magnitude: the response carries exactly the energy of the unit impulse.
    const auto [delay, g] = GetParam();
    Diffuser diffuser;
    prepareSettled (diffuser, delay, g);

    // The tail falls by |g| per round trip; 400 trips leave less than 1e-20 of the energy.
    const auto response = impulseResponse (diffuser, static_cast<int> (400.0f * (delay + 1.0f)));

    // An integer delay is an exact all-pass; only float rounding of the recursion is left.
    EXPECT_NEAR (energy (response), 1.0, 1e-5);
}

INSTANTIATE_TEST_SUITE_P (Coefficients, DiffuserEnergy,
                          ::testing::Values (DelayCase{5.0f, 0.1f}, DelayCase{50.0f, 0.4f},
                                             DelayCase{50.0f, 0.8f}, DelayCase{97.0f, -0.5f},
                                             DelayCase{2.0f, 0.95f}));

TEST (Diffuser, SteadySineKeepsItsAmplitudeAtEveryCoefficient)
{
    // The all-pass moves the phase only: a 1 kHz sine leaves at the level it came in with.
    for (const auto g : {0.0f, 0.3f, 0.7f})
    {
        Diffuser diffuser;
        prepareSettled (diffuser, 150.0f, g);

        double inputEnergy = 0.0, outputEnergy = 0.0;
        constexpr double pi = 3.14159265358979323846;

        for (int n = 0; n < 4 * static_cast<int> (sampleRate); ++n)
        {
            const auto x = static_cast<float> (std::sin (2.0 * pi * 1000.0 * n / sampleRate));
            const auto y = diffuser.process (x);

            if (n >= static_cast<int> (sampleRate)) // the start-up transient has died out by then
            {
                inputEnergy += static_cast<double> (x) * x;
                outputEnergy += static_cast<double> (y) * y;
            }
        }

        // Whole cycles over 3 s, so only float rounding separates the two energies.
        EXPECT_NEAR (outputEnergy / inputEnergy, 1.0, 1e-4) << "g " << g;
    }
}

//==============================================================================
TEST (Diffuser, FractionalDelaySplitsTheImpulseLinearly)
{
    Diffuser diffuser;
    prepareSettled (diffuser, 10.25f, 0.0f);

    const auto response = impulseResponse (diffuser, 20);

    for (int n = 0; n < 20; ++n)
    {
        const auto expected = n == 10 ? 0.75f : (n == 11 ? 0.25f : 0.0f);
        EXPECT_FLOAT_EQ (response[static_cast<std::size_t> (n)], expected) << "n " << n;
    }
}

TEST (Diffuser, DelayBeyondTheLineIsClampedToTheLineSizeMinusTwo)
{
    // At 8 kHz the line holds 8000 samples, so the longest usable delay is 7998.
    constexpr double lowRate = 8000.0;
    Diffuser diffuser;
    prepareSettled (diffuser, 20000.0f, 0.0f, lowRate);

    EXPECT_EQ (diffuser.getTargetDelaySamples(), 20000.0f);

    const auto response = impulseResponse (diffuser, 8001);

    for (int n = 0; n <= 8000; ++n)
        ASSERT_EQ (response[static_cast<std::size_t> (n)], n == 7998 ? 1.0f : 0.0f) << "n " << n;
}

TEST (Diffuser, DelayBelowOneSampleIsOneSample)
{
    // Read-before-write cannot deliver anything younger than the previous input; a shorter
    // request must not reach round to the sample written a whole line-length ago.
    Diffuser diffuser;
    prepareSettled (diffuser, 0.0f, 0.0f);

    for (int n = 0; n < static_cast<int> (sampleRate) + 10; ++n)
        diffuser.process (0.5f); // fills the whole line with old material

    EXPECT_EQ (diffuser.process (1.0f), 0.5f);
    EXPECT_EQ (diffuser.process (0.0f), 1.0f);
    EXPECT_EQ (diffuser.process (0.0f), 0.0f);
}

//==============================================================================
TEST (Diffuser, SetDelayMsGlidesLinearlyOverFiftyMilliseconds)
{
    Diffuser diffuser;
    prepareSettled (diffuser, 100.0f, 0.0f);

    diffuser.setDelayMs (10.0f); // 480 samples at 48 kHz
    EXPECT_FLOAT_EQ (diffuser.getTargetDelaySamples(), 480.0f);
    EXPECT_EQ (diffuser.getCurrentDelay(), 100.0f) << "the glide starts from where the delay stands";

    for (int n = 1; n <= rampSamples; ++n)
    {
        diffuser.process (0.0f);
        const auto expected = 100.0f + 380.0f * static_cast<float> (n) / static_cast<float> (rampSamples);
        // The smoother adds its float step up to 2400 times, each rounded by at most half an ulp
        // of 480 (1.5e-5): even all in one direction that stays below 0.04 samples.
        ASSERT_NEAR (diffuser.getCurrentDelay(), expected, 0.04f) << "n " << n;
    }

    EXPECT_EQ (diffuser.getCurrentDelay(), 480.0f) << "the last step lands exactly on the target";
}

TEST (Diffuser, PrepareGlidesFromThePreviousDelay)
{
    Diffuser diffuser;
    prepareSettled (diffuser, 200.0f, 0.0f);

    diffuser.prepare (sampleRate, 400.0f);
    diffuser.process (0.0f);

    // One step of 200 / 2400 above the old delay.
    EXPECT_NEAR (diffuser.getCurrentDelay(), 200.0f + 200.0f / static_cast<float> (rampSamples), 1e-4f);
    EXPECT_EQ (diffuser.getTargetDelaySamples(), 400.0f);
    EXPECT_EQ (diffuser.getSampleRate(), sampleRate);
}

//==============================================================================
struct ModulationCase
{
    float lfo;
    float depth;
    int expectedDelay;
};

// Test names stay the same from build to build.
void PrintTo (const ModulationCase& c, std::ostream* os)
{
    *os << "lfo " << c.lfo << ", "
        << "depth " << c.depth << ", "
        << "expectedDelay " << c.expectedDelay;
}

class DiffuserModulation : public ::testing::TestWithParam<ModulationCase>
{
};

TEST_P (DiffuserModulation, MovesTheReadPointByTwoMillisecondsPerUnit)
{
    // Base delay 100 samples; at 48 kHz one unit of lfo x depth is 96 samples.
    const auto [lfo, depth, expectedDelay] = GetParam();
    Diffuser diffuser;
    prepareSettled (diffuser, 100.0f, 0.0f);

    std::vector<float> response;

    for (int n = 0; n < 400; ++n)
        response.push_back (diffuser.processModulated (n == 0 ? 1.0f : 0.0f, lfo, depth));

    EXPECT_FLOAT_EQ (diffuser.getCurrentDelay(), 100.0f + lfo * depth * 96.0f);

    for (int n = 0; n < 400; ++n)
        ASSERT_EQ (response[static_cast<std::size_t> (n)], n == expectedDelay ? 1.0f : 0.0f) << "n " << n;
}

INSTANTIATE_TEST_SUITE_P (Swings, DiffuserModulation,
                          ::testing::Values (ModulationCase{0.0f, 1.0f, 100}, ModulationCase{1.0f, 1.0f, 196},
                                             ModulationCase{-0.5f, 1.0f, 52},
                                             ModulationCase{10.0f, 0.25f, 340},
                                             ModulationCase{2.0f, 0.0f, 100}));

TEST (Diffuser, NegativeModulatedDelayKeepsThePreviousReadPoint)
{
    Diffuser diffuser;
    prepareSettled (diffuser, 100.0f, 0.0f);

    diffuser.processModulated (0.0f, 0.5f, 1.0f); // reads at 148 samples

    std::vector<float> response;

    for (int n = 0; n < 200; ++n)
        response.push_back (diffuser.processModulated (n == 0 ? 1.0f : 0.0f, -2.0f, 1.0f)); // 100 - 192 < 0

    EXPECT_LT (diffuser.getCurrentDelay(), 0.0f);

    for (int n = 0; n < 200; ++n)
        ASSERT_EQ (response[static_cast<std::size_t> (n)], n == 148 ? 1.0f : 0.0f) << "n " << n;
}

//==============================================================================
TEST (Diffuser, ResetClearsTheLineButKeepsTheDelay)
{
    Diffuser diffuser;
    prepareSettled (diffuser, 64.0f, 0.5f);

    for (int n = 0; n < 1000; ++n)
        diffuser.process (std::sin (0.1f * static_cast<float> (n)));

    diffuser.setDelayMs (2.0f); // a glide under way must survive the reset
    diffuser.process (0.0f);
    const auto delayBefore = diffuser.getCurrentDelay();
    diffuser.reset();

    for (int n = 0; n < 500; ++n)
        ASSERT_EQ (diffuser.process (0.0f), 0.0f) << "n " << n;

    EXPECT_GT (diffuser.getCurrentDelay(), delayBefore);
    EXPECT_FLOAT_EQ (diffuser.getTargetDelaySamples(), 96.0f);
    EXPECT_EQ (diffuser.getCoefficient(), 0.5f);
}

//==============================================================================
// An owner that knows a block's read points ahead runs the element over the whole block; outputs
// and the line left behind must be what process() or processModulated() give, bit for bit, through
// glides, ring wraps and read points right behind the write position.
struct BlockCase
{
    const char* name;
    float firstDelayMs, secondDelayMs; // the glide to the second starts half-way
    bool modulated;
};

// Test names stay the same from build to build.
void PrintTo (const BlockCase& c, std::ostream* os)
{
    *os << c.name;
}

class DiffuserBlock : public ::testing::TestWithParam<BlockCase>
{
protected:
    // A short ring, so that blocks often straddle its wrap.
    static constexpr double rate = 2000.0;
    static constexpr int length = 9000;

    static void prepare (Diffuser& diffuser)
    {
        diffuser.prepare (rate, Diffuser::msToSamples (GetParam().firstDelayMs, rate));
        diffuser.setCoefficient (0.6f);
    }

    static float input (int n) { return std::sin (0.37f * static_cast<float> (n)) + 0.01f; }
    static float lfo (int n) { return std::sin (0.003f * static_cast<float> (n)); }
};

TEST_P (DiffuserBlock, MatchesSampleBySampleBitForBit)
{
    const auto& p = GetParam();
    constexpr int half = length / 2; // where the delay starts its second glide
    constexpr float depth = 0.8f;
    std::vector<float> lfos, depths (length, depth);

    for (int n = 0; n < length; ++n)
        lfos.push_back (lfo (n));

    for (const auto blockSize : {1, 7, 64, 500})
    {
        Diffuser reference;
        prepare (reference);
        std::vector<float> expected;

        for (int n = 0; n < length; ++n)
        {
            if (n == half)
                reference.setDelayMs (p.secondDelayMs);

            expected.push_back (p.modulated ? reference.processModulated (
                                                  input (n), lfos[static_cast<std::size_t> (n)], depth)
                                            : reference.process (input (n)));
        }

        Diffuser diffuser;
        prepare (diffuser);
        std::vector<float> output;
        std::vector<Diffuser::ReadPoint> points (static_cast<std::size_t> (blockSize));

        for (int start = 0; start < length;)
        {
            // Blocks end where the reference changes its delay.
            const auto end = std::min (start < half ? half : length, start + blockSize);
            const auto count = end - start;

            if (start == half)
                diffuser.setDelayMs (p.secondDelayMs);

            std::vector<float> block;

            for (int n = start; n < end; ++n)
                block.push_back (input (n));

            if (p.modulated)
            {
                diffuser.nextModulatedReadPoints (points.data(), lfos.data() + start, depths.data(), count);
                diffuser.processBlock (block.data(), points.data(), count);
            }
            else
            {
                diffuser.process (block.data(), count);
            }

            output.insert (output.end(), block.begin(), block.end());
            start = end;
        }

        ASSERT_EQ (output.size(), expected.size());
        EXPECT_EQ (std::memcmp (output.data(), expected.data(), output.size() * sizeof (float)), 0)
            << "block size " << blockSize;
        EXPECT_EQ (diffuser.getCurrentDelay(), reference.getCurrentDelay()) << "block size " << blockSize;

        // The lines must hold the same: from here on both give the same samples.
        for (int n = 0; n < 3000; ++n)
            ASSERT_EQ (diffuser.process (input (n)), reference.process (input (n)))
                << "block size " << blockSize;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Delays, DiffuserBlock,
    ::testing::Values (BlockCase{"Ordinary", 20.0f, 35.5f, false}, BlockCase{"Modulated", 20.0f, 35.5f, true},
                       // Below one sample: every read lands on the slot written just before.
                       BlockCase{"ShortestDelay", 0.2f, 1.3f, false},
                       // Close to the line's length: the read index wraps a sample after the write.
                       BlockCase{"LongestDelay", 990.0f, 600.0f, false}),
    [] (const ::testing::TestParamInfo<BlockCase>& caseInfo) { return std::string (caseInfo.param.name); });
