#include "MirrorTank.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

constexpr std::size_t modulatedElement = 5;

constexpr float initialCoefficient = MirrorTank::initialAllPassCoefficient;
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
        loopShelf[c].shelf.setParameters (shelf (FilterAlgorithm::LowShelf, shelfFrequency, loopShelfBaseDb));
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

    for (auto* filters : {&outLowShelf, &outHighShelf})
        for (auto& filter : *filters)
            filter.prepare (sampleRate);

    for (auto& filter : loopShelf)
    {
        filter.shelf.prepare (sampleRate);
        filter.treble.reset();
    }

    // The shelf's coefficients for the new rate are known only now.
    updateDecayLimit();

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

    for (auto* filters : {&outLowShelf, &outHighShelf})
        for (auto& filter : *filters)
            filter.reset();

    for (auto& filter : loopShelf)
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

void MirrorTank::processBlock (float* left, float* right, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += maxChunkLength)
        processChunk (left + start, right + start, std::min (maxChunkLength, numSamples - start));
}

void MirrorTank::processChunk (float* left, float* right, int length) noexcept
{
    // What the channels share and the signal never touches comes first: the smoothed controls
    // and the modulation. Then the stages, each over the whole chunk; every piece of state still
    // sees its own values in the same order as sample by sample.
    if (length <= 0)
        return;

    const auto n = static_cast<std::size_t> (length);
    const auto linked = spread == 0.0f;

    for (std::size_t i = 0; i < n; ++i)
    {
        chunkDepth[i] = modDepth.getNextValue();
        chunkPurity[i] = purity.getNextValue();
        chunkGlister[i] = glister.getNextValue();
        chunks[0].lfo[i] = osc[0].next();
        chunks[1].lfo[i] = linked ? osc[0].peek() : osc[1].next();
    }

    currentDepth = chunkDepth[n - 1];
    currentPurity = chunkPurity[n - 1];
    currentGlister = chunkGlister[n - 1];

    const std::array<float*, 2> samples{left, right};

    for (std::size_t c = 0; c < 2; ++c)
    {
        prepareInput (c, samples[c], length);
        prepareChain (c, length);
    }

    feedChainAhead (length);

    for (std::size_t c = 0; c < 2; ++c)
    {
        auto& chunk = chunks[c];
        int changedFrom = 0;

        if (!chunk.fedAhead || !runChainElementByElement (c, length, changedFrom))
            runChainSampleBySample (c, changedFrom, length);

        for (std::size_t i = 0; i < n; ++i)
            samples[c][i] = tapWeights[2] * chunk.e[i] + tapWeights[1] * chunk.c[i] +
                            tapWeights[0] * chunk.b[i] + chunk.a[i];
    }

    if (driveMode != static_cast<int> (DriveMode::Press))
    {
        driveShaper.process (left, length);
        driveShaper.process (right, length);
    }

    // Four filters side by side: none waits for another's result from the same sample.
    for (std::size_t i = 0; i < n; ++i)
    {
        const auto l = static_cast<float> (outLowShelf[0].processSample (left[i]));
        const auto r = static_cast<float> (outLowShelf[1].processSample (right[i]));
        left[i] = static_cast<float> (outHighShelf[0].processSample (l)) * outputScale;
        right[i] = static_cast<float> (outHighShelf[1].processSample (r)) * outputScale;
    }
}

void MirrorTank::prepareInput (std::size_t c, const float* x, int length) noexcept
{
    auto& chunk = chunks[c];
    auto& stage = spectral[c];
    auto& voice = shimmer[c];
    auto* const pitched = chunk.flow.data();

    for (std::size_t i = 0; i < static_cast<std::size_t> (length); ++i)
    {
        const auto p = chunkPurity[i];
        auto in = x[i];

        if (p != 0.0f)
        {
            const auto z = stage.process (x[i]);
            in = 2.0f * (z * spectralMakeUp * p) + (1.0f - p) * x[i];
        }
        else
        {
            stage.skip (x[i]);
        }

        chunk.input[i] = in;
        pitched[i] = voice.process (in);
    }

    voice.postDiffuse (pitched, length);

    for (std::size_t i = 0; i < static_cast<std::size_t> (length); ++i)
    {
        const auto g = chunkGlister[i];
        chunk.mix[i] = pitched[i] * g + (1.0f - g) * chunk.input[i];
    }
}

