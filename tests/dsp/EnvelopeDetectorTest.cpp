#include "dsp/EnvelopeDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace
{
constexpr double pi = 3.14159265358979323846;
}

//==============================================================================
struct StepCase
{
    std::string name;
    double sampleRate;
    float ms;
    int samples; // sampleRate * ms / 1000, a whole number
    bool rising;
    bool analog;
    float fractionCovered; // of the step, after `samples`
};

void PrintTo (const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class DetectorStep : public ::testing::TestWithParam<StepCase>
{
};

TEST_P (DetectorStep, CoversTheStepInTheGivenTime)
{
    const auto& c = GetParam();
    EnvelopeDetector detector;
    detector.setClampToUnity (false);
    // Attack before prepare, release after it and the time-constant choice last:
    // whatever the order, both coefficients must end up right for the prepared rate.
    detector.setAttackMs (c.rising ? c.ms : 1000.0f);
    detector.prepare (c.sampleRate);
    detector.setReleaseMs (c.rising ? 1000.0f : c.ms);
    detector.setAnalogTimeConstant (c.analog);

    if (!c.rising)
    {
        detector.setAttackMs (0.0f); // an instant attack settles the starting level in one sample
        detector.process (1.0f);
        ASSERT_EQ (detector.getEnvelope(), 1.0f);
    }

    const auto input = c.rising ? 1.0f : 0.0f;
    const auto target = c.rising ? c.fractionCovered : 1.0f - c.fractionCovered;
    float before = 0.0f, at = 0.0f;

    for (int n = 1; n <= c.samples; ++n)
    {
        before = at;
        at = detector.process (input);
    }

    // Each float update rounds by at most 6e-8; a few hundred of them stay below 3e-5,
    // while one sample earlier the envelope is still at least 1e-4 short.
    EXPECT_NEAR (at, target, 3e-5f);
    EXPECT_GT (std::abs (before - target), 1e-4f);
    EXPECT_EQ (before < target, c.rising);
}

INSTANTIATE_TEST_SUITE_P (
    TimeConstants, DetectorStep,
    ::testing::Values (StepCase{"Attack2msAt48k", 48000.0, 2.0f, 96, true, false, 0.99f},
                       StepCase{"Attack10msAt44k", 44100.0, 10.0f, 441, true, false, 0.99f},
                       StepCase{"Release2msAt48k", 48000.0, 2.0f, 96, false, false, 0.99f},
                       StepCase{"ReleaseHalfMsAt96k", 96000.0, 0.5f, 48, false, false, 0.99f},
                       StepCase{"AnalogAttack2msAt48k", 48000.0, 2.0f, 96, true, true, 1.0f - 0.367f}),
    [] (const auto& caseInfo) { return caseInfo.param.name; });

//==============================================================================
struct LevelCase
{
    std::string name;
    int mode;
    float amplitude;
    double frequency; // 0 for a constant input
    float expected;
    float tolerance;
};

void PrintTo (const LevelCase& c, std::ostream* os)
{
    *os << c.name;
}

class DetectorLevel : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P (DetectorLevel, SettlesOnTheLevelOfItsMode)
{
    const auto& c = GetParam();
    EnvelopeDetector detector;
    detector.setMode (c.mode);
    detector.setAttackMs (100.0f);
    detector.setReleaseMs (100.0f);
    detector.prepare (48000.0);

    float level = 0.0f;

    for (int n = 0; n < 96000; ++n)
        level = detector.process (c.amplitude *
                                  static_cast<float> (std::cos (2.0 * pi * c.frequency * n / 48000.0)));

    EXPECT_NEAR (level, c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P (
    Modes, DetectorLevel,
    ::testing::Values (
        // A float follower stops where its remaining step, gap x (1 - coeff), rounds away:
        // with a 100 ms time constant (1 - coeff is about 1e-3) that leaves up to 3e-5.
        LevelCase{"PeakOfNegativeDc", EnvelopeDetector::Peak, -0.5f, 0.0, 0.5f, 5e-5f},
        LevelCase{"MeanSquareOfNegativeDc", EnvelopeDetector::MeanSquare, -0.5f, 0.0, 0.25f, 5e-5f},
        LevelCase{"RootMeanSquareOfNegativeDc", EnvelopeDetector::RootMeanSquare, -0.5f, 0.0, 0.5f, 5e-5f},
        // A 1 kHz sine of amplitude 0.8, averaged with equal 100 ms attack and release: the
        // rectified mean 2A/pi, the mean square A^2/2 and the RMS A/sqrt 2. The averaging
        // leaves a 2 kHz ripple of about 0.0013; the three answers lie 0.05 or more apart.
        LevelCase{"PeakOfSine", EnvelopeDetector::Peak, 0.8f, 1000.0, 1.6f / static_cast<float> (pi), 0.005f},
        LevelCase{"MeanSquareOfSine", EnvelopeDetector::MeanSquare, 0.8f, 1000.0, 0.32f, 0.005f},
        LevelCase{"RootMeanSquareOfSine", EnvelopeDetector::RootMeanSquare, 0.8f, 1000.0,
                  0.8f / std::sqrt (2.0f), 0.005f}),
    [] (const auto& caseInfo) { return caseInfo.param.name; });

//==============================================================================
class Detector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        detector.setAttackMs (2.0f);
        detector.setReleaseMs (50.0f);
        detector.prepare (48000.0);
    }

    float feed (float x, int count)
    {
        float out = 0.0f;

        for (int n = 0; n < count; ++n)
            out = detector.process (x);

        return out;
    }

    EnvelopeDetector detector;
};

TEST_F (Detector, ClampHoldsTheEnvelopeAtExactlyOne)
{
    detector.setClampToUnity (true);

    for (int n = 0; n < 4800; ++n)
        ASSERT_LE (detector.process (4.0f), 1.0f);

    EXPECT_EQ (detector.getEnvelope(), 1.0f);

    detector.setClampToUnity (false);
    EXPECT_NEAR (feed (4.0f, 4800), 4.0f, 1e-5f); // settled, only rounding left
}

TEST_F (Detector, LogOutputReportsDecibelsAndSilenceAsMinus96)
{
    detector.setLogOutput (true);

    EXPECT_EQ (detector.process (0.0f), -96.0f);
    EXPECT_NEAR (feed (0.1f, 4800), -20.0f, 1e-4f); // settled; the log adds a few float roundings
    EXPECT_NEAR (feed (-0.5f, 4800), -6.0206f, 1e-4f);
    EXPECT_EQ (feed (0.0f, 48000), -96.0f);
}

TEST_F (Detector, ReleaseIntoSilenceEndsAtExactZeroWithoutSubnormals)
{
    feed (1.0f, 480);

    // A 50 ms release falls by 1e-38 within about 1 s.
    for (int n = 0; n < 96000; ++n)
    {
        const auto e = detector.process (0.0f);
        ASSERT_FALSE (e != 0.0f && e < std::numeric_limits<float>::min()) << "sample " << n << " is " << e;
    }

    EXPECT_EQ (detector.getEnvelope(), 0.0f);
}

TEST_F (Detector, PrepareKeepsTheEnvelopeAndResetClearsIt)
{
    feed (0.5f, 4800);
    detector.prepare (96000.0);
    EXPECT_NEAR (detector.getEnvelope(), 0.5f, 1e-6f);

    detector.reset();
    EXPECT_EQ (detector.getEnvelope(), 0.0f);
}
