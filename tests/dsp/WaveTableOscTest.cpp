#include "dsp/WaveTableOsc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Linear interpolation between table points 2 pi / 1024 apart misses a sine by at most
// (2 pi / 1024)^2 / 8 = 4.71e-6; float rounding of table and result adds well under 1e-7.
constexpr double interpolationTolerance = 5e-6;

std::vector<float> run (WaveTableOsc& osc, int count)
{
    std::vector<float> values;
    values.reserve (static_cast<std::size_t> (count));

    for (int i = 0; i < count; ++i)
        values.push_back (osc.next());

    return values;
}
} // namespace

//==============================================================================
class SineOscillator : public ::testing::TestWithParam<double>
{
};

TEST_P (SineOscillator, FollowsTheSineExceptTheFlatLastSegment)
{
    const auto sampleRate = GetParam();
    const auto period = static_cast<long> (sampleRate);
    WaveTableOsc osc;
    osc.prepare (sampleRate);
    const auto flatValue = osc.getSineTable()[1023];

    ASSERT_EQ (osc.getSineTable()[1024], flatValue);
    ASSERT_NEAR (flatValue, std::sin (2.0 * pi * 1023.0 / 1024.0), 1e-7); // float rounding of one entry

    // Two full cycles show that the phase wraps and the second cycle repeats the first.
    for (long n = 1; n <= 2 * period; ++n)
    {
        const auto value = osc.next();
        const auto cyclePosition = static_cast<double> (n % period) / static_cast<double> (period);

        if (n % period == 0)
        {
            // Exactly at 2 pi the accumulated phase may sit a hair either side of the wrap.
            ASSERT_TRUE (value == flatValue || std::abs (value) < interpolationTolerance) << "n " << n;
        }
        else if (cyclePosition >= 1023.0 / 1024.0)
        {
            ASSERT_EQ (value, flatValue) << "n " << n;
        }
        else
        {
            ASSERT_NEAR (value, std::sin (2.0 * pi * static_cast<double> (n) / sampleRate),
                         interpolationTolerance)
                << "n " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, SineOscillator, ::testing::Values (44100.0, 48000.0, 96000.0));

//==============================================================================
class HeldSteps : public ::testing::TestWithParam<double>
{
};

TEST_P (HeldSteps, SilentUntilCall44101ThenGlidesOver2205Samples)
{
    WaveTableOsc osc;
    osc.setWaveform (WaveTableOsc::Etcetera);
    osc.prepare (GetParam()); // the first hold is 44100 samples whatever the rate

    for (int call = 1; call <= 44100; ++call)
        ASSERT_EQ (osc.next(), 0.0f) << "call " << call;

    // The first step moves the walk from entry 0 to entry 1.
    const auto target = 10.0f * osc.getNoiseTable()[1];
    ASSERT_GT (std::abs (target), 0.01f);

    for (int k = 1; k <= 2205; ++k)
    {
        const auto value = osc.next();

        if (k < 2205)
        {
            // A float ramp of 2205 additions drifts by at most 2205 half-ulps of a value below 1,
            // about 1.3e-4, and the output is ten times that.
            ASSERT_NEAR (value, target * static_cast<float> (k) / 2205.0f, 2e-3f) << "glide sample " << k;
            ASSERT_NE (value, target) << "arrived early, at glide sample " << k;
        }
        else
        {
            ASSERT_EQ (value, target); // the last step lands on the target exactly
        }
    }

    // The next step comes at least half a second later.
    for (int k = 0; k < static_cast<int> (GetParam() * 0.5) - 2205; ++k)
        ASSERT_EQ (osc.next(), target);
}

INSTANTIATE_TEST_SUITE_P (Rates, HeldSteps, ::testing::Values (44100.0, 96000.0));

//==============================================================================
struct WalkCase
{
    double sampleRate;
    double seconds;
};

void PrintTo (const WalkCase& c, std::ostream* os)
{
    *os << c.seconds << " s at " << c.sampleRate << " Hz";
}

class RandomWalk : public ::testing::TestWithParam<WalkCase>
{
};

TEST_P (RandomWalk, ReadsTheTableAtFourEntriesPerSecond)
{
    const auto [sampleRate, seconds] = GetParam();
    WaveTableOsc osc;
    osc.setWaveform (WaveTableOsc::Turbid);
    osc.prepare (sampleRate);

    const auto calls = static_cast<long> (sampleRate * seconds);
    float value = 0.0f;

    for (long n = 0; n < calls; ++n)
        value = osc.next();

    // 256 seconds per pass; positions past 1024 wrap to the start.
    const auto position = std::fmod (4.0 * seconds, 1024.0);
    const auto expected = 2.0f * WaveTableOsc::interpolate (osc.getNoiseTable(), position);

    // Tens of millions of double additions leave the position within about 1e-6 of
    // an entry; the table's slope is at most 2 per entry and the output doubles it.
    EXPECT_NEAR (value, expected, 1e-4f);
    EXPECT_GE (value, -2.0f);
    EXPECT_LE (value, 2.0f);
}

INSTANTIATE_TEST_SUITE_P (Positions, RandomWalk,
                          ::testing::Values (WalkCase{44100.0, 10.125},  // entry 40.5, inside the first pass
                                             WalkCase{44100.0, 200.0},   // entry 800, upper half of the table
                                             WalkCase{44100.0, 300.0},   // entry 176 of the second pass
                                             WalkCase{192000.0, 160.0}), // entry 640 at a high rate
                          [] (const auto& caseInfo)
                          {
                              return std::to_string (static_cast<int> (caseInfo.param.sampleRate)) + "Hz" +
                                     std::to_string (static_cast<int> (caseInfo.param.seconds * 1000)) + "ms";
                          });

//==============================================================================
std::string waveformName (const ::testing::TestParamInfo<int>& caseInfo)
{
    switch (caseInfo.param)
    {
    case WaveTableOsc::Orbital:
        return "Orbital";
    case WaveTableOsc::Turbid:
        return "Turbid";
    default:
        return "Etcetera";
    }
}

class EveryWaveform : public ::testing::TestWithParam<int>
{
};

TEST_P (EveryWaveform, PeekRepeatsTheLastValue)
{
    WaveTableOsc osc;
    osc.setWaveform (GetParam());
    osc.prepare (44100.0);

    // Long enough to include the first held step and its glide.
    for (int n = 0; n < 50000; ++n)
    {
        const auto value = osc.next();
        ASSERT_EQ (osc.peek(), value) << "n " << n;
    }
}

TEST_P (EveryWaveform, FreshOscillatorsRepeatEachOtherAndResetRestarts)
{
    WaveTableOsc a, b;

    for (auto* osc : {&a, &b})
    {
        osc->setWaveform (GetParam());
        osc->prepare (48000.0);
    }

    const auto first = run (a, 120000);
    EXPECT_EQ (run (b, 120000), first);

    a.reset();
    EXPECT_EQ (run (a, 120000), first);
}

INSTANTIATE_TEST_SUITE_P (Waveforms, EveryWaveform,
                          ::testing::Values (WaveTableOsc::Orbital, WaveTableOsc::Turbid,
                                             WaveTableOsc::Etcetera),
                          waveformName);

TEST (WaveTableOsc, SeedsGiveIndependentNoise)
{
    WaveTableOsc left, right (2), reseeded;
    reseeded.seed (2);

    EXPECT_NE (left.getNoiseTable(), right.getNoiseTable());
    EXPECT_EQ (reseeded.getNoiseTable(), right.getNoiseTable());

    for (auto* osc : {&left, &right})
    {
        osc->setWaveform (WaveTableOsc::Turbid);
        osc->prepare (44100.0);
    }

    EXPECT_NE (run (left, 1000), run (right, 1000));
}

TEST (WaveTableOsc, NoiseTableIsUniformOverMinusOneToOne)
{
    const WaveTableOsc osc;
    const auto& table = osc.getNoiseTable();
    double sum = 0.0;
    int negatives = 0;

    for (std::size_t i = 0; i < 1024; ++i)
    {
        ASSERT_GE (table[i], -1.0f);
        ASSERT_LE (table[i], 1.0f);
        sum += table[i];
        negatives += table[i] < 0.0f ? 1 : 0;
    }

    EXPECT_EQ (table[1024], table[1023]);
    // Uniform -1..1 has standard deviation 0.577, so the mean of 1024 values has 0.018;
    // 0.1 is over five sigma. The sign count has a standard deviation of 16.
    EXPECT_NEAR (sum / 1024.0, 0.0, 0.1);
    EXPECT_NEAR (negatives, 512, 80);
}

//==============================================================================
TEST (WaveTableOsc, SwitchingWaveformsKeepsEachWaveformsState)
{
    WaveTableOsc switched, steady, sineOnly;

    for (auto* osc : {&switched, &steady, &sineOnly})
        osc->prepare (44100.0);

    switched.setWaveform (WaveTableOsc::Etcetera);
    steady.setWaveform (WaveTableOsc::Etcetera);

    // Stop in the middle of the first glide, where both held value and counter matter.
    run (switched, 45000);
    run (steady, 45000);

    switched.setWaveform (WaveTableOsc::Orbital);
    // The sine did not move while the steps ran, so it starts where a fresh one does.
    EXPECT_EQ (run (switched, 1000), run (sineOnly, 1000));

    switched.setWaveform (WaveTableOsc::Etcetera);
    // The steps carry on exactly where they stood, including the following hold lengths.
    EXPECT_EQ (run (switched, 100000), run (steady, 100000));
}

TEST (WaveTableOsc, UnknownWaveformIsSilentAndAdvancesNothing)
{
    WaveTableOsc osc, reference;
    osc.prepare (44100.0);
    reference.prepare (44100.0);
    osc.setWaveform (7);

    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ (osc.next(), 0.0f);

    EXPECT_EQ (osc.peek(), 0.0f);

    osc.setWaveform (WaveTableOsc::Orbital);
    EXPECT_EQ (run (osc, 100), run (reference, 100));
}

TEST (WaveTableOsc, InterpolationClampsToTheTable)
{
    const WaveTableOsc osc;
    const auto& table = osc.getSineTable();

    EXPECT_EQ (WaveTableOsc::interpolate (table, -3.0), table[0]);
    EXPECT_EQ (WaveTableOsc::interpolate (table, std::nan ("")), table[0]);
    EXPECT_EQ (WaveTableOsc::interpolate (table, 1024.0), table[1024]);
    EXPECT_EQ (WaveTableOsc::interpolate (table, 5000.0), table[1024]);
    EXPECT_FLOAT_EQ (WaveTableOsc::interpolate (table, 10.25), table[10] + 0.25f * (table[11] - table[10]));
}
