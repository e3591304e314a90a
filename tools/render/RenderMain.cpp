/*
 * Command-line entry point of the render tool. It builds one processor, parses the arguments
 * against that processor's parameter tree, and then prints the usage, reports a parse error, or
 * hands the options to renderToFile. Exit code 0 means success or help, 2 a mistake in the command
 * line, and 1 any other failure. Errors and notes go to standard error; the summary line goes to
 * standard output.
 */
#include "OfflineRender.h"
#include "processor/TolmAudioProcessor.h"

#include <iostream>

namespace
{
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;
} // namespace

int main (int argc, char* argv[])
{
    // The parameter tree and preset loading rely on the framework's message machinery.
    const juce::ScopedJuceInitialiser_GUI juce;

    TolmAudioProcessor processor;
    const auto commandLine =
        parseRenderCommandLine (juce::StringArray (argv + 1, argc - 1), processor.parameters);

    if (commandLine.helpRequested)
    {
        std::cout << renderUsage();
        return 0;
    }

    if (!commandLine.isValid())
    {
        std::cerr << "tolm-render: " << commandLine.error << "\n"
                  << "Run tolm-render --help for the options." << std::endl;
        return exitUsage;
    }

    RenderSummary summary;
    bool badArguments = false;
    const auto error = renderToFile (processor, commandLine.options, summary, std::cerr, badArguments);

    if (error.isNotEmpty())
    {
        std::cerr << "tolm-render: " << error << std::endl;

        if (badArguments)
        {
            std::cerr << "Run tolm-render --help for the options." << std::endl;
            return exitUsage;
        }

        return exitFailure;
    }

    std::cout << summary.toString() << std::endl;
    return 0;
}
