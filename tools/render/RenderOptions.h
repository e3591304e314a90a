#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

/** One --set, checked against the parameter tree: a raw value in the parameter's own units. */
struct ParameterSetting
{
    juce::String id;
    float value = 0.0f;
};

/** One --at or --ramp: a parameter change while the render plays, as host automation. A jump has
    equal start and end times; a ramp moves linearly from the value in force at its start. */
struct ParameterChange
{
    double startSeconds = 0.0, endSeconds = 0.0;
    ParameterSetting setting;
    juce::String argument; // the command line's words, for messages

    bool isRamp() const { return endSeconds > startSeconds; }
};

/** What one run of tolm-render is asked to do. */
struct RenderOptions
{
    static constexpr double demoSampleRate = 48000.0;
    static constexpr int defaultBlockSize = 512;
    static constexpr double longestTailSeconds = 600.0;

    juce::File inputFile; // none: render the built-in demo
    juce::File outputFile;
    juce::File presetFile; // none: start from the defaults
    std::vector<ParameterSetting> settings;
    std::vector<ParameterChange> changes;
    std::optional<double> sampleRate;
    int blockSize = defaultBlockSize;
    std::optional<double> tailSeconds; // none: until the output dies away

    bool hasInput() const { return inputFile != juce::File(); }
    bool hasPreset() const { return presetFile != juce::File(); }
};

/** The outcome of reading a command line: options, a request for help, or what is wrong with it. */
struct ParsedCommandLine
{
    RenderOptions options;
    bool helpRequested = false;
    juce::String error; // empty when the command line is good

    bool isValid() const { return error.isEmpty(); }
};

/**
    Reads tolm-render's arguments (without the program name). Values of --set are checked against
    the parameters of the given tree, so an unknown id or a value outside a parameter's range is
    reported before anything is rendered. Relative paths are taken from the working directory.
*/
ParsedCommandLine parseRenderCommandLine (const juce::StringArray& arguments,
                                          const juce::AudioProcessorValueTreeState& parameters);

/** Checks one id=value assignment; returns the error text, or an empty string and fills setting.
    The message names the option the assignment came with. */
juce::String parseParameterSetting (const juce::String& assignment,
                                    const juce::AudioProcessorValueTreeState& parameters,
                                    ParameterSetting& setting, const juce::String& option = "--set");

/** The text printed by --help. */
juce::String renderUsage();
