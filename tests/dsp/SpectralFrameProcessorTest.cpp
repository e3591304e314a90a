#include "dsp/SpectralFrameProcessor.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

std::vector<float> noise (int length, unsigned seed = 3)
{
    std::mt19937 engine (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> samples (static_cast<std::size_t> (length));

    for (auto& s : samples)
        s = uniform (engine);

    return samples;
}

std::vector<float> run (SpectralFrameProcessor& processor, const std::vector<float>& input)
{
    std::vector<float> output;
    output.reserve (input.size());

    for (auto x : input)
        output.push_back (processor.process (x));

    return output;
}

/** Largest deviation of output[n] from gain x input[n - delay], once `settle` samples have passed. */
double largestError (const std::vector<float>& input, const std::vector<float>& output, int delay,
                     double gain, int settle)
{
    double worst = 0.0;

    for (auto n = static_cast<std::size_t> (settle); n < output.size(); ++n)
        worst = std::max (worst, std::abs (output[n] - gain * input[n - static_cast<std::size_t> (delay)]));

    return worst;
}
} // namespace

//==============================================================================
// The stage's gains are those of the framework's real-only transforms: unscaled forwards, scaled
// by 1 / N backwards, with the bins as (re, im) pairs up to Nyquist. This pins both down on the
// version we build with; the stage's own transform reproduces them (RealFftTest compares the two).
TEST (FrameworkFft, ForwardIsUnscaledAndInverseDividesBySize)
{
    constexpr int order = 10;
    constexpr int size = 1 << order;
    constexpr int bin = 37;
    juce::dsp::FFT fft (order);

    std::vector<float> data (2 * size, 0.0f);

    for (int i = 0; i < size; ++i)
        data[static_cast<std::size_t> (i)] = static_cast<float> (std::cos (2.0 * pi * bin * i / size));

    const auto original = std::vector<float> (data.begin(), data.begin() + size);

    fft.performRealOnlyForwardTransform (data.data(), true);

    // A unit cosine puts N / 2 into its bin's real part, nothing elsewhere; float rounding over
    // ten butterfly stages stays far below 1e-3 of that.
    for (int k = 0; k <= size / 2; ++k)
    {
        const auto expected = k == bin ? size / 2.0 : 0.0;
        EXPECT_NEAR (data[static_cast<std::size_t> (2 * k)], expected, 1e-3) << "real part of bin " << k;
        EXPECT_NEAR (data[static_cast<std::size_t> (2 * k + 1)], 0.0, 1e-3) << "imaginary part of bin " << k;
    }

    fft.performRealOnlyInverseTransform (data.data());

    // Back to the samples themselves: float rounding of a 1024-point round trip is around 1e-6.
    for (int i = 0; i < size; ++i)
        EXPECT_NEAR (data[static_cast<std::size_t> (i)], original[static_cast<std::size_t> (i)], 1e-5) << i;
}

TEST (FrameworkFft, NyquistBinFollowsTheLowerBins)
{
    constexpr int order = 10;
    constexpr int size = 1 << order;
    juce::dsp::FFT fft (order);

    std::vector<float> data (2 * size, 0.0f);

    for (int i = 0; i < size; ++i)
        data[static_cast<std::size_t> (i)] = (i % 2 == 0) ? 1.0f : -1.0f;

    fft.performRealOnlyForwardTransform (data.data(), true);

    // The alternating sequence lives entirely in the bin after the N / 2 lowest ones.
    EXPECT_NEAR (data[size], size, 1e-3);
    EXPECT_NEAR (data[size + 1], 0.0, 1e-3);
    EXPECT_NEAR (data[0], 0.0, 1e-3);
}

//==============================================================================
struct FrameSizeCase
{
    double sampleRate;
    int frameSize;
    int hop;
};

void PrintTo (const FrameSizeCase& c, std::ostream* os)
{
    *os << c.sampleRate << " Hz: frame " << c.frameSize << ", hop " << c.hop;
}

class SpectralFrameSizes : public ::testing::TestWithParam<FrameSizeCase>
{
};

TEST_P (SpectralFrameSizes, FollowTheSampleRate)
{
    const auto c = GetParam();
    SpectralFrameProcessor processor;
    processor.prepare (c.sampleRate);

    EXPECT_EQ (processor.getFrameSize(), c.frameSize);
    EXPECT_EQ (processor.getHop(), c.hop);
}

