#pragma once

#include "ParameterIds.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/**
    The whole signal path of the plug-in, from the input gain to the output clamp.

    The processor forwards its prepare, audio and parameter callbacks here; tests and tools can
    drive an engine on its own. Parameter values may arrive on any thread while audio runs.
*/
class ReverbEngine
{
public:
    ReverbEngine() = default;

    /** Rebuilds everything that depends on the rate and applies the given parameter values. */
    void prepare (double sampleRate, int maximumBlockSize, const TolmParameters::Values& values);

    /** Processes the buffer in place. Channels at and above numInputChannels carry no input. */
    void process (juce::AudioBuffer<float>& buffer, int numInputChannels) noexcept;

    /** Takes a new raw value for one parameter; identifiers that are not ours are ignored. */
    void parameterChanged (const juce::String& parameterId, float newValue) noexcept;
    void setParameter (int parameterIndex, float newValue) noexcept;

    /** The level shown by the editor's visualizer: 0 for silence, towards 1 at full scale. */
    float getWetLevel() const noexcept { return wetLevel.load (std::memory_order_relaxed); }

private:
    std::atomic<float> wetLevel { -96.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReverbEngine)
};
