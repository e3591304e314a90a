#include "ArtifactTank.h"

#include <algorithm>
#include <cmath>

namespace
{
// The left channel's loop at full tension, and what the right channel adds at full spread.
constexpr float baseDelaysMs[ArtifactTank::numStages] = {40.8f, 45.4f, 52.2f};
constexpr float spreadOffsetsMs[ArtifactTank::numStages] = {8.6f, -7.4f, 10.2f};

constexpr float initialCoefficient = 0.4f;
constexpr float initialNoiseLeak = 0.8f;
constexpr float depthRampSeconds = 0.1f;
constexpr double toneQ = 0.707;
constexpr float twoToMinus30 = 1.0f / 1073741824.0f;

// The noise's steps per second, at every sample rate: the rate it was voiced at.
constexpr double noiseClockRate = 48000.0;

// Sets the noise's overall share of the loop gain; voiced by ear, kept bit for bit.
constexpr float noiseScale = 0.024999999f;
constexpr float ownNoiseWeight = 0.66f;

// Below this `artifactVol2` both channels are shaken by the same noise.
constexpr float widthThreshold = 0.15625f;

// Never at or above unity, whatever the noise does: the loop must stay stable.
constexpr float maximumLoopGain = 0.99f;

FilterParameters lowShelfParameters (double frequency, double gainDb)
{
    return {FilterAlgorithm::LowShelf, frequency, toneQ, gainDb, BiquadStructure::TransposedCanonical};
}

FilterParameters highToneParameters (double frequency)
{
    return {FilterAlgorithm::OnePoleLowPass, frequency, toneQ, 0.0, BiquadStructure::TransposedCanonical};
}
} // namespace

ArtifactTank::ArtifactTank()
{
    for (auto& channelStages : stages)
        for (auto& stage : channelStages)
            stage.setCoefficient (initialCoefficient);

    for (int c = 0; c < 2; ++c)
    {
        const auto i = static_cast<std::size_t> (c);
        lowShelf[i].setParameters (lowShelfParameters (350.0, 0.0));
        highToneFilter[i].setParameters (highToneParameters (5000.0));
        noiseFilter[i].setParameters (
            {FilterAlgorithm::LowPass2A, 100.0, toneQ, 0.0, BiquadStructure::TransposedCanonical});
    }

    setNoiseLeak (initialNoiseLeak);
    updateNoiseWeights (0.0f);
}

void ArtifactTank::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    // The delays glide from wherever they stood to the current tension and spread, so a
    // re-prepared tank keeps its settings even before the engine re-applies them.
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < numStages; ++s)
        {
            stages[static_cast<std::size_t> (c)][static_cast<std::size_t> (s)].prepare (
                sampleRate, Diffuser::msToSamples (stageDelayMs (c, s), sampleRate));
        }

    feedback = {};
    loopGain = {};

    for (std::size_t c = 0; c < 2; ++c)
        lastGlideDelay[c] = {stages[c][0].getGlidingDelaySamples(), stages[c][2].getGlidingDelaySamples()};

    modDepth.reset (static_cast<int> (std::floor (static_cast<double> (depthRampSeconds) * sampleRate)));

    for (auto* filters : {&lowShelf, &highToneFilter})
        for (auto& filter : *filters)
            filter.prepare (sampleRate);

    // The noise's filter runs on the noise's own clock.
    for (auto& filter : noiseFilter)
        filter.prepare (noiseClockRate);

    noiseClockStep = noiseClockRate / sampleRate;

    for (auto& oscillator : osc)
        oscillator.prepare (sampleRate);

    setNoiseLeak (noiseLeakControl);
    updateTrebleMatch();

    for (auto& filter : treble)
        filter.reset();
}

void ArtifactTank::reset() noexcept
{
    for (auto& channelStages : stages)
        for (auto& stage : channelStages)
            stage.reset();
}

