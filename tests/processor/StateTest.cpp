#include "processor/TolmAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
constexpr juce::uint32 magic = 0x21324356;

juce::MemoryBlock saveState (TolmAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// A block in the framework's envelope around arbitrary text.
juce::MemoryBlock wrap (const juce::String& text, juce::uint32 magicNumber = magic)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt ((int) magicNumber);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return block;
}

void restore (TolmAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

std::vector<float> rawValues (TolmAudioProcessor& processor)
{
    std::vector<float> values;
    for (const auto& id : processor.parameterIds)
        values.push_back (processor.parameters.getRawParameterValue (id)->load());
    return values;
}

void setRaw (TolmAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

juce::String paramsDocument (const juce::String& rootAttributes, const juce::String& tag = "Params")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + tag + " " + rootAttributes
         + "><PARAM id=\"dryWet\" value=\"77\"/><PARAM id=\"mode\" value=\"2\"/></" + tag + ">";
}

// A processor whose state differs from the defaults everywhere a restore could touch.
class StateFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setRaw (processor, "dryWet", 12.0f);
        setRaw (processor, "preDelay", 250.0f);
        setRaw (processor, "driveMode", 2.0f);
        processor.currentPresetName = "Before";
        processor.currentPresetFolder = "Rooms";
    }

    void expectUnchanged (const std::vector<float>& before)
    {
        EXPECT_EQ (rawValues (processor), before);
        EXPECT_EQ (processor.currentPresetName.get(), "Before");
        EXPECT_EQ (processor.currentPresetFolder.get(), "Rooms");
    }

    TolmAudioProcessor processor;
};
} // namespace

TEST (State, SavedBlockLayout)
{
    TolmAudioProcessor processor;
    const auto block = saveState (processor);
    const auto* bytes = static_cast<const char*> (block.getData());
    const auto size = block.getSize();

    ASSERT_GT (size, 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (size - 9));
    EXPECT_EQ (bytes[size - 1], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8, (int) size - 9);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Params "));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Params");
    ASSERT_EQ (xml->getNumAttributes(), 3);
    EXPECT_EQ (xml->getAttributeName (0), "Preset");
    EXPECT_EQ (xml->getAttributeValue (0), "Default");
    EXPECT_EQ (xml->getAttributeName (1), "Folder");
    EXPECT_EQ (xml->getAttributeValue (1), "Presets");
    EXPECT_EQ (xml->getAttributeName (2), "AppVersion");
    EXPECT_EQ (xml->getAttributeValue (2), "1.1");

    juce::StringArray ids;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        ids.add (child->getStringAttribute ("id"));
    }

    ids.sort (false);
    auto expected = processor.parameterIds;
    expected.sort (false);
    EXPECT_EQ (ids, expected);
}

TEST (State, FreshInstancesRoundTrip)
{
    TolmAudioProcessor source;
    TolmAudioProcessor target;
    setRaw (target, "reverbTime", 0.9f);
    target.currentPresetName = "Other";

    restore (target, saveState (source));

    EXPECT_EQ (rawValues (target), rawValues (source));
    EXPECT_EQ (target.currentPresetName.get(), "Default");
    EXPECT_EQ (target.currentPresetFolder.get(), "Presets");
}

TEST_F (StateFixture, ChangedValuesNameAndFolderRoundTrip)
{
    processor.currentPresetName = "Glass Choir";
    processor.currentPresetFolder = "Visions";
    const auto block = saveState (processor);

    TolmAudioProcessor restored;
    restore (restored, block);

    EXPECT_EQ (rawValues (restored), rawValues (processor));
    EXPECT_FLOAT_EQ (restored.parameters.getRawParameterValue ("preDelay")->load(), 250.0f);
    EXPECT_EQ (restored.currentPresetName.get(), "Glass Choir");
    EXPECT_EQ (restored.currentPresetFolder.get(), "Visions");

    // Saving what was restored gives the same bytes back.
    EXPECT_EQ (saveState (restored), block);
}

