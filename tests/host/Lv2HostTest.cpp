#include "HostExpectations.h"

#include <gtest/gtest.h>

namespace
{
// LV2 hosts find plug-ins by URI in the bundles on their search path.
class Lv2Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const juce::File bundle (TOLM_LV2_BUNDLE);
        ASSERT_TRUE (bundle.getChildFile ("manifest.ttl").loadFileAsString().contains ("<" TOLM_LV2_URI ">"))
            << "the manifest must name the plug-in by its full URI";

        format.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), true, false);
        format.findAllTypesForFile (types, TOLM_LV2_URI);
        ASSERT_EQ (types.size(), 1) << "no plug-in with the URI " << TOLM_LV2_URI;
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    juce::LV2PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
};
} // namespace

TEST_F (Lv2Host, InstanceListsTheParametersWithTheirDefaultTexts)
{
    EXPECT_EQ (types[0]->name, "Tolm");

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Tolm");

    const auto& parameters = instance->getParameters();
    // The wrapper adds the host-side bypass ("enabled" port); nothing else.
    ASSERT_EQ (parameters.size(), expectedParameterCount + 1);

    // LV2 carries no text functions and hosts order parameters as they like: find each by name.
    // Numbers show as plain raw values, choices by their labels.
    for (const auto& expected : expectedParameters)
    {
        SCOPED_TRACE (expected.name);
        const auto found = std::find_if (parameters.begin(), parameters.end(),
                                         [&] (auto* p) { return p->getName (100) == expected.name; });
        ASSERT_NE (found, parameters.end());
        EXPECT_EQ ((*found)->getCurrentValueAsText(),
                   expected.isChoice ? juce::String (expected.defaultText) : juce::String (expected.defaultValue));
    }
}

TEST_F (Lv2Host, StereoPortsPassAudio)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);

    expectAudioPasses (*instance);
}

TEST_F (Lv2Host, StateRoundTripsThroughTheHostInterface)
{
    auto source = createInstance();
    ASSERT_NE (source, nullptr);
    const auto& sourceParameters = source->getParameters();
    auto byName = [] (const juce::Array<juce::AudioProcessorParameter*>& list, const juce::String& name)
    {
        for (auto* p : list)
            if (p->getName (100) == name)
                return p;
        return static_cast<juce::AudioProcessorParameter*> (nullptr);
    };

    byName (sourceParameters, "Dry / Wet")->setValueNotifyingHost (0.8f);
    byName (sourceParameters, "Device")->setValueNotifyingHost (0.5f); // Mirror

    // LV2 moves parameter changes between host and plug-in inside the audio callback.
    source->prepareToPlay (48000.0, 512);
    processSine (*source, 48000.0, 512, 1);

    juce::MemoryBlock state;
    source->getStateInformation (state);

    auto target = createInstance();
    ASSERT_NE (target, nullptr);
    target->prepareToPlay (48000.0, 512);
    target->setStateInformation (state.getData(), (int) state.getSize());
    processSine (*target, 48000.0, 512, 1);

    const auto& targetParameters = target->getParameters();
    for (const auto& expected : expectedParameters)
    {
        SCOPED_TRACE (expected.name);
        EXPECT_NEAR (byName (targetParameters, expected.name)->getValue(),
                     byName (sourceParameters, expected.name)->getValue(), 1.0e-6f);
        EXPECT_EQ (byName (targetParameters, expected.name)->getCurrentValueAsText(),
                   byName (sourceParameters, expected.name)->getCurrentValueAsText());
    }

    EXPECT_EQ (byName (targetParameters, "Dry / Wet")->getCurrentValueAsText(), "80");
    EXPECT_NEAR (byName (targetParameters, "Device")->getValue(), 0.5f, 1.0e-6f);
}

TEST_F (Lv2Host, LivesBesideTheVst3BuildInOneProcess)
{
    // A host may load both of our formats. Neither module may bind to the other's code or data:
    // unloading one must leave the other working.
    juce::VST3PluginFormat vst3Format;
    juce::OwnedArray<juce::PluginDescription> vst3Types;
    vst3Format.findAllTypesForFile (vst3Types, TOLM_VST3_BUNDLE);
    ASSERT_EQ (vst3Types.size(), 1);

    for (int round = 0; round < 3; ++round)
    {
        juce::String error;
        auto vst3 = vst3Format.createInstanceFromDescription (*vst3Types[0], 48000.0, 512, error);
        ASSERT_NE (vst3, nullptr) << error;
        auto lv2 = createInstance();
        ASSERT_NE (lv2, nullptr);

        expectAudioPasses (*vst3);
        expectAudioPasses (*lv2);

        vst3.reset(); // the VST3 module may be unloaded here
        auto anotherLv2 = createInstance();
        ASSERT_NE (anotherLv2, nullptr);
        expectAudioPasses (*anotherLv2);
    }
}
