#include "dsp/ArtifactTank.h"

#include "dsp/Drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int oneSecond = 48000;
constexpr double pi = 3.14159265358979323846;

/** The Artifact feedback base that `reverbTime` x gives. */
float feedbackBaseFor (float reverbTime)
{
    const auto e = 0.95f * reverbTime + 0.05f;
    const auto l = 0.5f * std::log10 (e) + 1.0f;
    return 0.98f * (0.8f * l + 0.2f * e);
}

/** Raw control values, written the way the engine writes them after a prepare. */
struct Settings
{
    float feedbackBase = feedbackBaseFor (0.5f);
    float artifactVol = 0.0f;
    float artifactVol2 = 0.0f;
    float oneMinusTension = 1.0f;
    float spread = 0.0f;
    float modDepth = 0.5f;
    int waveform = WaveTableOsc::Orbital;
    float diffusion = 0.5f;
    float lowTone = 0.0f;
    float highTone = 0.0f;
};

void setUp (ArtifactTank& tank, const Settings& s)
{
    tank.prepare (sampleRate);
    tank.setFeedbackBase (s.feedbackBase);
    tank.setSpread (s.spread);
    tank.setModDepth (s.modDepth);
    tank.setVolatility (s.artifactVol);
    tank.setWidth (s.artifactVol2);
    tank.setTension (s.oneMinusTension);
    tank.setWaveform (s.waveform);
    tank.setDiffusion (s.diffusion);
    tank.updateLowTone (s.lowTone);
    tank.updateHighTone (s.highTone);
}

/** Lets the delay glides (50 ms) and the depth glide (100 ms) finish on silence. */
void settle (ArtifactTank& tank)
{
    for (int n = 0; n < oneSecond / 4; ++n)
    {
        tank.processChannel (0, 0.0f);
        tank.processChannel (1, 0.0f);
    }
}

std::pair<float, float> processStereo (ArtifactTank& tank, float left, float right)
{
    const auto outLeft = tank.processChannel (0, left);
    return {outLeft, tank.processChannel (1, right)};
}

/** Deterministic white noise in -amplitude..amplitude, independent of the tank's own noise. */
class TestNoise
{
public:
    float next (float amplitude)
    {
        state = state * 1664525u + 1013904223u;
        return amplitude * (static_cast<float> (state >> 8) / 8388608.0f - 1.0f);
    }

private:
    std::uint32_t state = 12345u;
};

double energy (const std::vector<float>& signal, std::size_t begin, std::size_t end)
{
    double sum = 0.0;

    for (auto i = begin; i < end; ++i)
        sum += static_cast<double> (signal[i]) * static_cast<double> (signal[i]);

    return sum;
}

float delayMsOf (const Diffuser& stage)
{
    return static_cast<float> (static_cast<double> (stage.getTargetDelaySamples()) / sampleRate * 1000.0);
}
} // namespace

//==============================================================================
struct VolatilityCase
{
    float artifactVol;
    bool plainFeedback;
};

// Test names stay the same from build to build.
void PrintTo (const VolatilityCase& c, std::ostream* os)
{
    *os << std::boolalpha << "artifactVol " << c.artifactVol << ", "
        << "plainFeedback " << c.plainFeedback;
}

class ArtifactVolatility : public ::testing::TestWithParam<VolatilityCase>
{
};

TEST_P (ArtifactVolatility, AtOrBelowOnePercentTheLoopGainIsExactlyTheFeedbackBase)
{
    const auto [artifactVol, plainFeedback] = GetParam();
    Settings settings;
    settings.artifactVol = artifactVol;
    settings.artifactVol2 = 1.0f; // the channels would be shaken differently if noise got through
    ArtifactTank tank;
    setUp (tank, settings);
    TestNoise noise;
    bool anyDifferent = false;

    for (int n = 0; n < 2 * oneSecond; ++n)
    {
        processStereo (tank, noise.next (0.5f), noise.next (0.5f));

        for (const int c : {0, 1})
        {
            if (plainFeedback)
                ASSERT_EQ (tank.getLoopGain (c), settings.feedbackBase) << "n " << n << " channel " << c;
            else
                anyDifferent = anyDifferent || tank.getLoopGain (c) != settings.feedbackBase;
        }
    }

    EXPECT_TRUE (plainFeedback || anyDifferent);
}

