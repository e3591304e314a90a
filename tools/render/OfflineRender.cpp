#include "OfflineRender.h"

#include "DemoSignal.h"
#include "NumberText.h"
#include "ProgressBar.h"
#include "RenderAnalysis.h"
#include "WavFiles.h"
#include "presets/PresetManager.h"
#include "processor/TolmAudioProcessor.h"

#include <cmath>

namespace
{
// Where the plug-in reports an infinite tail, a render without --tail stops here at the latest.
constexpr double longestAutomaticTailSeconds = ReverbEngine::longestTailSeconds;
constexpr double silenceDb = -90.0;

// The wet signal can start up to a second after the dry one (the longest pre-delay is 999 ms), so
// a quiet stretch has to outlast that before the tail counts as over.
constexpr double quietHoldSeconds = 1.5;

/** The --at and --ramp changes, handed to the parameter tree at block boundaries as a host's
    automation would be. */
class Automation
{
public:
    Automation (TolmAudioProcessor& processorToUse, const std::vector<ParameterChange>& changesToMake, double rate)
        : processor (processorToUse), sampleRate (rate)
    {
        for (const auto& change : changesToMake)
            pending.push_back ({ change, {} });
    }

    /** Called before the block that starts at this sample. */
    void beforeBlock (juce::int64 position)
    {
        const auto now = (double) position / sampleRate;

        for (auto& item : pending)
        {
            // The first block boundary at or after the time.
            if (item.done || (double) position < std::ceil (item.change.startSeconds * sampleRate - 1.0e-9))
                continue;

            auto* parameter = processor.parameters.getParameter (item.change.setting.id);

            if (!item.change.isRamp() || now >= item.change.endSeconds)
            {
                set (*parameter, item.change.setting.value);
                item.done = true;
                continue;
            }

            if (!item.from.has_value())
                item.from = parameter->convertFrom0to1 (parameter->getValue());

            const auto progress = (now - item.change.startSeconds) / (item.change.endSeconds - item.change.startSeconds);
            set (*parameter, (float) (*item.from + (item.change.setting.value - *item.from) * juce::jlimit (0.0, 1.0, progress)));
        }
    }

private:
    static void set (juce::RangedAudioParameter& parameter, float rawValue)
    {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (rawValue));
    }

    struct Item
    {
        ParameterChange change;
        std::optional<float> from;
        bool done = false;
    };

    TolmAudioProcessor& processor;
    double sampleRate;
    std::vector<Item> pending;
};

/** The reported tail as the summary shows it. */
juce::String describeTail (double seconds)
{
    return std::isinf (seconds) ? juce::String ("infinite") : NumberText::fixed (seconds, 1) + " s";
}

/** The demo or a WAV file, read block by block. */
class InputSignal
{
public:
    juce::String open (const RenderOptions& options, std::ostream& notes)
    {
        if (!options.hasInput())
        {
            sampleRate = options.sampleRate.value_or (RenderOptions::demoSampleRate);
            demo = createDemoSignal (sampleRate);
            numChannels = demo.getNumChannels();
            length = demo.getNumSamples();
            return {};
        }

        juce::String error;
        reader = openWavFile (options.inputFile, error);

        if (reader == nullptr)
            return error;

        sampleRate = reader->sampleRate;
        numChannels = (int)reader->numChannels;
        length = reader->lengthInSamples;

        if (options.sampleRate.has_value() && *options.sampleRate != sampleRate)
            notes << "tolm-render: note: --sample-rate only applies to the demo; the file is processed at "
                     "its own "
                     "rate of "
                  << NumberText::general (sampleRate) << " Hz" << std::endl;

        return {};
    }

    /** Fills the first numSamples of every channel of the destination. */
    bool read (juce::AudioBuffer<float>& destination, int numSamples, juce::int64 position)
    {
        if (reader != nullptr)
            return reader->read (&destination, 0, numSamples, position, true, true);

        for (int channel = 0; channel < numChannels; ++channel)
            destination.copyFrom (channel, 0, demo, channel, (int)position, numSamples);

        return true;
    }

    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 length = 0;

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> demo;
};

