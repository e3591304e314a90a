/*
 * Tests what the processor reports to hosts: its name, MIDI flags, tail length, single program,
 * bus layouts and editor. It also tests audio routing from a mono input, parameter listener calls
 * and the shared fields an editor reads. Most tests build a processor over a TestDataFolder's view
 * settings. RecordingProcessor logs each parameterChanged call before passing it on to the
 * processor's own handling.
 */
#include "processor/TolmAudioProcessor.h"
#include "../TestDataFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

// One input bus and one output bus, matching the processor's single pair of buses.
Layout makeLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    Layout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// Records what reaches the processor's parameter listener.
class RecordingProcessor : public TolmAudioProcessor
{
public:
    explicit RecordingProcessor (ViewSettingsFile settings) : TolmAudioProcessor (std::move (settings)) {}

    void parameterChanged (const juce::String& parameterID, float newValue) override
    {
        calls.push_back ({ parameterID, newValue });
        // Forwarded, so the processor still reacts to the change as it would without the log.
        TolmAudioProcessor::parameterChanged (parameterID, newValue);
    }

    // Cleared by the test before each change, so it holds only that change's calls.
    std::vector<std::pair<juce::String, float>> calls;
};
} // namespace

TEST (ProcessorShell, AnswersTheHostsQuestions)
{
    // Settings files that do not exist, so whatever this machine has saved cannot leak in.
    const juce::File nowhere ("/nonexistent/tolm-test");
    TolmAudioProcessor processor { ViewSettingsFile (nowhere.getChildFile ("machine.xml"), nowhere.getChildFile ("user.xml")) };

    EXPECT_EQ (processor.getName(), "Tolm");
    EXPECT_EQ (processor.getTailLengthSeconds(), 30.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    // A single fixed program named "Default".
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    // The shared fields the editor reads start at these values.
    EXPECT_EQ (processor.currentPresetName.get(), "Default");
    EXPECT_EQ (processor.currentPresetFolder.get(), "Presets");
    EXPECT_EQ (processor.uiSize.load(), 2);
    EXPECT_TRUE (processor.visOn.load());
}

TEST (ProcessorShell, TheTailFollowsTheSettingsEachTimeAHostAsks)
{
    TestDataFolder folder;
    TolmAudioProcessor processor { folder.viewSettings() };

    // Takes a raw value in the parameter's own range and converts it to the 0..1 value a host
    // would send.
    const auto set = [&processor] (const char* id, float rawValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
    };

    // At least 30 s, longer for a long Rift, "infinite" where no bounce could hold it, and back.
    EXPECT_EQ (processor.getTailLengthSeconds(), 30.0);
    // Index 2 of mode is "Rift". At reverbTime 0.85 the tail grows past 60 s but stays finite.
    set ("mode", 2.0f);
    set ("reverbTime", 0.85f);
    const auto longer = processor.getTailLengthSeconds();
    EXPECT_GT (longer, 60.0);
    EXPECT_TRUE (std::isfinite (longer));
    set ("reverbTime", 1.0f);
    // A reverbTime of 1 gives an infinite tail.
    EXPECT_EQ (processor.getTailLengthSeconds(), std::numeric_limits<double>::infinity());
    set ("reverbTime", 0.85f);
    set ("preDelay", 999.0f);
    // A 999 ms pre-delay adds about 0.999 s to the Rift tail.
    EXPECT_NEAR (processor.getTailLengthSeconds(), longer + 0.999, 0.01);
    set ("mode", 0.0f);
    set ("reverbTime", 0.5f);
    // Back in Artifact mode at the default time, the tail returns to 30 s.
    EXPECT_EQ (processor.getTailLengthSeconds(), 30.0);
}

TEST (ProcessorShell, ProgramCallsChangeNothing)
{
    TestDataFolder folder;
    TolmAudioProcessor processor { folder.viewSettings() };

    // Negative and out-of-range indices are included, and none of them changes the program or its
    // name.
    for (int index : { -1, 0, 1, 7, 1000 })
    {
        processor.setCurrentProgram (index);
        processor.changeProgramName (index, "Renamed");
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (processor.getProgramName (0), "Default");
    }

    EXPECT_EQ (processor.getNumPrograms(), 1);
}

TEST (ProcessorShell, StereoBusesStartActiveAndAcceptEveryOfferedLayout)
{
    TestDataFolder folder;
    TolmAudioProcessor processor { folder.viewSettings() };
    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    // Each layout must be accepted and then read back unchanged.
    for (const auto& layout : { makeLayout (stereo, stereo), makeLayout (mono, stereo), makeLayout (mono, mono) })
    {
        EXPECT_TRUE (processor.setBusesLayout (layout));
        EXPECT_EQ (processor.getBusesLayout(), layout);
    }
}

TEST (ProcessorShell, StandaloneWrapperGetsActiveBuses)
{
    // The standalone app plays through the buses as declared; inactive ones would mean silence.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    TestDataFolder folder;
    TolmAudioProcessor standalone { folder.viewSettings() };
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    EXPECT_EQ (standalone.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (standalone.getMainBusNumOutputChannels(), 2);
}

TEST (ProcessorShell, MonoInputFeedsBothOutputSides)
{
    TestDataFolder folder;
    TolmAudioProcessor processor { folder.viewSettings() };
    ASSERT_TRUE (processor.setBusesLayout (makeLayout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    auto* dryWet = processor.parameters.getParameter ("dryWet");
    dryWet->setValueNotifyingHost (0.0f); // dry only: what comes out is what went in, on both sides
    processor.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    // The gains glide in over the first 20 ms after the first prepare.
    for (int block = 0; block < 40; ++block)
    {
        for (int i = 0; i < 64; ++i)
        {
            buffer.setSample (0, i, 0.25f);
            buffer.setSample (1, i, 0.9f); // whatever the host left in the unused channel
        }

        processor.processBlock (buffer, midi);
    }

    // Only the last block is checked, once the glide has settled: both sides must match sample for
    // sample at the expected level.
    for (int i = 0; i < 64; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i)) << "sample " << i;
        ASSERT_NEAR (buffer.getSample (0, i), 0.25f * 1.00015f, 1.0e-6f);
    }
}

TEST (ProcessorShell, EveryParameterChangeReachesTheListenerOnceWithItsRawValue)
{
    TestDataFolder folder;
    RecordingProcessor processor { folder.viewSettings() };

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);

        // A new position away from the default, so the value really changes.
        const auto normalised = ranged->getValue() < 0.5f ? 1.0f : 0.0f;
        processor.calls.clear();
        // The new position is the far end from the current value: 1 when it is below half,
        // otherwise 0. This makes sure the value changes.
        ranged->setValueNotifyingHost (normalised);

        ASSERT_EQ (processor.calls.size(), 1u) << ranged->getParameterID();
        EXPECT_EQ (processor.calls[0].first, ranged->getParameterID());
        // The listener gets the raw value, which must equal the range's conversion of the
        // normalised position exactly.
        EXPECT_EQ (processor.calls[0].second, ranged->convertFrom0to1 (normalised)) << ranged->getParameterID();
    }
}