INSTANTIATE_TEST_SUITE_P (
    Rates, SpectralFrameSizes,
    ::testing::Values (FrameSizeCase{22050.0, 1024, 256}, FrameSizeCase{44100.0, 1024, 256},
                       FrameSizeCase{48000.0, 1024, 256}, FrameSizeCase{50000.0, 1024, 256},
                       FrameSizeCase{88200.0, 2048, 512}, FrameSizeCase{96000.0, 2048, 512},
                       FrameSizeCase{100000.0, 2048, 512}, FrameSizeCase{176400.0, 4096, 1024},
                       FrameSizeCase{192000.0, 4096, 1024}));

TEST (SpectralFrameProcessor, WindowIsHannScaledToSumToItsLength)
{
    SpectralFrameProcessor processor;
    processor.prepare (96000.0);
    const auto n = processor.getFrameSize();
    const auto* w = processor.getWindow();

    double sum = 0.0;

    for (int i = 0; i < n; ++i)
        sum += w[i];

    // Accumulated float rounding of 2048 values near 1.
    EXPECT_NEAR (sum, n, 1e-2);
    EXPECT_FLOAT_EQ (w[0], 0.0f);
    EXPECT_FLOAT_EQ (w[n - 1], w[0]);
    // Symmetric Hann of length n, normalised by n / sum = 2n / (n - 1); float cosine.
    EXPECT_NEAR (w[n / 4], (0.5 - 0.5 * std::cos (2.0 * pi * (n / 4) / (n - 1))) * 2.0 * n / (n - 1), 1e-5);
}

//==============================================================================
class SpectralPassThrough : public ::testing::TestWithParam<double>
{
};

// Analysis and synthesis windows multiply, so each sample comes back scaled by the sum of the
// squared window over the four overlapping frames: 4 / N x sum of w^2 = 6 N / (N - 1) on average.
TEST_P (SpectralPassThrough, DelaysByTheFrameAndScalesByTheOverlapGain)
{
    SpectralFrameProcessor processor;
    processor.prepare (GetParam());
    const auto n = processor.getFrameSize();
    const auto gain = SpectralFrameProcessor::getPassThroughGain (n);

    const auto input = noise (8 * n);
    const auto output = run (processor, input);

    // Nothing comes out before the first frame.
    for (int i = 0; i < n; ++i)
        ASSERT_EQ (output[static_cast<std::size_t> (i)], 0.0f) << i;

    // Once four frames overlap, the symmetric window's overlap-add ripples by less than 1e-4 of the
    // mean, and float transforms add about 1e-6; an error of one sample in the delay, or a gain of
    // exactly 6, would miss by far more than 1e-3.
    EXPECT_LT (largestError (input, output, n, gain, 2 * n), 1e-3);
}

INSTANTIATE_TEST_SUITE_P (Rates, SpectralPassThrough, ::testing::Values (44100.0, 96000.0));

TEST (SpectralFrameProcessor, KeepsWorkingWhenPreparedForASmallerFrame)
{
    SpectralFrameProcessor processor;
    processor.prepare (192000.0);
    run (processor, noise (5000, 11)); // leave the positions deep inside the large rings

    processor.prepare (44100.0);
    const auto n = processor.getFrameSize();
    const auto input = noise (8 * n);
    const auto output = run (processor, input);

    // Same bound as the plain pass-through: the smaller frame must start cleanly.
    EXPECT_LT (largestError (input, output, n, SpectralFrameProcessor::getPassThroughGain (n), 2 * n), 1e-3);
}

TEST (SpectralFrameProcessor, ClearSilencesEverythingInFlight)
{
    SpectralFrameProcessor processor;
    processor.prepare (48000.0);
    const auto n = processor.getFrameSize();
    run (processor, noise (3 * n + 77));

    processor.clear();
    const auto output = run (processor, std::vector<float> (static_cast<std::size_t> (2 * n), 0.0f));

    for (std::size_t i = 0; i < output.size(); ++i)
        ASSERT_EQ (output[i], 0.0f) << i;
}

//==============================================================================
struct SkipCase
{
    int start, length;
};

void PrintTo (const SkipCase& c, std::ostream* os)
{
    *os << c.length << " samples from " << c.start;
}

