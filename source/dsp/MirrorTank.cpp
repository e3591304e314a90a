#include "MirrorTank.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The left channel's chain: four groups of two short all-pass elements and one long plain delay.
constexpr float elementDelaysMs[MirrorTank::numElements] = {1.1f, 3.0f, 50.1f, 4.7f,  6.3f,  53.7f,
                                                            7.9f, 8.8f, 46.3f, 10.3f, 11.7f, 61.4f};

// What the right channel's plain delays add at full spread; the all-pass elements stay put.
constexpr float spreadOffsetsMs[MirrorTank::numElements] = {0.0f, 0.0f, -3.9f, 0.0f, 0.0f, 16.1f,
                                                            0.0f, 0.0f, -8.9f, 0.0f, 0.0f, -17.2f};

constexpr bool isAllPass (int element) noexcept
{
    return element % 3 != 2;
}

constexpr int modulatedElement = 5;

constexpr float initialCoefficient = 0.5f;
constexpr float depthRampSeconds = 0.1f;
constexpr float mixRampSeconds = 0.02f;

// Brings the spectral stage's overlap-add gain of about 6 back to roughly unity.
constexpr float spectralMakeUp = 0.166f;
constexpr float outputScale = 0.707f;

// The largest decay `reverbTime` asks for, and the interpolation loss that lets the loop take it:
// the least the chain loses at 44.1 or 48 kHz with any spread, as frac (1 - frac) summed over the
// twelve delays and scaled to 48 kHz.
constexpr double maximumDecay = 1.1;
constexpr double referenceRate = 48000.0;
constexpr double referenceLoss = 1.7;

// Q 0.707 as the float constant, widened.
constexpr double shelfQ = static_cast<double> (0.707f);
constexpr double shelfFrequency = 450.0;
constexpr double highShelfFrequency = 2000.0;

// The loop always loses 6 dB below the shelf, so low frequencies never pile up in the feedback.
constexpr double loopShelfBaseDb = -6.0;

FilterParameters shelf (FilterAlgorithm algorithm, double frequency, double gainDb)
{
    return {algorithm, frequency, shelfQ, gainDb, BiquadStructure::TransposedCanonical};
}

int rampSamples (float seconds, double sampleRate)
{
    return static_cast<int> (std::floor (static_cast<double> (seconds) * sampleRate));
}
} // namespace

MirrorTank::MirrorTank()
{
    for (auto& channelChain : chain)
        for (int e = 0; e < numElements; ++e)
            channelChain[static_cast<std::size_t> (e)].setCoefficient (isAllPass (e) ? initialCoefficient
                                                                                     : 0.0f);

    for (std::size_t c = 0; c < 2; ++c)
    {
        loopShelf[c].setParameters (shelf (FilterAlgorithm::LowShelf, shelfFrequency, loopShelfBaseDb));
        outLowShelf[c].setParameters (shelf (FilterAlgorithm::LowShelf, shelfFrequency, 0.0));
        outHighShelf[c].setParameters (shelf (FilterAlgorithm::HighShelf, highShelfFrequency, 0.0));
    }
}

void MirrorTank::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    // The delays glide from wherever they stood to the current spread, so a re-prepared tank keeps
    // its settings even before the engine re-applies them.
    for (int c = 0; c < 2; ++c)
        for (int e = 0; e < numElements; ++e)
            chain[static_cast<std::size_t> (c)][static_cast<std::size_t> (e)].prepare (
                sampleRate, Diffuser::msToSamples (elementDelayMs (c, e), sampleRate));

    feedback = {};
    updateDecayLimit();

    modDepth.reset (rampSamples (depthRampSeconds, sampleRate));
    purity.reset (rampSamples (mixRampSeconds, sampleRate));
    glister.reset (rampSamples (mixRampSeconds, sampleRate));
    currentPurity = purity.getCurrentValue();
    currentGlister = glister.getCurrentValue();

    for (auto* filters : {&loopShelf, &outLowShelf, &outHighShelf})
        for (auto& filter : *filters)
            filter.prepare (sampleRate);

    for (auto& oscillator : osc)
        oscillator.prepare (sampleRate);

    for (auto& voice : shimmer)
        voice.prepare (sampleRate);

    for (auto& stage : spectral)
        stage.prepare (sampleRate);
}