TEST (ProcessorShell, EditorsComeAndGoWhileSharedFieldsStay)
{
    TestDataFolder folder;
    TolmAudioProcessor processor { folder.viewSettings() };
    processor.currentPresetName = "Stone Nave";
    processor.currentPresetFolder = "Venues";
    processor.uiSize = 3;
    processor.visOn = false;
    // The indices are matched to the parameters' choices below, so that an editor syncing them to
    // the parameters would leave them as they are.
    processor.shownMode = 2;
    processor.shownDriveMode = 1;
    processor.shownModType = 2;

    // The choices the shown indices stand for, so that an editor showing them keeps them.
    for (const auto& [id, index] : { std::pair { "mode", 2.0f }, std::pair { "driveMode", 1.0f }, std::pair { "modType", 2.0f } })
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (index));
    }

    // Nothing can lose these fields until an editor of our own reads and writes them; the
    // framework's generic editor, which stands in until then, never touches them.
    {
        // Each editor is owned here and destroyed at the end of its scope, so the next call
        // creates a fresh one.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        if (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor.get()) != nullptr)
            GTEST_SKIP() << "waiting for the editor: the generic stand-in uses none of the shared fields";
    }

    // Each new editor takes its size from the processor's choice, and leaves the fields as it found them.
    std::set<std::pair<int, int>> sizes;

    // Size 3 is repeated: the set keeps only distinct width and height pairs, so three sizes must
    // be distinct, and the repeat must give a size already seen.
    for (int size : { 1, 2, 3, 3 })
    {
        processor.uiSize = size;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        sizes.insert ({ editor->getWidth(), editor->getHeight() });
        EXPECT_EQ (processor.uiSize.load(), size);
    }

    EXPECT_EQ (sizes.size(), 3u);

    // After several editors came and went, every shared field still holds what the test set.
    EXPECT_EQ (processor.currentPresetName.get(), "Stone Nave");
    EXPECT_EQ (processor.currentPresetFolder.get(), "Venues");
    EXPECT_EQ (processor.uiSize.load(), 3);
    EXPECT_FALSE (processor.visOn.load());
    EXPECT_EQ (processor.shownMode.load(), 2);
    EXPECT_EQ (processor.shownDriveMode.load(), 1);
    EXPECT_EQ (processor.shownModType.load(), 2);
}
