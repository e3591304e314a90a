#include "dsp/RiftTank.h"

#include "dsp/SpectralFrameProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sampleRate = 48000.0;

using Signal = std::vector<float>;

Signal noise (std::size_t length, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 engine (seed);
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
    Signal samples (length);

    for (auto& s : samples)
        s = uniform (engine);

    return samples;
}

/** Cosines that complete a whole number of cycles per frame of `frameSize` samples. */
Signal binTones (std::size_t length, int frameSize, std::initializer_list<int> bins)
{
    Signal samples (length, 0.0f);
    double phase = 0.3;

    for (const auto bin : bins)
    {
        for (std::size_t n = 0; n < length; ++n)
            samples[n] +=
                static_cast<float> (std::cos (2.0 * pi * bin * static_cast<double> (n) / frameSize + phase));

        phase += 1.1;
    }

    return samples;
}

double rms (const Signal& s, std::size_t from, std::size_t to)
{
    double sum = 0.0;

    for (auto i = from; i < to; ++i)
        sum += static_cast<double> (s[i]) * static_cast<double> (s[i]);

    return std::sqrt (sum / static_cast<double> (to - from));
}

/** RMS of output[n] - gain x input[n - delay] over output indices from..to. */
double rmsError (const Signal& input, const Signal& output, std::size_t delay, double gain, std::size_t from,
                 std::size_t to)
{
    double sum = 0.0;

    for (auto n = from; n < to; ++n)
    {
        const auto e = static_cast<double> (output[n]) - gain * static_cast<double> (input[n - delay]);
        sum += e * e;
    }

    return std::sqrt (sum / static_cast<double> (to - from));
}

double toDb (double ratio)
{
    return 20.0 * std::log10 (ratio);
}

//==============================================================================
struct StereoSignal
{
    Signal left, right;
};

StereoSignal run (RiftTank::SpectralSustain& stage, const Signal& left, const Signal& right, float stability)
{
    StereoSignal out{Signal (left.size()), Signal (left.size())};

    for (std::size_t i = 0; i < left.size(); ++i)
        stage.process (left[i], right[i], stability, out.left[i], out.right[i]);

    return out;
}

struct SustainSettings
{
    float decay = 0.0f;
    float attunement = 0.0f;
    float shape = 0.0f;
    bool independent = true;
};

void setUp (RiftTank::SpectralSustain& stage, const SustainSettings& s, double rate = sampleRate)
{
    stage.prepare (rate);
    stage.setDecay (s.decay);
    stage.setAttunement (s.attunement);
    stage.setShape (s.shape);
    stage.setIndependentChannels (s.independent);
}

//==============================================================================
struct TankSettings
{
    float feedback = 0.5f;
    float attunement = 0.0f;
    float stability = 1.0f;
    float spread = 0.495f;
    float shape = 0.0f;
    float modDepth = 0.0f;
    int waveform = 0;
};

/** A tank as the engine leaves it after prepare, with flat tone filters and sparsity 0. */
void setUp (RiftTank& tank, const TankSettings& s, double rate = sampleRate)
{
    tank.setFeedbackGain (s.feedback);
    tank.setAttunement (s.attunement);
    tank.setStability (s.stability);
    tank.setSpread (s.spread);
    tank.setShape (s.shape);
    tank.setModDepth (s.modDepth);
    tank.setWaveform (s.waveform);
    tank.prepare (rate);
    tank.setDiffusion (1.0f);
    tank.updateLowTone (0.0f);
    tank.updateHighTone (0.0f);
}

StereoSignal run (RiftTank& tank, const Signal& left, const Signal& right)
{
    StereoSignal out{Signal (left.size()), Signal (left.size())};

    for (std::size_t i = 0; i < left.size(); ++i)
        tank.processStereo (left[i], right[i], out.left[i], out.right[i]);

    return out;
}

/** The F that `reverbTime` x gives the tank. */
float riftFeedback (float reverbTime)
{
    const auto e = 0.95f * reverbTime + 0.05f;
    return 0.985f * (0.5f * std::log10 (e) + 1.0f);
}
} // namespace

//==============================================================================
struct FrameCase
{
    double rate;
    int frameSize;
    int hop;
};

// Test names stay the same from build to build.
void PrintTo (const FrameCase& c, std::ostream* os)
{
    *os << "rate " << c.rate << ", "
        << "frameSize " << c.frameSize << ", "
        << "hop " << c.hop;
}

class RiftFrameSizes : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P (RiftFrameSizes, FollowTheSampleRate)
{
    const auto c = GetParam();
    RiftTank tank;
    tank.prepare (c.rate);

    EXPECT_EQ (tank.getFrameSize(), c.frameSize);
    EXPECT_EQ (tank.getHop(), c.hop);
}

