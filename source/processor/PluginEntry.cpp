#include "TolmAudioProcessor.h"

// The framework's format wrappers create every instance through this function.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TolmAudioProcessor();
}