void MirrorTank::prepareChain (std::size_t c, int length) noexcept
{
    auto& chunk = chunks[c];
    auto& d = chain[c];

    // The read points follow the delay glides and the modulation only, never the signal.
    for (std::size_t e = 0; e < numElements; ++e)
    {
        if (e == modulatedElement)
        {
            d[e].nextModulatedReadPoints (chunk.readPoints[e].data(), chunk.lfo.data(), chunkDepth.data(),
                                          length);
            chunk.steady[e] = false;
        }
        else
        {
            chunk.steady[e] = d[e].nextReadPoints (chunk.readPoints[e].data(), length);
        }
    }

    // The loop closes through the last element, a plain delay. When it reads further back than
    // the chunk is long, the whole chunk is in its line already: its outputs, and with them the
    // chunk's feedback, can be known before the chain runs (see runChainElementByElement()).
    constexpr auto last = numElements - 1;
    const auto& points = chunk.readPoints[last];
    chunk.fedAhead = true;

    for (std::size_t i = 0; i < (chunk.steady[last] ? 1 : static_cast<std::size_t> (length)); ++i)
        if (points[i].whole < length)
            chunk.fedAhead = false;

    if (chunk.fedAhead && chunk.steady[last])
        d[last].readAhead (chunk.e.data(), points[0], length);
    else if (chunk.fedAhead)
        d[last].readAhead (chunk.e.data(), points.data(), length);
}

void MirrorTank::feedChainAhead (int length) noexcept
{
    // The loop shelf's input is known for the chunk: each channel's first element gets its
    // input, the feedback of the previous sample plus the new signal, ahead of the chain.
    for (std::size_t c = 0; c < 2; ++c)
    {
        chunks[c].loopShelfAtStart = loopShelf[c];
        chunks[c].feedbackAhead = feedback[c];
    }

    const auto feed = [this] (std::size_t c, std::size_t i)
    {
        auto& chunk = chunks[c];
        chunk.flow[i] = chunk.feedbackAhead + chunk.mix[i];
        chunk.feedbackAhead = static_cast<float> (loopShelf[c].processSample (chunk.e[i] * loopDecay));
    };

    const auto n = static_cast<std::size_t> (length);

    // Side by side, the two shelves need not wait for each other.
    if (chunks[0].fedAhead && chunks[1].fedAhead)
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            feed (0, i);
            feed (1, i);
        }

        return;
    }

    for (std::size_t c = 0; c < 2; ++c)
        if (chunks[c].fedAhead)
            for (std::size_t i = 0; i < n; ++i)
                feed (c, i);
}

bool MirrorTank::runChainElementByElement (std::size_t c, int length, int& changedFrom) noexcept
{
    // The chunk's feedback came from the last element's outputs read ahead; each element can then
    // take the whole chunk in turn. That output is r - 0 v, though, which is r itself except for
    // the sign of a zero r or for an infinite v. Where it is not, the chain is taken back to that
    // sample.
    auto& chunk = chunks[c];
    auto& d = chain[c];
    const auto n = static_cast<std::size_t> (length);
    auto* const flow = chunk.flow.data();

    const auto run = [&] (std::size_t element)
    {
        const auto& points = chunk.readPoints[element];

        if (chunk.steady[element])
            d[element].processBlock (flow, points[0], length);
        else
            d[element].processBlock (flow, points.data(), length);
    };

    run (0);
    run (1);
    run (2);
    std::copy (flow, flow + n, chunk.a.begin());

    run (3);
    run (4);
    run (modulatedElement);
    std::copy (flow, flow + n, chunk.b.begin());

    for (std::size_t i = 0; i < n; ++i)
        flow[i] += chunk.mix[i];

    run (6);
    run (7);
    run (8);
    std::copy (flow, flow + n, chunk.c.begin());

    run (9);
    run (10);
    run (11);

    // Compared as bits: as floats, +0 and -0 would pass for the same.
    const auto differs = [] (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) != 0; };

    std::size_t first = 0;

    while (first < n && !differs (flow[first], chunk.e[first]))
        ++first;

    if (first == n)
    {
        feedback[c] = chunk.feedbackAhead;
        return true;
    }

    // Back to the state before the first differing sample: the shelf from the chunk's start
    // through the samples that were right, every element's write position.
    loopShelf[c] = chunk.loopShelfAtStart;

    for (std::size_t i = 0; i < first; ++i)
        feedback[c] = static_cast<float> (loopShelf[c].processSample (chunk.e[i] * loopDecay));

    for (auto& element : d)
        element.rewind (static_cast<int> (n - first));

    changedFrom = static_cast<int> (first);
    return false;
}

