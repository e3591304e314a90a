/*
 * Fixes the parameter list that hosts see, and the text each parameter shows. A table, in host
 * order, gives each parameter's id, name, range, default and sample value texts. The tests check
 * every parameter against that table, check that float parameters are continuous without symmetric
 * skew, pin the skews of the two time controls, and cover edge cases of the ParameterText
 * formatters. The last test installs a comma-decimal locale through CommaLocale and checks that no
 * text changes.
 */
#include "processor/ParameterText.h"
#include "processor/TolmAudioProcessor.h"
#include "../TestDataFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace
{
struct TextCase
{
    // A value in the parameter's own range, not normalised.
    float value;
    const char* text;
};

struct ParameterRow
{
    const char* id;
    const char* name;
    // For choice parameters, start and end are the first and last index.
    float start, end, defaultValue;
    const char* defaultText;
    std::vector<TextCase> texts; // values chosen to survive the host's 0..1 round trip exactly
};

// The parameter list as hosts see it, in order. Choice rows give their index range.
const std::vector<ParameterRow> parameterTable {
    { "dryWet", "Dry / Wet", 0, 100, 40, "40%", { { 0, "0%" }, { 100, "100%" } } },
    { "reverbTime", "Reverberation", 0, 1, 0.5f, "5.00", { { 0, "0.00" }, { 1, "10.00" } } },
    { "mode", "Device", 0, 2, 0, "Artifact", { { 1, "Mirror" }, { 2, "Rift" } } },
    { "sparsity", "Sparsity", 0, 1, 0, "0.0", { { 0.3f, "3.0" }, { 1, "10.0" } } },
    { "preDelay", "Pre Delay", 0, 999, 0, "0 ms", { { 999, "999 ms" } } },
    { "lowTone", "Darkness", -1, 1, 0, "0.0", { { -1, "-10.0" }, { 1, "10.0" } } },
    { "highTone", "Lightness", -1, 1, 0, "0.0", { { -1, "-10.0" }, { 0.5f, "5.0" } } },
    { "verbWidth", "Reverb Width", 0, 1, 0.5f, "100%", { { 0, "Mono" }, { 0.25f, "50%" }, { 1, "150%" } } },
    { "dryPan", "Dry Pan", -1, 1, 0, "C", { { -1, "100% L" }, { 0.5f, "50% R" } } },
    { "wetPan", "Wet Pan", -1, 1, 0, "C", { { 1, "100% R" }, { -0.5f, "50% L" } } },
    { "duckRatio", "Ducking", 0, 1, 0, "0.0", { { 1, "10.0" } } },
    { "duckRel", "Ducking Release", 40, 2000, 800, "800 ms", { { 40, "40 ms" }, { 2000, "2000 ms" } } },
    { "drive", "Drive", 0, 1, 0, "0.0", { { 1, "10.0" } } },
    { "driveMix", "Drive Mix", 0, 1, 1, "100%", { { 0, "0%" }, { 0.5f, "50%" } } },
    { "driveMode", "Drive Mode", 0, 2, 0, "Shred", { { 1, "Press" }, { 2, "Rend" } } },
    { "driveSig", "Driven Signal", 0, 1, 0, "Wet Only", { { 1, "Wet + Dry" } } },
    { "mod", "Modulation", 0, 1, 0.3f, "3.0", { { 0, "0.0" } } },
    { "modType", "Mod. Type", 0, 2, 0, "Orbital", { { 1, "Turbid" }, { 2, "Etcetera" } } },
    { "artifactVol", "Artifact Volatility", 0, 1, 0, "0.0", { { 1, "10.0" } } },
    { "artifactVol2", "Artifact Width", 0, 1, 0.5f, "5.0", { { 0, "0.0" } } },
    { "artifactTension", "Artifact Tension", 0, 1, 0, "0.0", { { 1, "10.0" } } },
    { "mirrorPur", "Mirror Purity", 0, 1, 0, "0.0", { { 1, "10.0" } } },
    { "mirrorPur2", "Mirror Focus", 0, 1, 0.5f, "5.0", { { 0, "0.0" } } },
    { "mirrorGlist", "Mirror Glister", 0, 1, 0, "0.0", { { 1, "10.0" } } },
    { "riftAttune", "Rift Attunement", 0, 1, 0, "0.0", { { 1, "10.0" } } },
    { "riftAttune2", "Rift Shade", 0, 1, 0.5f, "5.0", { { 0, "0.0" } } },
    { "riftInstab", "Rift Instability", 0, 1, 0, "0.0", { { 1, "10.0" } } },
    { "input", "Input Gain", -24, 24, 0, "0.0 dB", { { -24, "-24.0 dB" }, { 24, "24.0 dB" } } },
    { "output", "Output Gain", -24, 24, 0, "0.0 dB", { { -24, "-24.0 dB" }, { 12, "12.0 dB" } } },
};

juce::RangedAudioParameter& parameterAt (TolmAudioProcessor& processor, int index)
{
    // Fetches the parameter at a host index. EXPECT_NE records a failure when that parameter is
    // not a ranged parameter.
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
    EXPECT_NE (parameter, nullptr);
    return *parameter;
}
} // namespace