float ArtifactTank::processChannel (int channel, float x) noexcept
{
    jassert (channel == 0 || channel == 1);

    if (channel == 0)
    {
        currentDepth = modDepth.getNextValue();
        const auto lfo = nextLfo<0>();
        const auto y = runLoop<0> (x, lfo, currentDepth * tension);
        makeNoise();
        loopGain[0] = loopGainFrom<0> (noiseValue[0], noiseValue[1]);
        feedback[0] = loopGain[0] * (treble[0].isActive() ? static_cast<float> (treble[0].process (y)) : y);
        auto out = y;
        if (const auto ride = glideRide<0>(); ride < 1.0f)
        {
            feedback[0] *= ride;
            out *= outputRide (ride);
        }
        return tone<0> (drive (out));
    }

    const auto lfo = nextLfo<1>();
    const auto y = runLoop<1> (x, lfo, currentDepth * tension);
    loopGain[1] = loopGainFrom<1> (noiseValue[0], noiseValue[1]);
    feedback[1] = loopGain[1] * (treble[1].isActive() ? static_cast<float> (treble[1].process (y)) : y);
    auto out = y;
    if (const auto ride = glideRide<1>(); ride < 1.0f)
    {
        feedback[1] *= ride;
        out *= outputRide (ride);
    }
    return tone<1> (drive (out));
}

void ArtifactTank::processBlock (float* left, float* right, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += maxChunkLength)
    {
        const auto length = std::min (maxChunkLength, numSamples - start);
        processChunk (left + start, right + start, static_cast<std::size_t> (length));
    }
}

void ArtifactTank::processChunk (float* left, float* right, std::size_t length) noexcept
{
    // What the loops read but do not influence comes first: modulation, noise and the loop gains
    // made from it. Then the loops, whose feedback ties every sample to the one before, with both
    // channels side by side; then drive and tone. Each piece of state still sees its own values in
    // the same order.
    auto& [leftLfo, rightLfo] = chunkLfo;
    auto& [leftGain, rightGain] = chunkLoopGain;

    for (std::size_t i = 0; i < length; ++i)
    {
        currentDepth = modDepth.getNextValue();
        chunkModulation[i] = currentDepth * tension;
        leftLfo[i] = nextLfo<0>();
        rightLfo[i] = nextLfo<1>();
        makeNoise();
        leftGain[i] = noiseValue[0];
        rightGain[i] = noiseValue[1];
    }

    for (std::size_t i = 0; i < length; ++i)
    {
        const auto leftNoise = leftGain[i];
        const auto rightNoise = rightGain[i];
        leftGain[i] = loopGainFrom<0> (leftNoise, rightNoise);
        rightGain[i] = loopGainFrom<1> (leftNoise, rightNoise);
    }

    if (length > 0)
        loopGain = {leftGain[length - 1], rightGain[length - 1]};

    for (std::size_t i = 0; i < length; ++i)
    {
        const auto yLeft = runLoop<0> (left[i], leftLfo[i], chunkModulation[i]);
        const auto yRight = runLoop<1> (right[i], rightLfo[i], chunkModulation[i]);
        feedback[0] = leftGain[i] * yLeft;
        feedback[1] = rightGain[i] * yRight;

        if (treble[0].isActive())
        {
            feedback[0] = leftGain[i] * static_cast<float> (treble[0].process (yLeft));
            feedback[1] = rightGain[i] * static_cast<float> (treble[1].process (yRight));
        }

        left[i] = yLeft;
        right[i] = yRight;

        if (const auto ride = glideRide<0>(); ride < 1.0f)
        {
            feedback[0] *= ride;
            left[i] *= outputRide (ride);
        }
        if (const auto ride = glideRide<1>(); ride < 1.0f)
        {
            feedback[1] *= ride;
            right[i] *= outputRide (ride);
        }
    }

    if (driveMode != static_cast<int> (DriveMode::Press))
    {
        driveShaper.process (left, static_cast<int> (length));
        driveShaper.process (right, static_cast<int> (length));
    }

    for (std::size_t i = 0; i < length; ++i)
    {
        left[i] = tone<0> (left[i]);
        right[i] = tone<1> (right[i]);
    }
}

template <int channel> float ArtifactTank::nextLfo() noexcept
{
    // Without spread the right channel follows the left one's modulation exactly; the left
    // channel has moved its oscillator on already.
    return (channel == 0 || spread != 0.0f) ? osc[channel].next() : osc[0].peek();
}

