#include "dsp/MirrorTank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The left channel's chain in milliseconds, in groups of three.
constexpr double groupMs[4] = {1.1 + 3.0 + 50.1, 4.7 + 6.3 + 53.7, 7.9 + 8.8 + 46.3, 10.3 + 11.7 + 61.4};

/** The engine's mapping from `reverbTime` to the Mirror's decay. */
float decayFor (double reverbTime)
{
    const auto e = 0.95 * reverbTime + 0.05;
    const auto l = 0.5 * std::log10 (e) + 1.0;
    return static_cast<float> (1.1 * (0.8 * l + 0.2 * e));
}

/** A prepared tank with the sharpening and shimmer stages out, no modulation, no feedback, no drive
    and flat tone: only the chain and its taps remain. */
std::unique_ptr<MirrorTank> makeTank (double sampleRate, float diffusion = 0.0f)
{
    auto tank = std::make_unique<MirrorTank>();
    tank->setModDepth (0.0f);
    tank->setPurity (0.0f);
    tank->setGlister (0.0f);
    tank->setFocus (0.5f);
    tank->setDriveMode (1); // "Press" runs outside the tank
    tank->prepare (sampleRate);
    tank->setDecay (0.0f);
    tank->setSpread (0.0f);
    tank->setDiffusion (diffusion);
    tank->updateLowTone (0.0f);
    tank->updateHighTone (0.0f);
    return tank;
}

/** Runs the same input into both channels; returns the left output, and the right one if asked. */
std::vector<float> run (MirrorTank& tank, const std::vector<float>& input,
                        std::vector<float>* right = nullptr)
{
    std::vector<float> left;
    left.reserve (input.size());

    for (auto x : input)
    {
        left.push_back (tank.processChannel (0, x));
        const auto r = tank.processChannel (1, x);

        if (right != nullptr)
            right->push_back (r);
    }

    return left;
}

std::vector<float> silence (double seconds, double sampleRate)
{
    return std::vector<float> (static_cast<std::size_t> (seconds * sampleRate), 0.0f);
}

std::vector<float> sine (double frequency, double seconds, double sampleRate, double amplitude = 0.5)
{
    std::vector<float> samples (static_cast<std::size_t> (seconds * sampleRate));

    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float> (
            amplitude * std::sin (2.0 * pi * frequency * static_cast<double> (i) / sampleRate));

    return samples;
}

/** Magnitude of one frequency in a Hann-windowed stretch of signal, normalised to a sine's amplitude. */
double magnitudeAt (const std::vector<float>& signal, std::size_t start, std::size_t length, double frequency,
                    double sampleRate)
{
    double re = 0.0, im = 0.0, windowSum = 0.0;

    for (std::size_t i = 0; i < length; ++i)
    {
        const auto w =
            0.5 - 0.5 * std::cos (2.0 * pi * static_cast<double> (i) / static_cast<double> (length));
        const auto phase = 2.0 * pi * frequency * static_cast<double> (i) / sampleRate;
        re += w * signal[start + i] * std::cos (phase);
        im += w * signal[start + i] * std::sin (phase);
        windowSum += w;
    }

    return 2.0 * std::hypot (re, im) / windowSum;
}

/** The largest magnitude within a few hertz of a frequency (the shimmer's seams spread its tone). */
double peakNear (const std::vector<float>& signal, std::size_t start, std::size_t length, double frequency,
                 double sampleRate)
{
    double best = 0.0;

    for (auto f = frequency - 10.0; f <= frequency + 10.0; f += 0.5)
        best = std::max (best, magnitudeAt (signal, start, length, f, sampleRate));

    return best;
}

double energy (const std::vector<float>& signal, double fromSeconds, double toSeconds, double sampleRate)
{
    double sum = 0.0;

    for (auto i = static_cast<std::size_t> (fromSeconds * sampleRate);
         i < static_cast<std::size_t> (toSeconds * sampleRate); ++i)
        sum += static_cast<double> (signal[i]) * signal[i];

    return sum;
}
} // namespace

//==============================================================================
struct FocusCase
{
    const char* name;
    float focus;
    std::vector<float> magnitudes; // at even indices; the odd ones carry phases
    std::vector<float> expected;
};

