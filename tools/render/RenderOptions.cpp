/*
 * Turns the render tool's argument list into RenderOptions and builds its help text.
 * parseRenderCommandLine walks the arguments with ArgumentReader, which accepts both --name=value
 * and --name value. It passes each known option to a helper that checks it and returns an error
 * text, and it stops at the first error. Parameter values from --set, --at and --ramp all go
 * through parseParameterSetting, which checks the identifier against TolmParameters and the value
 * against the tree's range or choice list. The block size is gathered as a double and becomes an
 * int only at the end.
 */
#include "RenderOptions.h"

#include "NumberText.h"
#include "dsp/ParameterIds.h"

#include <cmath>

namespace
{
// The bounds are inclusive; they limit --sample-rate and --block.
constexpr double lowestSampleRate = 8000.0;
constexpr double highestSampleRate = 384000.0;
constexpr int largestBlockSize = 65536;

juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

// A choice parameter lists its index range and its quoted names, so three choices give "0 .. 2 or
// one of ...". Any other parameter gives the start and end of its normalisable range.
juce::String describeRange (const juce::RangedAudioParameter& parameter, const juce::String& id)
{
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
    {
        juce::StringArray names;

        for (const auto& name : choice->choices)
            names.add (quoted (name));

        return id + " takes 0 .. " + juce::String (choice->choices.size() - 1) + " or one of " +
               names.joinIntoString (", ");
    }

    const auto& range = parameter.getNormalisableRange();
    return id + " takes " + NumberText::general (range.start) + " .. " + NumberText::general (range.end);
}

std::optional<int> findChoice (const juce::AudioParameterChoice& parameter, const juce::String& text)
{
    // Exact spelling first, so that no two choices could ever be confused by letter case.
    if (const auto index = parameter.choices.indexOf (text, false); index >= 0)
        return index;

    // The case-insensitive pass returns the first choice that matches.
    if (const auto index = parameter.choices.indexOf (text, true); index >= 0)
        return index;

    // Whole-number indices only: "2" or "2.0" gives 2, while "2.5", "-1" or an index equal to the
    // choice count gives nothing.
    if (const auto number = NumberText::parse (text))
        if (*number == std::floor (*number) && *number >= 0.0 && *number < (double)parameter.choices.size())
            return (int)*number;

    return std::nullopt;
}

// Comma-separated list of every identifier, used in unknown-parameter errors and at the end of the
// usage text.
juce::String knownIds()
{
    juce::StringArray ids;

    for (const auto* id : TolmParameters::ids)
        ids.add (id);

    return ids.joinIntoString (", ");
}

/** Splits "--name=value" and "--name value"; the value may come from the next argument. */
class ArgumentReader
{
public:
    // Holds a reference, so the array has to outlive the reader.
    explicit ArgumentReader (const juce::StringArray& argumentsToRead) : arguments (argumentsToRead) {}

    bool atEnd() const { return position >= arguments.size(); }

    /** Moves to the next argument and returns its name part. */
    juce::String nextName()
    {
        // The position moves on before any value is read, so value() sees the following argument.
        const auto& argument = arguments[position++];
        // Cleared so that a value given after '=' on one option is not used for the next.
        inlineValue.reset();

        // Only double-dash arguments are split, and at the first '=': "--set=a=b" gives the name
        // "--set" and the value "a=b". A bare "a=b" stays whole and can be read as a value.
        if (argument.startsWith ("--") && argument.containsChar ('='))
        {
            inlineValue = argument.fromFirstOccurrenceOf ("=", false, false);
            return argument.upToFirstOccurrenceOf ("=", false, false);
        }

        return argument;
    }

