/*
 * Command-line tool that reads the library and destination options, collects the library's presets
 * once and writes them to each destination given, LV2 before VST3. It exits with 0 on success or
 * --help, 2 for a bad command line, and 1 when collecting or writing fails, printing the first
 * error.
 */
#include "HostPresets.h"

#include <iostream>

namespace
{
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

const char* const usage =
    "Usage: tolm-presetexport --library FOLDER [--lv2-bundle BUNDLE] [--vst3 FOLDER]\n"
    "Loads every preset of the library into the plug-in's processor and writes its saved state\n"
    "as host presets: into a built LV2 bundle (presets.ttl and the manifest entries), and as\n"
    ".vstpreset files into FOLDER/<category>/.\n";
} // namespace

int main (int argc, char* argv[])
{
    // The parameter tree and preset loading rely on the framework's message machinery.
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::File library, lv2Bundle, vst3Folder;
    const juce::StringArray arguments (argv + 1, argc - 1);

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& name = arguments[i];

        if (name == "--help")
        {
            std::cout << usage;
            return 0;
        }

        // Every option takes a value, so an option given as the last argument, or any unknown
        // word, is a usage error.
        if (i + 1 >= arguments.size() || ! (name == "--library" || name == "--lv2-bundle" || name == "--vst3"))
        {
            std::cerr << "tolm-presetexport: unexpected \"" << name << "\"\n" << usage;
            return exitUsage;
        }

        // Relative paths resolve against the working directory, and ++i skips the value just
        // consumed. A repeated option keeps its last path.
        const auto path = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[++i]);
        (name == "--library" ? library : name == "--lv2-bundle" ? lv2Bundle : vst3Folder) = path;
    }

    // A default File means the option was never given.
    if (library == juce::File() || (lv2Bundle == juce::File() && vst3Folder == juce::File()))
    {
        std::cerr << "tolm-presetexport: give the library and at least one destination\n" << usage;
        return exitUsage;
    }

    std::vector<HostPreset> presets;
    auto error = collectHostPresets (library, presets);

    // Each step runs only while no earlier step has failed, so the printed error is the first one.
    if (error.isEmpty() && lv2Bundle != juce::File())
        error = writeLv2Presets (presets, lv2Bundle);

    if (error.isEmpty() && vst3Folder != juce::File())
        error = writeVst3Presets (presets, vst3Folder);

    if (error.isNotEmpty())
    {
        std::cerr << "tolm-presetexport: " << error << std::endl;
        return exitFailure;
    }

    std::cout << "tolm-presetexport: " << presets.size() << " presets" << std::endl;
    return 0;
}