INSTANTIATE_TEST_SUITE_P (Rates, RiftFrameSizes,
                          ::testing::Values (FrameCase{44100.0, 2048, 512}, FrameCase{48000.0, 2048, 512},
                                             FrameCase{50000.0, 2048, 512}, FrameCase{88200.0, 4096, 1024},
                                             FrameCase{96000.0, 4096, 1024}, FrameCase{100000.0, 4096, 1024},
                                             FrameCase{176400.0, 8192, 2048},
                                             FrameCase{192000.0, 8192, 2048}));

//==============================================================================
struct PassThroughCase
{
    double rate;
    float attunement;
};

// Test names stay the same from build to build.
void PrintTo (const PassThroughCase& c, std::ostream* os)
{
    *os << "rate " << c.rate << ", "
        << "attunement " << c.attunement;
}

class SustainPassThrough : public ::testing::TestWithParam<PassThroughCase>
{
};

// With nothing remembered (F = 0) the band has nothing to re-scale, and at stability 1 every phase
// passes: each channel comes back on its own, delayed by the frame and scaled by the overlap-add of
// the squared window. A wrong hop changes that gain (hop N / 2 would give 3), a wrong delay or a
// channel leaking into the other leaves errors of the signal's own size.
TEST_P (SustainPassThrough, ReturnsEachChannelDelayedByTheFrame)
{
    const auto c = GetParam();
    RiftTank::SpectralSustain stage;
    setUp (stage, {0.0f, c.attunement, 0.0f, true}, c.rate);
    const auto n = static_cast<std::size_t> (stage.getFrameSize());
    const auto gain = SpectralFrameProcessor::getPassThroughGain (stage.getFrameSize());

    const auto left = noise (8 * n, 1);
    const auto right = noise (8 * n, 2);
    const auto out = run (stage, left, right, 1.0f);

    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ (out.left[i], 0.0f) << i;

    // Float transforms of noise at this size leave errors near 1e-6 of the signal; the window's
    // overlap-add ripples by under 1e-4 of its mean.
    EXPECT_LT (rmsError (left, out.left, n, gain, 2 * n, 8 * n), 1e-3);
    EXPECT_LT (rmsError (right, out.right, n, gain, 2 * n, 8 * n), 1e-3);
}

INSTANTIATE_TEST_SUITE_P (RatesAndAttunements, SustainPassThrough,
                          ::testing::Values (PassThroughCase{48000.0, 0.0f}, PassThroughCase{48000.0, 1.0f},
                                             PassThroughCase{96000.0, 0.0f},
                                             PassThroughCase{192000.0, 1.0f}));

// Steady tones whose frames all have the same magnitudes settle at the geometric sum of the memory:
// every bin's magnitude grows by 1 / (1 - F) while its phase stays that of the input, so the output is
// the pass-through scaled by 1 / (1 - F). At attunement 0 this holds inside the band (bin 60) as well
// as below (10) and above it (400).
TEST (SpectralSustain, SteadyTonesSettleAtOneOverOneMinusF)
{
    constexpr float decay = 0.9f;
    RiftTank::SpectralSustain stage;
    setUp (stage, {decay, 0.0f, 0.0f, true});
    const auto n = stage.getFrameSize();
    const auto hop = static_cast<std::size_t> (stage.getHop());
    const auto frame = static_cast<std::size_t> (n);

    const auto input = binTones (160 * hop, n, {10, 60, 400});
    const auto out = run (stage, input, input, 1.0f);

    const auto gain = SpectralFrameProcessor::getPassThroughGain (n) / (1.0 - decay);
    const auto level = gain * rms (input, 0, input.size());

    // After 120 hops the memory's transient is 0.9^120 = 3e-6 of the level; the symmetric window's
    // leakage between the tones moves each frame's magnitudes by well under 1e-4.
    EXPECT_LT (rmsError (input, out.left, frame, gain, 120 * hop, 160 * hop), 1e-3 * level);
}

//==============================================================================
struct BandCase
{
    float shape;
    int toneBin;
    bool touchesBand;
};

// Test names stay the same from build to build.
void PrintTo (const BandCase& c, std::ostream* os)
{
    *os << std::boolalpha << "shape " << c.shape << ", "
        << "toneBin " << c.toneBin << ", "
        << "touchesBand " << c.touchesBand;
}

class SustainBand : public ::testing::TestWithParam<BandCase>
{
};