    std::optional<juce::String> value()
    {
        // Without an inline value, the next argument is consumed whatever it is, so "--out
        // --block" takes "--block" as the output path.
        if (inlineValue.has_value())
            return inlineValue;

        if (atEnd())
            return std::nullopt;

        return arguments[position++];
    }

private:
    const juce::StringArray& arguments;
    int position = 0;
    std::optional<juce::String> inlineValue;
};

// A second use of the same option is detected because the file is no longer the default File().
// Relative paths resolve against the current working directory.
juce::String fileFromArgument (const juce::String& option, const juce::String& path, juce::File& file)
{
    if (path.trim().isEmpty())
        return option + " needs a file name";

    if (file != juce::File())
        return option + " is given more than once";

    file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    return {};
}

// The optional holding a value is what marks a repeated option. For example, --sample-rate 7999
// gives "--sample-rate takes a rate in Hz from 8000 to 384000, not "7999"".
juce::String numberFromArgument (const juce::String& option, const juce::String& text, double lowest,
                                 double highest, const juce::String& unit, std::optional<double>& result)
{
    if (result.has_value())
        return option + " is given more than once";

    const auto number = NumberText::parse (text);

    if (!number.has_value() || *number < lowest || *number > highest)
        return option + " takes " + unit + " from " + NumberText::general (lowest) + " to " +
               NumberText::general (highest) + ", not " + quoted (text);

    result = number;
    return {};
}

/** --at SECONDS ID=VALUE and --ramp SECONDS1 SECONDS2 ID=VALUE; the first time is already read. */
juce::String changeFromArguments (const juce::String& option, const juce::String& firstTime, ArgumentReader& reader,
                                  const juce::AudioProcessorValueTreeState& parameters,
                                  std::vector<ParameterChange>& changes)
{
    // Only "--at" and "--ramp" reach this helper.
    const auto isRamp = option == "--ramp";
    const auto usage = isRamp ? juce::String ("--ramp takes SECONDS1 SECONDS2 ID=VALUE")
                              : juce::String ("--at takes SECONDS ID=VALUE");
    ParameterChange change;
    // The words as typed are gathered here, so both the errors below and renderToFile's
    // out-of-render check name the change the way the user wrote it.
    change.argument = option + " " + firstTime;

    const auto readTime = [&] (const juce::String& text, double& seconds) -> juce::String
    {
        const auto number = NumberText::parse (text);

        if (!number.has_value() || *number < 0.0 || !std::isfinite (*number))
            return usage + "; " + quoted (text) + " is not a time in seconds from 0 on";

        seconds = *number;
        return {};
    };

    if (auto error = readTime (firstTime, change.startSeconds); error.isNotEmpty())
        return error;

    // An --at change ends when it starts, so the later end-time check also covers it.
    change.endSeconds = change.startSeconds;

    if (isRamp)
    {
        const auto secondTime = reader.value();

        if (!secondTime.has_value())
            return usage;

        change.argument << " " << *secondTime;

        if (auto error = readTime (*secondTime, change.endSeconds); error.isNotEmpty())
            return error;

        // Equal times are refused too, as in --ramp 2 2, so a ramp always has a positive duration
        // for Automation to divide by.
        if (change.endSeconds <= change.startSeconds)
            return change.argument + ": a ramp has to end after it starts";
    }

    const auto assignment = reader.value();

    if (!assignment.has_value())
        return usage;

    change.argument << " " << *assignment;

    // Passing the option makes errors name --at or --ramp rather than --set.
    if (auto error = parseParameterSetting (*assignment, parameters, change.setting, option); error.isNotEmpty())
        return error;

    changes.push_back (change);
    return {};
}

juce::String blockSizeFromArgument (const juce::String& text, std::optional<double>& blockSize)
{
    const auto error = numberFromArgument ("--block", text, 1.0, (double)largestBlockSize,
                                           "a whole number of samples", blockSize);

    if (error.isEmpty() && *blockSize != std::floor (*blockSize))
        return "--block takes a whole number of samples from 1 to " + juce::String (largestBlockSize) +
               ", not " + quoted (text);

    return error;
}
} // namespace

// Splits at the first '=' and trims both sides, so "mode = Mirror" is accepted. The value is
// stored raw in the parameter's own units, with a choice stored as its index, and callers convert
// it with convertTo0to1.
juce::String parseParameterSetting (const juce::String& assignment,
                                    const juce::AudioProcessorValueTreeState& parameters,
                                    ParameterSetting& setting, const juce::String& option)
{
    if (!assignment.containsChar ('='))
        return option + " takes id=value, not " + quoted (assignment);

    const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = assignment.fromFirstOccurrenceOf ("=", false, false).trim();
    const auto context = option + " " + assignment + ": ";

    // Identifiers compare exactly, as everywhere else that reads them.
    if (TolmParameters::indexOf (id.toStdString()) < 0)
        return context + "unknown parameter " + quoted (id) + "; the parameters are " + knownIds();

    // The identifier is known to TolmParameters, so the tree is expected to hold it; debug builds
    // assert that.
    const auto* parameter = parameters.getParameter (id);
    jassert (parameter != nullptr);
    const auto range = describeRange (*parameter, id);

    // Reached by an assignment such as "reverbTime=" with nothing after the '='.
    if (text.isEmpty())
        return context + "no value given; " + range;

    // Choice parameters take a name or an index; every other parameter takes a number.
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (parameter))
    {
        const auto index = findChoice (*choice, text);

        if (!index.has_value())
            return context + quoted (text) + " is not a choice of " + id + "; " + range;

        setting = {id, (float)*index};
        return {};
    }

    const auto number = NumberText::parse (text);

    if (!number.has_value())
        return context + quoted (text) + " is not a number; " + range;

    const auto& limits = parameter->getNormalisableRange();

    // The check is inclusive at both ends: with a range of 0 to 1, the value 1 passes and 1.5 is
    // refused.
    if (*number < (double)limits.start || *number > (double)limits.end)
        return context + NumberText::general (*number) + " is out of range; " + range;

    setting = {id, (float)*number};
    return {};
}

