#include "ReverbEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Ramp lengths are floor(seconds x rate), the seconds taken as single-precision constants.
int rampSamples (float seconds, double sampleRate)
{
    return (int) std::floor ((double) seconds * sampleRate);
}

// Shared by the ducking ratio and the "Press" ratios: 0 at x = 0 and 0.99 at x = 1, steep near the top.
float steepCurve (float x)
{
    return std::pow (10.0f, 2.0f * x - 2.0f) - 0.01f;
}

// The next values of a smoother for a chunk; a settled one gives its target, as getNextValue() would.
template <size_t size>
void nextValues (juce::SmoothedValue<float>& smoother, std::array<float, size>& values,
                 int numSamples) noexcept
{
    if (! smoother.isSmoothing())
        std::fill (values.begin(), values.begin() + numSamples, smoother.getTargetValue());
    else
        for (int i = 0; i < numSamples; ++i)
            values[(size_t) i] = smoother.getNextValue();
}

// Not the square root of two: the centre position gives a gain of 1.00015 on each side.
constexpr float panLaw = 1.4144272f;
constexpr float outputLimit = 3.0f;

// x - x is 0 for every finite x and NaN for infinities and NaN, so this compiles without branches.
bool isFiniteSample (float x) noexcept
{
    return x - x == 0.0f;
}

void silenceNonFinite (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = isFiniteSample (samples[i]) ? samples[i] : 0.0f;
}

// About +9.5 dBFS at most; whatever is not a number at all leaves as silence.
float clampOutput (float x) noexcept
{
    return isFiniteSample (x) ? juce::jlimit (-outputLimit, outputLimit, x) : 0.0f;
}
} // namespace

ReverbEngine::ReverbEngine()
{
    for (auto& value : pendingValues)
        value.store (0.0f, std::memory_order_relaxed);

    // Smoothers glide from 0 to their first values after the first prepare. For the ducking
    // ratio 0 is no neutral value: its gain divides by the ratio, and a loud input during that
    // first glide would be boosted without limit. It starts at 1, which ducks nothing.
    duckRatio.setCurrentAndTargetValue (1.0f);

    for (auto& detector : duckDetector)
    {
        detector.setMode (EnvelopeDetector::Peak);
        detector.setClampToUnity (true);
    }

    // "Press" pulls every level towards -18 dB inside a band of roughly 800 to 1500 Hz.
    for (auto& compressor : press)
    {
        compressor.setRatio (6.0f);
        compressor.setThresholdDb (-18.0f);
        compressor.setAttackMs (1.0f);
        compressor.setReleaseMs (15.0f);
        compressor.setFloorDb (-96.0f);
        compressor.setUsePrefilter (true);
        compressor.setPrefilterParameters ({ FilterAlgorithm::LinkwitzRileyHighPass, 800.0, 0.707, 0.0,
                                             BiquadStructure::TransposedCanonical },
                                           { FilterAlgorithm::LinkwitzRileyLowPass, 1500.0, 0.707, 0.0,
                                             BiquadStructure::TransposedCanonical });
        compressor.setMix (1.0f);
        compressor.getDetector().setClampToUnity (false);
    }
}

//==============================================================================
void ReverbEngine::prepare (double newSampleRate, int, const TolmParameters::Values& values)
{
    artifact.prepare (newSampleRate);
    mirror.prepare (newSampleRate);
    rift.prepare (newSampleRate);

    sampleRate = newSampleRate;
    preDelayLine.prepare (newSampleRate);

    dryPanGains = {};
    wetPanGains = {};

    preDelaySamples.reset (rampSamples (0.1f, sampleRate));
    for (auto* smoother : { &inputGain, &outputGain, &mix, &dryPan, &wetPan, &sparsityAmount, &lowToneAmount,
                            &highToneAmount, &duckRatio })
        smoother->reset (rampSamples (0.02f, sampleRate));

    // With no audio running the values apply at once, in table order. The mode is applied like
    // any other; the tanks' lines are fresh from their prepare anyway.
    for (int index = 0; index < TolmParameters::count; ++index)
        applyParameter (index, values[(size_t) index]);

    setTankDiffusion (sparsityAmount.getTargetValue());
    updateTankLowTone (lowToneAmount.getTargetValue());
    updateTankHighTone (highToneAmount.getTargetValue());

    for (auto& detector : duckDetector)
    {
        detector.prepare (sampleRate);
        detector.setAttackMs (duckAttackMs);
        detector.setReleaseMs (duckReleaseMs);
        detector.setMode (EnvelopeDetector::Peak);
        detector.setClampToUnity (true);
        detector.setAnalogTimeConstant (false);
        detector.setLogOutput (false);
        detector.reset();
    }

    levelDetector.prepare (sampleRate);
    levelDetector.setAttackMs (50.0f);
    levelDetector.setReleaseMs (600.0f);
    levelDetector.setMode (EnvelopeDetector::Peak);
    levelDetector.setClampToUnity (true);
    levelDetector.setLogOutput (false);
    levelDetector.reset();
    wetLevel.store (-96.0f, std::memory_order_relaxed);

    for (auto& compressor : press)
        compressor.prepare (sampleRate);
}

