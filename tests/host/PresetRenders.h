#pragma once

#include "HostExpectations.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <map>

// Factory presets as hosts load them, compared with what the preset file gives. Needs
// TOLM_PRESETS_FOLDER (the library) and TOLM_RENDER (the built tolm-render).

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
