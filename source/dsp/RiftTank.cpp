#include "RiftTank.h"

#include "SpectralFrameProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Every frame runs its phase work on all bins of both channels, so the loops below are written
// for the compiler to run four bins at a time: arrays come in as separate restrict-qualified
// parameters, and every choice is a bitwise select between two values already computed. (A plain
// ?: on floats is compiled as a branch, which the loop cannot be vectorised around while float
// operations may trap.) atan2, sin and cos are polynomials that stay within 1e-6 rad of the
// library functions, far below anything the float transforms resolve.

/** condition ? ifTrue : ifFalse without a branch. */
static inline float choose (bool condition, float ifTrue, float ifFalse) noexcept
{
    std::uint32_t t, f;
    std::memcpy (&t, &ifTrue, sizeof (t));
    std::memcpy (&f, &ifFalse, sizeof (f));
    const auto mask = 0u - static_cast<std::uint32_t> (condition);
    const auto bits = (t & mask) | (f & ~mask);
    float result;
    std::memcpy (&result, &bits, sizeof (result));
    return result;
}

/** atan2 (y, x); the angle of (0, 0) is 0. */
static inline float fastAtan2 (float y, float x) noexcept
{
    constexpr float pi = 3.14159265f;
    constexpr float tanPiOver8 = 0.41421356f;

    const auto ax = std::abs (x);
    const auto ay = std::abs (y);
    const auto a = std::min (ax, ay) / std::max (std::max (ax, ay), 1.0e-37f);

    // atan (a) = pi / 4 + atan ((a - 1) / (a + 1)) brings the argument below tan (pi / 8), where
    // the series to t^15 is accurate to 2e-8.
    const bool upper = a > tanPiOver8;
    const auto t = choose (upper, (a - 1.0f) / (a + 1.0f), a);
    const auto t2 = t * t;
    const auto series =
        t * (1.0f +
             t2 * (-1.0f / 3.0f +
                   t2 * (1.0f / 5.0f +
                         t2 * (-1.0f / 7.0f +
                               t2 * (1.0f / 9.0f +
                                     t2 * (-1.0f / 11.0f + t2 * (1.0f / 13.0f + t2 * (-1.0f / 15.0f))))))));
    const auto firstOctant = choose (upper, pi / 4.0f, 0.0f) + series;
    const auto firstQuadrant = choose (ay > ax, pi / 2.0f - firstOctant, firstOctant);
    const auto angle = choose (x < 0.0f, pi - firstQuadrant, firstQuadrant);
    return std::copysign (angle, y);
}

/** cos and sin of an angle in -pi..pi. */
static inline void fastCosSin (float angle, float& c, float& s) noexcept
{
    constexpr float pi = 3.14159265f;

    // Fold into -pi/2..pi/2, where the series to x^11 and x^12 are accurate to 6e-8.
    const bool folded = std::abs (angle) > pi / 2.0f;
    const auto x = choose (folded, std::copysign (pi, angle) - angle, angle);
    const auto x2 = x * x;

    s = x * (1.0f + x2 * (-1.0f / 6.0f +
                          x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f + x2 * (1.0f / 362880.0f +
                                                                              x2 * (-1.0f / 39916800.0f))))));
    const auto cosine =
        1.0f +
        x2 * (-1.0f / 2.0f +
              x2 * (1.0f / 24.0f +
                    x2 * (-1.0f / 720.0f +
                          x2 * (1.0f / 40320.0f + x2 * (-1.0f / 3628800.0f + x2 * (1.0f / 479001600.0f))))));
    c = choose (folded, -cosine, cosine);
}

/** Magnitudes of `count` bins stored as (re, im) pairs. */
static void measureMagnitudes (const float* __restrict bins, float* __restrict magnitudes, int count) noexcept
{
    for (int b = 0; b < count; ++b)
        magnitudes[b] = std::sqrt (bins[2 * b] * bins[2 * b] + bins[2 * b + 1] * bins[2 * b + 1]);
}

/** Outside the band: each magnitude plus its memory, and the memory becomes that sum times the decay. */
static void addMemory (const float* __restrict magnitudes, float* __restrict sustained,
                       float* __restrict memory, int from, int to, float decay) noexcept
{
    for (int b = from; b < to; ++b)
    {
        sustained[b] = magnitudes[b] + memory[b];
        memory[b] = sustained[b] * decay;
    }
}

