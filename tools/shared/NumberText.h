#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <iomanip>
#include <locale>
#include <optional>
#include <sstream>

/**
    Numbers as the command-line tools read and print them: with a point as the decimal separator
    whatever locale the machine has, so that scripts get the same text everywhere.
*/
struct NumberText
{
    /** A whole argument as a finite number: "0.5", "-12", "1e3"; nothing for "0.5x", "nan" or "". */
    static std::optional<double> parse (const juce::String& text)
    {
        const auto trimmed = text.trim();

        if (trimmed.isEmpty())
            return std::nullopt;

        std::istringstream in (trimmed.toStdString());
        in.imbue (std::locale::classic());

        double value = 0.0;
        in >> value;

        if (in.fail() || !in.eof() || !std::isfinite (value))
            return std::nullopt;

        return value;
    }

    /** At most six significant digits and no trailing zeros: "999", "0.5", "44100". */
    static juce::String general (double value)
    {
        std::ostringstream out;
        out.imbue (std::locale::classic());
        out << std::setprecision (6) << value;
        return out.str();
    }

    /** Exactly the given number of decimals: "312.5". */
    static juce::String fixed (double value, int decimals)
    {
        std::ostringstream out;
        out.imbue (std::locale::classic());
        out << std::fixed << std::setprecision (decimals) << value;
        return out.str();
    }
};