INSTANTIATE_TEST_SUITE_P (Controls, ArtifactVolatility,
                          ::testing::Values (VolatilityCase{0.0f, true}, VolatilityCase{0.005f, true},
                                             VolatilityCase{0.01f, true}, VolatilityCase{0.0101f, false},
                                             VolatilityCase{1.0f, false}));

//==============================================================================
class ArtifactLoopLimit : public ::testing::TestWithParam<float>
{
};

TEST_P (ArtifactLoopLimit, FullReverbAndVolatilityStayAtOrBelowPointNineNine)
{
    Settings settings;
    settings.feedbackBase = feedbackBaseFor (1.0f); // 0.98
    settings.artifactVol = 1.0f;
    settings.artifactVol2 = GetParam();
    ArtifactTank tank;
    setUp (tank, settings);
    settle (tank);

    ASSERT_FLOAT_EQ (settings.feedbackBase, 0.98f);

    float highest = 0.0f, lowest = 1.0f;
    std::vector<float> left;
    constexpr int seconds = 20;

    for (int n = 0; n < seconds * oneSecond; ++n)
    {
        const auto [outLeft, outRight] = processStereo (tank, n == 0 ? 1.0f : 0.0f, n == 0 ? 1.0f : 0.0f);
        ASSERT_TRUE (std::isfinite (outLeft) && std::isfinite (outRight)) << "n " << n;
        left.push_back (outLeft);

        for (const int c : {0, 1})
        {
            highest = std::max (highest, tank.getLoopGain (c));
            lowest = std::min (lowest, tank.getLoopGain (c));
        }
    }

    EXPECT_EQ (highest, 0.99f) << "the noise is strong enough to reach the limit";
    EXPECT_LT (lowest, 0.5f) << "and to pull the gain far below the base";
    EXPECT_GE (lowest, 0.0f);

    // Even pinned near the limit the loop loses energy: the last second is quieter than the first.
    EXPECT_LT (energy (left, (seconds - 1) * oneSecond, seconds * oneSecond),
               0.1 * energy (left, 0, oneSecond));
}

INSTANTIATE_TEST_SUITE_P (Widths, ArtifactLoopLimit, ::testing::Values (0.0f, 1.0f));

//==============================================================================
class ArtifactDecay : public ::testing::TestWithParam<float>
{
};

TEST_P (ArtifactDecay, ImpulseAtMediumReverbDiesAway)
{
    Settings settings;
    settings.artifactVol = GetParam();
    ArtifactTank tank;
    setUp (tank, settings);
    settle (tank);

    std::vector<float> left, right;
    constexpr int seconds = 5;

    for (int n = 0; n < seconds * oneSecond; ++n)
    {
        const auto [outLeft, outRight] = processStereo (tank, n == 0 ? 1.0f : 0.0f, n == 0 ? 1.0f : 0.0f);
        left.push_back (outLeft);
        right.push_back (outRight);
    }

    // A loop gain of 0.777 over a round trip of about 140 ms loses some 15 dB per second, so
    // after four more seconds 40 dB is a safe floor, also with the gain shaken by noise.
    for (const auto* out : {&left, &right})
    {
        const auto first = energy (*out, 0, oneSecond);
        EXPECT_GT (first, 0.01);
        EXPECT_LT (energy (*out, (seconds - 1) * oneSecond, seconds * oneSecond), 1e-4 * first);
    }
}

INSTANTIATE_TEST_SUITE_P (Volatilities, ArtifactDecay, ::testing::Values (0.0f, 0.5f, 1.0f));

//==============================================================================
struct DelayCase
{
    float oneMinusTension;
    float spread;
    float expectedTension;
};

// Test names stay the same from build to build.
void PrintTo (const DelayCase& c, std::ostream* os)
{
    *os << "oneMinusTension " << c.oneMinusTension << ", "
        << "spread " << c.spread << ", "
        << "expectedTension " << c.expectedTension;
}

class ArtifactDelays : public ::testing::TestWithParam<DelayCase>
{
};

