#include "ReverbEngine.h"

void ReverbEngine::prepare (double, int, const TolmParameters::Values& values)
{
    for (int i = 0; i < TolmParameters::count; ++i)
        setParameter (i, values[(size_t) i]);

    wetLevel.store (-96.0f, std::memory_order_relaxed);
}

void ReverbEngine::process (juce::AudioBuffer<float>& buffer, int numInputChannels) noexcept
{
    const auto numChannels = buffer.getNumChannels();

    // A mono input feeds both sides.
    if (numChannels > numInputChannels)
    {
        for (int channel = juce::jmax (0, numInputChannels); channel < numChannels; ++channel)
            buffer.clear (channel, 0, buffer.getNumSamples());

        if (numChannels > 1)
            buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
    }
}

void ReverbEngine::parameterChanged (const juce::String& parameterId, float newValue) noexcept
{
    setParameter (TolmParameters::indexOf (parameterId.toRawUTF8()), newValue);
}

void ReverbEngine::setParameter (int, float) noexcept {}
