#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace TolmParameters;

namespace
{
constexpr double rate = 48000.0;
constexpr size_t oneSecond = 48000;
// Smoothers start from 0 after the first prepare and glide for up to 0.1 s: measurements skip it.
constexpr size_t settled = 9600;

class Engine : public ::testing::Test
{
protected:
    void prepare (const TolmParameters::Values& values, double sampleRate = rate)
    {
        engine.prepare (sampleRate, 512, values);
    }

    ReverbEngine engine;
};
} // namespace

TEST_F (Engine, DryOnlyPassesTheInputWithThePanLawAndBothGains)
{
    struct Case
    {
        float inputDb, outputDb, driveMode, drive, driveSignal;
        bool dryPathDriven;
    };

    // Shred and Rend leave the dry path alone, even at full drive, while only the wet signal is
    // driven; "Wet + Dry" drives it.
    const Case cases[] = {
        { 0, 0, 0, 0, 0, false },
        { 6, -3, 0, 1, 0, false },
        { -12, 9, 2, 1, 0, false },
        { 0, 0, 0, 1, 1, true },
        { 0, 0, 2, 1, 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "input " << c.inputDb << " dB, output " << c.outputDb << " dB, drive mode "
                                           << c.driveMode << ", drive " << c.drive << ", driven signal " << c.driveSignal);
        prepare (withValues ({ { dryWet, 0.0f }, { input, c.inputDb }, { output, c.outputDb }, { driveMode, c.driveMode },
                               { drive, c.drive }, { driveSig, c.driveSignal } }));

        StereoSignal in (oneSecond / 4);
        in.left = noise (in.size(), 0.3f, 1);
        in.right = noise (in.size(), 0.3f, 2);
        const auto out = render (engine, in);

        const auto gain = 1.00015f * std::pow (10.0f, 0.05f * (c.inputDb + c.outputDb));
        float largestChange = 0.0f;

        for (auto i = settled; i < in.size(); ++i)
            largestChange = std::max ({ largestChange, std::abs (out.left[i] - in.left[i] * gain),
                                        std::abs (out.right[i] - in.right[i] * gain) });

        // A few float roundings between input and output, or a clearly shaped signal.
        if (c.dryPathDriven)
            EXPECT_GT (largestChange, 0.01f);
        else
            EXPECT_LT (largestChange, 1.0e-5f);
    }
}

TEST_F (Engine, OutputIsClampedAtThreeEitherWay)
{
    prepare (withValues ({ { dryWet, 0.0f }, { input, 24.0f } }));
    StereoSignal in (oneSecond / 4);
    for (size_t i = 0; i < in.size(); ++i)
        in.left[i] = in.right[i] = (i / 100) % 2 == 0 ? 0.9f : -0.9f;

    const auto out = render (engine, in);
    for (auto i = settled; i < in.size(); ++i)
        ASSERT_EQ (std::abs (out.left[i]), 3.0f) << i;
}

TEST_F (Engine, MonoInputFeedsBothSides)
{
    prepare (withValues ({ { dryWet, 0.0f } }));
    StereoSignal in (oneSecond / 4);
    in.left = noise (in.size(), 0.5f, 3);
    in.right = noise (in.size(), 0.5f, 4); // stale data in the second channel, to be ignored

    const auto out = render (engine, in, 256, 1, 2);
    for (auto i = settled; i < in.size(); ++i)
    {
        ASSERT_EQ (out.left[i], out.right[i]);
        ASSERT_NEAR (out.left[i], in.left[i] * 1.00015f, 1.0e-5f);
    }
}

TEST_F (Engine, MonoOutputIsTheLeftPathOfAStereoRunWithASilentRight)
{
    // At the default width the widening stage is neutral, so the left path alone decides.
    const auto values = withValues ({ { dryWet, 60.0f } });
    StereoSignal in (oneSecond / 2);
    in.left = noise (in.size(), 0.5f, 5);

    prepare (values);
    const auto mono = render (engine, in, 512, 1, 1);

    ReverbEngine stereoEngine;
    stereoEngine.prepare (rate, 512, values);
    const auto stereo = render (stereoEngine, in, 512, 2, 2);

    EXPECT_GT (energy (mono.left, settled, in.size()), 1.0);
    EXPECT_EQ (mono.left, stereo.left);
}

TEST_F (Engine, ZeroWidthSendsTheMonoSumToBothSides)
{
    prepare (withValues ({ { dryWet, 100.0f }, { verbWidth, 0.0f } }));
    StereoSignal in (oneSecond / 2);
    in.left = noise (in.size(), 0.5f, 6);
    in.right = noise (in.size(), 0.5f, 7);

    const auto out = render (engine, in);
    EXPECT_GT (energy (out.left, settled, in.size()), 1.0);

    // Once the pans have glided from their start to the centre, both sides are the same.
    for (auto i = settled; i < in.size(); ++i)
        ASSERT_EQ (out.left[i], out.right[i]) << i;
}