// Test names stay the same from build to build.
void PrintTo (const FocusCase& c, std::ostream* os)
{
    *os << c.name;
}

class FocusShaper : public ::testing::TestWithParam<FocusCase>
{
};

TEST_P (FocusShaper, TiltsThenSquaresKeepingAPeakAboveOne)
{
    const auto& c = GetParam();
    const auto bins = c.magnitudes.size();
    std::vector<float> polar (2 * bins);

    for (std::size_t b = 0; b < bins; ++b)
    {
        polar[2 * b] = c.magnitudes[b];
        polar[2 * b + 1] = 0.1f * static_cast<float> (b) - 1.0f;
    }

    MirrorTank::shapeFocus (polar.data(), static_cast<int> (polar.size()), c.focus);

    for (std::size_t b = 0; b < bins; ++b)
    {
        // Float products of numbers below 100; relative rounding only.
        EXPECT_NEAR (polar[2 * b], c.expected[b], 1e-5 * std::max (1.0f, c.expected[b]))
            << c.name << " bin " << b;
        EXPECT_EQ (polar[2 * b + 1], 0.1f * static_cast<float> (b) - 1.0f) << c.name << " phase of bin " << b;
    }
}

// With focus c the weight of array index k is (1 - c) + c k / 25: 0 at 0 Hz, 1 at index 25
// (bin 12.5) when c = 1. After weighting, the magnitudes are squared, and divided by the largest
// one when that is above 1, so the peak keeps its height.
INSTANTIATE_TEST_SUITE_P (
    Cases, FocusShaper,
    ::testing::Values (
        FocusCase{"quiet frame is squared", 0.0f, {0.5f, 0.8f, 0.2f, 0.0f}, {0.25f, 0.64f, 0.04f, 0.0f}},
        FocusCase{"loud frame keeps its peak", 0.0f, {2.0f, 4.0f, 1.0f, 0.5f}, {1.0f, 4.0f, 0.25f, 0.0625f}},
        FocusCase{"full focus weights by frequency",
                  1.0f,
                  {1.0f, 1.0f, 1.0f, 1.0f},
                  {0.0f, 0.0064f, 0.0256f, 0.0576f}},
        FocusCase{"half focus",
                  0.5f,
                  {3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f},
                  // weights 0.5 + k / 50 for k = 0, 2, .., 26 make magnitudes 1.5 + 0.06 k;
                  // the peak is 3.06
                  {2.2500f / 3.06f, 2.6244f / 3.06f, 3.0276f / 3.06f, 3.4596f / 3.06f, 3.9204f / 3.06f,
                   4.4100f / 3.06f, 4.9284f / 3.06f, 5.4756f / 3.06f, 6.0516f / 3.06f, 6.6564f / 3.06f,
                   7.2900f / 3.06f, 7.9524f / 3.06f, 8.6436f / 3.06f, 3.06f}}),
    [] (const auto& testCase)
    {
        std::string name = testCase.param.name;
        std::replace (name.begin(), name.end(), ' ', '_');
        return name;
    });

// Squaring the magnitudes squares the ratio between two tones: the quieter one falls twice as
// far below the louder one in decibels.
TEST (FocusShaper, SharpensTheSpectrumOfAFrame)
{
    constexpr double sampleRate = 44100.0;
    float focus = 0.0f;
    SpectralFrameProcessor stage (MirrorTank::shapeFocus, &focus);
    stage.prepare (sampleRate);
    const auto n = stage.getFrameSize();

    // Tones centred on bins 20 and 60 of the frame, far enough apart that their window lobes
    // do not meet.
    const auto f1 = 20.0 * sampleRate / n;
    const auto f2 = 60.0 * sampleRate / n;
    std::vector<float> input (static_cast<std::size_t> (16 * n));

    for (std::size_t i = 0; i < input.size(); ++i)
    {
        const auto t = static_cast<double> (i) / sampleRate;
        input[i] =
            static_cast<float> (0.5 * std::sin (2.0 * pi * f1 * t) + 0.25 * std::sin (2.0 * pi * f2 * t));
    }

    std::vector<float> output;

    for (auto x : input)
        output.push_back (stage.process (x));

    const auto start = static_cast<std::size_t> (4 * n);
    const auto length = static_cast<std::size_t> (8 * n);
    const auto ratio = magnitudeAt (output, start, length, f2, sampleRate) /
                       magnitudeAt (output, start, length, f1, sampleRate);

    // 0.25 / 0.5 becomes (0.5)^2; each tone's lobe is reshaped the same way, so what is left is
    // leakage of one tone under the other, well below 1 %.
    EXPECT_NEAR (ratio, 0.25, 0.0025);
}

