/*
 * Describes what a host must find in the built VST3 and gives the tests the means to check it. The
 * parameter table fixes the host's listing order, so a row's position is its host index, and
 * hostParameterIndex, expectedParameterCount and the tests that walk getParameters() all rely on
 * that order. Vst3Host scans the bundle named by TOLM_VST3_BUNDLE before each test and makes
 * instances on request. processSine and expectAudioPasses then drive a sine through an instance
 * and judge the peak that comes out.
 */
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <vector>

// What any host must find in a fresh instance, in the order it lists the parameters, with the
// identifiers that saved states and preset files use.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    // Compared string for string with getCurrentValueAsText on the instance, so units, spacing and
    // decimals must match exactly.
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

// Taken from the table itself, so every loop bounded by it follows any row that is added or
// removed; the table has 29 rows.
constexpr int expectedParameterCount = (int) std::size (expectedParameters);

/** Where the host lists the parameter with that identifier; -1 when it is not one of ours. */
inline int hostParameterIndex (const juce::String& id)
{
    // A linear search that returns the first match, so "mode" gives 2; a duplicate identifier
    // further down would never be found.
    for (int i = 0; i < expectedParameterCount; ++i)
        if (id == expectedParameters[i].id)
            return i;

    return -1;
}

using Layout = juce::AudioProcessor::BusesLayout;

// Builds exactly one input bus and one output bus. For example, mono in and stereo out gives a
// layout with one mono input and one stereo output.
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
        // types must hold exactly one description. The ASSERT in SetUp stops the test before its
        // body runs, which keeps types[0] valid later.
        format.findAllTypesForFile (types, TOLM_VST3_BUNDLE);
        ASSERT_EQ (types.size(), 1) << "no plug-in found in " << TOLM_VST3_BUNDLE;
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0,
                                                               int blockSize = 512)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that
        // return void. Callers ASSERT_NE on the result themselves.
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
};

/** Runs a few blocks of a 440 Hz sine through the instance and returns the output's peak. */
inline float processSine (juce::AudioPluginInstance& instance, double sampleRate, int blockSize, int numBlocks)
{
    // processBlock works in place on one buffer, so the buffer is as wide as the larger side. Any
    // output channel beyond the inputs starts each block cleared.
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
            // position carries on across blocks, so the sine keeps its phase at block edges. Its
            // peak is 0.5, and one cycle at 48 kHz is about 109 samples.
            const auto value = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * position / sampleRate);

            for (int channel = 0; channel < instance.getTotalNumInputChannels(); ++channel)
                buffer.setSample (channel, i, value);
        }

        instance.processBlock (buffer, midi);

        for (int channel = 0; channel < instance.getTotalNumOutputChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = buffer.getSample (channel, i);
                // A single NaN or infinity returns infinity at once. The whole result then fails
                // the isfinite check, instead of the bad sample being lost in jmax.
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
    // Prepare before processing and release afterwards, in the order a host uses.
    instance.prepareToPlay (48000.0, 512);
    const auto peak = processSine (instance, 48000.0, 512, 20);
    instance.releaseResources();

    EXPECT_TRUE (std::isfinite (peak));
    // With an input peak of 0.5, this bound means the output was not silenced, and 3.0 is the
    // clamp the output must stay within.
    EXPECT_GT (peak, 0.05f);
    EXPECT_LE (peak, 3.0f);
}

/** The choice parameters with the names hosts must offer, in index order. */
struct ExpectedChoices
{
    const char* id;
    std::vector<const char*> names;
};

// Each list's length is that parameter's choice count. Its first name matches the parameter's
// defaultText in the table above.
inline const ExpectedChoices expectedChoices[] = {
    { "mode", { "Artifact", "Mirror", "Rift" } },
    { "driveMode", { "Shred", "Press", "Rend" } },
    { "driveSig", { "Wet Only", "Wet + Dry" } },
    { "modType", { "Orbital", "Turbid", "Etcetera" } },
};