TEST_P (ArtifactDelays, TensionScalesAndSpreadOffsetsTheLoopDelays)
{
    const auto [oneMinusTension, spread, tension] = GetParam();
    Settings settings;
    settings.oneMinusTension = oneMinusTension;
    settings.spread = spread;
    ArtifactTank tank;
    setUp (tank, settings);

    const float baseMs[] = {40.8f, 45.4f, 52.2f};
    const float offsetMs[] = {8.6f, -7.4f, 10.2f};

    for (int s = 0; s < ArtifactTank::numStages; ++s)
    {
        const auto left = static_cast<double> (baseMs[s] * tension);
        const auto right = left + static_cast<double> (spread * tension * offsetMs[s]);
        // Float rounding of ms and samples: a few parts in 1e7 of at most 60 ms.
        EXPECT_NEAR (delayMsOf (tank.getStage (0, s)), left, 1e-4) << "stage " << s;
        EXPECT_NEAR (delayMsOf (tank.getStage (1, s)), right, 1e-4) << "stage " << s;

        if (spread == 0.0f)
        {
            EXPECT_EQ (tank.getStage (1, s).getTargetDelaySamples(),
                       tank.getStage (0, s).getTargetDelaySamples());
        }
    }
}

INSTANTIATE_TEST_SUITE_P (TensionsAndSpreads, ArtifactDelays,
                          ::testing::Values (DelayCase{1.0f, 0.0f, 1.0f}, DelayCase{0.0f, 0.0f, 0.1f},
                                             DelayCase{0.5f, 0.0f, 0.55f}, DelayCase{1.0f, 0.495f, 1.0f},
                                             DelayCase{0.0f, 0.495f, 0.1f}, DelayCase{0.5f, 0.2f, 0.55f}));

TEST (ArtifactTank, SpreadChangesOnlyTheRightChannelAndKeepsTheTension)
{
    Settings settings;
    settings.oneMinusTension = 0.0f;
    ArtifactTank tank;
    setUp (tank, settings);

    tank.setSpread (0.495f);

    EXPECT_NEAR (delayMsOf (tank.getStage (0, 1)), 4.54, 1e-4);
    EXPECT_NEAR (delayMsOf (tank.getStage (1, 1)), 0.1 * (45.4 - 0.495 * 7.4), 1e-4);
}

TEST (ArtifactTank, PrepareKeepsTheCurrentDelaySettings)
{
    Settings settings;
    settings.oneMinusTension = 0.0f;
    settings.spread = 0.3f;
    ArtifactTank tank;
    setUp (tank, settings);

    tank.prepare (sampleRate);

    EXPECT_NEAR (delayMsOf (tank.getStage (0, 2)), 5.22, 1e-4);
    EXPECT_NEAR (delayMsOf (tank.getStage (1, 2)), 0.1 * (52.2 + 0.3 * 10.2), 1e-4);
}

//==============================================================================
struct SwingCase
{
    int waveform;
    float oneMinusTension;
    double lowestPeakMs;
    double highestPeakMs;
};

// Test names stay the same from build to build.
void PrintTo (const SwingCase& c, std::ostream* os)
{
    *os << "waveform " << c.waveform << ", "
        << "oneMinusTension " << c.oneMinusTension << ", "
        << "lowestPeakMs " << c.lowestPeakMs << ", "
        << "highestPeakMs " << c.highestPeakMs;
}

class ArtifactModulation : public ::testing::TestWithParam<SwingCase>
{
};

TEST_P (ArtifactModulation, TensionScalesTheSwingOfTheModulatedStage)
{
    const auto [waveform, oneMinusTension, lowestPeakMs, highestPeakMs] = GetParam();
    Settings settings;
    settings.waveform = waveform;
    settings.oneMinusTension = oneMinusTension;
    settings.modDepth = 1.0f;
    ArtifactTank tank;
    setUp (tank, settings);
    settle (tank);

    const auto& stage = tank.getStage (0, 1);
    double peakMs = 0.0;

    for (int n = 0; n < 8 * oneSecond; ++n)
    {
        processStereo (tank, 0.0f, 0.0f);
        const auto swing = static_cast<double> (stage.getCurrentDelay() - stage.getTargetDelaySamples());
        peakMs = std::max (peakMs, std::abs (swing) / sampleRate * 1000.0);
    }

    EXPECT_GE (peakMs, lowestPeakMs);
    EXPECT_LE (peakMs, highestPeakMs);
}

