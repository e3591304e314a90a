#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

/**
    The delay element every tank is built from: a Schroeder all-pass around one delay line,
    with a smoothed delay time and an optional moving read point.

    With coefficient g the transfer function is (z^-d - g) / (1 - g z^-d); g = 0 leaves a
    plain delay of d samples. The line is read before the new sample is written, so the
    shortest possible delay is one sample.
*/
class Diffuser
{
public:
    Diffuser() = default;

    /** Sizes the line for one second at the rate (this allocates) and glides to the given delay. */
    void prepare (double newSampleRate, float initialDelaySamples)
    {
        sampleRate = newSampleRate;

        line.prepare ({newSampleRate, 0, 1});
        line.setMaximumDelayInSamples (static_cast<int> (newSampleRate));

        // Giving the ramp length snaps the smoother to its old target, so the first samples
        // glide from the previous delay instead of jumping.
        delaySmoother.reset (
            static_cast<int> (std::floor (static_cast<double> (delayRampSeconds) * newSampleRate)));
        delaySmoother.setTargetValue (initialDelaySamples);
    }

    /** Glides to a new delay over 50 ms. */
    void setDelayMs (float ms) noexcept
    {
        delaySmoother.setTargetValue (msToSamples (ms, sampleRate));
        currentDelay = delaySmoother.getCurrentValue();
    }

    void setCoefficient (float g) noexcept { coefficient = g; }
    float getCoefficient() const noexcept { return coefficient; }

    /** The delay the last sample was read at, in samples, modulation included. */
    float getCurrentDelay() const noexcept { return currentDelay; }

    /** Where the delay glide is heading, in samples. */
    float getTargetDelaySamples() const noexcept { return delaySmoother.getTargetValue(); }

    double getSampleRate() const noexcept { return sampleRate; }

    /** Milliseconds to samples, rounded the way setDelayMs() rounds its targets. */
    static float msToSamples (float ms, double rate) noexcept
    {
        return static_cast<float> (static_cast<double> (ms / 1000.0f) * rate);
    }

    float process (float x) noexcept
    {
        currentDelay = delaySmoother.getNextValue();
        return processAt (currentDelay, x);
    }

    /** As process(), with the read point moved by depth * lfo * 2 ms. */
    float processModulated (float x, float lfo, float depth) noexcept
    {
        const auto base = static_cast<double> (delaySmoother.getNextValue());
        currentDelay = static_cast<float> (base + static_cast<double> (depth) * static_cast<double> (lfo) *
                                                      sampleRate / 500.0);
        return processAt (currentDelay, x);
    }

    /** Clears the line; the delay time and its glide carry on. */
    void reset() noexcept { line.reset(); }

private:
    float processAt (float d, float x) noexcept
    {
        // A negative delay (a deep swing of the read point) keeps the previous read position.
        const auto r = line.popSample (0, d < 0.0f ? -1.0f : clampDelay (d));
        const auto v = coefficient * r + x;
        line.pushSample (0, v);
        return r - coefficient * v;
    }

    float clampDelay (float d) const noexcept
    {
        // Below one sample the read would land on the slot about to be written, which still
        // holds the sample from a whole line-length ago; the upper limit keeps the
        // interpolation's right-hand neighbour inside the line.
        const auto longest = static_cast<float> (line.getMaximumDelayInSamples() - 2);
        return juce::jlimit (1.0f, longest, d);
    }

    static constexpr float delayRampSeconds = 0.05f;

    float coefficient = 0.5f;
    float currentDelay = 0.0f;
    juce::SmoothedValue<float> delaySmoother;
    double sampleRate = 44100.0;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> line;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Diffuser)
};