//==============================================================================
void ReverbEngine::parameterChanged (const juce::String& parameterId, float newValue) noexcept
{
    setParameter (TolmParameters::indexOf (parameterId.toRawUTF8()), newValue);
}

void ReverbEngine::setParameter (int index, float newValue) noexcept
{
    if (! juce::isPositiveAndBelow (index, (int) TolmParameters::count))
        return;

    // The value first, then the flag: whoever sees the flag also sees this value or a newer one.
    pendingValues[(size_t) index].store (newValue, std::memory_order_relaxed);
    pendingMask.fetch_or (1u << index, std::memory_order_release);
}

void ReverbEngine::applyPendingParameters() noexcept
{
    const auto mask = pendingMask.exchange (0, std::memory_order_acquire);

    if (mask == 0)
        return;

    for (int index = 0; index < TolmParameters::count; ++index)
        if ((mask & (1u << index)) != 0)
            applyParameter (index, pendingValues[(size_t) index].load (std::memory_order_relaxed));
}

void ReverbEngine::applyParameter (int index, float x) noexcept
{
    using namespace TolmParameters;

    switch (index)
    {
        case input:
            inputGain.setTargetValue (std::pow (10.0f, 0.05f * x));
            break;
        case output:
            outputGain.setTargetValue (std::pow (10.0f, 0.05f * x));
            break;
        case dryWet:
            mix.setTargetValue (x / 100.0f);
            break;
        case reverbTime:
        {
            const auto e = 0.95f * x + 0.05f;
            const auto l = 0.5f * std::log10 (e) + 1.0f;
            const auto f = 0.8f * l + 0.2f * e;
            artifact.setFeedbackBase (0.98f * f);
            mirror.setDecay (1.1f * f);
            rift.setFeedbackGain (0.985f * l);
            break;
        }
        case TolmParameters::mode:
        {
            const auto newMode = juce::jlimit (0, 2, (int) x);

            // The outgoing tank starts from cleared lines when it is chosen again.
            if (newMode != mode)
                resetTank (mode);

            mode = newMode;
            break;
        }
        case lowTone:
            lowToneAmount.setTargetValue (x);
            break;
        case highTone:
            highToneAmount.setTargetValue (x);
            break;
        case TolmParameters::verbWidth:
        {
            verbWidth = x;
            const auto spread = (std::pow (10.0f, 2.0f * juce::jmin (2.0f * x, 1.0f) - 2.0f) - 0.01f) * 0.5f;
            artifact.setSpread (spread);
            mirror.setSpread (spread);
            rift.setSpread (spread);
            break;
        }
        case TolmParameters::dryPan:
            dryPan.setTargetValue ((x + 1.0f) / 2.0f);
            break;
        case TolmParameters::wetPan:
            wetPan.setTargetValue ((x + 1.0f) / 2.0f);
            break;
        case TolmParameters::duckRatio:
            duckRatio.setTargetValue (steepCurve (x) * 4.0f + 1.0f);
            break;
        case duckRel:
            duckReleaseMs = x;
            for (auto& detector : duckDetector)
                detector.setReleaseMs (x);
            break;
        case sparsity:
            sparsityAmount.setTargetValue (1.0f - x);
            break;
        case preDelay:
            preDelaySamples.setTargetValue (x / 1000.0f * (float) sampleRate);
            break;
        case drive:
        {
            dryDrive.setDrive (x);
            artifact.setDrive (x);
            mirror.setDrive (x);
            rift.setDrive (x);
            const auto ratio = steepCurve (x) * 14.0f + 2.0f;
            for (auto& compressor : press)
                compressor.setRatio (ratio);
            break;
        }
        case driveMix:
            dryDrive.setMix (x);
            pressMix = x;
            artifact.setDriveMix (x);
            mirror.setDriveMix (x);
            rift.setDriveMix (x);
            for (auto& compressor : press)
                compressor.setMix (x);
            break;
        case TolmParameters::driveMode:
            driveMode = (int) x;
            dryDrive.setMode (driveMode);
            artifact.setDriveMode (driveMode);
            mirror.setDriveMode (driveMode);
            rift.setDriveMode (driveMode);
            break;
        case driveSig:
            driveSignal = (int) x;
            break;
        case mod:
            artifact.setModDepth (x);
            mirror.setModDepth (x);
            rift.setModDepth (x);
            break;
        case modType:
            artifact.setWaveform ((int) x);
            mirror.setWaveform ((int) x);
            rift.setWaveform ((int) x);
            break;
        case artifactVol:
            artifact.setVolatility (x);
            break;
        case artifactVol2:
            artifact.setWidth (x);
            break;
        case artifactTension:
            artifact.setTension (1.0f - x);
            break;
        case mirrorPur:
            mirror.setPurity (x);
            break;
        case mirrorPur2:
            mirror.setFocus (x);
            break;
        case mirrorGlist:
            mirror.setGlister (x);
            break;
        case riftAttune:
            rift.setAttunement (x);
            break;
        case riftAttune2:
            rift.setShape (2.0f * x - 1.0f);
            break;
        case riftInstab:
            rift.setStability (1.0f - x);
            break;
        default:
            break;
    }
}