// At attunement 1 the memory of every bin in the band is multiplied by a new random factor each
// frame, so a tone that reaches the band no longer settles at 1 / (1 - F); one that stays outside
// still does. The band spans bins 19 + 19 a to 135 + 90 a; a bin-centred tone under the Hann window
// also fills its two neighbours, so a tone one bin outside an edge already reaches the band.
TEST_P (SustainBand, AttunementRescalesOnlyTheBand)
{
    const auto c = GetParam();
    constexpr float decay = 0.9f;
    RiftTank::SpectralSustain stage;
    setUp (stage, {decay, 1.0f, c.shape, true});
    const auto n = stage.getFrameSize();
    const auto hop = static_cast<std::size_t> (stage.getHop());

    const auto input = binTones (140 * hop, n, {c.toneBin});
    const auto out = run (stage, input, input, 1.0f);

    const auto gain = SpectralFrameProcessor::getPassThroughGain (n) / (1.0 - decay);
    const auto relativeError =
        rmsError (input, out.left, static_cast<std::size_t> (n), gain, 100 * hop, 140 * hop) /
        (gain * rms (input, 0, input.size()));

    // Outside: the same bound as the settled tones above. Inside: random factors between 0 and 2.1
    // leave the level wandering by tens of percent; a single neighbour bin by several percent.
    if (c.touchesBand)
        EXPECT_GT (relativeError, 0.01);
    else
        EXPECT_LT (relativeError, 1e-3);
}

INSTANTIATE_TEST_SUITE_P (Edges, SustainBand,
                          ::testing::Values (BandCase{0.0f, 17, false}, BandCase{0.0f, 18, true},
                                             BandCase{0.0f, 60, true}, BandCase{0.0f, 136, true},
                                             BandCase{0.0f, 137, false}, BandCase{0.0f, 400, false},
                                             BandCase{-1.0f, 30, true}, BandCase{-1.0f, 46, true},
                                             BandCase{-1.0f, 47, false}, BandCase{1.0f, 36, false},
                                             BandCase{1.0f, 37, true}, BandCase{1.0f, 226, true},
                                             BandCase{1.0f, 227, false}));

// The cap (128 times the frame's largest magnitude, at least 128) holds even at attunement 0: once
// the input stops, the largest magnitude is 0 and every remembered band magnitude is cut to 128,
// while outside the band the memory only decays by F per hop.
TEST (SpectralSustain, SilenceCapsTheBandAt128)
{
    constexpr float decay = 0.99f;
    RiftTank::SpectralSustain stage;
    setUp (stage, {decay, 0.0f, 0.0f, true});
    const auto n = stage.getFrameSize();
    const auto hop = static_cast<std::size_t> (stage.getHop());

    // Left: a tone inside the band (bin 60); right: one above it (bin 400). 100 hops of tone, then silence.
    auto inside = binTones (120 * hop, n, {60});
    auto outside = binTones (120 * hop, n, {400});
    std::fill (inside.begin() + static_cast<std::ptrdiff_t> (100 * hop), inside.end(), 0.0f);
    std::fill (outside.begin() + static_cast<std::ptrdiff_t> (100 * hop), outside.end(), 0.0f);

    const auto out = run (stage, inside, outside, 1.0f);

    // Both built up alike (about 63 % of 1 / (1 - F) after 100 hops) ...
    const auto before = 95 * hop + static_cast<std::size_t> (n);
    EXPECT_NEAR (rms (out.left, before, before + hop) / rms (out.right, before, before + hop), 1.0, 1e-3);

    // ... but once four hops of silence fill a frame, the band holds 128 per bin against the tone's
    // N / 2 x 63 = 65000 or so, while the bins outside keep 0.99^5 of theirs.
    const auto after = 105 * hop + static_cast<std::size_t> (n);
    EXPECT_LT (rms (out.left, after, after + hop), 0.01 * rms (out.right, after, after + hop));

    // In silence every frame has the same shape, so the output falls by exactly F per hop.
    const auto later = after + 10 * hop;
    EXPECT_NEAR (rms (out.right, later, later + hop) / rms (out.right, after, after + hop),
                 std::pow (decay, 10.0f), 1e-4);
}

TEST (SpectralSustain, ClearSilencesRingsAndMemory)
{
    RiftTank::SpectralSustain stage;
    setUp (stage, {0.99f, 1.0f, 0.0f, true});
    const auto n = static_cast<std::size_t> (stage.getFrameSize());
    run (stage, noise (6 * n + 77, 3), noise (6 * n + 77, 4), 0.5f);

    stage.clear();
    const Signal silence (3 * n, 0.0f);
    const auto out = run (stage, silence, silence, 0.5f);

    // A memory left over would keep sounding with the phases of the silent frames.
    for (std::size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_EQ (out.left[i], 0.0f) << i;
        ASSERT_EQ (out.right[i], 0.0f) << i;
    }
}

TEST (SpectralSustain, KeepsWorkingWhenPreparedForASmallerFrame)
{
    RiftTank::SpectralSustain stage;
    setUp (stage, {}, 192000.0);
    run (stage, noise (13000, 5), noise (13000, 6), 1.0f); // positions deep inside the large rings

    setUp (stage, {}, 48000.0);
    const auto n = static_cast<std::size_t> (stage.getFrameSize());
    const auto input = noise (8 * n, 7);
    const auto out = run (stage, input, input, 1.0f);

    // Same bound as the plain pass-through: the smaller frame must start cleanly.
    EXPECT_LT (rmsError (input, out.left, n, SpectralFrameProcessor::getPassThroughGain (2048), 2 * n, 8 * n),
               1e-3);
}

