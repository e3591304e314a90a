#include "RenderAnalysis.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;

struct Decay
{
    double rt60;          // seconds for the level to fall by 60 dB
    double delaySeconds;  // silence before the decay starts, like a pre-delay
    double lengthSeconds; // where the tail is cut off
    int numChannels;
};

/** White noise under an exponential envelope that falls 60 dB in rt60 seconds. */
juce::AudioBuffer<float> decayingNoise (const Decay& decay, juce::int64 seed = 1)
{
    juce::AudioBuffer<float> tail (decay.numChannels, (int)std::lround (decay.lengthSeconds * sampleRate));
    tail.clear();
    juce::Random random (seed);

    const auto decayPerSecond = 3.0 * std::log (10.0) / decay.rt60;

    for (int channel = 0; channel < decay.numChannels; ++channel)
        for (int i = 0; i < tail.getNumSamples(); ++i)
        {
            const auto t = (double)i / sampleRate - decay.delaySeconds;

            if (t >= 0.0)
                tail.setSample (channel, i,
                                (float)((random.nextDouble() * 2.0 - 1.0) * std::exp (-decayPerSecond * t)));
        }

    return tail;
}

std::optional<double> estimate (const juce::AudioBuffer<float>& tail)
{
    return DecayAnalysis::estimateRt60 (tail, tail.getNumSamples(), sampleRate);
}

TEST (DecayAnalysis, MeasuresTheReverberationTimeOfExponentialDecays)
{
    // Tails long enough to fall far below -25 dB: the full -5..-25 dB fit.
    const Decay decays[] = {
        {0.3, 0.0, 0.5, 2}, {1.0, 0.0, 1.5, 2}, {2.5, 0.0, 4.0, 2}, {6.0, 0.0, 8.0, 1}, // mono
        {1.0, 0.4, 1.9, 2}, // the decay starts after a gap, as behind a pre-delay
    };

    for (const auto& decay : decays)
    {
        const auto rt60 = estimate (decayingNoise (decay));

        ASSERT_TRUE (rt60.has_value()) << decay.rt60;
        // Noise makes the integrated curve wobble by a fraction of a dB around the straight line;
        // over a 20 dB fit that moves the slope by well under 3 %.
        EXPECT_NEAR (*rt60, decay.rt60, 0.03 * decay.rt60) << decay.rt60;
    }
}

TEST (DecayAnalysis, ShortTailsAreFittedOverTheRangeTheyHave)
{
    // Cut while still loud: 1 s of a 2 s decay falls only 30 dB, and 0.6 s of a 1.2 s decay too.
    for (const auto& decay : {Decay{2.0, 0.0, 1.0, 2}, Decay{1.2, 0.0, 0.6, 2}})
    {
        const auto rt60 = estimate (decayingNoise (decay));

        ASSERT_TRUE (rt60.has_value()) << decay.rt60;
        // A shorter fit range picks up more of the noise's wobble, and the cut still bends the end
        // of the curve by up to half a dB, which shortens the estimate by a few percent: allow 5 %.
        EXPECT_NEAR (*rt60, decay.rt60, 0.05 * decay.rt60) << decay.rt60;
    }
}

TEST (DecayAnalysis, GivesNoFigureWhenNothingMeasurableDecays)
{
    // Too little decay before the cut: 1 s of a 10 s decay falls 6 dB.
    EXPECT_FALSE (estimate (decayingNoise ({10.0, 0.0, 1.0, 2})).has_value());

    // A steady level, as from an endless sustain.
    EXPECT_FALSE (estimate (decayingNoise ({1.0e9, 0.0, 2.0, 2})).has_value());

    juce::AudioBuffer<float> silence (2, (int)sampleRate);
    silence.clear();
    EXPECT_FALSE (estimate (silence).has_value());

    // Nothing, or too little to form an envelope.
    EXPECT_FALSE (DecayAnalysis::estimateRt60 (silence, 0, sampleRate).has_value());
    EXPECT_FALSE (estimate (decayingNoise ({0.01, 0.0, 0.05, 2})).has_value());
}

TEST (DecayAnalysis, OnlyTheGivenLengthCounts)
{
    // A loud burst after the given length must not reach the estimate.
    auto tail = decayingNoise ({1.0, 0.0, 2.0, 2});
    const auto length = (int)(1.5 * sampleRate);

    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (tail.getWritePointer (channel, length), 0.9f,
                                           tail.getNumSamples() - length);

    const auto rt60 = DecayAnalysis::estimateRt60 (tail, length, sampleRate);
    ASSERT_TRUE (rt60.has_value());
    EXPECT_NEAR (*rt60, 1.0, 0.03); // as for the full decays above
}

TEST (LevelMeter, MeasuresPeakAndRmsOverAllChannelsAndBlocks)
{
    // A full-scale sine on the left and silence on the right, fed in uneven blocks.
    juce::AudioBuffer<float> buffer (2, 48000);
    buffer.clear();

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i,
                          (float)std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / sampleRate));

    LevelMeter meter;
    meter.add (buffer, 0, 1000);
    meter.add (buffer, 1000, 47000);

    // A whole number of periods: the sine's RMS is exactly 1/sqrt(2) on one of two channels.
    EXPECT_NEAR (meter.getPeak(), 1.0, 1.0e-6);
    EXPECT_NEAR (meter.getRms(), 0.5, 1.0e-6);
    EXPECT_EQ (LevelMeter().getRms(), 0.0);
}

TEST (LevelMeter, FormatsDecibelsWithSilenceAsMinusInfinity)
{
    EXPECT_EQ (formatDecibels (1.0), "0.0");
    EXPECT_EQ (formatDecibels (0.5), "-6.0");
    EXPECT_EQ (formatDecibels (2.0), "6.0");
    EXPECT_EQ (formatDecibels (0.0), "-inf");
}
} // namespace