void MirrorTank::reset() noexcept
{
    for (auto& channelChain : chain)
        for (auto& element : channelChain)
            element.reset();

    for (auto& voice : shimmer)
        voice.reset();

    for (auto& stage : spectral)
        stage.clear();

    // A tank selected again must start silent: one leftover feedback sample would ring out as a
    // whole tail.
    feedback = {};

    for (auto* filters : {&loopShelf, &outLowShelf, &outHighShelf})
        for (auto& filter : *filters)
            filter.reset();
}

float MirrorTank::processChannel (int channel, float x) noexcept
{
    jassert (channel == 0 || channel == 1);
    const auto c = static_cast<std::size_t> (channel);
    auto& d = chain[c];

    if (channel == 0)
    {
        currentDepth = modDepth.getNextValue();
        currentPurity = purity.getNextValue();
        currentGlister = glister.getNextValue();
    }

    // At purity 0 the spectral stage is not heard, so it only takes the input; turning purity up
    // then finds it exactly where it would have been.
    auto in = x;

    if (currentPurity != 0.0f)
    {
        const auto z = spectral[c].process (x);
        in = 2.0f * (z * spectralMakeUp * currentPurity) + (1.0f - currentPurity) * x;
    }
    else
    {
        spectral[c].skip (x);
    }

    // At glister 0 this is an exact bypass; the voice keeps running so that turning glister up
    // brings in a signal that is already there.
    auto& voice = shimmer[c];
    const auto h = voice.postDiffuse (voice.process (in));
    const auto m = h * currentGlister + (1.0f - currentGlister) * in;

    const auto a = d[2].process (d[1].process (d[0].process (feedback[c] + m)));

    // Without spread the right channel follows the left one's modulation exactly.
    const auto lfo = (channel == 0 || spread != 0.0f) ? osc[c].next() : osc[0].peek();
    const auto b = d[modulatedElement].processModulated (d[4].process (d[3].process (a)), lfo, currentDepth);

    // The input enters a second time here, so the second half of the chain starts dense.
    const auto cc = d[8].process (d[7].process (d[6].process (b + m)));
    const auto e = d[11].process (d[10].process (d[9].process (cc)));

    auto out = tapWeights[2] * e + tapWeights[1] * cc + tapWeights[0] * b + a;

    feedback[c] = static_cast<float> (loopShelf[c].processSample (e * loopDecay));

    if (driveMode != static_cast<int> (DriveMode::Press))
        out = driveShaper.process (out);

    out = static_cast<float> (outLowShelf[c].processSample (out));
    return static_cast<float> (outHighShelf[c].processSample (out)) * outputScale;
}

void MirrorTank::shapeFocus (float* polar, int frameSize, float focusValue) noexcept
{
    // Tilt: weight 1 - c at 0 Hz, rising with the bin (k is twice the bin number).
    const auto flat = 1.0f - focusValue;
    auto peak = 0.0f; // magnitudes and weights are never negative

    for (int k = 0; k < frameSize; k += 2)
    {
        polar[k] *= flat + focusValue * (static_cast<float> (k) / 25.0f);
        peak = std::max (peak, polar[k]);
    }

    // Squaring sharpens the spectrum: strong components grow against weak ones. Dividing by the
    // peak keeps a loud frame from growing with it.
    const auto scale = peak > 1.0f ? static_cast<float> (1.0 / static_cast<double> (peak)) : 1.0f;

    for (int k = 0; k < frameSize; k += 2)
        polar[k] = polar[k] * polar[k] * scale;
}