TEST (ParameterLayout, HostsSeeTheParametersInTableOrder)
{
    TestDataFolder folder;
    TolmAudioProcessor processor { folder.viewSettings() };
    const auto& parameters = processor.getParameters();
    // Checked before the loop indexes the table, so a longer parameter list fails here instead of
    // reading past the table's end.
    ASSERT_EQ (parameters.size(), (int) parameterTable.size());

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& row = parameterTable[(size_t) index];
        SCOPED_TRACE (row.id);
        auto& parameter = parameterAt (processor, index);

        EXPECT_EQ (parameter.getParameterID(), row.id);
        // parameterIds lists the same ids in the same order as getParameters.
        EXPECT_EQ (processor.parameterIds[index], row.id);
        EXPECT_EQ (parameter.getName (100), row.name);
        EXPECT_EQ (parameter.getVersionHint(), 1);
        EXPECT_TRUE (parameter.isAutomatable());
        EXPECT_EQ (parameter.getLabel(), "");

        const auto& range = parameter.getNormalisableRange();
        // Exact comparisons: the range ends are the literal bounds.
        EXPECT_EQ (range.start, row.start);
        EXPECT_EQ (range.end, row.end);
        // Skewed ranges store the default normalised, so it comes back within a few ulps.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (parameter.getDefaultValue()), row.defaultValue);
        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue (row.id)->load(), row.defaultValue);
        // For example, reverbTime's default of 0.5 must read "5.00".
        EXPECT_EQ (parameter.getCurrentValueAsText(), row.defaultText);

        // Each sample value is normalised first, as a host would send it. For example, verbWidth
        // at 0.25 must read "50%".
        for (const auto& textCase : row.texts)
            EXPECT_EQ (parameter.getText (range.convertTo0to1 (textCase.value), 0), textCase.text)
                << "value " << textCase.value;
    }
}

TEST (ParameterLayout, FloatParametersAreContinuousAndChoicesListTheirNames)
{
    TestDataFolder folder;
    TolmAudioProcessor processor { folder.viewSettings() };
    int floats = 0;

    for (auto* parameter : processor.getParameters())
    {
        if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (parameter))
        {
            ++floats;
            EXPECT_EQ (floatParameter->range.interval, 0.0f) << floatParameter->paramID;
            EXPECT_FALSE (floatParameter->range.symmetricSkew) << floatParameter->paramID;
        }
    }

    // 25 of the 29 rows are float parameters; the other four are not.
    EXPECT_EQ (floats, 25);

    auto* modeChoice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("mode"));
    ASSERT_NE (modeChoice, nullptr);
    // The choice names in index order, matching the mode texts in the table.
    EXPECT_EQ (modeChoice->choices, juce::StringArray ({ "Artifact", "Mirror", "Rift" }));
}

TEST (ParameterLayout, SkewsPutTheMiddleOfTheTimeControlsAt200And400Milliseconds)
{
    TestDataFolder folder;
    TolmAudioProcessor processor { folder.viewSettings() };

    struct Case
    {
        const char* id;
        float skew, middle;
    };

    // The skews are stored constants, so the middle lands near, not exactly on, the round figure:
    // within a hundredth of a millisecond.
    for (const auto& c : { Case { "preDelay", 0.430944f, 200.0f }, Case { "duckRel", 0.409034f, 400.0f } })
    {
        const auto& range = processor.parameters.getParameter (c.id)->getNormalisableRange();
        // The skew is compared exactly, as a stored constant.
        EXPECT_EQ (range.skew, c.skew) << c.id;
        // 0.5 maps to start + (end - start) · 0.5^(1/skew). For preDelay this is 999 ·
        // 0.5^(1/0.430944), about 200. For duckRel it is 40 + 1960 · 0.5^(1/0.409034), about
        // 399.97.
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), c.middle, 0.01f) << c.id;
    }
}