TEST_F (StateFixture, ForeignOrBrokenBlocksChangeNothing)
{
    const auto before = rawValues (processor);
    const auto valid = saveState (processor);

    auto zeroLength = valid;
    static_cast<juce::uint32*> (zeroLength.getData())[1] = 0;

    const struct
    {
        const char* what;
        juce::MemoryBlock block;
    } cases[] = {
        { "empty", {} },
        { "header only, 8 bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "other magic", wrap (paramsDocument ("Preset=\"X\""), 0x12345678) },
        { "zero length field", zeroLength },
        { "text that is not XML", wrap ("this is not a state") },
        { "truncated XML", wrap (paramsDocument ("").substring (0, 60)) },
        { "another root tag", wrap (paramsDocument ("Preset=\"X\" Folder=\"Y\"", "Tolm")) },
        { "raw XML without the envelope", juce::MemoryBlock (paramsDocument ("").toRawUTF8(), 80) },
        // The framework's parser never returns from a processing instruction followed by text.
        { "processing instruction inside the root", wrap ("<Params Preset=\"X\"><?x?>text<PARAM id=\"dryWet\" value=\"5\"/></Params>") },
        { "a document type", wrap ("<!DOCTYPE Params [<!ENTITY a \"aaaa\">]><Params Preset=\"&a;\"/>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restore (processor, c.block);
        expectUnchanged (before);
    }

    // Broken UTF-8 (an overlong encoding and a stray continuation byte) in an attribute.
    {
        juce::String text ("<Params Preset=\"Xx\" Folder=\"Yy\"><PARAM id=\"dryWet\" value=\"5\"/></Params>");
        auto block = wrap (text);
        auto* bytes = static_cast<unsigned char*> (block.getData());
        bytes[8 + 16] = 0xc0; // "Xx" becomes an overlong two-byte sequence
        bytes[8 + 17] = 0x80;
        bytes[8 + 28] = 0x9f; // a continuation byte with nothing before it
        restore (processor, block);
        expectUnchanged (before);
    }

    // A null pointer with a size must not be read either.
    processor.setStateInformation (nullptr, 0);
    expectUnchanged (before);
}

TEST_F (StateFixture, ALengthFieldBeyondTheBlockIsCutAtItsEnd)
{
    // As the framework's own reader does: the text ends where the block ends.
    auto block = wrap (paramsDocument ("Preset=\"Long\""));
    static_cast<juce::uint32*> (block.getData())[1] = 0x7fffffff;
    restore (processor, block);

    EXPECT_EQ (processor.currentPresetName.get(), "Long");
    EXPECT_EQ (processor.parameters.getRawParameterValue ("dryWet")->load(), 77.0f);
}

TEST_F (StateFixture, MissingNameAndFolderGetTheirStandInsAndValuesStillRestore)
{
    struct Case
    {
        const char* attributes;
        const char* name;
        const char* folder;
    };

    const Case cases[] = {
        { "Folder=\"Wilds\" AppVersion=\"1.1\"", "", "Wilds" },
        { "Preset=\"Ember\" AppVersion=\"1.1\"", "Ember", "n/a" },
        { "", "", "n/a" },
        { "Preset=\"Ember\" Folder=\"Wilds\" AppVersion=\"banana\"", "Ember", "Wilds" },
        { "Preset=\"Ember\" Folder=\"Wilds\"", "Ember", "Wilds" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        restore (processor, wrap (paramsDocument (c.attributes)));

        EXPECT_EQ (processor.currentPresetName.get(), c.name);
        EXPECT_EQ (processor.currentPresetFolder.get(), c.folder);
        EXPECT_EQ (processor.parameters.getRawParameterValue ("dryWet")->load(), 77.0f);
        EXPECT_EQ (processor.parameters.getRawParameterValue ("mode")->load(), 2.0f);
        // Parameters the document leaves out return to their defaults, as the tree is replaced.
        EXPECT_EQ (processor.parameters.getRawParameterValue ("preDelay")->load(), 0.0f);
    }
}

TEST_F (StateFixture, RootTagInAnotherLetterCaseIsAccepted)
{
    restore (processor, wrap (paramsDocument ("Preset=\"Ember\" Folder=\"Wilds\"", "pARAMS")));

    EXPECT_EQ (processor.currentPresetName.get(), "Ember");
    EXPECT_EQ (processor.parameters.getRawParameterValue ("dryWet")->load(), 77.0f);

    // The next save writes the usual tag and no leftover attributes.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saveState (processor).getData(),
                                                            (int) saveState (processor).getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Params");
    EXPECT_EQ (xml->getNumAttributes(), 3);
}

TEST_F (StateFixture, RestoringReachesTheEngineListener)
{
    // Each restored value arrives as a parameter change, so the engine follows a restore.
    struct Recorder : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String& id, float value) override { changes.set (id, value); }
        juce::NamedValueSet changes;
    } recorder;

    processor.parameters.addParameterListener ("dryWet", &recorder);
    restore (processor, wrap (paramsDocument ("Preset=\"A\"")));
    processor.parameters.removeParameterListener ("dryWet", &recorder);

    EXPECT_EQ ((float) recorder.changes["dryWet"], 77.0f);
}