float MirrorTank::elementDelayMs (int channel, int element) const noexcept
{
    const auto e = static_cast<std::size_t> (element);
    return channel == 0 ? elementDelaysMs[e] : elementDelaysMs[e] + spreadOffsetsMs[e] * spread;
}

void MirrorTank::updateDelays() noexcept
{
    for (int c = 0; c < 2; ++c)
        for (int e = 0; e < numElements; ++e)
            if (!isAllPass (e))
                chain[static_cast<std::size_t> (c)][static_cast<std::size_t> (e)].setDelayMs (
                    elementDelayMs (c, e));
}

void MirrorTank::setSpread (float newSpread) noexcept
{
    spread = newSpread;
    updateDelays();
    updateDecayLimit();
}

void MirrorTank::setDecay (float newDecay) noexcept
{
    decay = newDecay;
    loopDecay = std::min (decay, decayLimit);
}

void MirrorTank::updateDecayLimit() noexcept
{
    // Above the loop shelf the chain's only loss is the treble that linear interpolation takes off
    // fractional delays; with every delay on a whole sample (at 40 or 50 kHz, say) a decay above 1
    // would make the loop gain energy until it overflows, and at high rates the same treble lies
    // far below Nyquist, where interpolation hardly touches it. The loss at a given frequency is
    // proportional to frac (1 - frac) / rate^2, summed over the chain; the decay may exceed 1 only
    // in proportion to it, reaching the full range at 44.1 and 48 kHz, where the tank was voiced.
    auto loss = std::numeric_limits<double>::max();

    for (int c = 0; c < 2; ++c)
    {
        double sum = 0.0;

        for (int e = 0; e < numElements; ++e)
        {
            const auto samples =
                static_cast<double> (Diffuser::msToSamples (elementDelayMs (c, e), sampleRate));
            const auto fraction = samples - std::floor (samples);
            sum += fraction * (1.0 - fraction);
        }

        loss = std::min (loss, sum);
    }

    const auto relativeRate = referenceRate / sampleRate;
    const auto share = std::min (loss * relativeRate * relativeRate / referenceLoss, 1.0);
    decayLimit = 1.0f + static_cast<float> (share * (maximumDecay - 1.0));
    loopDecay = std::min (decay, decayLimit);
}

void MirrorTank::setWaveform (int waveform) noexcept
{
    for (auto& oscillator : osc)
        oscillator.setWaveform (waveform);
}

void MirrorTank::setDiffusion (float s) noexcept
{
    const auto g = 0.8f * s;

    for (auto& channelChain : chain)
        for (int e = 0; e < numElements; ++e)
            if (isAllPass (e))
                channelChain[static_cast<std::size_t> (e)].setCoefficient (g);

    // The denser the chain, the more of its later groups is heard.
    tapWeights = {0.95f * s + 0.05f, 0.6f * s + 0.1f, 0.25f * s + 0.25f};
}

void MirrorTank::updateLowTone (float value) noexcept
{
    // Raising the low tone lets more of the low end survive the loop; lowering it cuts at the output.
    const auto loopDb = value > 0.0f ? static_cast<double> (4.5f * value) + loopShelfBaseDb : loopShelfBaseDb;
    const auto outDb = value > 0.0f ? 0.0 : static_cast<double> (6.0f * value);

    for (std::size_t c = 0; c < 2; ++c)
    {
        loopShelf[c].setParameters (shelf (FilterAlgorithm::LowShelf, shelfFrequency, loopDb));
        outLowShelf[c].setParameters (shelf (FilterAlgorithm::LowShelf, shelfFrequency, outDb));
    }
}

void MirrorTank::updateHighTone (float value) noexcept
{
    for (auto& filter : outHighShelf)
        filter.setParameters (
            shelf (FilterAlgorithm::HighShelf, highShelfFrequency, static_cast<double> (18.0f * value)));
}