void MirrorTank::runChainSampleBySample (std::size_t c, int from, int length) noexcept
{
    auto& chunk = chunks[c];
    auto& d = chain[c];

    for (auto i = static_cast<std::size_t> (from); i < static_cast<std::size_t> (length); ++i)
    {
        const auto at = [&] (std::size_t element, float x)
        { return d[element].processAt (chunk.readPoints[element][chunk.steady[element] ? 0 : i], x); };

        const auto m = chunk.mix[i];
        const auto a = at (2, at (1, at (0, feedback[c] + m)));
        const auto b = at (modulatedElement, at (4, at (3, a)));
        const auto cc = at (8, at (7, at (6, b + m)));
        const auto e = at (11, at (10, at (9, cc)));

        chunk.a[i] = a;
        chunk.b[i] = b;
        chunk.c[i] = cc;
        chunk.e[i] = e;
        feedback[c] = static_cast<float> (loopShelf[c].processSample (e * loopDecay));
    }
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
    updateLoopDecay();
}

void MirrorTank::updateLoopDecay() noexcept
{
    loopDecay = std::min ({decay, decayLimit, gainLimit});
}

namespace
{
// The fraction of the modulated delay sweeps the whole range: f (1 - f) is 1/6 on average.
constexpr double sweptFractionProduct = 1.0 / 6.0;

// How much of the loop gain the multiplier may fill: the rest keeps even the longest tail falling.
constexpr double greatestLoopGain = 0.998;
} // namespace

void MirrorTank::updateDecayLimit() noexcept
{
    // Above the loop shelf the chain's only loss is the treble that linear interpolation takes off
    // fractional delays; with every delay on a whole sample (at 40 or 50 kHz, say) a decay above 1
    // would make the loop gain energy until it overflows, and at high rates the same treble lies
    // far below Nyquist, where interpolation hardly touches it. The loss at a given frequency is
    // proportional to frac (1 - frac) / rate^2, summed over the chain; the decay may exceed 1 only
    // in proportion to it, reaching the full range at 44.1 and 48 kHz, where the tank was voiced.
    // Above 48 kHz the loop's treble filter puts back the loss the chain has at 48 kHz instead.
    auto loss = std::numeric_limits<double>::max();
    std::array<std::array<double, numElements>, 2> products{}, referenceProducts{};

    for (int c = 0; c < 2; ++c)
    {
        double sum = 0.0;

        for (int e = 0; e < numElements; ++e)
        {
            const auto ms = elementDelayMs (c, e);
            const auto product = TrebleLossMatch::fractionProduct (ms, sampleRate);
            sum += product;

            const auto modulated = static_cast<std::size_t> (e) == modulatedElement;
            products[static_cast<std::size_t> (c)][static_cast<std::size_t> (e)] =
                modulated ? sweptFractionProduct : product;
            referenceProducts[static_cast<std::size_t> (c)][static_cast<std::size_t> (e)] =
                modulated ? sweptFractionProduct : TrebleLossMatch::fractionProduct (ms, referenceRate);
        }

        loss = std::min (loss, sum);
    }

    std::array<float, numElements> coefficients{};

    for (int e = 0; e < numElements; ++e)
        coefficients[static_cast<std::size_t> (e)] = isAllPass (e) ? allPassCoefficient : 0.0f;

    for (std::size_t c = 0; c < 2; ++c)
        loopShelf[c].treble.match (referenceProducts[c].data(), products[c].data(), coefficients.data(),
                                   numElements, sampleRate);

    matchedCoefficient = allPassCoefficient;

    const auto matched = loopShelf[0].treble.isActive() || loopShelf[1].treble.isActive();

    if (matched)
    {
        decayLimit = static_cast<float> (maximumDecay);
    }
    else
    {
        const auto relativeRate = referenceRate / sampleRate;
        const auto share = std::min (loss * relativeRate * relativeRate / referenceLoss, 1.0);
        decayLimit = 1.0f + static_cast<float> (share * (maximumDecay - 1.0));
    }

    const auto nyquist = 0.5 * sampleRate;

    for (int k = 0; k < numGainFrequencies; ++k)
    {
        const auto frequency = 20.0 * std::pow (nyquist / 20.0, static_cast<double> (k) / (numGainFrequencies - 1));
        const auto w = juce::MathConstants<double>::twoPi * frequency / sampleRate;
        auto& point = gainFrequencies[static_cast<std::size_t> (k)];
        point.cos1 = std::cos (w);
        point.cos2 = std::cos (2.0 * w);
        point.sin1 = std::sin (w);
        point.sin2 = std::sin (2.0 * w);

        for (std::size_t c = 0; c < 2; ++c)
        {
            double plainLoss = 0.0;
            std::size_t allPass = 0;

            for (std::size_t e = 0; e < static_cast<std::size_t> (numElements); ++e)
            {
                const auto elementLoss = TrebleLossMatch::interpolationLoss (products[c][e], w);

                if (isAllPass (static_cast<int> (e)))
                    point.allPassKept[c][allPass++] = std::exp (-elementLoss);
                else if (e != modulatedElement)
                    plainLoss += elementLoss;
            }

            point.plainKept[c] = std::exp (-plainLoss) * loopShelf[c].treble.gainAt (w);
        }
    }

    updateLoopGainLimit();
}