TEST (ParameterText, EdgesOfTheFormats)
{
    using Format = juce::String (*) (float, int);

    struct Case
    {
        Format format;
        float value;
        const char* text;
    };

    // Width shows 0 as "Mono" and any other value times 200 as a percent, so 0.75 gives "125%".
    // Tenths and reverbTime scale by 10, to one and two decimals. Milliseconds round to whole
    // numbers. Decibels keep one decimal, with -0.04 showing as "-0.0 dB".
    const Case cases[] = {
        { ParameterText::width, 0.0f, "Mono" },
        { ParameterText::width, 0.001f, "0%" },
        { ParameterText::width, 0.5f, "100%" },
        { ParameterText::width, 0.75f, "125%" },
        { ParameterText::dryPan, 0.005f, "C" },     // the dry limit is inclusive
        { ParameterText::dryPan, -0.005f, "C" },
        { ParameterText::wetPan, 0.005f, "1% R" },  // the wet limit is not
        { ParameterText::wetPan, 0.0049f, "C" },
        { ParameterText::dryPan, -1.0f, "100% L" },
        { ParameterText::wetPan, -1.0f, "100% L" },
        { ParameterText::dryPan, -0.45f, "45% L" },
        { ParameterText::dryPan, 0.3f, "30% R" },
        { ParameterText::wetPan, 0.015f, "2% R" },  // half rounds up
        { ParameterText::tenths, -0.001f, "-0.0" }, // negative zero keeps its sign
        { ParameterText::tenths, 0.3f, "3.0" },
        { ParameterText::tenths, -1.0f, "-10.0" },
        { ParameterText::reverbTime, 0.5f, "5.00" },
        { ParameterText::reverbTime, 0.123f, "1.23" },
        { ParameterText::milliseconds, 999.0f, "999 ms" },
        { ParameterText::milliseconds, 40.0f, "40 ms" },
        { ParameterText::milliseconds, 200.5f, "200 ms" }, // ties go to even
        { ParameterText::milliseconds, 201.5f, "202 ms" },
        { ParameterText::percent, 40.0f, "40%" },
        { ParameterText::proportion, 1.0f, "100%" },
        { ParameterText::proportion, 0.333f, "33%" },
        { ParameterText::decibels, -24.0f, "-24.0 dB" },
        { ParameterText::decibels, 0.0f, "0.0 dB" },
        { ParameterText::decibels, -0.04f, "-0.0 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value, 2), c.text) << "value " << c.value;
}

namespace
{
// A decimal comma and a point between thousands, as many hosts' locales have.
struct CommaNumbers : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits, so 1234567 streams as "1.234.567".
    std::string do_grouping() const override { return "\3"; }
};

/*  Gives the process a decimal comma for as long as it lives: for C++ streams through the global
    locale, and for the C library through LC_NUMERIC. The C locale comes from an installed German
    locale or, where none is installed, one built from the system's locale sources into a folder of
    the test's own.
*/
class CommaLocale
{
public:
    CommaLocale()
    {
        // Uses an installed German locale when setlocale accepts it. Otherwise localedef builds
        // one into a new temporary folder, LOCPATH points at that folder, and setlocale is tried
        // again.
        if (std::setlocale (LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        {
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tolm-locale", {}, false);
            folder.createDirectory();

            juce::ChildProcess build;

            if (build.start (juce::StringArray { "localedef", "-i", "de_DE", "-f", "UTF-8",
                                                 folder.getChildFile ("de_DE.UTF-8").getFullPathName() }))
                build.waitForProcessToFinish (-1);

            setenv ("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
            std::setlocale (LC_NUMERIC, "de_DE.UTF-8");
        }

        // The classic locale with only its number punctuation replaced, made the global C++
        // locale.
        std::locale::global (std::locale (std::locale::classic(), new CommaNumbers));
    }

    ~CommaLocale()
    {
        // Puts back the C++ global locale and the C numeric locale saved before the constructor
        // changed anything, then removes the built folder.
        std::locale::global (previous);
        std::setlocale (LC_NUMERIC, previousNumeric.c_str());
        unsetenv ("LOCPATH");
        folder.deleteRecursively();
    }

private:
    // Member initialisers run before the constructor body, so these hold the global C++ locale and
    // the LC_NUMERIC name from before the change.
    std::locale previous;
    std::string previousNumeric { std::setlocale (LC_NUMERIC, nullptr) };
    juce::File folder;
};

std::vector<juce::String> everyValueText (TolmAudioProcessor& processor)
{
    std::vector<juce::String> texts;

    // Six normalised positions per parameter, some giving fractional values, collected in
    // parameter order so the two runs compare element by element.
    for (auto* parameter : processor.getParameters())
        for (const auto normalised : { 0.0f, 0.0123f, 0.25f, 0.5f, 0.777f, 1.0f })
            texts.push_back (parameter->getText (normalised, 0));

    return texts;
}
} // namespace

TEST (ParameterText, IgnoresTheHostLocale)
{
    // Whatever decimal separator the host's locale uses, the texts keep a point and no grouping.
    TolmAudioProcessor processor { ViewSettingsFile (juce::File(), juce::File()) };
    // The reference texts are taken before the comma locale exists.
    const auto texts = everyValueText (processor);

    CommaLocale comma;

    // The comma is in place for the streams and for the C library alike.
    std::ostringstream stream;
    stream << 2.5 << ' ' << 1234567;
    // Both checks stop the test if the comma did not take hold, since the comparisons below would
    // then prove nothing.
    ASSERT_EQ (stream.str(), "2,5 1.234.567");
    char printed[16];
    std::snprintf (printed, sizeof (printed), "%.1f", 2.5);
    ASSERT_STREQ (printed, "2,5");

    EXPECT_EQ (everyValueText (processor), texts);
    EXPECT_EQ (ParameterText::tenths (0.25f, 0), "2.5");
    EXPECT_EQ (ParameterText::decibels (-3.5f, 0), "-3.5 dB");
    // The thousands point set for streams must not appear either.
    EXPECT_EQ (ParameterText::fixed (1234.5, 1), "1234.5");
}