// The sine peaks at 1 (2 ms at full tension, 0.2 ms at the tenth); a sample lands within
// 1e-4 of the crest, and float rounding of delays near 2200 samples adds 2e-4 samples.
// "Etcetera" steps to random values up to 10 (20 ms) and in 8 s takes several steps.
INSTANTIATE_TEST_SUITE_P (Waveforms, ArtifactModulation,
                          ::testing::Values (SwingCase{WaveTableOsc::Orbital, 1.0f, 1.999, 2.001},
                                             SwingCase{WaveTableOsc::Orbital, 0.0f, 0.1999, 0.2001},
                                             SwingCase{WaveTableOsc::Etcetera, 1.0f, 5.0, 20.0}));

//==============================================================================
TEST (ArtifactTank, WithoutSpreadIdenticalInputsGiveIdenticalOutputs)
{
    Settings settings;
    settings.waveform = WaveTableOsc::Turbid;
    settings.modDepth = 1.0f;
    settings.artifactVol = 1.0f;
    settings.artifactVol2 = 0.1f;
    settings.oneMinusTension = 0.7f;
    ArtifactTank tank;
    setUp (tank, settings);
    TestNoise noise;

    for (int n = 0; n < 3 * oneSecond; ++n)
    {
        const auto x = n < oneSecond / 2 ? noise.next (0.5f) : 0.0f;
        const auto [outLeft, outRight] = processStereo (tank, x, x);

        ASSERT_EQ (outLeft, outRight) << "n " << n;
        ASSERT_EQ (tank.getStage (0, 1).getCurrentDelay(), tank.getStage (1, 1).getCurrentDelay())
            << "n " << n;
    }
}

TEST (ArtifactTank, WithSpreadTheRightChannelHasItsOwnModulation)
{
    Settings settings;
    settings.waveform = WaveTableOsc::Turbid;
    settings.modDepth = 1.0f;
    settings.spread = 0.495f;
    ArtifactTank tank;
    setUp (tank, settings);
    settle (tank);

    const auto swing = [&tank] (int channel)
    {
        const auto& stage = tank.getStage (channel, 1);
        return stage.getCurrentDelay() - stage.getTargetDelaySamples();
    };

    int differing = 0;

    for (int n = 0; n < oneSecond; ++n)
    {
        processStereo (tank, 0.0f, 0.0f);
        differing += std::abs (swing (0) - swing (1)) > 1.0f ? 1 : 0; // beyond float rounding of the delays
    }

    EXPECT_GT (differing, oneSecond / 2);
}

//==============================================================================
struct WidthCase
{
    float artifactVol2;
    bool sameNoise;
};

// Test names stay the same from build to build.
void PrintTo (const WidthCase& c, std::ostream* os)
{
    *os << std::boolalpha << "artifactVol2 " << c.artifactVol2 << ", "
        << "sameNoise " << c.sameNoise;
}

class ArtifactWidth : public ::testing::TestWithParam<WidthCase>
{
};

TEST_P (ArtifactWidth, BelowTheThresholdBothChannelsAreShakenAlike)
{
    const auto [artifactVol2, sameNoise] = GetParam();
    Settings settings;
    settings.feedbackBase = 0.3f;
    settings.artifactVol = 0.1f; // volatility 0.5: the gain moves without sticking to its limits
    settings.artifactVol2 = artifactVol2;
    ArtifactTank tank;
    setUp (tank, settings);

    int differing = 0, moving = 0;

    for (int n = 0; n < 2 * oneSecond; ++n)
    {
        processStereo (tank, 0.0f, 0.0f);
        const auto left = tank.getLoopGain (0);
        differing += left != tank.getLoopGain (1) ? 1 : 0;
        moving += left > 0.0f && left < 0.99f && left != settings.feedbackBase ? 1 : 0;
    }

    EXPECT_GT (moving, oneSecond); // the comparison means something only while the gains move

    if (sameNoise)
    {
        EXPECT_EQ (differing, 0);
    }
    else
    {
        EXPECT_GT (differing, oneSecond);
    }
}

INSTANTIATE_TEST_SUITE_P (Widths, ArtifactWidth,
                          ::testing::Values (WidthCase{0.0f, true}, WidthCase{0.15f, true},
                                             WidthCase{0.15625f, false}, WidthCase{0.6f, false},
                                             WidthCase{1.0f, false}));

