// What a listener hears at the edges: the first samples of a fresh instance, the moment the mode
// changes, and the offset an asymmetric drive leaves on the wet signal.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace TolmParameters;

namespace
{
constexpr double rate = 48000.0;
constexpr size_t oneSecond = 48000;

StereoSignal noiseSignal (size_t length, float amplitude, unsigned seed)
{
    StereoSignal signal (length);
    signal.left = noise (length, amplitude, seed);
    signal.right = noise (length, amplitude, seed + 1);
    return signal;
}

StereoSignal joined (const StereoSignal& first, const StereoSignal& second)
{
    auto result = first;
    result.left.insert (result.left.end(), second.left.begin(), second.left.end());
    result.right.insert (result.right.end(), second.right.begin(), second.right.end());
    return result;
}

// Energy in the top octaves, where a click stands out from a reverb tail: the third difference
// (a high-pass rising 18 dB per octave), summed over both channels.
double highFrequencyEnergy (const StereoSignal& signal, size_t from, size_t to)
{
    double sum = 0.0;

    for (const auto* channel : { &signal.left, &signal.right })
        for (auto i = std::max<size_t> (from, 3); i < to; ++i)
        {
            const auto& x = *channel;
            const auto d = (double) x[i] - 3.0 * (double) x[i - 1] + 3.0 * (double) x[i - 2] - (double) x[i - 3];
            sum += d * d;
        }

    return sum;
}

double meanOf (const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (auto i = from; i < to; ++i)
        sum += samples[i];
    return sum / (double) (to - from);
}
} // namespace

//==============================================================================
TEST (EngineStart, FirstSampleOfAFreshEngineIsTheInputTimesTheDryGain)
{
    struct Case
    {
        float inputDb, outputDb, pan;
    };

    // Centred and hard-panned dry signals, with and without gains: every gain is already at its
    // setting on the first sample, and no pan glides in from the left.
    for (const auto& c : { Case { 0, 0, 0 }, Case { -6, 4, 0 }, Case { 0, 0, 1 }, Case { 3, -9, -0.5f } })
    {
        SCOPED_TRACE (::testing::Message() << "input " << c.inputDb << " dB, output " << c.outputDb << " dB, pan "
                                           << c.pan);
        ReverbEngine engine;
        engine.prepare (rate, 512,
                        withValues ({ { dryWet, 0.0f }, { input, c.inputDb }, { output, c.outputDb }, { dryPan, c.pan } }));

        const auto in = noiseSignal (256, 0.5f, 3);
        const auto out = render (engine, in, 64);

        const auto angle = (float) ((c.pan + 1.0f) / 2.0f * juce::MathConstants<double>::halfPi);
        const auto gain = std::pow (10.0f, 0.05f * (c.inputDb + c.outputDb));
        const auto leftGain = 1.4144272f * std::cos (angle) * gain;
        const auto rightGain = 1.4144272f * std::sin (angle) * gain;

        for (size_t i = 0; i < in.size(); ++i)
        {
            ASSERT_NEAR (out.left[i], in.left[i] * leftGain, 1.0e-5f) << "sample " << i;
            ASSERT_NEAR (out.right[i], in.right[i] * rightGain, 1.0e-5f) << "sample " << i;
        }
    }
}

TEST (EngineStart, FirstHitOfAFreshEngineIsAsLoudAsTheSameHitLater)
{
    // A bounce that starts on the first sample: the wet response to a click at sample 0 matches
    // the response of an engine that has been running silence for a second first.
    for (int modeIndex = 0; modeIndex < 3; ++modeIndex)
    {
        SCOPED_TRACE (modeIndex);
        const auto values = withValues ({ { mode, (float) modeIndex }, { dryWet, 50.0f } });

        StereoSignal hit (oneSecond / 2);
        hit.left[0] = hit.right[0] = 0.8f;

        ReverbEngine fresh, warmed;
        fresh.prepare (rate, 512, values);
        warmed.prepare (rate, 512, values);
        render (warmed, StereoSignal (oneSecond));

        const auto first = render (fresh, hit);
        const auto later = render (warmed, hit);

        EXPECT_NEAR (first.left[0], later.left[0], 1.0e-6f);
        const auto firstDb = 10.0 * std::log10 (energy (first.left, 0, hit.size()) + energy (first.right, 0, hit.size()));
        const auto laterDb = 10.0 * std::log10 (energy (later.left, 0, hit.size()) + energy (later.right, 0, hit.size()));
        EXPECT_NEAR (firstDb, laterDb, 1.0);
    }
}