/** Gives every bin its sustained magnitude and leaves its phase. */
static void keepPhases (float* __restrict bins, const float* __restrict magnitudes,
                        const float* __restrict sustained, int count) noexcept
{
    // Below this a bin's phase is rounding noise; it is taken as 0, as atan2 (0, 0) gives.
    constexpr float silentBin = 1.0e-30f;

    for (int b = 0; b < count; ++b)
    {
        // Through the unit vector: the ratio of the two magnitudes could overflow.
        const bool silent = magnitudes[b] <= silentBin;
        const auto inverse = 1.0f / choose (silent, silentBin, magnitudes[b]);
        bins[2 * b] = choose (silent, sustained[b], sustained[b] * (bins[2 * b] * inverse));
        bins[2 * b + 1] = choose (silent, 0.0f, sustained[b] * (bins[2 * b + 1] * inverse));
    }
}

/** Gives every bin its sustained magnitude and the phase stability x its own phase + offset. */
static void turnPhases (float* __restrict bins, const float* __restrict sustained, int count, float stability,
                        float offset) noexcept
{
    const auto cosOffset = std::cos (offset);
    const auto sinOffset = std::sin (offset);

    for (int b = 0; b < count; ++b)
    {
        float c, s;
        fastCosSin (stability * fastAtan2 (bins[2 * b + 1], bins[2 * b]), c, s);
        bins[2 * b] = sustained[b] * (c * cosOffset - s * sinOffset);
        bins[2 * b + 1] = sustained[b] * (s * cosOffset + c * sinOffset);
    }
}

/** Gives every bin its sustained magnitude and the same phase. */
static void setPhases (float* __restrict bins, const float* __restrict sustained, int count,
                       float phase) noexcept
{
    const auto cosPhase = std::cos (phase);
    const auto sinPhase = std::sin (phase);

    for (int b = 0; b < count; ++b)
    {
        bins[2 * b] = sustained[b] * cosPhase;
        bins[2 * b + 1] = sustained[b] * sinPhase;
    }
}

//==============================================================================
RiftTank::SpectralSustain::SpectralSustain()
{
    // Usable before the first prepare, at the frame size for 96 kHz.
    setFrameOrder (12);
}

int RiftTank::SpectralSustain::frameOrderForSampleRate (double sampleRate) noexcept
{
    // The same rate thresholds as the Mirror's frames at twice the length: the sustain resolves
    // twice as finely in frequency.
    return SpectralFrameProcessor::frameOrderForSampleRate (sampleRate) + 1;
}

void RiftTank::SpectralSustain::prepare (double sampleRate)
{
    setFrameOrder (frameOrderForSampleRate (sampleRate));
}

void RiftTank::SpectralSustain::setFrameOrder (int order)
{
    if (order != frameOrder)
    {
        frameOrder = order;
        frameSize = 1 << order;
        hop = frameSize - frameSize * 3 / 4;
        mask = frameSize - 1;

        fft.setOrder (order);

        const auto n = static_cast<std::size_t> (frameSize);
        window.resize (n);
        juce::dsp::WindowingFunction<float>::fillWindowingTables (
            window.data(), n, juce::dsp::WindowingFunction<float>::hann, true);

        for (int c = 0; c < 2; ++c)
        {
            inputRing[static_cast<std::size_t> (c)].resize (n);
            outputRing[static_cast<std::size_t> (c)].resize (n);
            frame[static_cast<std::size_t> (c)].resize (n + 2);
            magnitude[static_cast<std::size_t> (c)].resize (n / 2);
            sustained[static_cast<std::size_t> (c)].resize (n / 2);
            memory[static_cast<std::size_t> (c)].resize (n / 2);
        }

        // Positions left over from a larger frame would index past the new rings, and a count
        // above the new size would never trigger a frame again.
        count = frameIndex = inputWrite = outputRead = 0;

        setShape (shape);
    }

    clear();
}

void RiftTank::SpectralSustain::clear() noexcept
{
    for (auto* buffers : {&inputRing, &outputRing, &frame, &magnitude, &sustained, &memory})
        for (auto& buffer : *buffers)
            juce::FloatVectorOperations::clear (buffer.data(), static_cast<int> (buffer.size()));
}

void RiftTank::SpectralSustain::scaleHeld (float factor) noexcept
{
    for (std::size_t c = 0; c < 2; ++c)
    {
        juce::FloatVectorOperations::multiply (memory[c].data(), factor, static_cast<int> (memory[c].size()));
        juce::FloatVectorOperations::multiply (outputRing[c].data(), factor,
                                               static_cast<int> (outputRing[c].size()));
    }
}