TEST (ArtifactTank, AtFullWidthEachChannelIsShakenByItsOwnNoise)
{
    // Width 1 weights a channel's own noise by 1.5 x 0.66 = 0.99 of the level that the shared
    // noise has below the threshold, and the other channel's noise by 0. Both tanks draw the
    // same noise, so the left gains must keep that ratio wherever neither is limited.
    Settings settings;
    settings.feedbackBase = 0.3f;
    settings.artifactVol = 0.1f;
    ArtifactTank shared, wide;
    setUp (shared, settings);
    setUp (wide, settings);
    wide.setWidth (1.0f);
    int compared = 0, rightFollowsLeft = 0;

    const auto unlimited = [] (float gain) { return gain > 0.0f && gain < 0.99f; };

    for (int n = 0; n < 2 * oneSecond; ++n)
    {
        processStereo (shared, 0.0f, 0.0f);
        processStereo (wide, 0.0f, 0.0f);
        const auto sharedSwing = shared.getLoopGain (0) - settings.feedbackBase;

        if (unlimited (shared.getLoopGain (0)) && unlimited (wide.getLoopGain (0)))
        {
            ++compared;
            // Float rounding of gains below 1 (6e-8) and of the 0.3 base in both differences.
            ASSERT_NEAR (wide.getLoopGain (0) - settings.feedbackBase, 0.99f * sharedSwing, 3e-7f)
                << "n " << n;
        }

        if (std::abs (wide.getLoopGain (1) - settings.feedbackBase - 0.99f * sharedSwing) < 3e-7f)
            ++rightFollowsLeft;
    }

    EXPECT_GT (compared, oneSecond);
    EXPECT_LT (rightFollowsLeft, oneSecond / 100);
}

//==============================================================================
/** Runs a tank and its twin on the same noise, resets one of them and follows both on silence. */
class ArtifactReset : public ::testing::Test
{
protected:
    void runAfterReset (const Settings& settings)
    {
        ArtifactTank reset, kept;
        setUp (reset, settings);
        setUp (kept, settings);
        TestNoise noise;

        for (int n = 0; n < oneSecond; ++n)
        {
            const auto x = noise.next (0.5f);
            processStereo (reset, x, -x);
            processStereo (kept, x, -x);
        }

        reset.reset();

        for (int n = 0; n < oneSecond; ++n)
        {
            fromReset.push_back (reset.processChannel (0, 0.0f));
            reset.processChannel (1, 0.0f);
            fromKept.push_back (kept.processChannel (0, 0.0f));
            kept.processChannel (1, 0.0f);

            // The loop gain depends on the noise alone: equal gains show that the noise
            // integrators and their filters came through the reset untouched.
            for (const int c : {0, 1})
                ASSERT_EQ (reset.getLoopGain (c), kept.getLoopGain (c)) << "n " << n << " channel " << c;
        }
    }

    // The shortest loop delay is 40.8 ms (1958 samples): until then a cleared loop can only
    // replay what the feedback sample and the tone filters still hold, and both die out within
    // a few dozen samples (three all-pass direct paths and a loop gain below 0.1 per sample, a
    // one-pole of about 0.53 per sample).
    static constexpr std::size_t settled = 200;
    static constexpr std::size_t firstEcho = 1958;

    std::vector<float> fromReset, fromKept;
};

TEST_F (ArtifactReset, ClearsTheLinesWhileNoiseAndFeedbackCarryOn)
{
    Settings settings;
    settings.artifactVol = 0.5f;
    settings.artifactVol2 = 0.8f;
    ASSERT_NO_FATAL_FAILURE (runAfterReset (settings));

    for (auto n = settled; n < firstEcho; ++n)
        ASSERT_LT (std::abs (fromReset[n]), 1e-20f) << "n " << n;

    EXPECT_GT (energy (fromKept, settled, firstEcho), 1e-3) << "the tank that was not reset still rings";

    // The feedback sample that survived went into the cleared loop and comes round again.
    EXPECT_GT (energy (fromReset, firstEcho, fromReset.size()), 1e-6);
}

TEST_F (ArtifactReset, KeepsTheToneFilterState)
{
    // Without feedback nothing survives in the loop, so all that sounds after the reset is the
    // high-tone one-pole letting go of its state: a geometric decay that starts at once.
    Settings settings;
    settings.feedbackBase = 0.0f;
    ASSERT_NO_FATAL_FAILURE (runAfterReset (settings));

    ASSERT_NE (fromReset[0], 0.0f);
    const auto pole = fromReset[1] / fromReset[0];
    EXPECT_GT (pole, 0.0f);
    EXPECT_LT (pole, 1.0f);

    for (std::size_t n = 1; n < 6; ++n)
        EXPECT_NEAR (fromReset[n + 1], fromReset[n] * pole, 1e-6f * std::abs (fromReset[0])) << "n " << n;

    for (auto n = settled; n < fromReset.size(); ++n)
        ASSERT_EQ (fromReset[n], 0.0f) << "n " << n;
}