//==============================================================================
void ReverbEngine::resetTank (int tankMode) noexcept
{
    switch (tankMode)
    {
        case 0: artifact.reset(); break;
        case 1: mirror.reset(); break;
        case 2: rift.reset(); break;
        default: break;
    }
}

void ReverbEngine::setTankDiffusion (float s) noexcept
{
    artifact.setDiffusion (s);
    mirror.setDiffusion (s);
    rift.setDiffusion (s);
}

void ReverbEngine::updateTankLowTone (float v) noexcept
{
    artifact.updateLowTone (v);
    mirror.updateLowTone (v);
    rift.updateLowTone (v);
}

void ReverbEngine::updateTankHighTone (float v) noexcept
{
    artifact.updateHighTone (v);
    mirror.updateHighTone (v);
    rift.updateHighTone (v);
}

void ReverbEngine::processTank (float* left, float* right, int numSamples) noexcept
{
    switch (mode)
    {
        case 0:
            artifact.processBlock (left, right, numSamples);
            break;
        case 1:
            mirror.processBlock (left, right, numSamples);
            break;
        case 2:
            rift.processBlock (left, right, numSamples);
            break;
        default:
            std::fill (left, left + numSamples, 0.0f);
            std::fill (right, right + numSamples, 0.0f);
            break;
    }
}

//==============================================================================
void ReverbEngine::PanGains::update (float newPosition) noexcept
{
    if (newPosition == position)
        return;

    position = newPosition;
    const auto angle = (float) (newPosition * juce::MathConstants<double>::halfPi);
    left = panLaw * std::cos (angle);
    right = panLaw * std::sin (angle);
}

//==============================================================================
void ReverbEngine::PreDelayLine::prepare (double sampleRate)
{
    size = juce::jmax (4, (int) sampleRate + 1);
    frames.assign ((size_t) (2 * (size + guardFrames)), 0.0f);
    position = 0;

    // A kept read point stays where it was in the ring, whichever length the ring has now.
    delayWhole %= size;
    weightsDelayBits = ~juce::uint32 {};
}

void ReverbEngine::PreDelayLine::setDelay (float delaySamples) noexcept
{
    // The read point for delays from 1 sample on sits one sample later, so that the four
    // neighbours straddle it.
    const auto delay = juce::jlimit (0.0f, (float) (size - 1), delaySamples);
    delayWhole = (int) delay; // never negative, so truncation is the floor
    fraction = delay - (float) delayWhole;

    if (delayWhole >= 1)
    {
        fraction++;
        delayWhole--;
    }

    const auto d1 = fraction - 1.f;
    const auto d2 = fraction - 2.f;
    const auto d3 = fraction - 3.f;

    weights[0] = -d1 * d2 * d3 / 6.f;
    weights[1] = d2 * d3 * 0.5f;
    weights[2] = -d1 * d3 * 0.5f;
    weights[3] = d1 * d2 / 6.f;
}

