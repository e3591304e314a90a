#include "dsp/DynamicsProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sampleRate = 48000.0;

double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

/** Gain at the fundamental of a settled sine: one second to settle, one second to correlate. */
double measureSineGain (DynamicsProcessor& processor, double frequency, float amplitude)
{
    const auto length = static_cast<int> (sampleRate);
    const auto w = 2.0 * pi * frequency / sampleRate;

    for (int n = 0; n < length; ++n)
        processor.process (amplitude * static_cast<float> (std::sin (w * n)));

    double inPhase = 0.0, quadrature = 0.0;

    for (int n = length; n < 2 * length; ++n)
    {
        const auto y =
            static_cast<double> (processor.process (amplitude * static_cast<float> (std::sin (w * n))));
        inPhase += y * std::cos (w * n);
        quadrature += y * std::sin (w * n);
    }

    return 2.0 * std::hypot (inPhase, quadrature) / length / amplitude;
}

std::vector<float> noise (int length)
{
    std::mt19937 engine (11);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> samples (static_cast<std::size_t> (length));

    for (auto& s : samples)
        s = uniform (engine);

    return samples;
}

/** Configured as the "Press" mode uses it, but without the band-limiting. */
DynamicsProcessor makePress (float ratio)
{
    DynamicsProcessor press;
    press.setRatio (ratio);
    press.setThresholdDb (-18.0f);
    press.setAttackMs (1.0f);
    press.setReleaseMs (15.0f);
    press.setFloorDb (-96.0f);
    press.getDetector().setMode (EnvelopeDetector::Peak);
    press.getDetector().setClampToUnity (false);
    press.prepare (sampleRate);
    return press;
}
/** The 800-1500 Hz band of the "Press" mode. */
void useBand (DynamicsProcessor& press)
{
    press.setUsePrefilter (true);
    press.setPrefilterParameters (
        {FilterAlgorithm::LinkwitzRileyHighPass, 800.0, 0.707, 0.0, BiquadStructure::TransposedCanonical},
        {FilterAlgorithm::LinkwitzRileyLowPass, 1500.0, 0.707, 0.0, BiquadStructure::TransposedCanonical});
    press.prepare (sampleRate);
}
} // namespace

//==============================================================================
struct CurveCase
{
    float levelDb;
    float ratio;
    double expectedGainDb;
};

void PrintTo (const CurveCase& c, std::ostream* os)
{
    *os << c.levelDb << " dB at ratio " << c.ratio;
}

class PressCurve : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P (PressCurve, SteadyLevelGetsTheGainOfTheTwoSlopeCurve)
{
    const auto& c = GetParam();
    auto press = makePress (c.ratio);

