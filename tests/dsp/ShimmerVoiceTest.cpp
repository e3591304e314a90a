#include "dsp/ShimmerVoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

/** Magnitude of one frequency in a Hann-windowed stretch of signal. */
double windowedMagnitude (const std::vector<float>& signal, double frequency, double sampleRate)
{
    const auto n = signal.size();
    double re = 0.0, im = 0.0;

    for (std::size_t i = 0; i < n; ++i)
    {
        const auto w = 0.5 - 0.5 * std::cos (2.0 * pi * static_cast<double> (i) / static_cast<double> (n));
        const auto phase = 2.0 * pi * frequency * static_cast<double> (i) / sampleRate;
        re += w * signal[i] * std::cos (phase);
        im -= w * signal[i] * std::sin (phase);
    }

    return std::hypot (re, im);
}

/** The frequency with the largest windowed magnitude, searched in steps of `step` Hz. */
double strongestFrequency (const std::vector<float>& signal, double low, double high, double step,
                           double sampleRate)
{
    double best = low, bestMagnitude = -1.0;

    for (auto f = low; f <= high; f += step)
    {
        const auto m = windowedMagnitude (signal, f, sampleRate);

        if (m > bestMagnitude)
        {
            bestMagnitude = m;
            best = f;
        }
    }

    return best;
}
} // namespace

TEST (ShimmerVoice, ApproximateCosineFollowsTheCosine)
{
    // The fades rely on it over 0..pi; 1e-4 covers the approximation's own error there.
    for (int i = 0; i <= 100; ++i)
    {
        const auto t = static_cast<float> (pi * i / 100.0);
        EXPECT_NEAR (ShimmerVoice::approximateCosine (t), std::cos (t), 1e-4) << t;
    }
}

TEST (ShimmerVoice, WindowAndFadeLengthsFollowTheRate)
{
    ShimmerVoice voice;
    voice.prepare (48000.0);

    // 60 ms and 15 ms of input, scaled by the read speed; float rounding only.
    EXPECT_NEAR (voice.getWindowLength(), 0.06 * 48000.0 * 2.0000012, 1e-3);
    EXPECT_NEAR (voice.getFadeLength(), 0.015 * 48000.0 * 2.0000012, 1e-3);
}

TEST (ShimmerVoice, SteadySineComesOutAnOctaveUp)
{
    constexpr double sampleRate = 48000.0;
    constexpr double frequency = 440.0;
    ShimmerVoice voice;
    voice.prepare (sampleRate);

    std::vector<float> output;

    for (int i = 0; i < 3 * static_cast<int> (sampleRate); ++i)
    {
        const auto y = voice.process (static_cast<float> (std::sin (2.0 * pi * frequency * i / sampleRate)));

        if (i >= static_cast<int> (sampleRate)) // the first second fills the line
            output.push_back (y);
    }

    // The heads are a window apart, so each handover shifts the phase: the pitch is measured from the
    // cycles between handovers, as the most common distance between rising zero crossings.
    std::vector<double> periods;
    double lastCrossing = -1.0;

    for (std::size_t i = 1; i < output.size(); ++i)
    {
        if (output[i - 1] < 0.0f && output[i] >= 0.0f)
        {
            const auto crossing = static_cast<double> (i - 1) + output[i - 1] / (output[i - 1] - output[i]);

            if (lastCrossing >= 0.0)
                periods.push_back (crossing - lastCrossing);

            lastCrossing = crossing;
        }
    }

    std::nth_element (periods.begin(), periods.begin() + static_cast<long> (periods.size() / 2),
                      periods.end());
    const auto measured = sampleRate / periods[periods.size() / 2];

    // An octave is twice the frequency. Interpolated crossings of a 55-sample cycle are good to
    // about 1e-3 samples, 0.02 Hz here, and the voice's rounding of its read speed is far below that.
    EXPECT_NEAR (measured, 2.0 * frequency, 0.05);

    // Nothing of the original pitch is left: its level is far below the octave's.
    const auto octave =
        strongestFrequency (output, 2.0 * frequency - 10.0, 2.0 * frequency + 10.0, 0.25, sampleRate);
    EXPECT_LT (windowedMagnitude (output, frequency, sampleRate),
               0.01 * windowedMagnitude (output, octave, sampleRate));
}

