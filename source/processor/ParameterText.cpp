#include "ParameterText.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace ParameterText
{
juce::String fixed (double x, int decimals)
{
    // A host may have switched the C locale to one with a decimal comma; the stream is pinned to
    // the classic locale so every host shows the same text.
    std::ostringstream stream;
    stream.imbue (std::locale::classic());
    stream << std::fixed << std::setprecision (decimals) << x;
    return stream.str();
}

static juce::String integer (float x)
{
    return juce::String (juce::roundToInt (x));
}

juce::String percent (float value, int)
{
    return integer (value) + "%";
}

juce::String reverbTime (float value, int)
{
    return fixed (value * 10.0f, 2);
}

juce::String tenths (float value, int)
{
    return fixed (value * 10.0f, 1);
}

juce::String milliseconds (float value, int)
{
    return integer (value) + " ms";
}

juce::String width (float value, int)
{
    if (value == 0.0f)
        return "Mono";

    const auto w = value <= 0.5f ? 200.0f * value : 100.0f + 100.0f * (value - 0.5f);
    return integer (w) + "%";
}

static juce::String pan (float value, bool centreIncludesLimit)
{
    // The limit is compared in single precision, so 0.005 is exactly the stored value.
    const auto magnitude = std::abs (value);
    const auto isCentre = centreIncludesLimit ? magnitude <= 0.005f : magnitude < 0.005f;

    if (isCentre)
        return "C";

    const auto percentage = (int) std::floor (magnitude * 100.0f + 0.5f);
    return juce::String (percentage) + (value < 0.0f ? "% L" : "% R");
}

juce::String dryPan (float value, int)
{
    return pan (value, true);
}

juce::String wetPan (float value, int)
{
    return pan (value, false);
}

juce::String proportion (float value, int)
{
    return integer (value * 100.0f) + "%";
}

juce::String decibels (float value, int)
{
    return fixed (value, 1) + " dB";
}
} // namespace ParameterText
