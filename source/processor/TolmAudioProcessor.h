#pragma once

#include "SharedString.h"
#include "dsp/ReverbEngine.h"
#include "presets/ViewSettingsFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <optional>

/**
    The object a host creates for each instance of the plug-in.

    It declares the buses, owns the parameter tree and the engine, answers the host's questions
    and saves and restores its state. Fields the editor shares with it live here so that they
    outlast the editor window.
*/
class TolmAudioProcessor : public juce::AudioProcessor,
                           private juce::AudioProcessorValueTreeState::Listener
{
public:
    TolmAudioProcessor();

    /** Reads and writes its view settings at the given place instead of the installed one. */
    explicit TolmAudioProcessor (ViewSettingsFile settingsFile);

    ~TolmAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Receives every change of every parameter, on the thread that made it. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** Writes uiSize and visOn to the view settings file; failures are silent. */
    void saveViewSettings();

    juce::AudioProcessorValueTreeState parameters;
    juce::StringArray parameterIds;

    SharedString currentPresetName;
    SharedString currentPresetFolder;

    ReverbEngine engine;

    // Editor state that has to survive a closed window. Written and read on the message thread,
    // but atomics cost nothing here and keep hosts that open editors elsewhere race-free.
    std::atomic<int> shownMode { 0 };
    std::atomic<int> shownDriveMode { 0 };
    std::atomic<int> shownModType { 0 };
    std::atomic<int> uiSize { 2 };
    std::atomic<bool> visOn { true };

    ViewSettingsFile viewSettingsFile;

private:
    void applyRestoredValues (const std::array<std::optional<float>, TolmParameters::count>& values);

    // What a saved state holds for each parameter: the value it was last restored to (or its
    // default), as long as the parameter still sits where that restore put it. The parameter's
    // own value is that one after a trip through its normalised range, a neighbouring float for
    // some values; saving that instead would move a project's values a little on every save.
    struct RestoredValue
    {
        float restored = 0.0f;
        float landed = 0.0f;
    };

    std::array<RestoredValue, TolmParameters::count> restoredValues;
    juce::CriticalSection restoredValuesLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolmAudioProcessor)
};