//==============================================================================
TEST (ArtifactTank, DriveColoursTheOutputButNotTheLoop)
{
    Settings settings;
    settings.artifactVol = 0.5f;
    ArtifactTank driven, clean;
    setUp (driven, settings);
    setUp (clean, settings);
    driven.setDriveMode (static_cast<int> (DriveMode::Rend));
    driven.setDrive (1.0f); // cuts everything quieter than 0.495
    driven.setDriveMix (1.0f);
    TestNoise noise;
    int silenced = 0;

    for (int n = 0; n < oneSecond; ++n)
    {
        const auto x = n < oneSecond / 10 ? noise.next (0.2f) : 0.0f;
        const auto fromDriven = processStereo (driven, x, x).first;
        const auto fromClean = processStereo (clean, x, x).first;
        silenced += fromDriven == 0.0f && fromClean != 0.0f ? 1 : 0;
    }

    EXPECT_GT (silenced, oneSecond / 2);

    // Once the drive is off the tails agree: the loop never saw the dead zone. Only the tone
    // filter's state differs at the switch, and a 5 kHz one-pole forgets it within 100 samples.
    driven.setDrive (0.0f);

    for (int n = 0; n < oneSecond; ++n)
    {
        const auto [drivenLeft, drivenRight] = processStereo (driven, 0.0f, 0.0f);
        const auto [cleanLeft, cleanRight] = processStereo (clean, 0.0f, 0.0f);

        if (n >= 100)
        {
            ASSERT_FLOAT_EQ (drivenLeft, cleanLeft) << "n " << n;
            ASSERT_FLOAT_EQ (drivenRight, cleanRight) << "n " << n;
        }
    }
}

TEST (ArtifactTank, PressModeLeavesTheTankOutputUndriven)
{
    Settings settings;
    ArtifactTank pressed, clean;
    setUp (pressed, settings);
    setUp (clean, settings);
    pressed.setDriveMode (static_cast<int> (DriveMode::Press));
    pressed.setDrive (1.0f);
    TestNoise noise;

    for (int n = 0; n < oneSecond; ++n)
    {
        const auto x = n < oneSecond / 10 ? noise.next (0.5f) : 0.0f;
        ASSERT_EQ (processStereo (pressed, x, x), processStereo (clean, x, x)) << "n " << n;
    }
}

//==============================================================================
struct ToneCase
{
    float lowTone;
    float highTone;
    double frequency;
    double expectedDb;
    double toleranceDb;
};

// Test names stay the same from build to build.
void PrintTo (const ToneCase& c, std::ostream* os)
{
    *os << "lowTone " << c.lowTone << ", "
        << "highTone " << c.highTone << ", "
        << "frequency " << c.frequency << ", "
        << "expectedDb " << c.expectedDb << ", "
        << "toleranceDb " << c.toleranceDb;
}

class ArtifactTone : public ::testing::TestWithParam<ToneCase>
{
};

TEST_P (ArtifactTone, ShapesTheOutputRelativeToNeutralTone)
{
    // Without feedback the loop is three all-passes, so a steady sine measures the tone filters.
    const auto tone = GetParam();
    const auto sineLevel = [&tone] (float lowTone, float highTone)
    {
        Settings settings;
        settings.feedbackBase = 0.0f;
        settings.modDepth = 0.0f;
        settings.lowTone = lowTone;
        settings.highTone = highTone;
        ArtifactTank tank;
        setUp (tank, settings);
        settle (tank);
        double sum = 0.0;

        for (int n = 0; n < 2 * oneSecond; ++n)
        {
            const auto x = static_cast<float> (std::sin (2.0 * pi * tone.frequency * n / sampleRate));
            const auto y = static_cast<double> (tank.processChannel (0, x));
            tank.processChannel (1, 0.0f);

            if (n >= oneSecond) // the loop's 140 ms of start-up are long over
                sum += y * y;
        }

        return 10.0 * std::log10 (sum);
    };

    EXPECT_NEAR (sineLevel (tone.lowTone, tone.highTone) - sineLevel (0.0f, 0.0f), tone.expectedDb,
                 tone.toleranceDb);
}