// A linear ramp makes the heads' positions visible: the active head reads the ramp at twice its
// slope, and a handover to the head one window further back lowers the output by the window
// length times the slope, along a raised cosine that lasts the fade length.
TEST (ShimmerVoice, HandsOverBetweenHeadsWithARaisedCosine)
{
    constexpr double sampleRate = 44100.0;
    constexpr double slope = 1.0e-4;
    ShimmerVoice voice;
    voice.prepare (sampleRate);
    const auto window = static_cast<double> (voice.getWindowLength());
    const auto fade = static_cast<double> (voice.getFadeLength());

    std::vector<double> output;

    for (int i = 0; i < 5 * static_cast<int> (window); ++i)
        output.push_back (voice.process (static_cast<float> (slope * i)));

    const auto deviation = [&] (int i)
    {
        return std::abs (output[static_cast<std::size_t> (i + 1)] - output[static_cast<std::size_t> (i)] -
                         2.0 * slope);
    };

    // The raised cosine bends the steps by up to drop x pi / (2 fade), about 6 times the slope. The
    // part where the bend exceeds one slope is a known share of the fade; a linear fade would bend
    // every step of the fade by the same amount instead.
    const auto drop = window * slope;
    const auto peakBend = drop * pi / (2.0 * fade);
    const auto coreLength = fade * (1.0 - 2.0 / pi * std::asin (slope / peakBend));

    int fades = 0;
    int n = static_cast<int> (window + fade) + 2; // the line holds a window and a fade of ramp from here
    const auto end = static_cast<int> (output.size() - static_cast<std::size_t> (fade)) - 10;

    while (n < end)
    {
        if (deviation (n) <= slope)
        {
            ++n;
            continue;
        }

        const auto start = n;

        while (n < end && deviation (n) > slope)
            ++n;

        ++fades;
        // Float rounding of the ramp (values up to 2.6) jitters the steps by about 1 % of the slope,
        // which moves the edges of the core by a sample or two.
        EXPECT_NEAR (n - start, coreLength, 4.0);

        // Against the line the active head would have drawn from just before the fade, the output has
        // lost the whole drop just after it and half of it in the middle. The fade's position is
        // known to a sample, worth 0.1 % of the drop at the middle and nothing at the flat ends.
        const auto middle = (start + n) / 2;
        const auto before = middle - static_cast<int> (fade / 2.0) - 4;
        const auto after = middle + static_cast<int> (fade / 2.0) + 4;
        const auto lost = [&] (int i)
        {
            return output[static_cast<std::size_t> (before)] + 2.0 * slope * (i - before) -
                   output[static_cast<std::size_t> (i)];
        };

        EXPECT_NEAR (lost (after), drop, 0.01 * drop);
        EXPECT_NEAR (lost (middle), 0.5 * drop, 0.01 * drop);
    }

    // Five windows of ramp leave room for three whole handovers after the line has filled.
    EXPECT_GE (fades, 3);
}

TEST (ShimmerVoice, ResetClearsTheLineAndRestartsTheSweep)
{
    ShimmerVoice fresh, used;
    fresh.prepare (48000.0);
    used.prepare (48000.0);

    for (int i = 0; i < 7000; ++i)
        used.process (std::sin (0.01f * static_cast<float> (i)));

    used.reset();

    for (int i = 0; i < 12000; ++i)
    {
        const auto x = std::sin (0.003f * static_cast<float> (i));
        ASSERT_EQ (used.process (x), fresh.process (x)) << i;
    }
}