//==============================================================================
// With `sparsity` 1 the all-pass coefficients are 0: the chain is four groups of plain delays, and
// an impulse comes out as single (interpolated) copies weighted by the taps. The input's second
// entry before the third group adds copies that skip the first two groups.
TEST (MirrorTank, FullSparsityMakesThePlainDelayTaps)
{
    constexpr double sampleRate = 48000.0;
    auto tank = makeTank (sampleRate, 0.0f);
    run (*tank, silence (0.1, sampleRate)); // the delays glide to their lengths over 50 ms

    auto input = silence (0.4, sampleRate);
    input[0] = 1.0f;
    const auto output = run (*tank, input);

    struct Tap
    {
        double ms;
        double weight;
    };

    const auto& g = groupMs;
    const Tap taps[] = {{g[0], 1.0},                        // after the first group
                        {g[0] + g[1], 0.05},                // second group
                        {g[2], 0.1},                        // third group, from the second entry
                        {g[0] + g[1] + g[2], 0.1},          // third group, through the chain
                        {g[2] + g[3], 0.25},                // fourth group, from the second entry
                        {g[0] + g[1] + g[2] + g[3], 0.25}}; // fourth group, through the chain

    std::vector<bool> claimed (output.size(), false);

    for (const auto& tap : taps)
    {
        // Each fractional delay spreads a copy over two samples, so a copy that has passed twelve of
        // them covers up to thirteen; nearly all of it lies within four samples of its centre.
        const auto centre = static_cast<std::size_t> (std::lround (tap.ms * sampleRate / 1000.0));
        double sum = 0.0;

        for (auto i = centre - 8; i <= centre + 8; ++i)
        {
            sum += output[i];
            claimed[i] = true;
        }

        // Linear interpolation keeps the sum of each copy; 0.707 is the tank's output scale.
        EXPECT_NEAR (sum, 0.707 * tap.weight, 1e-5) << "tap at " << tap.ms << " ms";
    }

    // Nothing else: pure delays smear nothing between the copies.
    for (std::size_t i = 0; i < output.size(); ++i)
        ASSERT_TRUE (claimed[i] || output[i] == 0.0f) << "sample " << i << " holds " << output[i];
}

TEST (MirrorTank, SpreadZeroKeepsTheChannelsIdentical)
{
    constexpr double sampleRate = 44100.0;

    for (const auto spread : {0.0f, 0.495f})
    {
        auto tank = makeTank (sampleRate, 1.0f);
        tank->setModDepth (1.0f);
        tank->setPurity (1.0f);
        tank->setGlister (0.5f);
        tank->setDecay (decayFor (0.7));
        tank->setSpread (spread);

        std::mt19937 engine (9);
        std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
        std::vector<float> input (static_cast<std::size_t> (0.8 * sampleRate));

        for (auto& x : input)
            x = uniform (engine);

        std::vector<float> right;
        const auto left = run (*tank, input, &right);

        if (spread == 0.0f)
            EXPECT_EQ (left, right);
        else
            EXPECT_NE (left, right);
    }
}

//==============================================================================
// Purity 0 leaves the raw input: the spectral stage and its focus then make no difference at all.
TEST (MirrorTank, PurityZeroBypassesTheSpectralStage)
{
    constexpr double sampleRate = 48000.0;
    const auto input = sine (700.0, 0.5, sampleRate);

    const auto render = [&] (float purity, float focus)
    {
        auto tank = makeTank (sampleRate, 1.0f);
        tank->setPurity (purity);
        tank->setFocus (focus);
        tank->prepare (sampleRate); // takes the purity without a ramp
        tank->setDecay (decayFor (0.5));
        return run (*tank, input);
    };

    EXPECT_EQ (render (0.0f, 0.0f), render (0.0f, 1.0f));
    EXPECT_NE (render (1.0f, 0.0f), render (1.0f, 1.0f));
}