class SpectralSkip : public ::testing::TestWithParam<SkipCase>
{
};

// Skipped samples still enter the input, and the frames that fell due meanwhile are worked out on
// return, so whatever is output afterwards is exactly what steady processing gives.
TEST_P (SpectralSkip, ResumesExactlyWhereSteadyProcessingWouldBe)
{
    const auto c = GetParam();
    float value = 0.3f;
    const auto shaper = [] (float* polar, int size, float v)
    {
        for (int k = 0; k < size; k += 2)
            polar[k] *= polar[k] * v;
    };

    SpectralFrameProcessor steady (shaper, &value), skipping (shaper, &value);
    steady.prepare (44100.0);
    skipping.prepare (44100.0);

    const auto input = noise (c.start + c.length + 3 * steady.getFrameSize(), 23);
    const auto expected = run (steady, input);

    for (int i = 0; i < static_cast<int> (input.size()); ++i)
    {
        const auto x = input[static_cast<std::size_t> (i)];

        if (i >= c.start && i < c.start + c.length)
        {
            skipping.skip (x);
            continue;
        }

        ASSERT_EQ (skipping.process (x), expected[static_cast<std::size_t> (i)]) << "sample " << i;
    }
}

// At 44.1 kHz frames fall due at 1024, 1280, ...: skips inside one hop, across one frame, across
// several, longer than two frames, and before the first frame.
INSTANTIATE_TEST_SUITE_P (Stretches, SpectralSkip,
                          ::testing::Values (SkipCase{1100, 100}, SkipCase{1200, 100}, SkipCase{1500, 700},
                                             SkipCase{2000, 1500}, SkipCase{3000, 5000}, SkipCase{100, 1500},
                                             SkipCase{0, 1024}),
                          [] (const auto& testCase)
                          {
                              return "from_" + std::to_string (testCase.param.start) + "_for_" +
                                     std::to_string (testCase.param.length);
                          });

//==============================================================================
TEST (SpectralFrameProcessor, CallbackSeesMagnitudesAndPhasesOfEachFrame)
{
    constexpr int bin = 40;
    constexpr double phase = 0.6;
    float value = 0.25f;
    int frames = 0;
    float seenValue = -1.0f;
    int seenSize = 0;
    std::vector<float> lastFrame;

    SpectralFrameProcessor processor (
        [&] (float* polar, int size, float v)
        {
            ++frames;
            seenValue = v;
            seenSize = size;
            lastFrame.assign (polar, polar + size);
        },
        &value);
    processor.prepare (44100.0);
    const auto n = processor.getFrameSize();

    // A cosine that completes a whole number of cycles per frame, so every frame starts at the same phase.
    std::vector<float> input (static_cast<std::size_t> (5 * n));

    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<float> (std::cos (2.0 * pi * bin * static_cast<double> (i) / n + phase));

    run (processor, input);

    // First frame after the N-th sample, then one per hop.
    EXPECT_EQ (frames, 1 + (5 * n - n - 1) / processor.getHop());
    EXPECT_EQ (seenSize, n);
    EXPECT_EQ (seenValue, value);

    // The window's sum is N, so a unit cosine gives N / 2 in its bin; its neighbours carry the
    // Hann window's main lobe at half that; further out there is only leakage of the symmetric window.
    EXPECT_NEAR (lastFrame[2 * bin], n / 2.0, n * 1e-3);
    EXPECT_NEAR (lastFrame[2 * bin + 2], n / 4.0, n * 1e-2);
    EXPECT_NEAR (lastFrame[2 * bin - 2], n / 4.0, n * 1e-2);
    EXPECT_LT (lastFrame[2 * (bin + 5)], n * 1e-3);
    // The window is symmetric, so the bin keeps the cosine's phase at the frame start; the
    // leakage of the mirrored negative frequency moves it by far less than 0.01 rad.
    EXPECT_NEAR (lastFrame[2 * bin + 1], phase, 0.01);
}