//==============================================================================
namespace
{
/**
    The phase offset that best explains one channel's output frame, and how much is left unexplained.

    The output of a frame whose bins all get phase k theta + o has the form
    cos (o) A + sin (o) B + C: A and B resynthesise the frame's magnitudes with phases k theta and
    k theta + pi / 2, C is the Nyquist bin that passes untouched. A least-squares fit of cos (o) and
    sin (o) leaves a residual only if some bin got a phase of another form.
*/
struct PhaseFit
{
    double cosOffset = 0.0, sinOffset = 0.0;
    double residual = 0.0; // RMS, relative to the output's RMS

    double offset() const { return std::atan2 (sinOffset, cosOffset); }
};

PhaseFit fitOffset (const Signal& frameInput, const Signal& frameOutput, float stability)
{
    const auto n = static_cast<int> (frameInput.size());
    const auto order = static_cast<int> (std::log2 (n));
    const auto size = static_cast<std::size_t> (n);
    juce::dsp::FFT fft (order);

    std::vector<float> window (size);
    juce::dsp::WindowingFunction<float>::fillWindowingTables (
        window.data(), size, juce::dsp::WindowingFunction<float>::hann, true);

    std::vector<float> spectrum (2 * size, 0.0f);

    for (std::size_t i = 0; i < size; ++i)
        spectrum[i] = frameInput[i] * window[i];

    fft.performRealOnlyForwardTransform (spectrum.data(), true);
    spectrum[1] = 0.0f; // a real signal's 0 Hz bin

    const auto resynthesise = [&] (double turn, bool nyquistOnly)
    {
        std::vector<float> bins (2 * size, 0.0f);

        for (std::size_t b = 0; b < size / 2 && !nyquistOnly; ++b)
        {
            const std::complex<double> x (spectrum[2 * b], spectrum[2 * b + 1]);
            const auto y = std::polar (std::abs (x), stability * std::arg (x) + turn);
            bins[2 * b] = static_cast<float> (y.real());
            bins[2 * b + 1] = static_cast<float> (y.imag());
        }

        if (nyquistOnly)
            bins[size] = spectrum[size];

        fft.performRealOnlyInverseTransform (bins.data());
        std::vector<double> out (size);

        for (std::size_t i = 0; i < size; ++i)
            out[i] = static_cast<double> (bins[i]) * window[i];

        return out;
    };

    const auto a = resynthesise (0.0, false);
    const auto b = resynthesise (pi / 2.0, false);
    const auto c = resynthesise (0.0, true);

    double aa = 0.0, ab = 0.0, bb = 0.0, ay = 0.0, by = 0.0, yy = 0.0;

    for (std::size_t i = 0; i < size; ++i)
    {
        const auto y = static_cast<double> (frameOutput[i]) - c[i];
        aa += a[i] * a[i];
        ab += a[i] * b[i];
        bb += b[i] * b[i];
        ay += a[i] * y;
        by += b[i] * y;
        yy += static_cast<double> (frameOutput[i]) * static_cast<double> (frameOutput[i]);
    }

    PhaseFit fit;
    const auto det = aa * bb - ab * ab;
    fit.cosOffset = (bb * ay - ab * by) / det;
    fit.sinOffset = (aa * by - ab * ay) / det;

    double residual = 0.0;

    for (std::size_t i = 0; i < size; ++i)
    {
        const auto e =
            static_cast<double> (frameOutput[i]) - fit.cosOffset * a[i] - fit.sinOffset * b[i] - c[i];
        residual += e * e;
    }

    fit.residual = std::sqrt (residual / yy);
    return fit;
}

struct FramePhases
{
    PhaseFit left, right;
};

/** Runs one frame's worth of noise (the first hop only) through a memoryless stage and fits both channels. */
FramePhases firstFramePhases (float stability, bool independent)
{
    RiftTank::SpectralSustain stage;
    setUp (stage, {0.0f, 0.0f, 0.0f, independent});
    const auto n = static_cast<std::size_t> (stage.getFrameSize());
    const auto hop = static_cast<std::size_t> (stage.getHop());

    // Only the first frame contains the burst, so output samples N..2N-1 are that frame alone.
    auto left = noise (3 * n, 8);
    auto right = noise (3 * n, 9);
    std::fill (left.begin() + static_cast<std::ptrdiff_t> (hop), left.end(), 0.0f);
    std::fill (right.begin() + static_cast<std::ptrdiff_t> (hop), right.end(), 0.0f);

    const auto out = run (stage, left, right, stability);

    const auto slice = [n] (const Signal& s, std::size_t from)
    {
        return Signal (s.begin() + static_cast<std::ptrdiff_t> (from),
                       s.begin() + static_cast<std::ptrdiff_t> (from + n));
    };

    return {fitOffset (slice (left, 0), slice (out.left, n), stability),
            fitOffset (slice (right, 0), slice (out.right, n), stability)};
}
} // namespace