    for (const float sign : {1.0f, -1.0f})
    {
        const auto x = sign * std::pow (10.0f, c.levelDb / 20.0f);
        float y = 0.0f;

        for (int n = 0; n < 4800; ++n)
            y = press.process (x);

        // The detector settles to within a float step of the level (about 1e-6 dB) and the
        // decibel conversions round in float; 1e-3 dB is still far below any slope error.
        EXPECT_NEAR (toDb (y / x), c.expectedGainDb, 1e-3) << "sign " << sign;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Levels, PressCurve,
    ::testing::Values (
        // At the threshold nothing changes, whatever the ratio.
        CurveCase{-18.0f, 2.0f, 0.0}, CurveCase{-18.0f, 6.0f, 0.0}, CurveCase{-18.0f, 15.86f, 0.0},
        // Both sides are pulled towards -18 dB by 1 - 1/ratio of the distance.
        CurveCase{-30.0f, 2.0f, 6.0}, CurveCase{-6.0f, 2.0f, -6.0}, CurveCase{-48.0f, 6.0f, 25.0},
        CurveCase{0.0f, 6.0f, -15.0}, CurveCase{6.0f, 2.0f, -12.0}, CurveCase{-90.0f, 2.0f, 36.0},
        // Below the -96 dB floor the gain stays at the floor's, not the 41 dB the slope would give.
        CurveCase{-100.0f, 2.0f, 39.0},
        // Ratio 1 is neutral.
        CurveCase{-40.0f, 1.0f, 0.0}, CurveCase{0.0f, 1.0f, 0.0}));

TEST (PressCurve, SeparateRatiosApplyOnTheirSide)
{
    auto press = makePress (1.0f);
    press.setRatioBelow (2.0f);
    press.setRatioAbove (4.0f);

    const struct
    {
        float levelDb;
        double expectedGainDb;
    } cases[] = {{-30.0f, 6.0}, {-6.0f, -9.0}};

    for (const auto& c : cases)
    {
        const auto x = std::pow (10.0f, c.levelDb / 20.0f);
        float y = 0.0f;

        for (int n = 0; n < 4800; ++n)
            y = press.process (x);

        EXPECT_NEAR (toDb (y / x), c.expectedGainDb, 1e-3) << c.levelDb << " dB"; // as in the table above
    }
}

//==============================================================================
TEST (PressPrefilter, PassesOnlyTheBandBetweenTheCorners)
{
    auto press = makePress (1.0f); // neutral gain, so only the filters act
    useBand (press);

    const auto centre = measureSineGain (press, 1100.0, 0.25f);
    // Each corner is -6 dB, so the middle of the band sits near -7.4 dB (worked out for the
    // analog filters; 0.3 dB covers the small frequency warping of the digital ones at 48 kHz).
    EXPECT_NEAR (toDb (centre), -7.4, 0.3);
    // Second-order slopes put 100 Hz and 10 kHz more than 25 dB below it.
    EXPECT_LT (toDb (measureSineGain (press, 100.0, 0.25f) / centre), -25.0);
    EXPECT_LT (toDb (measureSineGain (press, 10000.0, 0.25f) / centre), -25.0);
}

TEST (PressPrefilter, BandLimitedSignalIsWhatTheGainActsOn)
{
    // The detector must see the filtered signal: a 100 Hz tone at the threshold is nearly
    // removed by the high-pass, reads about -54 dB and is lifted by ratio 2 by about 18 dB.
    auto press = makePress (2.0f);
    useBand (press);

    auto neutral = makePress (1.0f);
    useBand (neutral);

    const auto amplitude = std::pow (10.0f, -18.0f / 20.0f);
    const auto lift =
        toDb (measureSineGain (press, 100.0, amplitude) / measureSineGain (neutral, 100.0, amplitude));

    // Half the distance from the filtered level to -18 dB; the peak detector rides the
    // sine's crests, so the level it reads is only roughly the filtered amplitude.
    EXPECT_NEAR (lift, 18.0, 2.0);
}

//==============================================================================
TEST (PressLifecycle, FreshProcessorIsNeutralWithItsDefaultBand)
{
    DynamicsProcessor press;

    EXPECT_EQ (press.getMix(), 1.0f);

    for (const auto x : noise (1000))
        ASSERT_EQ (press.process (x), x); // ratio 1 and no prefilter: untouched

    // Its default prefilters are a 100 Hz high-pass and a 10 kHz low-pass, -6 dB at each corner
    // (the other filter of the pair is within 0.01 dB there).
    press.setUsePrefilter (true);
    press.prepare (sampleRate);
    EXPECT_NEAR (toDb (measureSineGain (press, 100.0, 0.5f)), -6.02, 0.02);
    EXPECT_NEAR (toDb (measureSineGain (press, 10000.0, 0.5f)), -6.02, 0.02);
}

TEST (PressLifecycle, PrepareClearsTheFiltersAndResetClearsEverything)
{
    const auto input = noise (4800);

    auto used = makePress (1.0f);
    used.setUsePrefilter (true);
    auto fresh = used;

    for (const auto x : input)
        used.process (x);

    // At ratio 1 the detector cannot change the gain, so only the filter states show.
    used.prepare (sampleRate);

    for (const auto x : input)
        ASSERT_EQ (used.process (x), fresh.process (x));

    // At ratio 2 the remembered level matters too, until reset() clears it.
    auto compressing = makePress (2.0f);
    compressing.setUsePrefilter (true);
    auto freshCompressing = compressing;

    for (const auto x : input)
        compressing.process (x);

    compressing.reset();

    for (const auto x : input)
        ASSERT_EQ (compressing.process (x), freshCompressing.process (x));
}
