#pragma once

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <map>
#include <vector>

// What any host must find in a fresh instance, in the order it lists the parameters, with the
// identifiers that saved states and preset files use.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    const char* defaultText;
    float defaultValue;
    bool isChoice;
};

inline const ExpectedParameter expectedParameters[] = {
    { "dryWet", "Dry / Wet", "40%", 40.0f, false },
    { "reverbTime", "Reverberation", "5.00", 0.5f, false },
    { "mode", "Device", "Artifact", 0.0f, true },
    { "sparsity", "Sparsity", "0.0", 0.0f, false },
    { "preDelay", "Pre Delay", "0 ms", 0.0f, false },
    { "lowTone", "Darkness", "0.0", 0.0f, false },
    { "highTone", "Lightness", "0.0", 0.0f, false },
    { "verbWidth", "Reverb Width", "100%", 0.5f, false },
    { "dryPan", "Dry Pan", "C", 0.0f, false },
    { "wetPan", "Wet Pan", "C", 0.0f, false },
    { "duckRatio", "Ducking", "0.0", 0.0f, false },
    { "duckRel", "Ducking Release", "800 ms", 800.0f, false },
    { "drive", "Drive", "0.0", 0.0f, false },
    { "driveMix", "Drive Mix", "100%", 1.0f, false },
    { "driveMode", "Drive Mode", "Shred", 0.0f, true },
    { "driveSig", "Driven Signal", "Wet Only", 0.0f, true },
    { "mod", "Modulation", "3.0", 0.3f, false },
    { "modType", "Mod. Type", "Orbital", 0.0f, true },
    { "artifactVol", "Artifact Volatility", "0.0", 0.0f, false },
    { "artifactVol2", "Artifact Width", "5.0", 0.5f, false },
    { "artifactTension", "Artifact Tension", "0.0", 0.0f, false },
    { "mirrorPur", "Mirror Purity", "0.0", 0.0f, false },
    { "mirrorPur2", "Mirror Focus", "5.0", 0.5f, false },
    { "mirrorGlist", "Mirror Glister", "0.0", 0.0f, false },
    { "riftAttune", "Rift Attunement", "0.0", 0.0f, false },
    { "riftAttune2", "Rift Shade", "5.0", 0.5f, false },
    { "riftInstab", "Rift Instability", "0.0", 0.0f, false },
    { "input", "Input Gain", "0.0 dB", 0.0f, false },
    { "output", "Output Gain", "0.0 dB", 0.0f, false },
};

constexpr int expectedParameterCount = (int) std::size (expectedParameters);

/** Where the host lists the parameter with that identifier; -1 when it is not one of ours. */
inline int hostParameterIndex (const juce::String& id)
{
    for (int i = 0; i < expectedParameterCount; ++i)
        if (id == expectedParameters[i].id)
            return i;

    return -1;
}

using Layout = juce::AudioProcessor::BusesLayout;

inline Layout makeLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    Layout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

/** Scans and instantiates the built VST3 bundle the way a host does. */
class Vst3Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        format.findAllTypesForFile (types, TOLM_VST3_BUNDLE);
        ASSERT_EQ (types.size(), 1) << "no plug-in found in " << TOLM_VST3_BUNDLE;
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0,
                                                               int blockSize = 512)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
};

/** Runs a few blocks of a 440 Hz sine through the instance and returns the output's peak. */
inline float processSine (juce::AudioPluginInstance& instance, double sampleRate, int blockSize, int numBlocks)
{
    const auto channels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    int position = 0;

    for (int block = 0; block < numBlocks; ++block)
    {
        buffer.clear();

        for (int i = 0; i < blockSize; ++i, ++position)
        {
            const auto value = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * position / sampleRate);

            for (int channel = 0; channel < instance.getTotalNumInputChannels(); ++channel)
                buffer.setSample (channel, i, value);
        }

        instance.processBlock (buffer, midi);

        for (int channel = 0; channel < instance.getTotalNumOutputChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = buffer.getSample (channel, i);
                if (! std::isfinite (sample))
                    return std::numeric_limits<float>::infinity();
                peak = juce::jmax (peak, std::abs (sample));
            }
    }

    return peak;
}

/** Plays a sine through a prepared-here instance: what comes out is finite, audible and inside
    the output clamp. */
inline void expectAudioPasses (juce::AudioPluginInstance& instance)
{
    instance.prepareToPlay (48000.0, 512);
    const auto peak = processSine (instance, 48000.0, 512, 20);
    instance.releaseResources();

    EXPECT_TRUE (std::isfinite (peak));
    EXPECT_GT (peak, 0.05f);
    EXPECT_LE (peak, 3.0f);
}

/** The choice parameters with the names hosts must offer, in index order. */
struct ExpectedChoices
{
    const char* id;
    std::vector<const char*> names;
};

