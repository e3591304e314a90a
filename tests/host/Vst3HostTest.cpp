#include "HostExpectations.h"

#include <gtest/gtest.h>

TEST_F (Vst3Host, ScanFindsAStereoReverbEffect)
{
    const auto& description = *types[0];
    EXPECT_EQ (description.name, "Tolm");
    EXPECT_EQ (description.category, "Fx|Reverb");
    EXPECT_EQ (description.manufacturerName, "Orvale");
    EXPECT_EQ (description.version, "1.1");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (Vst3Host, InstanceListsTheParametersWithTheirDefaultTexts)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "Tolm");
    EXPECT_EQ (instance->getTailLengthSeconds(), 30.0);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());

    // The wrapper adds the host-side bypass after our own parameters; nothing else.
    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), expectedParameterCount + 1);
    EXPECT_EQ (instance->getBypassParameter(), parameters.getLast());

    for (int i = 0; i < expectedParameterCount; ++i)
    {
        SCOPED_TRACE (expectedParameters[i].name);
        EXPECT_EQ (parameters[i]->getName (100), expectedParameters[i].name);
        EXPECT_EQ (parameters[i]->getCurrentValueAsText(), expectedParameters[i].defaultText);
        EXPECT_TRUE (parameters[i]->isAutomatable());
    }

    // Hosts see the main buses switched on, so a host that plays through the buses as they come
    // gets stereo audio without asking for a layout first.
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
}

TEST_F (Vst3Host, AcceptsStereoMonoInAndMonoLayoutsAndPassesAudio)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    for (const auto& layout : { makeLayout (stereo, stereo), makeLayout (mono, stereo), makeLayout (mono, mono) })
    {
        SCOPED_TRACE (layout.getMainInputChannels() * 10 + layout.getMainOutputChannels());
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);

        ASSERT_TRUE (instance->setBusesLayout (layout));
        expectAudioPasses (*instance);
    }
}

TEST_F (Vst3Host, StateRoundTripsThroughTheHostInterface)
{
    auto source = createInstance();
    ASSERT_NE (source, nullptr);

    const auto& sourceParameters = source->getParameters();
    sourceParameters[0]->setValueNotifyingHost (0.8f);  // Dry / Wet 80%
    sourceParameters[2]->setValueNotifyingHost (1.0f);  // Device Rift
    sourceParameters[4]->setValueNotifyingHost (0.25f); // Pre Delay

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 9u);

    auto target = createInstance();
    ASSERT_NE (target, nullptr);
    target->setStateInformation (state.getData(), (int) state.getSize());

    const auto& targetParameters = target->getParameters();
    for (int i = 0; i < expectedParameterCount; ++i)
    {
        SCOPED_TRACE (expectedParameters[i].name);
        // The value crosses the VST3 normalised interface as a double: equal to float precision.
        EXPECT_NEAR (targetParameters[i]->getValue(), sourceParameters[i]->getValue(), 1.0e-6f);
        EXPECT_EQ (targetParameters[i]->getCurrentValueAsText(), sourceParameters[i]->getCurrentValueAsText());
    }

    EXPECT_EQ (targetParameters[0]->getCurrentValueAsText(), "80%");
    EXPECT_EQ (targetParameters[2]->getCurrentValueAsText(), "Rift");
}