juce::String loadPreset (TolmAudioProcessor& processor, const juce::File& presetFile)
{
    const auto cannotLoad = "cannot load preset \"" + presetFile.getFullPathName() + "\": ";

    if (!presetFile.existsAsFile())
        return cannotLoad + "no such file";

    PresetManager presets (processor.parameters, presetFile.getParentDirectory());

    // The loader says nothing when it refuses a file; a loaded one always sets the folder name, and
    // no folder name contains a slash.
    const juce::String notLoaded{"/"};
    presets.presetFolder = notLoaded;
    presets.loadPreset (presetFile);

    if (presets.presetFolder == notLoaded)
        return cannotLoad + "not a Tolm preset, or one with unusable values";

    processor.currentPresetName = presets.presetName;
    processor.currentPresetFolder = presets.presetFolder;
    return {};
}

/** Everything a host does before the first block, in the same order. */
juce::String setUpProcessor (TolmAudioProcessor& processor, const RenderOptions& options,
                             const InputSignal& input)
{
    const auto channels =
        input.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);

    if (!processor.setBusesLayout (layout))
        return "the plug-in refuses the " + channels.getDescription() + " layout";

    if (options.hasPreset())
        if (const auto error = loadPreset (processor, options.presetFile); error.isNotEmpty())
            return error;

    for (const auto& setting : options.settings)
    {
        auto* parameter = processor.parameters.getParameter (setting.id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (setting.value));
    }

    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (input.sampleRate, options.blockSize);
    processor.prepareToPlay (input.sampleRate, options.blockSize);
    return {};
}

/** Processes part of a buffer in place, as a host's block of that length. */
void processRange (TolmAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int startSample,
                   int numSamples, juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), startSample,
                                    numSamples);
    processor.processBlock (block, midi);
}

/** One past the last sample at or above the threshold on any channel, or 0 when there is none. */
int audibleEnd (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples, float threshold)
{
    for (int i = startSample + numSamples; --i >= startSample;)
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            if (std::abs (buffer.getSample (channel, i)) >= threshold)
                return i + 1;

    return 0;
}
} // namespace

juce::String RenderSummary::toString() const
{
    const auto seconds = sampleRate > 0.0 ? (double)numSamples / sampleRate : 0.0;

    return outputFile.getFullPathName() + ": " + NumberText::fixed (seconds, 2) + " s, " +
           juce::String (numChannels) + " ch, " + NumberText::general (sampleRate) + " Hz, peak " +
           formatDecibels (peak) + " dBFS, RMS " + formatDecibels (rms) + " dBFS, RT60 " +
           (rt60.has_value() ? NumberText::fixed (*rt60, 2) + " s" : "n/a") + ", reported tail " +
           describeTail (reportedTail);
}