void ReverbEngine::PreDelayLine::process (float* left, float* right, const float* delaySamples,
                                          int numSamples) noexcept
{
    auto* const data = frames.data();

    // Kept in locals: the compiler cannot tell the samples written from the members.
    auto writePosition = position;
    auto whole = delayWhole;
    auto frac = fraction;
    auto w = weights;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto inL = left[i];
        const auto inR = right[i];
        data[2 * writePosition] = inL;
        data[2 * writePosition + 1] = inR;

        if (writePosition < guardFrames)
        {
            data[2 * (size + writePosition)] = inL;
            data[2 * (size + writePosition) + 1] = inR;
        }

        // NaN and negative delays keep the previous read point.
        if (const auto delay = delaySamples[i]; delay >= 0.0f)
        {
            juce::uint32 bits;
            std::memcpy (&bits, &delay, sizeof (bits));

            if (bits != weightsDelayBits)
            {
                setDelay (delay);
                weightsDelayBits = bits;
                whole = delayWhole;
                frac = fraction;
                w = weights;
            }
        }

        auto index = writePosition + whole;

        if (index >= size)
            index -= size;

        const auto* const x = data + 2 * index;
        left[i] = x[0] * w[0] + frac * (x[2] * w[1] + x[4] * w[2] + x[6] * w[3]);
        right[i] = x[1] * w[0] + frac * (x[3] * w[1] + x[5] * w[2] + x[7] * w[3]);

        writePosition = (writePosition == 0 ? size : writePosition) - 1;
    }

    position = writePosition;
}

//==============================================================================
void ReverbEngine::process (juce::AudioBuffer<float>& buffer, int numInputChannels, int numOutputChannels) noexcept
{
    applyPendingParameters();

    const auto numChannels = juce::jmin (buffer.getNumChannels(), juce::jmax (numInputChannels, numOutputChannels));
    const auto numSamples = buffer.getNumSamples();
    numInputChannels = juce::jlimit (0, numChannels, numInputChannels);
    numOutputChannels = juce::jlimit (0, numChannels, numOutputChannels);

    if (numOutputChannels == 0 || numSamples == 0)
        return;

    // A mono input feeds both sides.
    if (numOutputChannels > numInputChannels)
    {
        for (int channel = numInputChannels; channel < numOutputChannels; ++channel)
            buffer.clear (channel, 0, numSamples);

        if (numOutputChannels > 1)
            buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);
    }

    auto* left = buffer.getWritePointer (0);

    // Only an exactly stereo output carries the right-hand path; otherwise it runs on throwaway
    // samples that start silent, so the left side sounds the same in every layout.
    auto* right = numOutputChannels == 2 ? buffer.getWritePointer (1) : nullptr;

    // A single NaN or infinite sample would settle in every feedback loop and detector for good.
    silenceNonFinite (left, numSamples);
    if (right != nullptr)
        silenceNonFinite (right, numSamples);

    for (int start = 0; start < numSamples;)
    {
        // While diffusion or tone glide, the tank is retuned before each of its samples, so the
        // chunks shrink to single samples.
        const auto retuning =
            sparsityAmount.isSmoothing() || lowToneAmount.isSmoothing() || highToneAmount.isSmoothing();
        const auto length = retuning ? 1 : juce::jmin (chunkSize, numSamples - start);

        auto* chunkRight = silentRight.data();

        if (right != nullptr)
            chunkRight = right + start;
        else
            std::fill (silentRight.begin(), silentRight.begin() + length, 0.0f);

        processChunk (left + start, chunkRight, length, numOutputChannels);
        start += length;
    }

    // The editor samples the level a few dozen times a second: the block's last value is enough.
    const auto e = levelDetector.getEnvelope();
    wetLevel.store (e > 0.01f ? 0.5f * e + 0.5f * (1.0f + 0.5f * std::log10 (e)) : 0.0f, std::memory_order_relaxed);
}

