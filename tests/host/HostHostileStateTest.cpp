// Damaged and hostile project states, handed to the built VST3 through the framework's hosting as
// a host hands back what it saved: the host must survive, and the plug-in must go on playing.

#include "HostExpectations.h"

#include <gtest/gtest.h>

namespace
{
// The plug-in's own block: the framework's envelope around a document.
juce::MemoryBlock pluginBlock (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return block;
}

// What the framework's VST3 hosting keeps in a project: the component's state in base 64.
juce::MemoryBlock hostBlock (const juce::MemoryBlock& pluginState)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

// The document the plug-in saved inside the host's state.
juce::String pluginDocument (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock component;
    component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    const auto document = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    return document != nullptr ? document->toString (juce::XmlElement::TextFormat().singleLine()) : juce::String();
}

void restoreDocument (juce::AudioPluginInstance& instance, const juce::String& text)
{
    const auto block = hostBlock (pluginBlock (text));
    instance.setStateInformation (block.getData(), (int) block.getSize());
}

std::vector<float> hostValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;

    for (int i = 0; i < expectedParameterCount; ++i)
        values.push_back (instance.getParameters()[i]->getValue());

    return values;
}

juce::String withEveryValue (juce::String document, const juce::String& value)
{
    juce::String result;

    while (document.contains ("value=\""))
    {
        result << document.upToFirstOccurrenceOf ("value=\"", true, false) << value << "\"";
        document = document.fromFirstOccurrenceOf ("value=\"", false, false).fromFirstOccurrenceOf ("\"", false, false);
    }

    return result + document;
}
} // namespace

TEST_F (Vst3Host, SurvivesDeeplyNestedStates)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->getParameters()[0]->setValueNotifyingHost (0.8f);
    const auto before = hostValues (*instance);

    // A megabyte of nesting: the framework's parser would recurse once per level, far beyond the
    // stack of any host thread.
    const auto deep = juce::String::repeatedString ("<a>", 350000);
    const juce::String cases[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Params Preset=\"X\"><PARAM id=\"dryWet\" value=\"5\"/>" + deep,
        deep,
    };

    for (const auto& text : cases)
    {
        restoreDocument (*instance, text);
        EXPECT_EQ (hostValues (*instance), before);
    }

    expectAudioPasses (*instance);
}

TEST_F (Vst3Host, ValuesThatAreNotNumbersKeepEveryParameterFiniteAndAudioPassing)
{
    auto source = createInstance();
    ASSERT_NE (source, nullptr);
    const auto saved = pluginDocument (*source);
    ASSERT_TRUE (saved.contains ("PARAM"));

    for (const auto* value : { "nan", "inf", "-inf", "1e39", "x" })
    {
        SCOPED_TRACE (value);
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        const auto before = hostValues (*instance);

        restoreDocument (*instance, withEveryValue (saved, value));

        EXPECT_EQ (hostValues (*instance), before);

        for (int i = 0; i < expectedParameterCount; ++i)
        {
            const auto text = instance->getParameters()[i]->getCurrentValueAsText();
            EXPECT_EQ (text, expectedParameters[i].defaultText) << expectedParameters[i].id;
        }

        // The project saved next holds numbers again.
        const auto again = pluginDocument (*instance);
        EXPECT_FALSE (again.containsIgnoreCase ("nan") || again.containsIgnoreCase ("inf")) << again;

        expectAudioPasses (*instance);
    }
}

TEST_F (Vst3Host, ARestoredStateSavesAndRestoresUnchanged)
{
    auto source = createInstance();
    ASSERT_NE (source, nullptr);

    // Values that the skewed ranges would move to a neighbouring float on every round.
    const auto saved = juce::parseXML (pluginDocument (*source));
    ASSERT_NE (saved, nullptr);

    for (const auto* id : { "duckRel", "preDelay" })
    {
        ASSERT_NE (saved->getChildByAttribute ("id", id), nullptr) << id;
        saved->getChildByAttribute ("id", id)->setAttribute ("value", "123.4");
    }

    const auto document = saved->toString (juce::XmlElement::TextFormat().singleLine());

    auto first = createInstance();
    ASSERT_NE (first, nullptr);
    restoreDocument (*first, document);
    auto again = pluginDocument (*first);
    const auto values = hostValues (*first);

    for (int round = 0; round < 3; ++round)
    {
        auto next = createInstance();
        ASSERT_NE (next, nullptr);
        restoreDocument (*next, again);

        EXPECT_EQ (hostValues (*next), values) << "round " << round;
        EXPECT_EQ (pluginDocument (*next), again) << "round " << round;
        again = pluginDocument (*next);
    }

    const auto xml = juce::parseXML (again);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ ((float) xml->getChildByAttribute ("id", "duckRel")->getDoubleAttribute ("value"), 123.4f);
    EXPECT_EQ ((float) xml->getChildByAttribute ("id", "preDelay")->getDoubleAttribute ("value"), 123.4f);
}
