/*
 * Tests parseRenderCommandLine, which turns the render tool's arguments into RenderOptions or a
 * single error text, checking names and ranges against the parameter tree of a real
 * TolmAudioProcessor. Each test gets a fresh fixture with its own temporary data folder and
 * processor, so ranges and choice names come from the plug-in's own parameters. One table pins the
 * exact error for each bad command line. The other tests check that relative paths resolve against
 * the working directory, that both option spellings agree, that --set keeps order and accepts
 * choices by index or text, and that help overrides everything else.
 */
#include "RenderOptions.h"
#include "dsp/ParameterIds.h"
#include "processor/TolmAudioProcessor.h"
#include "../TestDataFolder.h"

#include <gtest/gtest.h>

namespace
{
class RenderCommandLine : public ::testing::Test
{
protected:
    // Copies the arguments into a StringArray in their given order and parses them against the
    // fixture's parameters; nothing carries over between calls, so a test may call it repeatedly
    // in a loop.
    ParsedCommandLine parse (std::initializer_list<const char*> arguments)
    {
        juce::StringArray list;

        for (const auto* argument : arguments)
            list.add (argument);

        return parseRenderCommandLine (list, processor.parameters);
    }

    // Relative names on the command line are expected to resolve against the current working
    // directory, which this helper reproduces; an absolute path such as "/tmp/out.wav" is compared
    // as it stands.
    static juce::File fromWorkingDirectory (const char* path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    // Members initialise in declaration order, so folder must stay above processor, whose
    // initialiser reads folder.viewSettings().
    TestDataFolder folder;
    TolmAudioProcessor processor { folder.viewSettings() };
};

// One argument list and the complete error text it must produce; the comparison is exact, so
// punctuation and quoting in expectedError matter.
struct BadCommandLine
{
    std::initializer_list<const char*> arguments;
    const char* expectedError;
};

// The ranges for --block (1 to 65536, whole numbers), --sample-rate (8000 to 384000) and --tail (0
// to 600) are the parser's own, while --set ranges come from each parameter. Edges are inclusive:
// preDelay=999 passes but 999.5 fails, and input=24.1 fails against 24. "nan" is reported as not a
// number rather than out of range, and "inf" fails --tail. A choice parameter takes a whole index
// or a choice name, so mode=1.5 and mode=3 both fail.
const BadCommandLine badCommandLines[] = {
    {{}, "--out OUTPUT.wav is required"},
    {{"--in", "in.wav"}, "--out OUTPUT.wav is required"},
    {{"--out"}, "--out needs a value"},
    {{"--out", ""}, "--out needs a file name"},
    {{"--out", "a.wav", "--out", "b.wav"}, "--out is given more than once"},
    {{"--out", "a.wav", "--in", "x.wav", "--in", "y.wav"}, "--in is given more than once"},
    {{"--out", "a.wav", "--bogus"}, "unknown option --bogus"},
    {{"--out", "a.wav", "-x"}, "unknown option -x"},
    {{"in.wav", "--out", "a.wav"}, "unexpected argument \"in.wav\" (options start with --)"},
    {{"--out", "a.wav", "--block", "0"},
     "--block takes a whole number of samples from 1 to 65536, not \"0\""},
    {{"--out", "a.wav", "--block", "12.5"},
     "--block takes a whole number of samples from 1 to 65536, not \"12.5\""},
    {{"--out", "a.wav", "--block", "big"},
     "--block takes a whole number of samples from 1 to 65536, not \"big\""},
    {{"--out", "a.wav", "--sample-rate", "0"},
     "--sample-rate takes a rate in Hz from 8000 to 384000, not \"0\""},
    {{"--out", "a.wav", "--sample-rate", "48k"},
     "--sample-rate takes a rate in Hz from 8000 to 384000, not \"48k\""},
    {{"--out", "a.wav", "--tail", "-1"}, "--tail takes seconds from 0 to 600, not \"-1\""},
    {{"--out", "a.wav", "--tail", "601"}, "--tail takes seconds from 0 to 600, not \"601\""},
    {{"--out", "a.wav", "--tail", "inf"}, "--tail takes seconds from 0 to 600, not \"inf\""},
    {{"--out", "a.wav", "--set", "reverbTime"}, "--set takes id=value, not \"reverbTime\""},
    {{"--out", "a.wav", "--set", "reverbTime="},
     "--set reverbTime=: no value given; reverbTime takes 0 .. 1"},
    {{"--out", "a.wav", "--set", "reverbTime=2"},
     "--set reverbTime=2: 2 is out of range; reverbTime takes 0 .. 1"},
    {{"--out", "a.wav", "--set", "preDelay=-1"},
     "--set preDelay=-1: -1 is out of range; preDelay takes 0 .. 999"},
    {{"--out", "a.wav", "--set", "preDelay=999.5"},
     "--set preDelay=999.5: 999.5 is out of range; preDelay takes 0 .. 999"},
    {{"--out", "a.wav", "--set", "input=24.1"},
     "--set input=24.1: 24.1 is out of range; input takes -24 .. 24"},
    {{"--out", "a.wav", "--set", "duckRel=39"},
     "--set duckRel=39: 39 is out of range; duckRel takes 40 .. 2000"},
    {{"--out", "a.wav", "--set", "reverbTime=abc"},
     "--set reverbTime=abc: \"abc\" is not a number; reverbTime takes 0 .. 1"},
    {{"--out", "a.wav", "--set", "reverbTime=nan"},
     "--set reverbTime=nan: \"nan\" is not a number; reverbTime takes 0 .. 1"},
    {{"--out", "a.wav", "--set", "reverbTime=0.5x"},
     "--set reverbTime=0.5x: \"0.5x\" is not a number; reverbTime takes 0 .. 1"},
    {{"--out", "a.wav", "--set", "mode=Echo"},
     "--set mode=Echo: \"Echo\" is not a choice of mode; mode takes 0 .. 2 or one of \"Artifact\", "
     "\"Mirror\", \"Rift\""},
    {{"--out", "a.wav", "--set", "mode=3"},
     "--set mode=3: \"3\" is not a choice of mode; mode takes 0 .. 2 or one of \"Artifact\", \"Mirror\", "
     "\"Rift\""},
    {{"--out", "a.wav", "--set", "mode=1.5"},
     "--set mode=1.5: \"1.5\" is not a choice of mode; mode takes 0 .. 2 or one of \"Artifact\", \"Mirror\", "
     "\"Rift\""},
    {{"--out", "a.wav", "--set", "driveSig=2"},
     "--set driveSig=2: \"2\" is not a choice of driveSig; driveSig takes 0 .. 1 or one of \"Wet Only\", "
     "\"Wet + Dry\""},
    // The first bad argument is the one reported, even when a later one is wrong too.
    {{"--out", "a.wav", "--set", "mod=2", "--block", "0"},
     "--set mod=2: 2 is out of range; mod takes 0 .. 1"},
};

// Each case must be rejected, and its error must equal the expected text exactly; the expected
// text is streamed with the first check so a failure shows which case failed.
TEST_F (RenderCommandLine, RejectsBadCommandLinesWithAClearMessage)
{
    for (const auto& bad : badCommandLines)
    {
        const auto result = parse (bad.arguments);
        EXPECT_FALSE (result.isValid()) << bad.expectedError;
        EXPECT_EQ (result.error, juce::String (bad.expectedError));
    }
}

// Each misspelled or wrongly cased id must be echoed with its full assignment and quoted id,
// followed by the list of valid ids.
TEST_F (RenderCommandLine, UnknownIdsAreNamedAndEveryKnownIdIsListed)
{
    // Identifiers compare exactly, so a change of letter case is an unknown id too.
    for (const auto* assignment : {"revrbTime=0.5", "ReverbTime=0.5", "MODE=1"})
    {
        const auto result = parse ({"--out", "a.wav", "--set", assignment});
        // The id is the text before the first "=", e.g. "MODE" from "MODE=1".
        const auto id = juce::String (assignment).upToFirstOccurrenceOf ("=", false, false);

        EXPECT_TRUE (result.error.startsWith ("--set " + juce::String (assignment) +
                                              ": unknown parameter \"" + id + "\"; the parameters are "))
            << result.error;

        // Only presence is checked, not order or separators, so every id in TolmParameters::ids
        // must appear somewhere in the message.
        for (const auto* known : TolmParameters::ids)
            EXPECT_TRUE (result.error.contains (known)) << known;
    }
}

// With only --out, sampleRate and tailSeconds stay empty optionals instead of taking numbers,
// which leaves their choice to the renderer; the block size takes the published default.
TEST_F (RenderCommandLine, TheDemoNeedsOnlyAnOutput)
{
    const auto result = parse ({"--out", "demo.wav"});

    ASSERT_TRUE (result.isValid()) << result.error;
    EXPECT_FALSE (result.helpRequested);
    EXPECT_FALSE (result.options.hasInput());
    EXPECT_FALSE (result.options.hasPreset());
    EXPECT_EQ (result.options.outputFile, fromWorkingDirectory ("demo.wav"));
    EXPECT_EQ (result.options.blockSize, RenderOptions::defaultBlockSize);
    EXPECT_FALSE (result.options.sampleRate.has_value());
    EXPECT_FALSE (result.options.tailSeconds.has_value());
    EXPECT_TRUE (result.options.settings.empty());
}

// "--name value" and "--name=value" must give identical options; the loop runs the same checks on
// both forms.
TEST_F (RenderCommandLine, ReadsEveryOptionInBothSpellings)
{
    for (const auto& arguments :
         {std::initializer_list<const char*>{"--in", "in.wav", "--out", "/tmp/out.wav", "--preset", "p.tolm",
                                             "--sample-rate", "44100", "--block", "64", "--tail", "2.5"},
          std::initializer_list<const char*>{"--in=in.wav", "--out=/tmp/out.wav", "--preset=p.tolm",
                                             "--sample-rate=44100", "--block=64", "--tail=2.5"}})
    {
        const auto result = parse (arguments);

        ASSERT_TRUE (result.isValid()) << result.error;
        EXPECT_EQ (result.options.inputFile, fromWorkingDirectory ("in.wav"));
        EXPECT_EQ (result.options.outputFile, juce::File ("/tmp/out.wav"));
        EXPECT_EQ (result.options.presetFile, fromWorkingDirectory ("p.tolm"));
        EXPECT_EQ (result.options.sampleRate, 44100.0);
        EXPECT_EQ (result.options.blockSize, 64);
        EXPECT_EQ (result.options.tailSeconds, 2.5);
    }
}

// Repeated ids are kept as separate entries in command-line order (mode appears twice, as 1 then
// 2), not merged. Choice names map to their index: "Mirror" gives 1, "Wet + Dry" gives 1 and
// "etcetera" gives 2, while "mode=2" is taken as an index. A value with spaces arrives as one
// argument. Range edges such as preDelay=999 and input=-24 are accepted.
TEST_F (RenderCommandLine, SettingsKeepTheirOrderAndTakeChoicesByIndexOrText)
{
    const auto result = parse ({"--out", "a.wav", "--set", "mode=Mirror", "--set=reverbTime=0.25", "--set",
                                "driveSig=Wet + Dry", "--set", "modType=etcetera", "--set", "mode=2", "--set",
                                "preDelay=999", "--set", "input=-24", "--set", "dryPan=-0.5"});

    ASSERT_TRUE (result.isValid()) << result.error;

    const std::vector<std::pair<juce::String, float>> expected{
        {"mode", 1.0f}, {"reverbTime", 0.25f}, {"driveSig", 1.0f}, {"modType", 2.0f},
        {"mode", 2.0f}, {"preDelay", 999.0f},  {"input", -24.0f},  {"dryPan", -0.5f},
    };

    ASSERT_EQ (result.options.settings.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (result.options.settings[i].id, expected[i].first);
        EXPECT_EQ (result.options.settings[i].value, expected[i].second) << expected[i].first;
    }
}

// "--help" or "-h" anywhere makes the result valid with helpRequested set: even after an unknown
// option like "--bogus", or without --out, no error is reported.
TEST_F (RenderCommandLine, HelpWinsOverEverythingElse)
{
    for (const auto& arguments :
         {std::initializer_list<const char*>{"--help"}, std::initializer_list<const char*>{"--bogus", "-h"},
          std::initializer_list<const char*>{"--out", "a.wav", "--help"}})
    {
        const auto result = parse (arguments);
        EXPECT_TRUE (result.helpRequested);
        EXPECT_TRUE (result.isValid());
    }

    EXPECT_TRUE (renderUsage().contains ("--set ID=VALUE"));
}
} // namespace