void ReverbEngine::processChunk (float* left, float* right, int numSamples, int numOutputChannels) noexcept
{
    jassert (numSamples <= chunkSize);
    auto& dryL = dry[0];
    auto& dryR = dry[1];
    auto& wetL = wet[0];
    auto& wetR = wet[1];

    // Each stage runs over the whole chunk. Every smoother, detector, line and filter still sees
    // its own values in the same order; only their turns interleave differently.

    // Coefficients and tone filters follow their controls only while they glide, and then the
    // chunk is a single sample: this is the moment before the tank's sample.
    if (sparsityAmount.isSmoothing())
        setTankDiffusion (sparsityAmount.getNextValue());

    if (lowToneAmount.isSmoothing())
        updateTankLowTone (lowToneAmount.getNextValue());

    if (highToneAmount.isSmoothing())
        updateTankHighTone (highToneAmount.getNextValue());

    nextValues (inputGain, inputGains, numSamples);

    // A settled ratio gives one slope for the whole chunk.
    const auto ratioMoves = duckRatio.isSmoothing();
    auto slope = 1.0f - 1.0f / duckRatio.getTargetValue();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto gIn = inputGains[(size_t) i];

        if (ratioMoves)
            slope = 1.0f - 1.0f / duckRatio.getNextValue();

        // Ducking follows the raw input, before the input gain. At ratio 1 the gain is exactly 1.
        const auto envelope = (duckDetector[0].process (left[i]) + duckDetector[1].process (right[i])) * 0.5f;
        auto duckGain = 1.0f;

        if (slope != 0.0f)
        {
            const auto level = envelope > 0.0f ? 20.0f * std::log10 (envelope) : -96.0f;
            duckGain = std::pow (10.0f, 0.05f * slope * (duckThresholdDb - juce::jmax (level, -42.0f)));
        }

        duckGains[(size_t) i] = duckGain;

        const auto dL = left[i] * gIn;
        const auto dR = right[i] * gIn;
        dryL[(size_t) i] = dL;
        dryR[(size_t) i] = dR;

        // Narrowing happens before the tank, widening after it.
        auto iL = dL;
        auto iR = dR;
        if (verbWidth < 0.5f)
        {
            iL = (0.5f + verbWidth) * dL + (0.5f - verbWidth) * dR;
            iR = (0.5f + verbWidth) * dR + (0.5f - verbWidth) * dL;
        }

        wetL[(size_t) i] = iL;
        wetR[(size_t) i] = iR;
    }

    nextValues (preDelaySamples, preDelays, numSamples);
    preDelayLine.process (wetL.data(), wetR.data(), preDelays.data(), numSamples);

    processTank (wetL.data(), wetR.data(), numSamples);

    const auto pressOnWet = driveMode == (int) DriveMode::Press && driveSignal == 0;
    const auto pressOnSum = driveMode == (int) DriveMode::Press && driveSignal == 1;

    if (driveSignal == 1 && driveMode != (int) DriveMode::Press)
    {
        dryDrive.process (dryL.data(), numSamples);
        dryDrive.process (dryR.data(), numSamples);
    }

    nextValues (outputGain, outputGains, numSamples);
    nextValues (mix, mixes, numSamples);

    // Settled pan positions need their gains worked out once.
    const auto panning = dryPan.isSmoothing() || wetPan.isSmoothing();

    if (! panning)
    {
        dryPanGains.update (dryPan.getTargetValue());
        wetPanGains.update (wetPan.getTargetValue());
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto gOut = outputGains[(size_t) i];
        const auto m = mixes[(size_t) i];

        if (panning)
        {
            dryPanGains.update (dryPan.getNextValue());
            wetPanGains.update (wetPan.getNextValue());
        }

        auto wL = wetL[(size_t) i];
        auto wR = wetR[(size_t) i];

        if (verbWidth >= 0.5f && numOutputChannels != 1)
        {
            const auto k = verbWidth + 0.5f;
            const auto mid = wL + wR;
            const auto side = wL - wR;
            wL = (2.0f - k) / 2.0f * mid + k / 2.0f * side;
            wR = (2.0f - k) / 2.0f * mid - k / 2.0f * side;
        }

        if (pressOnWet)
        {
            wL = (1.0f - pressMix) * wL + pressMix * press[0].process (wL);
            wR = (1.0f - pressMix) * wR + pressMix * press[1].process (wR);
        }

        const auto duckGain = duckGains[(size_t) i];
        wL *= duckGain;
        wR *= duckGain;

        levelDetector.process ((std::abs (wL) + std::abs (wR)) * 0.5f);

        const auto dL = dryL[(size_t) i];
        const auto dR = dryR[(size_t) i];

        auto outL = (1.0f - m) * dryPanGains.left * dL + m * wetPanGains.left * wL;
        auto outR = (1.0f - m) * dryPanGains.right * dR + m * wetPanGains.right * wR;

        if (pressOnSum)
        {
            outL = (1.0f - pressMix) * outL + pressMix * press[0].process (outL);
            outR = (1.0f - pressMix) * outR + pressMix * press[1].process (outR);
        }

        left[i] = clampOutput (outL * gOut);
        right[i] = clampOutput (outR * gOut);
    }
}