// The first-order shelf at 450 Hz reaches its full +-6 dB only well below the corner: at 20 Hz
// it is within 0.1 dB. The one-pole low-pass (1 + p) / |1 + p e^-jw| gives, at 8 kHz, -12.40 dB
// for the 1 kHz corner (-1) and +4.22 dB for the 18 kHz corner (+1) relative to the 5 kHz one
// (0); 8 kHz is 6 samples per cycle, so whole cycles make the measurement exact to 0.01 dB.
INSTANTIATE_TEST_SUITE_P (Tones, ArtifactTone,
                          ::testing::Values (ToneCase{1.0f, 0.0f, 20.0, 6.0, 0.1},
                                             ToneCase{-1.0f, 0.0f, 20.0, -6.0, 0.1},
                                             ToneCase{0.0f, -1.0f, 8000.0, -12.40, 0.01},
                                             ToneCase{0.0f, 1.0f, 8000.0, 4.22, 0.01}));

//==============================================================================
TEST (ArtifactTank, TwoFreshTanksAreBitIdentical)
{
    Settings settings;
    settings.artifactVol = 1.0f;
    settings.artifactVol2 = 1.0f;
    settings.waveform = WaveTableOsc::Etcetera;
    settings.modDepth = 1.0f;
    settings.spread = 0.3f;
    ArtifactTank first, second;
    setUp (first, settings);
    setUp (second, settings);
    TestNoise noise;

    for (int n = 0; n < 3 * oneSecond; ++n)
    {
        const auto left = n < oneSecond ? noise.next (0.5f) : 0.0f;
        const auto right = n < oneSecond ? noise.next (0.5f) : 0.0f;
        ASSERT_EQ (processStereo (first, left, right), processStereo (second, left, right)) << "n " << n;
    }
}

//==============================================================================
// The engine runs the tank a block at a time; every test above drives it a sample at a time.
TEST (ArtifactTank, BlocksMatchSampleBySampleBitForBit)
{
    Settings settings;
    settings.artifactVol = 0.8f;
    settings.artifactVol2 = 0.7f;
    settings.oneMinusTension = 0.6f;
    settings.spread = 0.3f;
    settings.modDepth = 1.0f;
    settings.waveform = WaveTableOsc::Etcetera;
    settings.diffusion = 0.7f;
    settings.lowTone = 0.4f;
    settings.highTone = -0.3f;

    const auto configure = [&settings] (ArtifactTank& tank)
    {
        setUp (tank, settings);
        tank.setDrive (0.6f);
        tank.setDriveMix (0.8f);
        tank.setDriveMode (static_cast<int> (DriveMode::Rend));
    };

    // Lands between two samples: volatility, width, delays, modulation and tone all move.
    const auto change = [] (ArtifactTank& tank)
    {
        tank.setVolatility (0.2f);
        tank.setWidth (0.1f);
        tank.setTension (0.2f);
        tank.setSpread (0.0f);
        tank.setModDepth (0.3f);
        tank.setWaveform (WaveTableOsc::Turbid);
        tank.setDiffusion (0.2f);
        tank.updateLowTone (-0.5f);
        tank.updateHighTone (0.6f);
        tank.setDriveMode (static_cast<int> (DriveMode::Shred));
    };

    constexpr std::size_t length = 30000, changeAt = 17000;
    std::vector<float> left (length, 0.0f), right (length, 0.0f);
    TestNoise noise;

    for (std::size_t i = 1000; i < 12000; ++i)
    {
        left[i] = noise.next (0.5f);
        right[i] = noise.next (0.5f);
    }

    ArtifactTank reference;
    configure (reference);
    auto expectedLeft = left;
    auto expectedRight = right;

    for (std::size_t i = 0; i < length; ++i)
    {
        if (i == changeAt)
            change (reference);

        std::tie (expectedLeft[i], expectedRight[i]) = processStereo (reference, left[i], right[i]);
    }

    for (const auto blockSize : {1, 37, 64, 100, 1000})
    {
        ArtifactTank tank;
        configure (tank);
        auto outL = left;
        auto outR = right;
        const auto process = [&] (std::size_t from, std::size_t to)
        { tank.processBlock (outL.data() + from, outR.data() + from, static_cast<int> (to - from)); };

        for (std::size_t start = 0; start < length; start += static_cast<std::size_t> (blockSize))
        {
            const auto end = std::min (length, start + static_cast<std::size_t> (blockSize));

            if (start <= changeAt && changeAt < end)
            {
                process (start, changeAt);
                change (tank);
                process (changeAt, end);
            }
            else
            {
                process (start, end);
            }
        }

        ASSERT_EQ (outL, expectedLeft) << "block size " << blockSize;
        ASSERT_EQ (outR, expectedRight) << "block size " << blockSize;
    }
}