juce::String renderToFile (TolmAudioProcessor& processor, const RenderOptions& options,
                           RenderSummary& summary, std::ostream& notes, bool& badArguments)
{
    badArguments = false;
    InputSignal input;

    if (auto error = input.open (options, notes); error.isNotEmpty())
        return error;

    // A change after the longest render that could follow would never be heard.
    const auto longestRender = (double) input.length / input.sampleRate
                               + options.tailSeconds.value_or (longestAutomaticTailSeconds);

    for (const auto& change : options.changes)
        if (change.endSeconds > longestRender)
        {
            badArguments = true;
            return change.argument + ": the time is outside the render, which lasts at most "
                   + NumberText::fixed (longestRender, 2) + " s";
        }

    if (auto error = setUpProcessor (processor, options, input); error.isNotEmpty())
        return error;

    WavFileWriter output (options.outputFile);

    if (auto error = output.open (input.sampleRate, input.numChannels); error.isNotEmpty())
        return error;

    const auto rate = input.sampleRate;
    const bool automaticTail = !options.tailSeconds.has_value();
    Automation automation (processor, options.changes, rate);

    const auto writeFailed =
        "cannot write \"" + options.outputFile.getFullPathName() + "\": the disk refused the samples";
    juce::AudioBuffer<float> block (input.numChannels, options.blockSize);
    juce::MidiBuffer midi;
    LevelMeter levels;
    ProgressBar progress (notes, input.length + (juce::int64)std::lround (options.tailSeconds.value_or (ReverbEngine::minimumTailSeconds) * rate));

    for (juce::int64 position = 0; position < input.length;)
    {
        const auto numSamples = (int)std::min<juce::int64> (options.blockSize, input.length - position);

        if (!input.read (block, numSamples, position))
            return "cannot read \"" + options.inputFile.getFullPathName() + "\": the file ends early";

        automation.beforeBlock (position);
        processRange (processor, block, 0, numSamples, midi);
        levels.add (block, 0, numSamples);

        if (!output.write (block, 0, numSamples))
            return writeFailed;

        position += numSamples;
        progress.update (position);
    }

    // Without --tail the render lasts the tail the plug-in reports for the settings the input
    // ended with.
    const auto reportedAtEnd = processor.getTailLengthSeconds();
    const auto tailSeconds = options.tailSeconds.value_or (
        std::isfinite (reportedAtEnd) ? reportedAtEnd : longestAutomaticTailSeconds);
    const auto longestTail = (int)std::lround (longestAutomaticTailSeconds * 2.0 * rate);
    auto tailLimit = (int)std::lround (juce::jmin (tailSeconds, longestAutomaticTailSeconds * 2.0) * rate);

    // The tail stays in memory: its decay is measured as a whole once it is complete.
    juce::AudioBuffer<float> tail (input.numChannels, std::max (1, tailLimit));
    tail.clear();

    const auto threshold = juce::Decibels::decibelsToGain ((float)silenceDb);
    const auto quietHold = (int)std::lround (quietHoldSeconds * rate);
    int rendered = 0, audible = 0;

    while (rendered < tailLimit)
    {
        automation.beforeBlock (input.length + rendered);

        // Automation that goes on into the tail changes what the plug-in reports; a host that asks
        // again then renders the new tail from there on.
        if (automaticTail)
        {
            const auto reportedNow = processor.getTailLengthSeconds();
            const auto wanted = rendered + (juce::int64)std::lround (
                (std::isfinite (reportedNow) ? reportedNow : longestAutomaticTailSeconds) * rate);

            if (wanted > tailLimit && tailLimit < longestTail)
            {
                // A ramp asks for a little more every block: the room grows in doublings.
                tailLimit = (int)juce::jmin (wanted, (juce::int64)longestTail);

                if (tailLimit > tail.getNumSamples())
                {
                    const auto room = juce::jmin (longestTail, juce::jmax (tailLimit, 2 * tail.getNumSamples()));
                    tail.setSize (input.numChannels, room, true, true);
                }
            }
        }

        const auto numSamples = std::min (options.blockSize, tailLimit - rendered);
        processRange (processor, tail, rendered, numSamples, midi);
        audible = std::max (audible, audibleEnd (tail, rendered, numSamples, threshold));
        rendered += numSamples;
        progress.update (input.length + rendered);

        if (automaticTail && rendered - audible >= quietHold)
            break;
    }

    const auto tailLength = automaticTail ? audible : rendered;
    levels.add (tail, 0, tailLength);

    if (tailLength > 0 && !output.write (tail, 0, tailLength))
        return writeFailed;

    progress.finish();

    if (auto error = output.commit(); error.isNotEmpty())
        return error;

    summary.outputFile = options.outputFile;
    summary.sampleRate = rate;
    summary.numChannels = input.numChannels;
    summary.numSamples = input.length + tailLength;
    summary.peak = levels.getPeak();
    summary.rms = levels.getRms();
    summary.rt60 = DecayAnalysis::estimateRt60 (tail, tailLength, rate);
    summary.reportedTail = processor.getTailLengthSeconds();
    return {};
}