template <int channel> float ArtifactTank::loopGainFrom (float leftNoise, float rightNoise) const noexcept
{
    return std::max (
        std::min (noiseTerm<channel> (leftNoise, rightNoise) * volatility + feedbackBase, maximumLoopGain),
        0.0f);
}

template <int channel> float ArtifactTank::runLoop (float x, float lfo, float modulation) noexcept
{
    auto& loop = stages[channel];
    const auto y1 = loop[0].process (x + feedback[channel]);
    const auto y2 = loop[1].processModulated (y1, lfo, modulation);
    return loop[2].process (y2);
}

// While the delays grow, every read point lags behind its writes and takes in again what the loop
// has already given out: a tenfold lengthening within the glide comes out several dB louder than
// either setting held still. The loop's feedback and, more gently, its output are lowered by how
// slowly the reads advance; a held or shrinking delay leaves both alone.
template <int channel> float ArtifactTank::glideRide() noexcept
{
    auto& loop = stages[channel];
    auto& last = lastGlideDelay[channel];
    const auto first = loop[0].getCurrentDelay(), third = loop[2].getCurrentDelay();
    const auto growth = (first - last[0]) + (third - last[1]);
    last = {first, third};

    if (growth <= 0.0f)
        return 1.0f;

    // The three stages glide in proportion, the middle one's growth between the others'.
    return std::max (0.0f, 1.0f - 0.5f * growth);
}

float ArtifactTank::drive (float y) const noexcept
{
    return driveMode != static_cast<int> (DriveMode::Press) ? driveShaper.process (y) : y;
}

template <int channel> float ArtifactTank::tone (float y) noexcept
{
    const auto out = static_cast<float> (lowShelf[channel].processSample (y));
    return static_cast<float> (highToneFilter[channel].processSample (out));
}

void ArtifactTank::makeNoise() noexcept
{
    // The loop gain swings so far that one burst's decay depends on the path the noise happens to
    // take. Drawn per sample, that path would be another at every rate; stepped on a fixed clock
    // and read in between, it is the same path in time, and a burst decays alike at every rate.
    // At the clock's own rate every sample takes one step and reads it as it stands.
    noiseStepAhead -= noiseClockStep;

    while (noiseStepAhead < 0.0)
    {
        takeNoiseStep();
        noiseStepAhead += 1.0;
    }

    const auto behind = static_cast<float> (noiseStepAhead);

    for (std::size_t k = 0; k < 2; ++k)
        noiseValue[k] = latestNoiseStep[k] - (latestNoiseStep[k] - previousNoiseStep[k]) * behind;
}

void ArtifactTank::takeNoiseStep() noexcept
{
    // A leaky integrator of white noise wanders slowly; the higher the leak control, the
    // longer it strays before returning to zero.
    previousNoiseStep = latestNoiseStep;

    for (std::size_t k = 0; k < 2; ++k)
    {
        const auto n = (static_cast<float> (random.next()) * twoToMinus30 - 1.0f) + noiseState[k];
        noiseState[k] = static_cast<float> (static_cast<double> (n) * noiseLeak);
        latestNoiseStep[k] = static_cast<float> (noiseFilter[k].processSample (n));
    }
}

template <int channel> float ArtifactTank::noiseTerm (float leftNoise, float rightNoise) const noexcept
{
    if (widthRaw < widthThreshold)
        return leftNoise * noiseScale;

    // Each channel hears mostly its own noise and, as the width falls, more of the other's.
    const auto own = static_cast<double> (channel == 0 ? leftNoise : rightNoise);
    const auto other = static_cast<double> (channel == 0 ? rightNoise : leftNoise);

    return static_cast<float> (other * otherNoiseWeight * 0.5 * static_cast<double> (noiseScale) +
                               ownNoiseFactor * own);
}

void ArtifactTank::setSpread (float newSpread) noexcept
{
    spread = newSpread;
    updateDelays();
}