ParsedCommandLine parseRenderCommandLine (const juce::StringArray& arguments,
                                          const juce::AudioProcessorValueTreeState& parameters)
{
    ParsedCommandLine result;

    // Help is checked before any parsing, so it wins even over invalid arguments. Only the exact
    // words "--help" or "-h" count.
    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        result.helpRequested = true;
        return result;
    }

    auto& options = result.options;
    std::optional<double> blockSize;
    ArgumentReader reader (arguments);

    // Parsing stops at the first error, so only that error is reported.
    while (!reader.atEnd() && result.error.isEmpty())
    {
        const auto name = reader.nextName();
        // Anything else, including a value with no option before it, ends parsing with an error;
        // --set falls through to the final branch.
        const bool knownOption = name == "--in" || name == "--out" || name == "--set" || name == "--preset" ||
                                 name == "--sample-rate" || name == "--block" || name == "--tail" ||
                                 name == "--at" || name == "--ramp";

        if (!knownOption)
        {
            // For example, "-x" is reported as an unknown option, and "in.wav" as an unexpected
            // argument.
            result.error = name.startsWith ("-")
                               ? "unknown option " + name
                               : "unexpected argument " + quoted (name) + " (options start with --)";
            break;
        }

        const auto value = reader.value();

        if (!value.has_value())
        {
            result.error = name + " needs a value";
            break;
        }

        if (name == "--in")
            result.error = fileFromArgument (name, *value, options.inputFile);
        else if (name == "--out")
            result.error = fileFromArgument (name, *value, options.outputFile);
        else if (name == "--preset")
            result.error = fileFromArgument (name, *value, options.presetFile);
        else if (name == "--sample-rate")
            result.error = numberFromArgument (name, *value, lowestSampleRate, highestSampleRate,
                                               "a rate in Hz", options.sampleRate);
        else if (name == "--block")
            result.error = blockSizeFromArgument (*value, blockSize);
        else if (name == "--tail")
            result.error = numberFromArgument (name, *value, 0.0, RenderOptions::longestTailSeconds,
                                               "seconds", options.tailSeconds);
        else if (name == "--at" || name == "--ramp")
            result.error = changeFromArguments (name, *value, reader, parameters, options.changes);
        else
        {
            ParameterSetting setting;
            result.error = parseParameterSetting (*value, parameters, setting);

            if (result.error.isEmpty())
                options.settings.push_back (setting);
        }
    }

    // --out is checked only when everything else parsed, so an earlier error takes its place in
    // the message.
    if (result.error.isEmpty() && options.outputFile == juce::File())
        result.error = "--out OUTPUT.wav is required";

    // Without --block, options.blockSize keeps its RenderOptions default.
    if (blockSize.has_value())
        options.blockSize = (int)*blockSize;

    return result;
}

juce::String renderUsage()
{
    // The parameter list at the end comes from knownIds, so it follows TolmParameters::ids.
    return "Usage: tolm-render [--in INPUT.wav] --out OUTPUT.wav [options]\n"
           "\n"
           "Runs a WAV file, or the built-in demo when there is no --in, through the Tolm\n"
           "plug-in and writes the result as a 32-bit float WAV file at the input's rate\n"
           "and channel count (stereo for the demo).\n"
           "\n"
           "Options:\n"
           "  --in FILE           mono or stereo WAV file to process\n"
           "  --out FILE          where to write the result (required)\n"
           "  --preset FILE       load a .tolm preset before any --set\n"
           "  --set ID=VALUE      set a parameter to a raw value in its own units, e.g.\n"
           "                      --set reverbTime=0.8 --set preDelay=120; choices take\n"
           "                      their index or their text: --set mode=Mirror (repeatable)\n"
           "  --sample-rate HZ    rate of the demo (default 48000); a file is processed at\n"
           "                      its own rate\n"
           "  --block N           samples per processing block (default 512)\n"
           "  --at SECONDS ID=VALUE\n"
           "                      change a parameter while the render plays, at the first\n"
           "                      block boundary at or after that time, as host\n"
           "                      automation does (repeatable)\n"
           "  --ramp SECONDS1 SECONDS2 ID=VALUE\n"
           "                      move a parameter in a straight line from the value it\n"
           "                      has at SECONDS1 to VALUE at SECONDS2, one change per\n"
           "                      block (repeatable)\n"
           "  --tail SECONDS      render this long after the input ends (at most 600);\n"
           "                      default: the tail the plug-in reports for its settings,\n"
           "                      ending early once the output has stayed below -90 dBFS\n"
           "  --help              show this text\n"
           "\n"
           "Prints one summary line: length, peak and RMS level, the reverberation time\n"
           "(RT60) estimated from the tail, and the tail the plug-in reports for the\n"
           "settings at the end of the render.\n"
           "\n"
           "Parameters: " +
           knownIds() + "\n";
}