inline const ExpectedChoices expectedChoices[] = {
    { "mode", { "Artifact", "Mirror", "Rift" } },
    { "driveMode", { "Shred", "Press", "Rend" } },
    { "driveSig", { "Wet Only", "Wet + Dry" } },
    { "modType", { "Orbital", "Turbid", "Etcetera" } },
};

//==============================================================================
// Factory presets as hosts load them, compared with what the preset file gives.

/** A preset of the library: its file, category folder and the name the plug-in shows. */
struct LibraryPreset
{
    juce::File file;
    juce::String category;
    juce::String name;
};

/** The first preset of every category folder of the library. */
inline std::vector<LibraryPreset> firstPresetOfEachCategory()
{
    std::vector<LibraryPreset> result;
    auto folders = juce::File (TOLM_PRESETS_FOLDER).findChildFiles (juce::File::findDirectories, false);
    folders.sort();

    for (const auto& folder : folders)
    {
        auto files = folder.findChildFiles (juce::File::findFiles, false, "*.tolm");
        files.sort();

        if (! files.isEmpty())
        {
            // "01 Small Studio" shows as "Small Studio".
            const auto stem = files[0].getFileNameWithoutExtension();
            const auto numbered = stem.substring (0, 2).containsOnly ("0123456789 ");
            result.push_back ({ files[0], folder.getFileName(), numbered ? stem.substring (3) : stem });
        }
    }

    return result;
}

constexpr double presetRenderRate = 48000.0;
constexpr int presetRenderBlock = 512;
// A host preset holds the processor's saved state of the file, so the renders should agree exactly.
constexpr float renderTolerance = 0.0f;

/** A quarter second of silence, in which a host that loads a preset into a running instance may
    still be gliding the values there, then noise bursts that excite the whole reverb. Fixed seed. */
inline juce::AudioBuffer<float> presetTestSignal()
{
    const auto lead = (int) (0.25 * presetRenderRate);
    juce::AudioBuffer<float> signal (2, lead + (int) presetRenderRate);
    signal.clear();
    juce::Random random (20240613);

    for (int i = lead; i < signal.getNumSamples(); ++i)
    {
        const auto envelope = std::exp (-(float) ((i - lead) % 9600) / 900.0f);

        for (int channel = 0; channel < 2; ++channel)
            signal.setSample (channel, i, 0.4f * envelope * (2.0f * random.nextFloat() - 1.0f));
    }

    return signal;
}

/** What `tolm-render --preset` makes of the test signal with that preset file, cut to the
    signal's length. Each file is rendered once per test run. */
inline const juce::AudioBuffer<float>& referenceRender (const juce::File& preset)
{
    static std::map<juce::String, juce::AudioBuffer<float>> cache;
    const auto found = cache.find (preset.getFullPathName());

    if (found != cache.end())
        return found->second;

    const auto input = presetTestSignal();
    juce::TemporaryFile in (".wav"), out (".wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream (in.getFile().createOutputStream().release());
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), presetRenderRate, 2, 32, {}, 0));
        EXPECT_NE (writer, nullptr);
        stream.release();
        writer->writeFromAudioSampleBuffer (input, 0, input.getNumSamples());
    }

    juce::ChildProcess render;
    const juce::StringArray command { TOLM_RENDER, "--in", in.getFile().getFullPathName(),
                                      "--out", out.getFile().getFullPathName(),
                                      "--preset", preset.getFullPathName(),
                                      "--block", juce::String (presetRenderBlock), "--tail", "0" };
    EXPECT_TRUE (render.start (command, 0));
    render.waitForProcessToFinish (120000);
    EXPECT_EQ (render.getExitCode(), 0u) << "tolm-render failed for " << preset.getFullPathName();

    juce::AudioBuffer<float> result (2, input.getNumSamples());
    result.clear();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (out.getFile().createInputStream().release(), true));

    if (reader != nullptr)
        reader->read (&result, 0, input.getNumSamples(), 0, true, true);
    else
        ADD_FAILURE() << "no render of " << preset.getFullPathName();

    return cache.emplace (preset.getFullPathName(), std::move (result)).first->second;
}

/** Plays the test signal through a prepared instance in blocks, as a host does. */
inline juce::AudioBuffer<float> renderTestSignal (juce::AudioPluginInstance& instance)
{
    auto buffer = presetTestSignal();
    juce::MidiBuffer midi;

    for (int start = 0; start < buffer.getNumSamples(); start += presetRenderBlock)
    {
        const auto length = juce::jmin (presetRenderBlock, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, length);
        instance.processBlock (block, midi);
    }

    return buffer;
}

/** Two renders agree sample for sample, and the expected one is not silence. */
inline void expectSameRender (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    float difference = 0.0f;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            difference = juce::jmax (difference, std::abs (actual.getSample (channel, i) - expected.getSample (channel, i)));

    EXPECT_GT (expected.getMagnitude (0, expected.getNumSamples()), 0.01f) << "the reference render is silent";
    EXPECT_LE (difference, renderTolerance) << "largest sample difference";
}