TEST (SpectralFrameProcessor, CallbackRewritesTheSpectrum)
{
    SpectralFrameProcessor halving (
        [] (float* polar, int size, float)
        {
            for (int k = 0; k < size; k += 2)
                polar[k] *= 0.5f;
        });
    halving.prepare (44100.0);
    const auto n = halving.getFrameSize();

    // Tones well below Nyquist: the Nyquist bin, which the callback never sees, stays empty.
    std::vector<float> input (static_cast<std::size_t> (8 * n));

    for (std::size_t i = 0; i < input.size(); ++i)
    {
        const auto t = static_cast<double> (i) / 44100.0;
        input[i] = static_cast<float> (0.4 * std::sin (2.0 * pi * 300.0 * t) +
                                       0.3 * std::sin (2.0 * pi * 2500.0 * t) +
                                       0.2 * std::sin (2.0 * pi * 7000.0 * t));
    }

    const auto output = run (halving, input);

    // Halving every magnitude halves the whole output; the same bound as the plain pass-through.
    EXPECT_LT (largestError (input, output, n, 0.5 * SpectralFrameProcessor::getPassThroughGain (n), 2 * n),
               1e-3);
}

// A callback that only rescales magnitudes may skip the phases: each bin keeps its direction,
// which is what the round trip through arctangent, cosine and sine gives too.
TEST (SpectralFrameProcessor, MagnitudeOnlyCallbackMatchesThePolarRoundTrip)
{
    const auto squash = [] (float* polar, int size, float value)
    {
        for (int k = 0; k < size; k += 2)
            polar[k] = value * std::sqrt (polar[k]);
    };

    float value = 3.0f;
    SpectralFrameProcessor withPhases (squash, &value);
    SpectralFrameProcessor withoutPhases (squash, &value, SpectralFrameProcessor::Phases::unused);
    withPhases.prepare (48000.0);
    withoutPhases.prepare (48000.0);

    auto input = noise (6 * withPhases.getFrameSize(), 17);

    // Silent stretches leave whole frames of empty bins, whose phase counts as 0.
    std::fill (input.begin() + 2000, input.begin() + 4500, 0.0f);

    const auto a = run (withPhases, input);
    const auto b = run (withoutPhases, input);

    double largest = 0.0, worst = 0.0;

    for (std::size_t i = 0; i < a.size(); ++i)
    {
        largest = std::max (largest, static_cast<double> (std::abs (a[i])));
        worst = std::max (worst, static_cast<double> (std::abs (a[i] - b[i])));
    }

    ASSERT_GT (largest, 1.0);
    // Both are float computations of the same numbers; they part by a few units of rounding.
    EXPECT_LT (worst, 1e-5 * largest);
}

// The bin at Nyquist is outside the N floats the callback receives, so it passes unchanged: with
// every other bin muted, the output is exactly that bin's resynthesis, frame by frame.
TEST (SpectralFrameProcessor, NyquistBinBypassesTheCallback)
{
    SpectralFrameProcessor muting (
        [] (float* polar, int size, float)
        {
            for (int k = 0; k < size; k += 2)
                polar[k] = 0.0f;
        });
    muting.prepare (44100.0);
    const auto n = muting.getFrameSize();
    const auto hop = muting.getHop();
    const auto* w = muting.getWindow();

    const auto input = noise (6 * n, 5);
    const auto output = run (muting, input);

    // Frame f analyses input f x hop onwards and lands N samples later. Its Nyquist coefficient is
    // the windowed input times (-1)^i, which the inverse transform turns back into (-1)^i / N.
    std::vector<double> expected (output.size(), 0.0);

    for (int start = 0; start + 2 * n <= static_cast<int> (output.size()); start += hop)
    {
        double coefficient = 0.0;

        for (int i = 0; i < n; ++i)
            coefficient += w[i] * input[static_cast<std::size_t> (start + i)] * (i % 2 == 0 ? 1.0 : -1.0);

        for (int i = 0; i < n; ++i)
            expected[static_cast<std::size_t> (start + n + i)] +=
                w[i] * coefficient / n * (i % 2 == 0 ? 1.0 : -1.0);
    }

    double largest = 0.0, worst = 0.0;

    for (auto i = static_cast<std::size_t> (n); i < static_cast<std::size_t> (5 * n); ++i)
    {
        largest = std::max (largest, std::abs (expected[i]));
        worst = std::max (worst, std::abs (output[i] - expected[i]));
    }

    ASSERT_GT (largest, 0.01); // noise does reach the Nyquist bin
    // Rounding of the float transforms on an otherwise empty spectrum stays below 1 % of the signal.
    EXPECT_LT (worst, 0.01 * largest);
}