// Everything after the shimmer voice is linear, so what frequencies leave the tank says what the
// voice contributed: at glister 0 nothing an octave up, at glister 1 nothing at the input's pitch.
TEST (MirrorTank, GlisterChoosesBetweenInputAndOctave)
{
    constexpr double sampleRate = 48000.0;
    constexpr double frequency = 440.0;
    const auto input = sine (frequency, 2.0, sampleRate);

    struct Result
    {
        double fundamental, octave;
    };

    const auto render = [&] (float glister)
    {
        auto tank = makeTank (sampleRate, 0.0f);
        tank->setGlister (glister);
        tank->prepare (sampleRate);
        const auto output = run (*tank, input);

        // One second once the chain and the voice are full of the tone.
        const auto start = static_cast<std::size_t> (0.8 * sampleRate);
        const auto length = static_cast<std::size_t> (sampleRate);
        return Result{magnitudeAt (output, start, length, frequency, sampleRate),
                      peakNear (output, start, length, 2.0 * frequency, sampleRate)};
    };

    // The taps of the plain-delay chain add up to between 0.25 and 1.75 at any frequency, so the
    // tone that is there stays above 0.5 x 0.707 x 0.25.
    const auto dry = render (0.0f);
    EXPECT_GT (dry.fundamental, 0.05);
    EXPECT_LT (dry.octave, 1e-4 * dry.fundamental); // window leakage only

    const auto shimmer = render (1.0f);
    EXPECT_GT (shimmer.octave, 0.05);
    // The voice's seams every 60 ms leave sidebands around the octave, none near the input's pitch.
    EXPECT_LT (shimmer.fundamental, 0.01 * shimmer.octave);
}

//==============================================================================
struct DecayRun
{
    double early, late;
};

DecayRun impulseDecay (double sampleRate, float decay)
{
    auto tank = makeTank (sampleRate, 1.0f);
    tank->setModDepth (0.3f);
    tank->prepare (sampleRate);
    tank->setDecay (decay);
    tank->setSpread (0.495f);
    run (*tank, silence (0.1, sampleRate));

    auto input = silence (10.0, sampleRate);
    input[0] = 1.0f;
    std::vector<float> right;
    const auto left = run (*tank, input, &right);

    // Two-second windows, one early in the tail and one seven seconds later.
    return {energy (left, 1.0, 3.0, sampleRate) + energy (right, 1.0, 3.0, sampleRate),
            energy (left, 8.0, 10.0, sampleRate) + energy (right, 8.0, 10.0, sampleRate)};
}

TEST (MirrorTank, ImpulseDecaysAndRingsLongerAtLongerReverbTime)
{
    constexpr double sampleRate = 48000.0;
    const auto medium = impulseDecay (sampleRate, decayFor (0.5));
    const auto longest = impulseDecay (sampleRate, decayFor (1.0));

    // At reverbTime 0.5 the tail falls about 10 dB a second, so seven seconds on it is more
    // than 50 dB down; at 1 it falls several times slower and stays far louder.
    EXPECT_LT (medium.late, 1e-5 * medium.early);
    EXPECT_GT (longest.late / longest.early, 1e3 * medium.late / medium.early);
    EXPECT_LT (longest.late, longest.early);
}

class MirrorDecayLimit : public ::testing::TestWithParam<double>
{
};

// Where every delay of the chain falls on a whole sample (50 kHz), or where the interpolation's
// treble loss lies far above the audible range (96 kHz), the longest reverbTime must still decay
// instead of building up until it overflows.
TEST_P (MirrorDecayLimit, LongestReverbTimeStillDecays)
{
    const auto sampleRate = GetParam();
    const auto result = impulseDecay (sampleRate, decayFor (1.0));

    // Without the limit the late energy grows past the early one; with it, the tail falls at
    // about the pace it has at 48 kHz, more than 10 dB over the seven seconds.
    EXPECT_LT (result.late, 0.1 * result.early);
}

INSTANTIATE_TEST_SUITE_P (Rates, MirrorDecayLimit, ::testing::Values (50000.0, 96000.0));