void RiftTank::SpectralSustain::setShape (float newShape) noexcept
{
    shape = newShape;

    // Array index i = 2 x bin is inside the band unless i < 38 a + 38 or i > 180 a + 270.
    const auto lowestIndex = 38.0f * shape + 38.0f;
    const auto highestIndex = 180.0f * shape + 270.0f;
    const auto lastBin = frameSize / 2 - 1;

    bandStart = juce::jlimit (0, lastBin + 1, static_cast<int> (std::ceil (lowestIndex * 0.5f)));
    bandEnd = juce::jlimit (-1, lastBin, static_cast<int> (std::floor (highestIndex * 0.5f)));
}

void RiftTank::SpectralSustain::process (float inL, float inR, float stability, float& outL,
                                         float& outR) noexcept
{
    const bool frameDue = count == frameSize;

    if (frameDue)
    {
        // Gather and window the frame before the new sample overwrites its oldest one.
        const auto tail = frameSize - frameIndex;

        for (std::size_t c = 0; c < 2; ++c)
        {
            auto* dest = frame[c].data();
            const auto* ring = inputRing[c].data();
            juce::FloatVectorOperations::multiply (dest, ring + frameIndex, window.data(), tail);
            juce::FloatVectorOperations::multiply (dest + tail, ring, window.data() + tail, frameIndex);
        }

        frameIndex = (frameIndex + hop) & mask;
        count -= hop;
    }

    inputRing[0][static_cast<std::size_t> (inputWrite)] = inL;
    inputRing[1][static_cast<std::size_t> (inputWrite)] = inR;
    inputWrite = (inputWrite + 1) & mask;
    ++count;

    if (frameDue)
        processFrame (stability);

    const auto read = static_cast<std::size_t> (outputRead);
    outL = outputRing[0][read];
    outR = outputRing[1][read];
    outputRing[0][read] = 0.0f;
    outputRing[1][read] = 0.0f;
    outputRead = (outputRead + 1) & mask;
}

void RiftTank::SpectralSustain::processFrame (float stability) noexcept
{
    for (auto& f : frame)
        fft.performForward (f.data());

    // One random phase offset per channel and frame, spanning -pi..pi at stability 0.
    const auto spin = 1.0f - stability;
    const auto r1 = static_cast<float> (random.next());
    const auto r2 = static_cast<float> (random.next());
    const auto offsetL = (r1 / 341782620.0f - 3.1415927f) * spin;
    const auto offsetR = independentChannels ? (r2 / 341782620.0f - 3.1415927f) * spin : offsetL;

    const auto bins = frameSize / 2;

    for (std::size_t c = 0; c < 2; ++c)
    {
        auto* mag = magnitude[c].data();
        measureMagnitudes (frame[c].data(), mag, bins);
        cap[c] = 128.0f * std::max (juce::FloatVectorOperations::findMaximum (mag, bins), 1.0f);
    }

    sustainMagnitudes();
    rebuildSpectrum (0, stability, offsetL);
    rebuildSpectrum (1, stability, offsetR);

    const auto tail = frameSize - outputRead;

    for (std::size_t c = 0; c < 2; ++c)
    {
        auto* f = frame[c].data();
        fft.performInverse (f);

        // Window again and overlap-add; the frame's first sample lands where the output is read next.
        auto* ring = outputRing[c].data();
        juce::FloatVectorOperations::addWithMultiply (ring + outputRead, f, window.data(), tail);
        juce::FloatVectorOperations::addWithMultiply (ring, f + tail, window.data() + tail, outputRead);
    }
}

