#pragma once

#include "RenderOptions.h"

#include <optional>
#include <ostream>

class TolmAudioProcessor;

/** What a finished render reports. */
struct RenderSummary
{
    juce::File outputFile;
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 numSamples = 0;
    double peak = 0.0;
    double rms = 0.0;
    std::optional<double> rt60; // none when the tail gives nothing to measure
    double reportedTail = 0.0;  // what the plug-in reports for the settings at the end; may be infinite

    /** The line tolm-render prints: path, length, format, peak, RMS, RT60 and the reported tail. */
    juce::String toString() const;
};

/**
    Runs the input (or the demo) through the processor as a host would during an offline bounce:
    bus layout for the input's channel count, preset and parameter values through the parameter
    tree, prepare, then audio in blocks followed by the tail. Writes the output file only when all
    of it succeeded.

    Returns an error text, or an empty string and fills the summary; badArguments tells whether
    the error lies in the command line (a change timed outside the render). Notes and the progress
    bar go to the given stream.
*/
juce::String renderToFile (TolmAudioProcessor& processor, const RenderOptions& options,
                           RenderSummary& summary, std::ostream& notes, bool& badArguments);