TEST (MirrorTank, VoicedRatesTakeTheFullDecay)
{
    for (const auto sampleRate : {44100.0, 48000.0})
        for (const auto spread : {0.0f, 0.2f, 0.495f})
        {
            auto tank = makeTank (sampleRate);
            tank->setSpread (spread);
            EXPECT_FLOAT_EQ (tank->getDecayLimit(), 1.1f) << sampleRate << " Hz, spread " << spread;
        }

    // Every delay on a whole sample, give or take the float rounding of its length: the loop's
    // low-pass puts back what the chain loses at 48 kHz, so the full range stays (its stability is
    // the loop gain limit's, soaked in the engine's runaway test).
    auto tank = makeTank (50000.0);
    EXPECT_FLOAT_EQ (tank->getDecayLimit(), 1.1f);
}

//==============================================================================
TEST (MirrorTank, ResetLeavesNothingRinging)
{
    constexpr double sampleRate = 44100.0;
    auto tank = makeTank (sampleRate, 1.0f);
    tank->setPurity (1.0f);
    tank->setGlister (1.0f);
    tank->prepare (sampleRate);
    tank->setDecay (decayFor (1.0));
    run (*tank, sine (300.0, 1.0, sampleRate));

    tank->reset();

    std::vector<float> right;
    const auto left = run (*tank, silence (1.0, sampleRate), &right);

    for (std::size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_EQ (left[i], 0.0f) << i;
        ASSERT_EQ (right[i], 0.0f) << i;
    }
}

//==============================================================================
// processBlock() runs the chain element by element over a chunk and falls back to sample by sample
// where its look-ahead through the loop's last delay was wrong; either way every output bit must be
// what processChannel() gives, the sign of zeros included, whatever the block size and wherever a
// setting changes.
enum class BlockInput
{
    noiseBurst,
    signedZeros, // zeros of both signs and values too small for a float, which flush to zeros
    infinity     // one infinite sample
};

struct BlockCase
{
    const char* name;
    BlockInput signal;
    double sampleRate;
    float diffusion;
    float purity, glister;
    float spread;
    int waveform, driveMode;
    float lowTone, highTone;
    bool flushToZero;
};

// Test names stay the same from build to build.
void PrintTo (const BlockCase& c, std::ostream* os)
{
    *os << c.name;
}

class MirrorBlock : public ::testing::TestWithParam<BlockCase>
{
protected:
    void configure (MirrorTank& tank) const
    {
        const auto& p = GetParam();
        tank.setModDepth (1.0f);
        tank.setWaveform (p.waveform);
        tank.setPurity (p.purity);
        tank.setGlister (p.glister);
        tank.setFocus (0.7f);
        tank.setDrive (0.6f);
        tank.setDriveMix (0.8f);
        tank.setDriveMode (p.driveMode);
        tank.prepare (p.sampleRate);
        tank.setDecay (decayFor (0.9));
        tank.setSpread (p.spread);
        tank.setDiffusion (p.diffusion);
        tank.updateLowTone (p.lowTone);
        tank.updateHighTone (p.highTone);
    }

    // Lands between two samples: the spectral stage and the shimmer come in or go out, the
    // right channel's delays glide, the tone and the coefficients move.
    static void change (MirrorTank& tank)
    {
        tank.setPurity (GetParam().purity == 0.0f ? 1.0f : 0.0f);
        tank.setGlister (1.0f - GetParam().glister);
        tank.setSpread (GetParam().spread == 0.0f ? 0.3f : 0.0f);
        tank.setWaveform ((GetParam().waveform + 1) % 3);
        tank.setDiffusion (1.0f - GetParam().diffusion);
        tank.updateLowTone (-GetParam().lowTone);
        tank.updateHighTone (0.5f);
    }

    static std::vector<float> input (unsigned seed)
    {
        // Silence, then the signal; after a burst of noise comes its tail.
        std::vector<float> samples (14000, 0.0f);
        std::mt19937 engine (seed);
        std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
        std::uniform_int_distribution<std::size_t> pick (0, 3);
        constexpr std::array<float, 4> zeros{-0.0f, 0.0f, -1e-39f, -1e-37f};

        for (std::size_t i = 1500; i < samples.size(); ++i)
        {
            switch (GetParam().signal)
            {
            case BlockInput::noiseBurst:
                samples[i] = i < 4000 ? uniform (engine) : 0.0f;
                break;
            case BlockInput::signedZeros:
                samples[i] = zeros[pick (engine)];
                break;
            case BlockInput::infinity:
                samples[i] = i == 2000 ? std::numeric_limits<float>::infinity() : 0.0f;
                break;
            }
        }

        return samples;
    }