void RiftTank::SpectralSustain::sustainMagnitudes() noexcept
{
    const auto bins = frameSize / 2;
    const auto f = decay;

    for (std::size_t c = 0; c < 2; ++c)
    {
        const auto* mag = magnitude[c].data();
        auto* sus = sustained[c].data();
        auto* mem = memory[c].data();
        addMemory (mag, sus, mem, 0, bandStart, f);
        addMemory (mag, sus, mem, std::max (bandEnd + 1, bandStart), bins, f);
    }

    // Inside the band each remembered magnitude gets its own random factor, left before right
    // in every bin; linked channels share the left one's draw.
    const auto a = attunement;
    const auto* magL = magnitude[0].data();
    const auto* magR = magnitude[1].data();
    auto* susL = sustained[0].data();
    auto* susR = sustained[1].data();
    auto* memL = memory[0].data();
    auto* memR = memory[1].data();

    // A product that is not below the cap counts as the cap, not-a-number included.
    const auto capped = [] (float product, float limit) { return product < limit ? product : limit; };

    for (int b = bandStart; b <= bandEnd; ++b)
    {
        const auto r = static_cast<float> (random.next());
        susL[b] = magL[b] + capped ((a * r / 1.0226113e9f + (1.0f - a)) * memL[b], cap[0]);

        const auto q = independentChannels ? static_cast<float> (random.next()) : r;
        susR[b] = magR[b] + capped ((a * q / 1.0226113e9f + (1.0f - a)) * memR[b], cap[1]);

        memL[b] = susL[b] * f;
        memR[b] = susR[b] * f;
    }
}

void RiftTank::SpectralSustain::rebuildSpectrum (int channel, float stability, float offset) noexcept
{
    const auto c = static_cast<std::size_t> (channel);
    auto* bins = frame[c].data();
    const auto* sus = sustained[c].data();
    const auto numBins = frameSize / 2; // the bin at Nyquist stays as the forward transform gave it

    // Stability 1 and 0 are the settings most often held; they need no per-bin angles.
    if (stability == 1.0f)
        keepPhases (bins, magnitude[c].data(), sus, numBins);
    else if (stability == 0.0f)
        setPhases (bins, sus, numBins, offset);
    else
        turnPhases (bins, sus, numBins, stability, offset);
}

//==============================================================================
RiftTank::RiftTank()
{
    for (std::size_t c = 0; c < 2; ++c)
    {
        lowShelf[c].setParameters ({FilterAlgorithm::LowShelf, 450.0, 0.707, 0.0});
        highShelf[c].setParameters ({FilterAlgorithm::HighShelf, 5200.0, 0.5, 0.0});
    }

    stability.setCurrentAndTargetValue (1.0f);
    setFeedbackGain (feedbackGain);
    spectral.setIndependentChannels (spread != 0.0f);
}

void RiftTank::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    static constexpr std::array<double, numStages> delaySeconds{0.0317, 0.0454, 0.0612};

    for (auto& channel : stages)
    {
        for (std::size_t s = 0; s < numStages; ++s)
        {
            channel[s].prepare (sampleRate, static_cast<float> (delaySeconds[s] * sampleRate));
            channel[s].setCoefficient (0.7f);
        }
    }

    // Both channels' targets through the same arithmetic, so that spread 0 leaves them identical.
    updateDelays();
    feedback = {};

    for (std::size_t c = 0; c < 2; ++c)
    {
        lowShelf[c].prepare (sampleRate);
        highShelf[c].prepare (sampleRate);
    }

    spectral.prepare (sampleRate);

    const auto rampLength = [this] (float seconds)
    { return static_cast<int> (std::floor (static_cast<double> (seconds) * sampleRate)); };

    modDepth.reset (rampLength (0.1f));
    stability.reset (rampLength (0.02f));

    for (auto& o : osc)
        o.prepare (sampleRate);

    gainsDirty = true;
    outputGainSnaps = true;
    updateOutputGainRise();
    updateTrebleMatch();

    for (auto& filter : treble)
        filter.reset();
}

void RiftTank::reset() noexcept
{
    outputGainSnaps = true;
    gainsDirty = true;

    for (auto& channel : stages)
        for (auto& stage : channel)
            stage.reset();

    spectral.clear();
}

void RiftTank::processStereo (float xL, float xR, float& yL, float& yR) noexcept
{
    yL = xL;
    yR = xR;
    processBlock (&yL, &yR, 1);
}