TEST_F (Engine, DuckingRaisesTheTailOfASilentInputAndLeavesMinus24DecibelsAlone)
{
    // The ducking gain scales only what leaves the tank, so the ratio of two renders that differ
    // only in the ducking amount is the ducking gain itself.
    auto renderWith = [] (float ratioControl, const StereoSignal& in)
    {
        ReverbEngine e;
        e.prepare (rate, 512, withValues ({ { dryWet, 100.0f }, { duckRatio, ratioControl }, { duckRel, 40.0f } }));
        return render (e, in);
    };

    StereoSignal burst (oneSecond);
    const auto hit = noise (oneSecond / 10, 0.5f, 8);
    std::copy (hit.begin(), hit.end(), burst.left.begin());
    burst.right = burst.left;

    const auto plain = renderWith (0.0f, burst);
    const auto ducked = renderWith (1.0f, burst);

    // Half a second after the burst the input envelope is far below -42 dB: full boost.
    const auto expectedDb = (1.0f - 1.0f / 4.96f) * 18.0f;
    for (auto i : { oneSecond / 2, oneSecond * 3 / 4 })
    {
        ASSERT_GT (std::abs (plain.left[i]), 1.0e-6f);
        EXPECT_NEAR (20.0 * std::log10 (ducked.left[i] / plain.left[i]), expectedDb, 0.01) << i;
    }

    // A steady input whose envelope sits exactly at the threshold is neither cut nor boosted.
    StereoSignal steady (oneSecond / 2);
    std::fill (steady.left.begin(), steady.left.end(), std::pow (10.0f, -24.0f / 20.0f));
    steady.right = steady.left;
    const auto plainSteady = renderWith (0.0f, steady);
    const auto duckedSteady = renderWith (1.0f, steady);
    const auto at = steady.size() - 1;
    ASSERT_GT (std::abs (plainSteady.left[at]), 1.0e-4f);
    EXPECT_NEAR (20.0 * std::log10 (duckedSteady.left[at] / plainSteady.left[at]), 0.0, 0.01);
}

