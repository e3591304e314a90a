// The audio thread must never allocate or wait on a lock. The allocation counter replaces the global
// allocation functions for the whole test executable; they only count while a test asks them to.
#include "../AllocationCounter.h"
#include "processor/TolmAudioProcessor.h"
#include "../TestDataFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
void setRaw (TolmAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Processes blocks of noise and counts what is allocated inside processBlock.
int allocationsWhileProcessing (TolmAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blocks)
{
    juce::MidiBuffer midi;
    juce::Random random (7);
    int count = 0;

    for (int block = 0; block < blocks; ++block)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);

        count += AllocationCounter::countDuring ([&] { processor.processBlock (buffer, midi); });
    }

    return count;
}
} // namespace


TEST (Realtime, ProcessingAllocatesNothingAcrossModesRestoresAndRePrepares)
{
    TestDataFolder folder;
    TolmAudioProcessor processor { folder.viewSettings() };
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);

    juce::MemoryBlock savedState;
    setRaw (processor, "dryWet", 80.0f);
    processor.getStateInformation (savedState);

    struct Step
    {
        const char* what;
        std::function<void()> change;
    };

    const Step steps[] = {
        { "defaults", [] {} },
        { "Mirror", [&] { setRaw (processor, "mode", 1.0f); } },
        { "Rift", [&] { setRaw (processor, "mode", 2.0f); } },
        { "back to Artifact", [&] { setRaw (processor, "mode", 0.0f); } },
        { "Press on the sum", [&] { setRaw (processor, "driveMode", 1.0f); setRaw (processor, "driveSig", 1.0f); } },
        { "Rend on the dry path", [&] { setRaw (processor, "driveMode", 2.0f); setRaw (processor, "drive", 0.7f); } },
        { "state restored", [&] { processor.setStateInformation (savedState.getData(), (int) savedState.getSize()); } },
        { "re-prepared at 96 kHz", [&] { processor.prepareToPlay (96000.0, 512); } },
        { "Rift at 96 kHz", [&] { setRaw (processor, "mode", 2.0f); } },
        { "re-prepared at 44.1 kHz", [&] { processor.prepareToPlay (44100.0, 512); } },
    };

    for (const auto& step : steps)
    {
        step.change();
        EXPECT_EQ (allocationsWhileProcessing (processor, buffer, 30), 0) << "after: " << step.what;
    }
}

TEST (Realtime, AutomationFromTheAudioThreadAllocatesNothing)
{
    TestDataFolder folder;
    TolmAudioProcessor processor { folder.viewSettings() };
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    const auto& parameters = processor.getParameters();

    int allocations = 0;
    for (int block = 0; block < 60; ++block)
    {
        allocations += AllocationCounter::countDuring ([&]
        {
            // A host automating every parameter between the blocks of its audio thread.
            for (int i = 0; i < parameters.size(); ++i)
                parameters[i]->setValueNotifyingHost ((float) ((block * 7 + i) % 11) / 10.0f);

            processor.processBlock (buffer, midi);
        });
    }

    EXPECT_EQ (allocations, 0);
}

TEST (Realtime, ProcessingGoesOnWhileAStateRestoreHoldsTheParameterTree)
{
    // A listener that stalls inside a state restore, that is while the restoring thread holds the
    // parameter tree's lock, until the audio thread has finished its blocks. Were processing ever to
    // wait for that lock, the audio thread could not finish and the stall would time out.
    TestDataFolder folder;
    TolmAudioProcessor processor { folder.viewSettings() };
    processor.prepareToPlay (48000.0, 128);

    juce::WaitableEvent restoreStalled, audioFinished;
    std::atomic<bool> stallNow { false };

    struct Staller : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String&, float) override
        {
            if (stallNow->exchange (false))
            {
                stalled->signal();
                finishedInTime = finished->wait (10000);
            }
        }

        std::atomic<bool>* stallNow;
        juce::WaitableEvent* stalled;
        juce::WaitableEvent* finished;
        bool finishedInTime = false;
    } staller;

    staller.stallNow = &stallNow;
    staller.stalled = &restoreStalled;
    staller.finished = &audioFinished;
    processor.parameters.addParameterListener ("dryWet", &staller);

    setRaw (processor, "dryWet", 90.0f);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    setRaw (processor, "dryWet", 10.0f);

    stallNow = true;
    std::thread restorer ([&] { processor.setStateInformation (state.getData(), (int) state.getSize()); });

    ASSERT_TRUE (restoreStalled.wait (10000));

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        for (int block = 0; block < 200; ++block)
            processor.processBlock (buffer, midi);
        audioFinished.signal();
    });

    audio.join();
    restorer.join();
    processor.parameters.removeParameterListener ("dryWet", &staller);

    EXPECT_TRUE (staller.finishedInTime);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("dryWet")->load(), 90.0f);
}