void RiftTank::processBlock (float* left, float* right, int numSamples) noexcept
{
    // Tone first and drive last, each over the whole block: every filter only depends on its own
    // state, so each piece of state still sees the same values in the same order as it would
    // sample by sample, and the loop in between runs without them.
    for (std::size_t c = 0; c < 2; ++c)
    {
        auto* samples = c == 0 ? left : right;

        if (!lowShelfFlat)
            for (int i = 0; i < numSamples; ++i)
                samples[i] = static_cast<float> (lowShelf[c].processSample (samples[i]));

        if (!highShelfFlat)
            for (int i = 0; i < numSamples; ++i)
                samples[i] = static_cast<float> (highShelf[c].processSample (samples[i]));
    }

    const bool linked = spread == 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto k = stability.getNextValue();
        const auto fL = left[i];
        const auto fR = right[i];

        float sL, sR;
        spectral.process (fL, fR, k, sL, sR);
        sL *= 0.166f;
        sR *= 0.166f;

        if (gainsDirty || k != gainsStability)
            updateGains (k);

        if (outputGain != outputGainTarget)
            outputGain = std::min (outputGain * outputGainRise, outputGainTarget);

        currentDepth = modDepth.getNextValue();

        const auto lfoL = osc[0].next();
        auto wetL =
            stages[0][0].processModulated (fL * k + sL * spectralGain + feedback[0], lfoL, currentDepth);

        // Linked channels share the left oscillator's value.
        const auto lfoR = linked ? osc[0].peek() : osc[1].next();
        auto wetR =
            stages[1][0].processModulated (fR * k + sR * spectralGain + feedback[1], lfoR, currentDepth);

        wetL = stages[0][2].process (stages[0][1].process (wetL));
        wetR = stages[1][2].process (stages[1][1].process (wetR));

        if (treble[0].isActive())
        {
            feedback[0] = static_cast<float> (treble[0].process (wetL)) * feedbackGain;
            feedback[1] = static_cast<float> (treble[1].process (wetR)) * feedbackGain;
        }
        else
        {
            feedback[0] = wetL * feedbackGain;
            feedback[1] = wetR * feedbackGain;
        }

        left[i] = wetL * outputGain;
        right[i] = wetR * outputGain;
    }

    // "Press" is a compressor that the chain runs on the whole wet signal instead.
    if (driveMode != static_cast<int> (DriveMode::Press))
    {
        for (int i = 0; i < numSamples; ++i)
            left[i] = driveShaper.process (left[i]);

        for (int i = 0; i < numSamples; ++i)
            right[i] = driveShaper.process (right[i]);
    }
}

void RiftTank::updateGains (float k) noexcept
{
    // 10^(dB / 20) as exp (dB x ln 10 / 20).
    constexpr float dbToExponent = 0.115129255f;

    // The spectral feed drops as F rises (-24 dB at F = 1) and as the direct input comes in (-6 dB).
    spectralGain = std::exp ((-24.0f * decayShape - 6.0f * k) * dbToExponent);

    // Up to +9 dB as attunement and stability fall, and a cut once F passes 0.85 to keep the long
    // settings from piling up.
    const auto overshoot = std::max ((feedbackGain - 0.85f) * 6.66f, 0.0f);
    outputGainTarget = std::exp ((9.0f * (1.0f - attunement) * (1.0f - k) - 6.0f * overshoot) * dbToExponent);

    if (outputGainSnaps || outputGainTarget <= outputGain)
        outputGain = outputGainTarget;

    // The glide a prepare or reset starts from sets out from nothing held.
    outputGainSnaps = outputGainSnaps && stability.isSmoothing();

    gainsStability = k;
    gainsDirty = false;
}

void RiftTank::setFeedbackGain (float newFeedbackGain) noexcept
{
    const auto oldShape = decayShape;
    feedbackGain = newFeedbackGain;
    decayShape = std::pow (10.0f, 2.0f * newFeedbackGain - 2.0f);
    spectral.setDecay (newFeedbackGain);
    gainsDirty = true;

    // A shorter time feeds more of the sustain into the loop. What the sustain holds was built up
    // by the longer time, so it is scaled by as much as the feed rises and fades from where it was.
    if (decayShape < oldShape)
        spectral.scaleHeld (std::exp (-24.0f * (oldShape - decayShape) * 0.115129255f));

    updateOutputGainRise();
}

void RiftTank::updateOutputGainRise() noexcept
{
    // The loop keeps F of its signal per pass through the three stages. Rising at a third of that
    // pace in decibels, the old signal fades while the new one builds up, and their sum stays
    // below the louder of the two settings, a ramp's included.
    const auto loopSamples = std::max (1.0, loopSeconds * sampleRate);
    outputGainRise = feedbackGain > 0.0f && feedbackGain < 1.0f
                         ? static_cast<float> (std::pow (1.0 / static_cast<double> (feedbackGain), 1.0 / (3.0 * loopSamples)))
                         : 1.0f;
}

