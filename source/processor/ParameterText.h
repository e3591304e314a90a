#pragma once

#include <juce_core/juce_core.h>

/**
    The texts that hosts and the editor show for parameter values.

    Each takes the raw value; the maximum-length argument hosts pass is ignored. Numbers always use
    a point and no grouping, whatever locale the host has set.
*/
namespace ParameterText
{
juce::String percent (float value, int maximumLength = 0);          // 40 -> "40%"
juce::String reverbTime (float value, int maximumLength = 0);       // 0.5 -> "5.00"
juce::String tenths (float value, int maximumLength = 0);           // 0.3 -> "3.0", -1 -> "-10.0"
juce::String milliseconds (float value, int maximumLength = 0);     // 800 -> "800 ms"
juce::String width (float value, int maximumLength = 0);            // 0 -> "Mono", 0.5 -> "100%"
juce::String dryPan (float value, int maximumLength = 0);           // 0.005 -> "C", -0.45 -> "45% L"
juce::String wetPan (float value, int maximumLength = 0);           // as dryPan, but 0.005 -> "1% R"
juce::String proportion (float value, int maximumLength = 0);       // 1 -> "100%"
juce::String decibels (float value, int maximumLength = 0);         // -24 -> "-24.0 dB"

/** x in fixed-point notation with exactly `decimals` digits; a negative zero keeps its sign. */
juce::String fixed (double x, int decimals);
} // namespace ParameterText
