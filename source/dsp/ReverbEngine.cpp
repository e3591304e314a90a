#include "ReverbEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

// No tank at any setting comes near this (the output clamp is at 3): a tank whose output does
// has run away or holds values that are not numbers, and would take the whole mix with it.
constexpr float brokenTankLevel = 1.0e6f;

bool tankOutputIsSound (const float* left, const float* right, int numSamples) noexcept
{
    // Comparisons with NaN are false, so NaN counts as broken too; no early exit, so it vectorises.
    auto sound = true;

    for (int i = 0; i < numSamples; ++i)
        sound &= std::abs (left[i]) < brokenTankLevel && std::abs (right[i]) < brokenTankLevel;

    return sound;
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

    const std::array<juce::SmoothedValue<float>*, 10> smoothers { &inputGain,      &outputGain,    &mix,
                                                                  &dryPan,         &wetPan,        &sparsityAmount,
                                                                  &lowToneAmount,  &highToneAmount, &duckRatio,
                                                                  &preDelaySamples };

    preDelaySamples.reset (rampSamples (0.1f, sampleRate));
    for (auto* smoother : smoothers)
        if (smoother != &preDelaySamples)
            smoother->reset (rampSamples (0.02f, sampleRate));

    // With no audio running the values apply at once, in table order. The mode is applied like
    // any other; the tanks' lines are fresh from their prepare anyway. Values that are not
    // numbers are passed over there.
    for (int index = 0; index < TolmParameters::count; ++index)
        applyParameter (index, values[(size_t) index]);

    // A fresh engine would otherwise glide from zero into its settings: a fade-in over the first
    // 20 ms, a pan sweep from the left, and delays in the tanks that stretch from nothing. The
    // tanks' second prepare snaps their glides to the settings just applied; applying them again
    // restores what a prepare resets.
    if (! prepared)
    {
        artifact.prepare (newSampleRate);
        mirror.prepare (newSampleRate);
        rift.prepare (newSampleRate);

        for (int index = 0; index < TolmParameters::count; ++index)
            applyParameter (index, appliedValues[(size_t) index]);

        prepared = true;
    }

    // Audio starts again from cleared lines, so nothing needs to glide into the new settings.
    for (auto* smoother : smoothers)
        smoother->setCurrentAndTargetValue (smoother->getTargetValue());

    // Every tank is freshly cleared: there is nothing left to fade out.
    fadingMode = -1;

    for (auto& blocker : dcBlockers)
        blocker.prepare (sampleRate);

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
    // A value that is not a number would settle in every smoother and loop it reaches.
    if (! juce::isPositiveAndBelow (index, (int) TolmParameters::count) || ! std::isfinite (newValue))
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

    if (! std::isfinite (x))
        return;

    appliedValues[(size_t) index] = x;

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
            switchMode ((int) juce::jlimit (0.0f, 2.0f, x));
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
void ReverbEngine::switchMode (int newMode) noexcept
{
    if (newMode == mode)
        return;

    // Cutting a tail off at once is a click: the outgoing tank fades out while the new one fades
    // in, and is reset once it is silent, so that it starts from cleared lines when it is chosen
    // again. A tank still fading from an earlier change is cut short at its lowered level.
    if (fadingMode >= 0)
        resetTank (fadingMode);

    fadingMode = mode;
    fadePosition = 0;
    fadeLength = juce::jmax (1, rampSamples ((float) modeFadeSeconds, sampleRate));
    mode = newMode;
}

void ReverbEngine::resetTank (int tankMode) noexcept
{
    // Feedback samples and filter states go too: a single leftover sample would ring out as a
    // whole tail when the tank is chosen again, and a tank whose state is no longer a number
    // needs all of it cleared.
    switch (tankMode)
    {
        case 0: artifact.clearAll(); break;
        case 1: mirror.reset(); break;
        case 2: rift.clearAll(); break;
        default: return;
    }

    dcBlockers[(size_t) tankMode].reset();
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
    if (fadingMode < 0)
    {
        runTank (mode, left, right, numSamples);
        return;
    }

    std::copy (left, left + numSamples, fadingWet[0].begin());
    std::copy (right, right + numSamples, fadingWet[1].begin());
    runTank (fadingMode, fadingWet[0].data(), fadingWet[1].data(), numSamples);
    runTank (mode, left, right, numSamples);

    // The two tanks' outputs are unrelated, so equal-power gains keep the level steady.
    const auto fadeSamples = juce::jmin (numSamples, fadeLength - fadePosition);

    for (int i = 0; i < fadeSamples; ++i)
    {
        const auto angle = (float) (fadePosition + i) / (float) fadeLength * juce::MathConstants<float>::halfPi;
        const auto fadeIn = std::sin (angle);
        const auto fadeOut = std::cos (angle);
        left[i] = fadeIn * left[i] + fadeOut * fadingWet[0][(size_t) i];
        right[i] = fadeIn * right[i] + fadeOut * fadingWet[1][(size_t) i];
    }

    fadePosition += fadeSamples;

    if (fadePosition >= fadeLength)
    {
        resetTank (fadingMode);
        fadingMode = -1;
    }
}

void ReverbEngine::runTank (int tankMode, float* left, float* right, int numSamples) noexcept
{
    switch (tankMode)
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
            return;
    }

    // A tank that has gone wrong starts again from silence; the dry signal carries on.
    if (! tankOutputIsSound (left, right, numSamples))
    {
        resetTank (tankMode);
        std::fill (left, left + numSamples, 0.0f);
        std::fill (right, right + numSamples, 0.0f);
        return;
    }

    dcBlockers[(size_t) tankMode].process (left, right, numSamples);
}