TEST_F (Engine, LoudInputRightAfterTheFirstPrepareIsNotBoosted)
{
    // The ducking ratio glides to its first value after the first prepare; it must never pass
    // through values below 1, where the ducking gain explodes.
    prepare (withValues ({ { dryWet, 100.0f } }));
    StereoSignal in (settled);
    in.left = noise (in.size(), 0.5f, 12);
    in.right = in.left;

    const auto out = render (engine, in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_LT (std::abs (out.left[i]), 1.0f) << i;
}

TEST_F (Engine, LongestPreDelayFitsTheLine)
{
    auto onsetWith = [] (float preDelayMs)
    {
        ReverbEngine e;
        e.prepare (rate, 512, withValues ({ { dryWet, 100.0f }, { preDelay, preDelayMs } }));
        StereoSignal in (2 * oneSecond);
        in.left[0] = in.right[0] = 1.0f;

        // The pre-delay glides up from 0 over its first 0.1 s: let it settle before the impulse.
        StereoSignal silence (oneSecond / 2);
        render (e, silence);
        const auto out = render (e, in);

        for (size_t i = 0; i < out.size(); ++i)
            if (std::abs (out.left[i]) > 1.0e-6f)
                return (long) i;
        return -1L;
    };

    const auto direct = onsetWith (0.0f);
    const auto delayed = onsetWith (999.0f);
    ASSERT_GE (direct, 0);
    // Interpolation smears the onset by a sample or two.
    EXPECT_NEAR ((double) (delayed - direct), 0.999 * rate, 2.0);
}

TEST_F (Engine, ImpulseIntoArtifactDecays)
{
    prepare (withValues ({ { dryWet, 100.0f } }));
    render (engine, StereoSignal (settled));

    StereoSignal in (4 * oneSecond);
    in.left[0] = in.right[0] = 1.0f;
    const auto out = render (engine, in);

    const auto first = energy (out.left, 0, oneSecond);
    const auto last = energy (out.left, 3 * oneSecond, 4 * oneSecond);
    EXPECT_GT (first, 1.0e-3);
    EXPECT_LT (last, first * 1.0e-4);
}

TEST_F (Engine, EveryModeDecaysAndRingsLongerAtFullReverberation)
{
    // Energy of an impulse's response late against early: a decaying tail has far less late, and
    // the longest reverberation keeps more late than the middle setting.
    auto lateToEarly = [] (int modeIndex, float time)
    {
        ReverbEngine e;
        e.prepare (rate, 512, withValues ({ { mode, (float) modeIndex }, { dryWet, 100.0f }, { reverbTime, time } }));
        render (e, StereoSignal (settled));

        StereoSignal in (6 * oneSecond);
        const auto click = noise (480, 0.5f, 13); // 10 ms: the spectral stages need more than one sample
        std::copy (click.begin(), click.end(), in.left.begin());
        in.right = in.left;
        const auto out = render (e, in);

        const auto early = energy (out.left, 0, oneSecond);
        EXPECT_GT (early, 1.0e-3) << "mode " << modeIndex << " reverbTime " << time;
        return energy (out.left, 5 * oneSecond, 6 * oneSecond) / early;
    };

    for (int modeIndex = 0; modeIndex < 3; ++modeIndex)
    {
        SCOPED_TRACE (modeIndex);
        const auto middle = lateToEarly (modeIndex, 0.5f);
        const auto longest = lateToEarly (modeIndex, 1.0f);
        EXPECT_LT (middle, 1.0e-3);
        EXPECT_GT (longest, middle * 10.0);
    }
}

TEST_F (Engine, ReverberationSetsTheArtifactLoopGainAtBothEnds)
{
    // Without volatility the Artifact loop gain is exactly its feedback base: 0.98 f.
    struct Case
    {
        float time, loopGain;
    };

    for (const auto& c : { Case { 0.0f, 0.2838f }, Case { 1.0f, 0.98f } })
    {
        prepare (withValues ({ { reverbTime, c.time } }));
        render (engine, StereoSignal (512));
        EXPECT_NEAR (engine.getArtifactTank().getLoopGain (0), c.loopGain, 1.0e-4f) << c.time;
    }
}

TEST_F (Engine, SwitchingAwayAndBackStartsFromClearedLines)
{
    StereoSignal burst (oneSecond / 4);
    burst.left = noise (burst.size(), 0.5f, 9);
    burst.right = burst.left;
    const StereoSignal silence (oneSecond / 2);

    for (int modeIndex = 0; modeIndex < 3; ++modeIndex)
    {
        SCOPED_TRACE (modeIndex);

        auto tailAfter = [&] (bool switchAway)
        {
            ReverbEngine e;
            e.prepare (rate, 512, withValues ({ { mode, (float) modeIndex }, { dryWet, 100.0f }, { reverbTime, 1.0f } }));
            render (e, burst);

            if (switchAway)
            {
                e.setParameter (mode, (float) ((modeIndex + 1) % 3));
                render (e, StereoSignal (512));
                e.setParameter (mode, (float) modeIndex);
            }

            return energy (render (e, silence).left, 0, silence.size());
        };

        const auto continued = tailAfter (false);
        const auto restarted = tailAfter (true);
        EXPECT_GT (continued, 1.0e-2);
        // At most the loop's last feedback sample survives a reset.
        EXPECT_LT (restarted, continued * 1.0e-3);
    }
}

TEST_F (Engine, FreshEnginesRenderBitIdenticalOutput)
{
    StereoSignal in (oneSecond);
    in.left = noise (in.size(), 0.5f, 10);
    in.right = noise (in.size(), 0.5f, 11);

    const auto values = withValues ({ { artifactVol, 1.0f }, { mod, 1.0f }, { modType, 2.0f }, { drive, 0.5f } });
    ReverbEngine a, b;
    a.prepare (rate, 512, values);
    b.prepare (rate, 512, values);

    const auto outA = render (a, in, 512);
    const auto outB = render (b, in, 128); // the block size must not matter either

    EXPECT_EQ (outA.left, outB.left);
    EXPECT_EQ (outA.right, outB.right);
}

TEST_F (Engine, ChangesArriveAtTheNextBlockAndUnknownIdsAreIgnored)
{
    prepare (withValues ({ { dryWet, 0.0f } }));
    render (engine, StereoSignal (settled));

    engine.parameterChanged ("noSuchParameter", 5.0f);
    engine.parameterChanged ("output", -24.0f);

    StereoSignal in (oneSecond / 4);
    std::fill (in.left.begin(), in.left.end(), 0.5f);
    in.right = in.left;
    const auto out = render (engine, in);

    // The output gain glides from 0 dB to -24 dB over 20 ms.
    EXPECT_NEAR (out.left[0], 0.5f * 1.00015f, 1.0e-3f);
    EXPECT_NEAR (out.left.back(), 0.5f * 1.00015f * std::pow (10.0f, -1.2f), 1.0e-5f);
}

TEST_F (Engine, WetLevelStartsAtMinus96AndFollowsTheWetSignal)
{
    prepare (TolmParameters::defaultValues);
    EXPECT_EQ (engine.getWetLevel(), -96.0f);

    render (engine, StereoSignal (512));
    EXPECT_EQ (engine.getWetLevel(), 0.0f);

    StereoSignal loud (oneSecond);
    std::fill (loud.left.begin(), loud.left.end(), 0.9f);
    loud.right = loud.left;
    render (engine, loud);
    EXPECT_GT (engine.getWetLevel(), 0.1f);
    EXPECT_LE (engine.getWetLevel(), 1.0f);

    engine.prepare (rate, 512, TolmParameters::defaultValues);
    EXPECT_EQ (engine.getWetLevel(), -96.0f);
}