void ArtifactTank::setVolatility (float rawArtifactVol) noexcept
{
    volatility = rawArtifactVol <= 0.01f ? 0.0f : 0.5f * std::log10 (rawArtifactVol) + 1.0f;
    setNoiseLeak (0.3f * rawArtifactVol + 0.5f);
}

void ArtifactTank::setNoiseLeak (float control) noexcept
{
    noiseLeakControl = control;
    noiseLeak = static_cast<double> (control) * 0.0019 + 0.008 + 0.99;
}

void ArtifactTank::setWidth (float rawArtifactVol2) noexcept
{
    widthRaw = rawArtifactVol2;
    updateNoiseWeights (rawArtifactVol2 < widthThreshold ? 0.0f
                                                         : (rawArtifactVol2 - widthThreshold) * 1.1851852f);
}

void ArtifactTank::updateNoiseWeights (float widthTerm) noexcept
{
    const auto w = static_cast<double> (widthTerm);
    otherNoiseWeight = 1.0 - w;
    ownNoiseFactor =
        (0.5 * w + 1.0) * static_cast<double> (ownNoiseWeight) * static_cast<double> (noiseScale);
}

void ArtifactTank::setTension (float oneMinusArtifactTension) noexcept
{
    tension = 0.9f * oneMinusArtifactTension + 0.1f;
    updateDelays();
}

void ArtifactTank::setWaveform (int waveform) noexcept
{
    for (auto& oscillator : osc)
        oscillator.setWaveform (waveform);
}

void ArtifactTank::setDiffusion (float s) noexcept
{
    const auto g = 0.3f * s + 0.1f;
    allPassCoefficient = g;

    // The match follows a gliding coefficient in steps.
    if (std::abs (g - matchedCoefficient) > 0.02f && sampleRate > TrebleLossMatch::referenceRate)
        updateTrebleMatch();

    for (auto& channelStages : stages)
        for (auto& stage : channelStages)
            stage.setCoefficient (g);
}

void ArtifactTank::updateLowTone (float value) noexcept
{
    for (auto& filter : lowShelf)
        filter.setParameters (lowShelfParameters (450.0, static_cast<double> (6.0f * value)));
}

void ArtifactTank::updateHighTone (float value) noexcept
{
    const auto corner = value >= 0.0f ? 5000.0f + 13000.0f * value : 5000.0f + 4000.0f * value;

    for (auto& filter : highToneFilter)
        filter.setParameters (highToneParameters (static_cast<double> (corner)));
}

float ArtifactTank::stageDelayMs (int channel, int stage) const noexcept
{
    const auto s = static_cast<std::size_t> (stage);
    const auto leftMs = baseDelaysMs[s] * tension;

    // The right channel's offsets are added to the very value the left one uses, so that no
    // spread gives both channels bit-identical delays.
    return channel == 0 ? leftMs : leftMs + spread * tension * spreadOffsetsMs[s];
}

void ArtifactTank::updateTrebleMatch() noexcept
{
    // Each loop: two plain-read all-passes and the modulated one, whose fraction sweeps the range.
    for (int c = 0; c < 2; ++c)
    {
        std::array<double, numStages> atReference{}, atRate{};
        std::array<float, numStages> coefficients{};

        for (int s = 0; s < numStages; ++s)
        {
            const auto i = static_cast<std::size_t> (s);
            const auto ms = stageDelayMs (c, s);
            atReference[i] = s == 1 ? 1.0 / 6.0 : TrebleLossMatch::fractionProduct (ms, TrebleLossMatch::referenceRate);
            atRate[i] = s == 1 ? 1.0 / 6.0 : TrebleLossMatch::fractionProduct (ms, sampleRate);
            coefficients[i] = allPassCoefficient;
        }

        treble[static_cast<std::size_t> (c)].match (atReference.data(), atRate.data(), coefficients.data(), numStages,
                                                    sampleRate);
    }

    matchedCoefficient = allPassCoefficient;
}

void ArtifactTank::updateDelays() noexcept
{
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < numStages; ++s)
            stages[static_cast<std::size_t> (c)][static_cast<std::size_t> (s)].setDelayMs (
                stageDelayMs (c, s));

    if (sampleRate > TrebleLossMatch::referenceRate)
        updateTrebleMatch();
}