class SustainPhases : public ::testing::TestWithParam<float>
{
};

// Every bin gets its own phase times the stability plus one offset for the whole frame. The fit
// leaves float rounding of the transforms (about 1e-6) and the polynomial angles (below 1e-6 rad);
// a bin with any other phase would leave a residual of its own share of the signal.
TEST_P (SustainPhases, EveryBinKeepsStabilityTimesItsPhasePlusOneOffset)
{
    const auto stability = GetParam();
    const auto phases = firstFramePhases (stability, true);

    for (const auto& fit : {phases.left, phases.right})
    {
        EXPECT_LT (fit.residual, 1e-4);
        // The magnitudes are kept: the fitted rotation has length 1.
        EXPECT_NEAR (std::hypot (fit.cosOffset, fit.sinOffset), 1.0, 1e-4);
        // The offset spans at most (1 - stability) x pi either way.
        EXPECT_LE (std::abs (fit.offset()), (1.0 - stability) * pi + 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P (Stabilities, SustainPhases, ::testing::Values (0.0f, 0.25f, 0.5f, 0.999f, 1.0f));

TEST (SpectralSustain, StabilityOneAddsNoOffset)
{
    const auto phases = firstFramePhases (1.0f, true);

    // Same tolerance as the fit itself.
    EXPECT_NEAR (phases.left.offset(), 0.0, 1e-4);
    EXPECT_NEAR (phases.right.offset(), 0.0, 1e-4);
}

TEST (SpectralSustain, LinkedChannelsShareTheOffset)
{
    const auto linked = firstFramePhases (0.0f, false);
    const auto independent = firstFramePhases (0.0f, true);

    EXPECT_NEAR (linked.left.offset(), linked.right.offset(), 1e-4);
    // Two draws over -pi..pi from the fixed seed; they are far apart.
    EXPECT_GT (std::abs (independent.left.offset() - independent.right.offset()), 0.1);
    // The left channel's draw does not depend on whether the right one draws its own.
    EXPECT_NEAR (linked.left.offset(), independent.left.offset(), 1e-4);
}

//==============================================================================
struct GainCase
{
    float feedback;
    float attunement;
    float stability;
    float diffusion;
    double expectedDb;
};

// Test names stay the same from build to build.
void PrintTo (const GainCase& c, std::ostream* os)
{
    *os << "feedback " << c.feedback << ", "
        << "attunement " << c.attunement << ", "
        << "stability " << c.stability << ", "
        << "diffusion " << c.diffusion << ", "
        << "expectedDb " << c.expectedDb;
}

class RiftOutputGain : public ::testing::TestWithParam<GainCase>
{
};

// The first output sample has passed the three all-passes only through their direct path (-g each,
// nothing has come round the lines yet) and nothing of the spectral stage or the feedback, so it is
// -g^3 x stability x h x input: h, the output gain, is 9 (1 - A)(1 - k) dB minus 6 x (F - 0.85) x 6.66
// dB once F passes 0.85.
TEST_P (RiftOutputGain, ScalesTheFirstSample)
{
    const auto c = GetParam();
    RiftTank tank;
    setUp (tank, {c.feedback, c.attunement, c.stability});
    tank.setDiffusion (c.diffusion);

    float left = 0.0f, right = 0.0f;
    tank.processStereo (0.5f, -0.25f, left, right);

    const auto g = 0.6 * c.diffusion + 0.1;
    const auto h = std::pow (10.0, c.expectedDb / 20.0);

    // Float arithmetic through three all-passes and the exponential: a few ulps.
    EXPECT_NEAR (left, -g * g * g * c.stability * h * 0.5, 1e-6);
    EXPECT_NEAR (right, -g * g * g * c.stability * h * -0.25, 1e-6);
}

INSTANTIATE_TEST_SUITE_P (Settings, RiftOutputGain,
                          ::testing::Values (
                              // Stability 1: h depends on F only.
                              GainCase{0.5f, 0.0f, 1.0f, 1.0f, 0.0}, GainCase{0.5f, 1.0f, 1.0f, 1.0f, 0.0},
                              GainCase{0.85f, 0.3f, 1.0f, 1.0f, 0.0},
                              GainCase{0.92f, 0.0f, 1.0f, 1.0f, -6.0 * 0.07 * 6.66},
                              GainCase{0.985f, 1.0f, 1.0f, 1.0f, -6.0 * 0.135 * 6.66},
                              // Half stability: up to 4.5 dB more as attunement falls.
                              GainCase{0.5f, 0.0f, 0.5f, 1.0f, 4.5}, GainCase{0.5f, 1.0f, 0.5f, 1.0f, 0.0},
                              GainCase{0.985f, 0.5f, 0.5f, 1.0f, 2.25 - 6.0 * 0.135 * 6.66},
                              // The diffusion coefficient is 0.6 s + 0.1.
                              GainCase{0.5f, 0.0f, 1.0f, 0.0f, 0.0}, GainCase{0.5f, 0.0f, 1.0f, 0.5f, 0.0}));

//==============================================================================
// At stability 0 nothing of the input enters the loop directly: until the first frame has been
// resynthesised (N samples), the tank is silent. At stability 1 the input is heard at once.
TEST (RiftTank, InstabilityOneRemovesTheDirectInput)
{
    for (const auto stability : {0.0f, 1.0f})
    {
        RiftTank tank;
        setUp (tank, {0.9f, 0.0f, stability});
        const auto n = static_cast<std::size_t> (tank.getFrameSize());
        const auto input = noise (2 * n, 10);
        const auto out = run (tank, input, input);

        if (stability == 0.0f)
        {
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ (out.left[i], 0.0f) << i;

            EXPECT_GT (rms (out.left, n, 2 * n), 1e-3);
        }
        else
        {
            EXPECT_NE (out.left[0], 0.0f);
        }
    }
}

// At stability 0 the output gain rises by 9 dB as attunement falls from 1 to 0 (with F at most
// 0.85). Until the second frame arrives, the attunement changes nothing else: the first frame has
// no memory to re-scale, and both tanks draw the same random values.
TEST (RiftTank, InstabilityOneGainsNineDecibelsWithoutAttunement)
{
    RiftTank attuned, plain, half;
    setUp (attuned, {0.5f, 1.0f, 0.0f});
    setUp (plain, {0.5f, 0.0f, 0.0f});
    setUp (half, {0.5f, 0.5f, 0.0f});
    const auto n = static_cast<std::size_t> (attuned.getFrameSize());
    const auto hop = static_cast<std::size_t> (attuned.getHop());

    const auto input = noise (n + hop, 11);
    const auto a = run (attuned, input, input);
    const auto p = run (plain, input, input);
    const auto h = run (half, input, input);

    const auto level = rms (a.left, n, n + hop);
    ASSERT_GT (level, 1e-4);
    // Float rounding of the two exponentials: 1e-5 dB.
    EXPECT_NEAR (toDb (rms (p.left, n, n + hop) / level), 9.0, 1e-4);
    EXPECT_NEAR (toDb (rms (h.left, n, n + hop) / level), 4.5, 1e-4);
}

//==============================================================================
// Spread 0 links everything random or moving between the channels: the phase offsets, the band
// factors and the modulation. With identical inputs the two outputs are then identical to the bit.
TEST (RiftTank, SpreadZeroGivesIdenticalChannels)
{
    for (const auto waveform : {1, 2})
    {
        RiftTank tank;
        setUp (tank, {0.985f, 1.0f, 0.3f, 0.0f, 0.4f, 1.0f, waveform});
        const auto input = noise (static_cast<std::size_t> (tank.getFrameSize()) * 6, 12);
        const auto out = run (tank, input, input);

        for (std::size_t i = 0; i < input.size(); ++i)
            ASSERT_EQ (out.left[i], out.right[i]) << "waveform " << waveform << ", sample " << i;
    }

    // Any spread gives the right channel its own delays, offsets, factors and oscillator.
    RiftTank spread;
    setUp (spread, {0.985f, 1.0f, 0.3f, 0.2f, 0.4f, 1.0f, 1});
    const auto input = noise (static_cast<std::size_t> (spread.getFrameSize()) * 6, 12);
    const auto out = run (spread, input, input);
    EXPECT_GT (rmsError (out.left, out.right, 0, 1.0, 0, input.size()),
               0.01 * rms (out.left, 0, input.size()));
}

TEST (RiftTank, RendersAreRepeatable)
{
    const TankSettings settings{0.985f, 1.0f, 0.3f, 0.495f, -0.5f, 1.0f, 2};
    RiftTank first, second;
    setUp (first, settings);
    setUp (second, settings);

    const auto left = noise (20000, 13);
    const auto right = noise (20000, 14);
    const auto a = run (first, left, right);
    const auto b = run (second, left, right);

    for (std::size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_EQ (a.left[i], b.left[i]) << i;
        ASSERT_EQ (a.right[i], b.right[i]) << i;
    }
}

// The block form runs tone, loop and drive as separate passes; each piece of state must still see
// exactly what it sees sample by sample, whatever the block size, also while the stability glides.
TEST (RiftTank, BlocksMatchSampleBySample)
{
    const TankSettings settings{0.985f, 1.0f, 0.7f, 0.3f, 0.5f, 0.8f, 1};
    const auto configure = [&settings] (RiftTank& tank)
    {
        setUp (tank, settings);
        tank.updateLowTone (0.4f);
        tank.updateHighTone (-0.3f);
        tank.setDrive (0.4f);
        tank.setDriveMix (0.8f);
    };

    const auto left = noise (12000, 19);
    const auto right = noise (12000, 20);

    RiftTank reference;
    configure (reference);
    StereoSignal expected{Signal (left.size()), Signal (left.size())};

    for (std::size_t i = 0; i < left.size(); ++i)
    {
        if (i == 5000)
            reference.setStability (0.1f);

        reference.processStereo (left[i], right[i], expected.left[i], expected.right[i]);
    }

    for (const auto blockSize : {1, 37, 128, 1000})
    {
        RiftTank tank;
        configure (tank);
        auto outL = left;
        auto outR = right;
        const auto block = static_cast<std::size_t> (blockSize);

        for (std::size_t start = 0; start < left.size(); start += block)
        {
            if (start <= 5000 && 5000 < start + block)
            {
                const auto split = 5000 - start; // the change lands on the same sample
                tank.processBlock (outL.data() + start, outR.data() + start, static_cast<int> (split));
                tank.setStability (0.1f);
                const auto rest = std::min (block, left.size() - start) - split;
                tank.processBlock (outL.data() + 5000, outR.data() + 5000, static_cast<int> (rest));
                continue;
            }

            const auto count = std::min (block, left.size() - start);
            tank.processBlock (outL.data() + start, outR.data() + start, static_cast<int> (count));
        }

        ASSERT_EQ (outL, expected.left) << "block size " << blockSize;
        ASSERT_EQ (outR, expected.right) << "block size " << blockSize;
    }
}

//==============================================================================
// F is both the loop feedback and the spectral memory's factor per hop: at reverbTime 1 an impulse
// rings on far longer than at 0.5.
TEST (RiftTank, ImpulseSustainsLongerAtReverbTimeOne)
{
    const auto decayDb = [] (float feedback)
    {
        RiftTank tank;
        setUp (tank, {feedback, 0.0f, 1.0f, 0.495f, 0.0f, 0.3f});
        const auto second = static_cast<std::size_t> (sampleRate);
        Signal impulse (5 * second, 0.0f);
        impulse[0] = 1.0f;
        const auto out = run (tank, impulse, impulse);
        return toDb (rms (out.left, second, 2 * second) / rms (out.left, 4 * second, 5 * second));
    };

    const auto longTail = decayDb (riftFeedback (1.0f));
    const auto shortTail = decayDb (riftFeedback (0.5f));

    // Over these three seconds the tail falls by about 4 dB at reverbTime 1 and 18 dB at 0.5; the
    // diffusers' smearing makes both slower than the bare loop delays suggest.
    EXPECT_GT (longTail, 0.0);
    EXPECT_GT (shortTail - longTail, 10.0);
}

class RiftLongNoise : public ::testing::TestWithParam<float>
{
};

// The longest setting with the band fully attuned: the loop gain is below 1 and the band's random
// walk is capped, so a minute of full-scale noise settles at a steady level instead of creeping up.
TEST_P (RiftLongNoise, StaysBoundedForAMinuteAtReverbTimeOne)
{
    RiftTank tank;
    setUp (tank, {riftFeedback (1.0f), 1.0f, GetParam(), 0.495f, 1.0f, 0.3f});
    const auto second = static_cast<std::size_t> (sampleRate);
    const auto input = noise (60 * second, 15);
    const auto out = run (tank, input, noise (60 * second, 16));

    double peak = 0.0;

    for (std::size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << i;
        peak = std::max ({peak, static_cast<double> (std::abs (out.left[i])),
                          static_cast<double> (std::abs (out.right[i]))});
    }

    const auto settled = rms (out.left, 10 * second, 30 * second);
    const auto last = rms (out.left, 40 * second, 60 * second);

    // The level holds from about ten seconds on; the capped random walk of the band still lets
    // twenty-second levels wander by a few tenths of a dB, while a slow build-up would show as
    // several dB. The peaks stay within a few times the input's full scale.
    EXPECT_LT (toDb (last / settled), 1.5);
    EXPECT_LT (peak, 20.0);
}

INSTANTIATE_TEST_SUITE_P (Stabilities, RiftLongNoise, ::testing::Values (1.0f, 0.0f));

//==============================================================================
// Reset clears the lines and the spectral buffers. The last feedback sample stays and rings on by
// itself, but next to the tail of a second of noise that is nothing.
TEST (RiftTank, ResetClearsTheTail)
{
    const auto tailAfter = [] (bool resetFirst)
    {
        RiftTank tank;
        setUp (tank, {0.985f, 1.0f, 0.5f});
        const auto second = static_cast<std::size_t> (sampleRate);
        const auto input = noise (second, 17);
        run (tank, input, input);

        if (resetFirst)
            tank.reset();

        const Signal silence (second, 0.0f);
        const auto out = run (tank, silence, silence);
        return rms (out.left, 0, second);
    };

    const auto kept = tailAfter (false);
    ASSERT_GT (kept, 1e-3);
    EXPECT_LT (tailAfter (true), 0.01 * kept);
}

//==============================================================================
namespace
{
Signal binTone (std::size_t length, int bin, int frameSize, float amplitude)
{
    Signal tone (length);

    for (std::size_t i = 0; i < length; ++i)
        tone[i] =
            amplitude * static_cast<float> (std::sin (2.0 * pi * bin * static_cast<double> (i) / frameSize));

    return tone;
}

double shelfGainDb (const FilterParameters& parameters, int bin, int frameSize)
{
    BiquadFilter filter;
    filter.setParameters (parameters);
    filter.prepare (sampleRate);

    const auto length = static_cast<std::size_t> (sampleRate);
    const auto tone = binTone (length, bin, frameSize, 0.1f);
    Signal out (length);

    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<float> (filter.processSample (tone[i]));

    return toDb (rms (out, length / 2, length) / rms (tone, length / 2, length));
}
} // namespace

struct ToneCase
{
    float lowTone;
    float highTone;
    int bin; // of the 2048-sample frame at 48 kHz: 4 is 94 Hz, 512 is 12 kHz, 853 is 20 kHz
};

// Test names stay the same from build to build.
void PrintTo (const ToneCase& c, std::ostream* os)
{
    *os << "lowTone " << c.lowTone << ", "
        << "highTone " << c.highTone << ", "
        << "bin " << c.bin;
}

class RiftTone : public ::testing::TestWithParam<ToneCase>
{
};

// The shelves shape the input: 12 dB per unit of lowTone below 450 Hz, 24 dB per unit of highTone
// above 5.2 kHz. At attunement 0 and stability 1 the rest of the tank scales with its input, and a
// tone that fits the frame has the same magnitudes whatever its phase, so a steady tone comes out
// changed by exactly the shelves' gain.
TEST_P (RiftTone, ShelvesTheInput)
{
    const auto c = GetParam();
    const auto level = [&c] (bool shaped)
    {
        RiftTank tank;
        setUp (tank, {0.7f});

        if (shaped)
        {
            tank.updateLowTone (c.lowTone);
            tank.updateHighTone (c.highTone);
        }

        const auto length = static_cast<std::size_t> (sampleRate);
        const auto tone = binTone (length, c.bin, tank.getFrameSize(), 0.1f);
        const auto out = run (tank, tone, tone);
        return rms (out.left, length / 2, length);
    };

    const auto expected =
        shelfGainDb ({FilterAlgorithm::LowShelf, 450.0, 0.707, 12.0 * c.lowTone}, c.bin, 2048) +
        shelfGainDb ({FilterAlgorithm::HighShelf, 5200.0, 0.5, 24.0 * c.highTone}, c.bin, 2048);

    // The loop's start has faded to 0.7^3 after half a second; what is left of it, and the window's
    // leakage between a tone and its mirror image, stay below 0.05 dB.
    EXPECT_NEAR (toDb (level (true) / level (false)), expected, 0.05);
}

INSTANTIATE_TEST_SUITE_P (Shelves, RiftTone,
                          ::testing::Values (ToneCase{1.0f, 0.0f, 4}, ToneCase{-1.0f, 0.0f, 4},
                                             ToneCase{1.0f, 0.0f, 512}, ToneCase{0.0f, 1.0f, 853},
                                             ToneCase{0.0f, -0.5f, 853}, ToneCase{0.0f, 1.0f, 4},
                                             ToneCase{0.5f, 0.5f, 853}));

//==============================================================================
// Shred and Rend colour what leaves the tank; "Press" is left to the chain's compressor.
TEST (RiftTank, DrivesTheOutputExceptForPress)
{
    const auto render = [] (int mode, float drive)
    {
        RiftTank tank;
        setUp (tank, {0.7f});
        tank.setDriveMode (mode);
        tank.setDrive (drive);
        tank.setDriveMix (1.0f);
        const auto input = noise (4096, 18, 0.05f);
        return run (tank, input, input).left;
    };

    const auto clean = render (0, 0.0f);
    EXPECT_EQ (render (1, 1.0f), clean);
    EXPECT_EQ (render (2, 0.0f), clean);

    // Rend at full drive cuts everything quieter than 0.495, which is all of this quiet tail.
    const auto rend = render (2, 1.0f);
    EXPECT_TRUE (std::all_of (rend.begin(), rend.end(), [] (float y) { return y == 0.0f; }));

    const auto shred = render (0, 1.0f);
    EXPECT_GT (rmsError (shred, clean, 0, 1.0, 0, clean.size()), 0.1 * rms (clean, 0, clean.size()));
}