void MirrorTank::updateLoopGainLimit() noexcept
{
    // The shelf follows "Darkness": raised, it lets the loop gain pass 1 in the mids, where the
    // chain loses too little to make up for a multiplier above 1. Both channels' shelves match.
    const auto& q = loopShelf[0].shelf.getCoefficients();
    auto peak = 0.0;

    // An all-pass element around a delay that keeps a of a sine has a gain between (a - g) / (1 - a g)
    // and (a + g) / (1 + a g), depending on where the sine falls between its peaks: the loop is
    // bounded by the upper one.
    const auto g = static_cast<double> (allPassCoefficient);

    for (const auto& point : gainFrequencies)
    {
        const auto numeratorRe = q.a0 + q.a1 * point.cos1 + q.a2 * point.cos2;
        const auto numeratorIm = -(q.a1 * point.sin1 + q.a2 * point.sin2);
        const auto denominatorRe = 1.0 + q.b1 * point.cos1 + q.b2 * point.cos2;
        const auto denominatorIm = -(q.b1 * point.sin1 + q.b2 * point.sin2);
        const auto denominator = denominatorRe * denominatorRe + denominatorIm * denominatorIm;
        const auto re = q.dry + q.wet * (numeratorRe * denominatorRe + numeratorIm * denominatorIm) / denominator;
        const auto im = q.wet * (numeratorIm * denominatorRe - numeratorRe * denominatorIm) / denominator;
        const auto shelfGain = std::sqrt (re * re + im * im);

        for (std::size_t c = 0; c < 2; ++c)
        {
            auto kept = point.plainKept[c];

            for (auto a : point.allPassKept[c])
                kept *= (a + g) / (1.0 + a * g);

            peak = std::max (peak, shelfGain * kept);
        }
    }

    gainLimit = peak > 0.0 ? static_cast<float> (greatestLoopGain / peak) : static_cast<float> (maximumDecay);
    updateLoopDecay();
}

void MirrorTank::setWaveform (int waveform) noexcept
{
    for (auto& oscillator : osc)
        oscillator.setWaveform (waveform);
}

void MirrorTank::setDiffusion (float s) noexcept
{
    const auto g = 0.8f * s;
    allPassCoefficient = g;

    // The treble the loop loses at 48 kHz depends on the all-pass coefficient too; while it
    // glides, the match follows in steps.
    if (std::abs (g - matchedCoefficient) > 0.02f && sampleRate > TrebleLossMatch::referenceRate)
        updateDecayLimit();

    for (auto& channelChain : chain)
        for (int e = 0; e < numElements; ++e)
            if (isAllPass (e))
                channelChain[static_cast<std::size_t> (e)].setCoefficient (g);

    // The denser the chain, the more of its later groups is heard.
    tapWeights = {0.95f * s + 0.05f, 0.6f * s + 0.1f, 0.25f * s + 0.25f};
    updateLoopGainLimit();
}

void MirrorTank::updateLowTone (float value) noexcept
{
    // Raising the low tone lets more of the low end survive the loop; lowering it cuts at the output.
    const auto loopDb = value > 0.0f ? static_cast<double> (4.5f * value) + loopShelfBaseDb : loopShelfBaseDb;
    const auto outDb = value > 0.0f ? 0.0 : static_cast<double> (6.0f * value);

    for (std::size_t c = 0; c < 2; ++c)
    {
        loopShelf[c].shelf.setParameters (shelf (FilterAlgorithm::LowShelf, shelfFrequency, loopDb));
        outLowShelf[c].setParameters (shelf (FilterAlgorithm::LowShelf, shelfFrequency, outDb));
    }

    updateLoopGainLimit();
}

void MirrorTank::updateHighTone (float value) noexcept
{
    for (auto& filter : outHighShelf)
        filter.setParameters (
            shelf (FilterAlgorithm::HighShelf, highShelfFrequency, static_cast<double> (18.0f * value)));
}