//==============================================================================
void ReverbEngine::DcBlocker::prepare (double sampleRate) noexcept
{
    pole = std::exp (-juce::MathConstants<double>::twoPi * dcBlockerHz / sampleRate);
    reset();
}

void ReverbEngine::DcBlocker::process (float* left, float* right, int numSamples) noexcept
{
    auto xL = lastInput[0], xR = lastInput[1];
    auto yL = lastOutput[0], yR = lastOutput[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto inL = (double) left[i];
        const auto inR = (double) right[i];
        yL = inL - xL + pole * yL;
        yR = inR - xR + pole * yR;
        xL = inL;
        xR = inR;
        left[i] = (float) yL;
        right[i] = (float) yR;
    }

    // The state dies away slowly in silence; below anything a float can show it is let go
    // rather than left to turn denormal.
    lastInput = { xL, xR };
    lastOutput = { std::abs (yL) < 1.0e-30 ? 0.0 : yL, std::abs (yR) < 1.0e-30 ? 0.0 : yR };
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

//==============================================================================
double ReverbEngine::tailSeconds (const TolmParameters::Values& values) noexcept
{
    using namespace TolmParameters;

    const auto value = [&values] (Index index)
    {
        const auto x = values[(size_t) index];
        return (double) (std::isfinite (x) ? x : defaultValues[(size_t) index]);
    };

    // Each mode's loop loses a number of decibels per pass; the time of a pass and the loss were
    // fitted to renders of full-scale noise at 48 kHz. The loss follows the feedback the
    // reverberation control sets; the other terms are the controls that measurably lengthen the
    // decay. Controls that only shorten it (sparsity, volatility, "Rend") are left out, so the
    // figure errs long.
    const auto time = juce::jlimit (0.0, 1.0, value (reverbTime));
    const auto e = 0.95 * time + 0.05;
    const auto l = 0.5 * std::log10 (e) + 1.0;
    const auto f = 0.8 * l + 0.2 * e;
    const auto darkness = juce::jlimit (0.0, 1.0, value (lowTone));
    const auto toDb = [] (double gain) { return -20.0 * std::log10 (gain); };

    double lossDb = 0.0, passSeconds = 0.0;

    switch ((int) juce::jlimit (0.0, 2.0, value (TolmParameters::mode)))
    {
        case 0:
        {
            // Tension shortens every delay of the loop, down to about a tenth.
            const auto tension = juce::jlimit (0.0, 1.0, value (artifactTension));
            lossDb = toDb (0.98 * f) * (1.0 - 0.06 * darkness);
            passSeconds = 0.225 * (0.88 * (1.0 - tension) + 0.12);
            break;
        }
        case 1:
            // The loop multiplier goes above 1 and the chain's losses hold it; the low shelf that
            // follows "Darkness" takes some of those losses away.
            lossDb = toDb (1.1 * f * 0.885) - (0.25 * darkness + 0.45 * darkness * darkness);
            passSeconds = 0.22;
            break;
        default:
            lossDb = toDb (0.985 * l) * (1.0 - 0.18 * darkness);
            passSeconds = 0.49;
            break;
    }

    // Less modulation than the default smears less and rings a little longer.
    lossDb *= 1.0 - 0.35 * juce::jmax (0.0, 0.3 - juce::jlimit (0.0, 1.0, value (mod)));

    const auto infinite = std::numeric_limits<double>::infinity();

    if (lossDb <= 0.0)
        return infinite;

    // Full-scale noise leaves a tail up to about 10 dB above full scale at the output clamp; gains
    // and the ducker's lift of a silent input raise it further.
    const auto duckingRatio = (std::pow (10.0, 2.0 * juce::jlimit (0.0, 1.0, value (TolmParameters::duckRatio)) - 2.0) - 0.01) * 4.0 + 1.0;
    const auto headroomDb = 10.0 + juce::jmax (0.0, value (input)) + juce::jmax (0.0, value (output))
                            + (1.0 - 1.0 / duckingRatio) * 18.0;

    auto decaySeconds = 1.2 * (90.0 + headroomDb) * passSeconds / lossDb;

    // "Shred" lifts quiet passages, "Press" pulls the tail up towards its threshold.
    const auto driveKind = (int) juce::jlimit (0.0, 2.0, value (TolmParameters::driveMode));
    if (driveKind == (int) DriveMode::Shred)
        decaySeconds *= 1.0 + 0.5 * (std::pow (10.0, 2.0 * juce::jlimit (0.0, 1.0, value (drive)) - 2.0) - 0.01);
    else if (driveKind == (int) DriveMode::Press)
        decaySeconds *= 1.0 + 0.7 * juce::jlimit (0.0, 1.0, value (driveMix));

    // The pre-delay holds the tail back; half a second covers the spectral stages' frames.
    const auto total = juce::jlimit (0.0, 1.0, value (preDelay) / 1000.0) + 0.5 + decaySeconds;

    if (total > longestTailSeconds)
        return infinite;

    return juce::jmax (minimumTailSeconds, total);
}