//==============================================================================
namespace
{
/** The RT60 from the backward-integrated energy between -5 and -25 dB. */
double rt60Of (const std::vector<double>& energyPerSample, double rate)
{
    std::vector<double> remaining (energyPerSample.size());
    double sum = 0.0;

    for (auto i = energyPerSample.size(); i-- > 0;)
        remaining[i] = sum += energyPerSample[i];

    const auto levelAt = [&] (std::size_t i) { return 10.0 * std::log10 (remaining[i] / remaining[0] + 1.0e-30); };
    std::size_t start = 0;

    while (start < remaining.size() && levelAt (start) > -5.0)
        ++start;

    auto end = start;

    while (end < remaining.size() && levelAt (end) > -25.0)
        ++end;

    return end < remaining.size() ? 3.0 * static_cast<double> (end - start) / rate : 0.0;
}

/** Three noise bursts, each into a fresh tank after its own stretch of silence (so each meets
    the gain noise somewhere else on its path), and the RT60 of their mean energy. */
double meanBurstRt60 (const Settings& settings, double rate)
{
    const auto samples = [rate] (double seconds) { return static_cast<int> (std::lround (seconds * rate)); };
    std::vector<double> energyPerSample (static_cast<std::size_t> (samples (4.0)));

    for (const auto preRollSeconds : {0.25, 0.5, 0.75})
    {
        ArtifactTank tank;
        setUp (tank, settings);
        tank.prepare (rate);
        TestNoise noise;

        for (int n = 0; n < samples (preRollSeconds); ++n)
            processStereo (tank, 0.0f, 0.0f);

        for (int n = 0; n < samples (0.2); ++n)
            processStereo (tank, noise.next (0.4f), noise.next (0.4f));

        for (auto& e : energyPerSample)
        {
            const auto [left, right] = processStereo (tank, 0.0f, 0.0f);
            e += static_cast<double> (left) * left + static_cast<double> (right) * right;
        }
    }

    return rt60Of (energyPerSample, rate);
}

struct RateCase
{
    const char* name;
    Settings settings;
};

void PrintTo (const RateCase& c, std::ostream* os) { *os << c.name; }

Settings shaken (float artifactVol, float reverbTime, float artifactVol2, float oneMinusTension)
{
    Settings s;
    s.feedbackBase = feedbackBaseFor (reverbTime);
    s.artifactVol = artifactVol;
    s.artifactVol2 = artifactVol2;
    s.oneMinusTension = oneMinusTension;
    return s;
}
} // namespace

class ArtifactVolatilityAcrossRates : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (ArtifactVolatilityAcrossRates, BurstsDecayAsAt48kHz)
{
    // The noise swings the loop gain so far that a burst's decay depends on where on the noise's
    // path it falls; at every rate the same bursts must meet the same path.
    const auto& settings = GetParam().settings;
    const auto reference = meanBurstRt60 (settings, 48000.0);
    ASSERT_GT (reference, 0.3);

    for (const auto rate : {44100.0, 96000.0, 192000.0})
    {
        const auto measured = meanBurstRt60 (settings, rate);
        EXPECT_NEAR (measured / reference, 1.0, 0.1) << rate << " Hz: " << measured << " s against " << reference
                                                     << " s at 48 kHz";
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, ArtifactVolatilityAcrossRates,
                          ::testing::Values (RateCase{"short loop, shared noise", shaken (0.5f, 0.4f, 0.1f, 0.15f)},
                                             RateCase{"short loop, wide noise", shaken (0.5f, 0.4f, 0.65f, 0.15f)},
                                             RateCase{"medium loop", shaken (0.6f, 0.55f, 0.5f, 0.55f)},
                                             RateCase{"full loop, most volatile", shaken (1.0f, 0.6f, 0.8f, 1.0f)}));