//==============================================================================
TEST (EngineModeSwitch, ChangingModeInATailAddsNoClick)
{
    // Noise, then a dark ringing tail; the mode changes 300 ms into the tail. The high-frequency
    // energy around the change may not rise more than 3 dB above that of the same render with
    // no change, a third of a millisecond at a time (a click lasts a few samples).
    const size_t window = 16;
    const auto in = joined (noiseSignal (oneSecond / 2, 0.5f, 11), StereoSignal (oneSecond));
    const auto switchAt = oneSecond / 2 + oneSecond * 3 / 10;
    const size_t blockSize = 128;
    const auto switchBlock = switchAt / blockSize * blockSize;

    for (int from = 0; from < 3; ++from)
        for (int to = 0; to < 3; ++to)
        {
            if (from == to)
                continue;

            SCOPED_TRACE (::testing::Message() << "mode " << from << " to " << to);
            const auto values = withValues ({ { mode, (float) from }, { dryWet, 100.0f }, { reverbTime, 0.7f }, { highTone, -1.0f } });

            ReverbEngine steady, switched;
            steady.prepare (rate, (int) blockSize, values);
            switched.prepare (rate, (int) blockSize, values);
            const auto reference = render (steady, in, (int) blockSize);

            StereoSignal before (switchBlock), after (in.size() - switchBlock);
            std::copy_n (in.left.begin(), switchBlock, before.left.begin());
            std::copy_n (in.right.begin(), switchBlock, before.right.begin());
            const auto outBefore = render (switched, before, (int) blockSize);
            switched.setParameter (mode, (float) to);
            const auto out = joined (outBefore, render (switched, after, (int) blockSize));

            double worstRiseDb = -100.0;

            for (auto start = switchBlock; start < switchBlock + oneSecond / 20; start += window)
            {
                const auto withSwitch = highFrequencyEnergy (out, start, start + window);
                const auto without = highFrequencyEnergy (reference, start, start + window);
                worstRiseDb = std::max (worstRiseDb, 10.0 * std::log10 ((withSwitch + 1.0e-20) / (without + 1.0e-20)));
            }

            std::printf ("[ measured ] mode %d to %d: high-frequency energy at the change %+.1f dB\n", from, to,
                         worstRiseDb);
            EXPECT_LT (worstRiseDb, 3.0);

            // Once the fade is over the old tail is gone (the new tank had only silence to work on):
            // what is left is at least 40 dB under the tail that went on without the change.
            const auto fadeEnd = switchBlock + (size_t) (ReverbEngine::modeFadeSeconds * rate) + blockSize;
            const auto left = energy (out.left, fadeEnd, fadeEnd + oneSecond / 50) + energy (out.right, fadeEnd, fadeEnd + oneSecond / 50);
            const auto tail = energy (reference.left, fadeEnd, fadeEnd + oneSecond / 50)
                              + energy (reference.right, fadeEnd, fadeEnd + oneSecond / 50);
            EXPECT_LT (left, tail * 1.0e-4) << "the old tank still sounds";
        }
}

TEST (EngineModeSwitch, SwitchingBackDuringTheFadeStartsFromClearedLines)
{
    // Artifact to Mirror and straight back to Artifact, a block later, in the middle of a tail:
    // the Artifact tank starts again from silence, so only the short fade of the old tail remains,
    // and after it next to nothing of the tail that goes on without the changes.
    const auto values = withValues ({ { dryWet, 100.0f }, { reverbTime, 0.8f } });
    ReverbEngine engine, steady;
    engine.prepare (rate, 128, values);
    steady.prepare (rate, 128, values);
    render (engine, noiseSignal (oneSecond / 2, 0.5f, 5), 128);
    render (steady, noiseSignal (oneSecond / 2, 0.5f, 5), 128);
    const auto reference = render (steady, StereoSignal (oneSecond / 2 + 128), 128);

    engine.setParameter (mode, 1.0f);
    render (engine, StereoSignal (128), 128);
    engine.setParameter (mode, 0.0f);
    const auto out = render (engine, StereoSignal (oneSecond / 2), 128);

    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_TRUE (std::isfinite (out.left[i]));

    const auto fadeEnd = (size_t) (ReverbEngine::modeFadeSeconds * rate) + 256;
    EXPECT_LT (energy (out.left, fadeEnd, out.size()) + energy (out.right, fadeEnd, out.size()),
               1.0e-4 * (energy (reference.left, fadeEnd + 128, out.size()) + energy (reference.right, fadeEnd + 128, out.size())));
}

//==============================================================================
TEST (EngineDc, NoSettingLeavesAnOffsetOnTheOutput)
{
    struct Case
    {
        const char* name;
        TolmParameters::Values values;
    };

    // The settings with the largest offsets we found: the darkest long Rift, and each drive
    // shape at full drive.
    const Case cases[] = {
        { "dark long Rift",
          withValues ({ { mode, 2 }, { dryWet, 85 }, { reverbTime, 1 }, { lowTone, 1 }, { highTone, -1 }, { sparsity, 0.5f },
                        { preDelay, 700 }, { verbWidth, 0.9f }, { duckRatio, 0.8f }, { duckRel, 1500 }, { mod, 0.8f },
                        { modType, 1 }, { riftInstab, 0.9f }, { output, -18 } }) },
        { "Shred, Artifact", withValues ({ { mode, 0 }, { dryWet, 100 }, { drive, 1 }, { driveMode, 0 } }) },
        { "Rend, Mirror", withValues ({ { mode, 1 }, { dryWet, 100 }, { drive, 1 }, { driveMode, 2 } }) },
        { "Rend, Rift", withValues ({ { mode, 2 }, { dryWet, 100 }, { drive, 0.8f }, { driveMode, 2 }, { lowTone, 1 } }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ReverbEngine engine;
        engine.prepare (rate, 512, c.values);

        // Four seconds of a 1 kHz tone and a minute of tail. A tone has nothing of its own near 0 Hz,
        // so whatever the mean over three seconds holds is offset; the windows keep away from the
        // first second and from the moment the input stops, and the last is a minute into the tail.
        StereoSignal tone (4 * oneSecond);
        for (size_t i = 0; i < tone.size(); ++i)
            tone.left[i] = tone.right[i] = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) i / rate);

        const auto out = render (engine, joined (tone, StereoSignal (64 * oneSecond)));
        double worstDb = -400.0;

        for (const auto start : { 1 * oneSecond, 5 * oneSecond, 8 * oneSecond, 11 * oneSecond, 64 * oneSecond })
            for (const auto* channel : { &out.left, &out.right })
                worstDb = std::max (worstDb, 20.0 * std::log10 (std::abs (meanOf (*channel, start, start + 3 * oneSecond)) + 1.0e-20));

        std::printf ("[ measured ] %s: largest offset over three seconds %.1f dBFS\n", c.name, worstDb);
        EXPECT_LT (worstDb, -70.0);
    }
}