    static constexpr std::size_t changeAt = 7000;
};

TEST_P (MirrorBlock, MatchesSampleBySampleBitForBit)
{
    // As in the plug-in's audio callback, or with sub-normal numbers let through.
    std::optional<juce::ScopedNoDenormals> noDenormals;

    if (GetParam().flushToZero)
        noDenormals.emplace();

    const auto left = input (21);
    const auto right = input (22);

    MirrorTank reference;
    configure (reference);
    auto expectedLeft = left;
    auto expectedRight = right;

    for (std::size_t i = 0; i < left.size(); ++i)
    {
        if (i == changeAt)
            change (reference);

        expectedLeft[i] = reference.processChannel (0, left[i]);
        expectedRight[i] = reference.processChannel (1, right[i]);
    }

    const auto sameBits = [] (const std::vector<float>& a, const std::vector<float>& b)
    {
        const auto differing =
            std::mismatch (a.begin(), a.end(), b.begin(),
                           [] (float x, float y) { return std::memcmp (&x, &y, sizeof (float)) == 0; });
        return differing.first - a.begin();
    };

    const auto length = static_cast<std::ptrdiff_t> (left.size());

    for (const auto blockSize : {1, 37, 64, 100, 1000})
    {
        MirrorTank tank;
        configure (tank);
        auto outL = left;
        auto outR = right;

        const auto process = [&] (std::size_t from, std::size_t to)
        { tank.processBlock (outL.data() + from, outR.data() + from, static_cast<int> (to - from)); };

        for (std::size_t start = 0; start < left.size(); start += static_cast<std::size_t> (blockSize))
        {
            const auto end = std::min (left.size(), start + static_cast<std::size_t> (blockSize));

            if (start <= changeAt && changeAt < end)
            {
                // The change lands on the same sample as in the reference.
                process (start, changeAt);
                change (tank);
                process (changeAt, end);
            }
            else
            {
                process (start, end);
            }
        }

        EXPECT_EQ (sameBits (outL, expectedLeft), length) << "left, block size " << blockSize;
        EXPECT_EQ (sameBits (outR, expectedRight), length) << "right, block size " << blockSize;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Settings, MirrorBlock,
    ::testing::Values (BlockCase{"Defaults", BlockInput::noiseBurst, 48000.0, 1.0f, 0.0f, 0.0f, 0.2f, 0, 0,
                                 0.0f, 0.0f, true},
                       BlockCase{"SpectralAndShimmer", BlockInput::noiseBurst, 48000.0, 0.6f, 1.0f, 1.0f,
                                 0.495f, 1, 2, 0.5f, -1.0f, true},
                       BlockCase{"PlainDelays", BlockInput::noiseBurst, 44100.0, 0.0f, 0.5f, 0.5f, 0.0f, 2, 0,
                                 -1.0f, 1.0f, false},
                       BlockCase{"HighRate", BlockInput::noiseBurst, 192000.0, 0.8f, 1.0f, 0.3f, 0.3f, 2, 2,
                                 0.0f, 0.7f, false},
                       // The chunk's look-ahead through the loop's last delay takes its output r - 0 v as r.
                       // Zeros that keep their sign through plain delays make it wrong now and then, and so
                       // would an infinite v, which makes the output NaN: the chunk then goes back to the
                       // first sample it got wrong.
                       BlockCase{"SignedZeros", BlockInput::signedZeros, 48000.0, 0.0f, 0.0f, 0.0f, 0.0f, 0,
                                 1, 0.0f, 0.0f, true},
                       BlockCase{"Infinity", BlockInput::infinity, 48000.0, 0.0f, 0.0f, 0.0f, 0.0f, 0, 1,
                                 0.0f, 0.0f, true}),
    [] (const ::testing::TestParamInfo<BlockCase>& caseInfo) { return std::string (caseInfo.param.name); });