void RiftTank::setSpread (float newSpread) noexcept
{
    spread = newSpread;
    spectral.setIndependentChannels (newSpread != 0.0f);
    updateDelays();
    updateOutputGainRise();

    if (sampleRate > TrebleLossMatch::referenceRate)
        updateTrebleMatch();
}

void RiftTank::updateDelays() noexcept
{
    static constexpr std::array<float, numStages> leftMs{31.7f, 45.4f, 61.2f};
    static constexpr std::array<float, numStages> spreadMs{8.6f, -7.4f, 10.2f};

    auto longestLoopMs = 0.0f;

    for (std::size_t s = 0; s < numStages; ++s)
    {
        stages[0][s].setDelayMs (leftMs[s]);
        stages[1][s].setDelayMs (leftMs[s] + spread * spreadMs[s]);
        longestLoopMs += leftMs[s] + std::max (spread * spreadMs[s], 0.0f);
    }

    loopSeconds = static_cast<double> (longestLoopMs) / 1000.0;
}

void RiftTank::setWaveform (int waveform) noexcept
{
    for (auto& o : osc)
        o.setWaveform (waveform);
}

void RiftTank::setStability (float target) noexcept
{
    stability.setTargetValue (juce::jlimit (0.0f, 1.0f, target));
}

void RiftTank::setAttunement (float newAttunement) noexcept
{
    attunement = newAttunement;
    spectral.setAttunement (newAttunement);
    gainsDirty = true;
}

void RiftTank::setDiffusion (float s) noexcept
{
    allPassCoefficient = 0.6f * s + 0.1f;

    for (auto& channel : stages)
        for (auto& stage : channel)
            stage.setCoefficient (allPassCoefficient);

    // The match follows a gliding coefficient in steps.
    if (std::abs (allPassCoefficient - matchedCoefficient) > 0.02f && sampleRate > TrebleLossMatch::referenceRate)
        updateTrebleMatch();
}

void RiftTank::updateTrebleMatch() noexcept
{
    static constexpr std::array<float, numStages> leftMs{31.7f, 45.4f, 61.2f};
    static constexpr std::array<float, numStages> spreadMs{8.6f, -7.4f, 10.2f};

    // Each loop: the modulated all-pass, whose fraction sweeps the range, and two plain-read ones.
    constexpr double heardAtReference = 1.1;

    for (std::size_t c = 0; c < 2; ++c)
    {
        std::array<double, numStages> atReference{}, atRate{};
        std::array<float, numStages> coefficients{};

        for (std::size_t s = 0; s < numStages; ++s)
        {
            const auto ms = c == 0 ? leftMs[s] : leftMs[s] + spread * spreadMs[s];
            const auto reference = TrebleLossMatch::referenceRate;
            atReference[s] = heardAtReference * (s == 0 ? 1.0 / 6.0 : TrebleLossMatch::fractionProduct (ms, reference));
            atRate[s] = s == 0 ? 1.0 / 6.0 : TrebleLossMatch::fractionProduct (ms, sampleRate);

            // Measured on this loop's tails across rates: at 48 kHz they lose each all-pass's
            // whole mean interpolation loss and about a tenth more, not the smaller share the
            // other tanks' tails hear; with that share the 8 kHz octave rang up to a quarter
            // longer above 48 kHz.
            coefficients[s] = 0.0f;
        }

        treble[c].match (atReference.data(), atRate.data(), coefficients.data(), numStages, sampleRate);
    }

    matchedCoefficient = allPassCoefficient;
}

void RiftTank::updateLowTone (float value) noexcept
{
    setShelfGain (lowShelf, lowShelfFlat,
                  {FilterAlgorithm::LowShelf, 450.0, 0.707, static_cast<double> (12.0f * value)});
}

void RiftTank::updateHighTone (float value) noexcept
{
    setShelfGain (highShelf, highShelfFlat,
                  {FilterAlgorithm::HighShelf, 5200.0, 0.5, static_cast<double> (24.0f * value)});
}

void RiftTank::setShelfGain (std::array<BiquadFilter, 2>& shelves, bool& flat,
                             const FilterParameters& parameters) noexcept
{
    const bool nowFlat = parameters.gainDb == 0.0;

    for (auto& f : shelves)
    {
        // A shelf that was passed by starts again from rest rather than from where it stopped.
        if (flat && !nowFlat)
            f.reset();

        f.setParameters (parameters);
    }

    flat = nowFlat;
}
