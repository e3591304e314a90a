/*
 * Tests the processor's saved-state blocks: their layout, round trips, and restores of foreign,
 * broken, hostile or unusual input. Helpers build blocks by hand in the same envelope the
 * processor writes: a magic number, a little-endian length, UTF-8 XML text and a trailing zero
 * byte. `StateFixture` moves several parameters and the preset name and folder away from their
 * defaults, so that any change a restore makes becomes visible. Later tests read saved blocks back
 * through the framework's own `getXmlFromBinary` and compare values, attribute order and bytes
 * across repeated saves.
 */
#include "presets/XmlFileReader.h"
#include "processor/TolmAudioProcessor.h"
#include "../TestDataFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr juce::uint32 magic = 0x21324356;

// Returns the block from `getStateInformation`, so tests can compare whole saved blocks byte for
// byte.
juce::MemoryBlock saveState (TolmAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// A block in the framework's envelope around arbitrary text.
juce::MemoryBlock wrap (const juce::String& text, juce::uint32 magicNumber = magic)
{
    // Writes the 4-byte magic, then the text's UTF-8 byte count, then the text and a closing zero
    // byte. For 100 bytes of text the block is 109 bytes long. Passing another magic number gives
    // a block whose text is valid but whose header is foreign.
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

// Reads the values in `parameterIds` order, so two processors' vectors can be compared element by
// element.
std::vector<float> rawValues (TolmAudioProcessor& processor)
{
    std::vector<float> values;
    for (const auto& id : processor.parameterIds)
        values.push_back (processor.parameters.getRawParameterValue (id)->load());
    return values;
}

// Takes a plain value in the parameter's own units and converts it to the 0..1 range before
// setting it, so 250 for `preDelay` means 250 and not a normalised amount.
void setRaw (TolmAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Builds a document that sets `dryWet` to 77 and `mode` to 2. The root tag and its attributes can
// vary, so tests can check which roots a restore accepts.
juce::String paramsDocument (const juce::String& rootAttributes, const juce::String& tag = "Params")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + tag + " " + rootAttributes
         + "><PARAM id=\"dryWet\" value=\"77\"/><PARAM id=\"mode\" value=\"2\"/></" + tag + ">";
}

// A processor whose state differs from the defaults everywhere a restore could touch.
class StateFixture : public ::testing::Test
{
protected:
    // Moves `dryWet`, `preDelay`, `driveMode` and the preset name and folder, so that a restore
    // touching any of them shows up in `expectUnchanged`.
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

    // Declared before `processor`, because members are built in declaration order and the
    // processor takes its view settings from this folder.
    TestDataFolder folder;
    TolmAudioProcessor processor { folder.viewSettings() };
};
} // namespace

TEST (State, SavedBlockLayout)
{
    TestDataFolder folder;
    TolmAudioProcessor processor { folder.viewSettings() };
    const auto block = saveState (processor);
    const auto* bytes = static_cast<const char*> (block.getData());
    const auto size = block.getSize();

    // Nine bytes are the header and the closing zero, so anything larger holds at least one byte
    // of text.
    ASSERT_GT (size, 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The length field counts only the text: the 4-byte magic, the 4-byte length and the final
    // zero are left out.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (size - 9));
    EXPECT_EQ (bytes[size - 1], 0);

    // Text starts after the 8-byte header and stops before the closing zero.
    const auto text = juce::String::fromUTF8 (bytes + 8, (int) size - 9);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Params "));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Params");
    // The root carries exactly these three attributes, in this order.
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

    // Sorting both lists makes the check independent of the order in which entries are written.
    // Every parameter must then appear exactly once.
    ids.sort (false);
    auto expected = processor.parameterIds;
    expected.sort (false);
    EXPECT_EQ (ids, expected);
}

TEST (State, FreshInstancesRoundTrip)
{
    TestDataFolder folder;
    TolmAudioProcessor source { folder.viewSettings() };
    TolmAudioProcessor target { folder.viewSettings() };
    // The target is changed first, so the comparison shows that the restore overwrote it rather
    // than both processors simply holding their defaults.
    setRaw (target, "reverbTime", 0.9f);
    target.currentPresetName = "Other";

    restore (target, saveState (source));

    EXPECT_EQ (rawValues (target), rawValues (source));
    // The source's default name and folder travel in the block and replace the target's.
    EXPECT_EQ (target.currentPresetName.get(), "Default");
    EXPECT_EQ (target.currentPresetFolder.get(), "Presets");
}

TEST_F (StateFixture, ChangedValuesNameAndFolderRoundTrip)
{
    processor.currentPresetName = "Glass Choir";
    processor.currentPresetFolder = "Visions";
    const auto block = saveState (processor);

    TestDataFolder restoredFolder;
    TolmAudioProcessor restored { restoredFolder.viewSettings() };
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

    // Copies a valid block and zeroes its length field (the second 32-bit word, bytes 4 to 7),
    // leaving the text in place.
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

    // Every case restores into the same processor. Each later case starts from the fixture's state
    // only because the earlier ones changed nothing.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restore (processor, c.block);
        expectUnchanged (before);
    }

    // Broken UTF-8 (an overlong encoding and a stray continuation byte) in an attribute.
    {
        // After the 8-byte header, offset 16 is the first "X" of the name and offset 28 is the
        // first "Y" of the folder.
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
    // Called with no data at all, the restore must also leave everything as the fixture set it.
    expectUnchanged (before);
}

TEST_F (StateFixture, ALengthFieldBeyondTheBlockIsCutAtItsEnd)
{
    // As the framework's own reader does: the text ends where the block ends.
    auto block = wrap (paramsDocument ("Preset=\"Long\""));
    // Sets the length field to the largest positive int, far past the block's end. The restore
    // still reads the text that is actually present.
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

    // With no `Preset`, the name comes back empty. With no `Folder`, the folder reads "n/a". An
    // unreadable or missing `AppVersion` does not stop the restore.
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
    // Uses a root tag that differs from "Params" only in letter case.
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

TEST (State, ARestoreIntoAPreparedProcessorChangesItsSound)
{
    // A host's undo or project recall restores while the processor is prepared and playing: the
    // next blocks must sound like the restored settings, not the ones before.
    TestDataFolder folder;
    // The state is saved with `dryWet` at 0 before output and pan are moved, so restoring it must
    // undo both changes.
    TolmAudioProcessor processor { folder.viewSettings() };
    setRaw (processor, "dryWet", 0.0f);
    const auto saved = saveState (processor); // dry only, centred, unity gains

    setRaw (processor, "output", -24.0f);
    setRaw (processor, "dryPan", -1.0f);
    // Preparing after the save means the restore below reaches a processor that is already
    // running.
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // Feeds a constant 0.5 on both channels, so after enough blocks the last sample shows the
    // settled gain rather than a glide in progress.
    const auto playSteady = [&] (int blocks)
    {
        for (int block = 0; block < blocks; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (c, i, 0.5f);

            processor.processBlock (buffer, midi);
        }
    };

    // Before: hard left at -24 dB.
    playSteady (40);
    // -24 dB is 10^(-24/20) = 10^-1.2. The right channel must be silent at hard left pan.
    ASSERT_NEAR (buffer.getSample (0, 255), 0.5f * 1.4144272f * std::pow (10.0f, -1.2f), 1.0e-4f);
    ASSERT_NEAR (buffer.getSample (1, 255), 0.0f, 1.0e-6f);

    // Restores mid-stream, with no new call to `prepareToPlay` afterwards.
    restore (processor, saved);

    // After the 20 ms glides: both sides at unity with the pan law's centre gain.
    playSteady (40);
    EXPECT_NEAR (buffer.getSample (0, 255), 0.5f * 1.00015f, 1.0e-4f);
    EXPECT_NEAR (buffer.getSample (1, 255), 0.5f * 1.00015f, 1.0e-4f);
}

namespace
{
// Wraps `PARAM` entries in a "Params" root that already has a name and folder, so each test only
// writes the entries it cares about.
juce::String stateDocument (const juce::String& params, const juce::String& rootAttributes = "Preset=\"P\" Folder=\"F\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Params " + rootAttributes + ">" + params + "</Params>";
}

// No view settings file to read: these instances only save and restore.
ViewSettingsFile noViewSettings()
{
    // Passes empty `juce::File` objects for both settings files.
    return { juce::File(), juce::File() };
}

// Reads a saved block with the framework's own envelope reader, so the tests also check that the
// framework can read it.
std::unique_ptr<juce::XmlElement> savedXml (TolmAudioProcessor& processor)
{
    const auto block = saveState (processor);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::String savedValueText (TolmAudioProcessor& processor, const juce::String& id)
{
    const auto xml = savedXml (processor);

    // Returns a text that matches no value, so a failed read turns into a failed comparison.
    if (xml == nullptr)
        return "no state";

    for (auto* child : xml->getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return child->getStringAttribute ("value");

    return "no entry";
}
} // namespace

TEST_F (StateFixture, DeeplyNestedTextChangesNothing)
{
    // The framework's parser recurses once per level: this many levels would overrun any
    // thread's stack before a single value could be read.
    const auto deep = juce::String::repeatedString ("<a>", 350000);
    // The `dryWet` entry comes first, so a parser that failed only after reading it would show 5.
    const auto entry = juce::String ("<PARAM id=\"dryWet\" value=\"5\"/>");

    const std::pair<const char*, juce::String> cases[] = {
        { "a megabyte of nesting inside the state", stateDocument (entry + deep) },
        { "nesting before the root ends", "<Params Preset=\"X\">" + deep + "</Params>" },
        { "nesting as the root", deep },
        { "one level beyond the limit",
          stateDocument (entry + juce::String::repeatedString ("<a>", XmlFileReader::maximumDepth)
                         + juce::String::repeatedString ("</a>", XmlFileReader::maximumDepth)) },
    };

    // The same reference values serve every case, because no case is expected to change anything.
    const auto before = rawValues (processor);

    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE (what);
        restore (processor, wrap (text));
        expectUnchanged (before);
    }

    // Nesting up to the limit is read.
    const auto levels = XmlFileReader::maximumDepth - 1;
    // Wraps `maximumDepth - 1` levels inside the root around the entry. This depth is read, while
    // one more level is rejected above.
    restore (processor, wrap (stateDocument (entry + juce::String::repeatedString ("<a>", levels)
                                             + juce::String::repeatedString ("</a>", levels))));
    EXPECT_EQ (processor.parameters.getRawParameterValue ("dryWet")->load(), 5.0f);
}

TEST_F (StateFixture, ValuesThatAreNotFiniteNumbersLeaveTheirParameter)
{
    // Read back after setting, because the parameter's range may store a value slightly different
    // from 0.75.
    setRaw (processor, "reverbTime", 0.75f);
    const auto reverbTime = processor.parameters.getRawParameterValue ("reverbTime")->load();

    // Each text is rejected: not-a-number, infinities, 1e39 beyond the float range, trailing
    // letters, hexadecimal, and empty or blank text. The parameter then keeps its value while
    // `dryWet` in the same document is still applied.
    for (const auto* text : { "nan", "NaN", "inf", "-inf", "1e39", "-1e39", "abc", "12abc", "0x10", "", " " })
    {
        SCOPED_TRACE (text);
        restore (processor, wrap (stateDocument ("<PARAM id=\"reverbTime\" value=\"" + juce::String (text)
                                                 + "\"/><PARAM id=\"dryWet\" value=\"77\"/>")));

        EXPECT_EQ (processor.parameters.getRawParameterValue ("reverbTime")->load(), reverbTime);
        EXPECT_EQ (processor.parameters.getRawParameterValue ("dryWet")->load(), 77.0f);

        for (const auto value : rawValues (processor))
            EXPECT_TRUE (std::isfinite (value));

        // What the next save writes is the value the parameter kept.
        EXPECT_EQ (savedValueText (processor, "reverbTime").getFloatValue(), reverbTime);
    }

    // Written as a host or the framework could write it, a value is still read.
    restore (processor, wrap (stateDocument ("<PARAM id=\"reverbTime\" value=\" 2.5e-1 \"/>")));
    // Spaces around the number and exponent notation are still accepted.
    EXPECT_EQ (processor.parameters.getRawParameterValue ("reverbTime")->load(), 0.25f);
}

TEST (State, RestoredValuesComeBackExactlyAfterAnyNumberOfSaves)
{
    // Values that a parameter's range turns into a neighbouring float on the way in.
    const std::pair<const char*, const char*> cases[] = {
        { "duckRel", "123.4" },  { "duckRel", "800" },        { "preDelay", "123.4" }, { "preDelay", "0.7" },
        { "reverbTime", "0.1" }, { "dryWet", "33.3" },        { "input", "-7.7" },     { "mode", "1" },
        { "duckRel", "2000" },   { "preDelay", "998.99" },
    };

    // Each case restores a single value, saves it, and then reloads that block four times in a
    // chain.
    for (const auto& [id, text] : cases)
    {
        SCOPED_TRACE (juce::String (id) + " " + text);
        // A fresh processor with no view settings, so that earlier cases cannot leave state
        // behind.
        TolmAudioProcessor first { noViewSettings() };
        restore (first, wrap (stateDocument ("<PARAM id=\"" + juce::String (id) + "\" value=\"" + text + "\"/>")));
        const auto values = rawValues (first);
        auto block = saveState (first);

        // The saved text, read back as a float, equals the float parsed from the original text, so
        // the first save loses nothing.
        EXPECT_EQ ((float) savedValueText (first, id).getDoubleValue(), juce::String (text).getFloatValue());

        for (int round = 0; round < 4; ++round)
        {
            // A fresh instance and one that has been used before land on the same values.
            TolmAudioProcessor fresh { noViewSettings() }, used { noViewSettings() };
            // `used` already holds the same value and a different `dryWet`. The restore must still
            // land on exactly the values of `first`.
            setRaw (used, id, juce::String (text).getFloatValue());
            setRaw (used, "dryWet", 3.0f);
            restore (fresh, block);
            restore (used, block);

            EXPECT_EQ (rawValues (fresh), values) << "round " << round;
            EXPECT_EQ (rawValues (used), values) << "round " << round;
            EXPECT_EQ (saveState (used), block) << "round " << round;

            const auto again = saveState (fresh);
            EXPECT_EQ (again, block) << "round " << round;
            // Chains the blocks, so a drift in any later round would show up as a byte difference.
            block = again;
        }
    }

    // A fresh instance saves its defaults as they are written in the layout.
    TolmAudioProcessor fresh { noViewSettings() };
    // The default for `duckRel` is saved as 800.
    EXPECT_EQ (savedValueText (fresh, "duckRel").getDoubleValue(), 800.0);
}

TEST_F (StateFixture, ALaterSaveHoldsOnlyOurOwnState)
{
    // The document mixes an extra attribute, an unknown id, an entry nested in another element, a
    // duplicated entry, a comment and an extra root attribute.
    restore (processor, wrap (stateDocument ("<PARAM id=\"dryWet\" value=\"60\" note=\"x\"/>"
                                             "<PARAM id=\"unknownId\" value=\"3\"/>"
                                             "<Script><PARAM id=\"mode\" value=\"1\"/></Script>"
                                             "<PARAM id=\"preDelay\" value=\"100\"/><PARAM id=\"preDelay\" value=\"300\"/>"
                                             "<!-- a comment -->",
                                             "Preset=\"P\" Folder=\"F\" AppVersion=\"1.1\" extra=\"1\"")));

    // As in the framework's own restore, the last entry of a parameter wins.
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("preDelay")->load(), 300.0f, 1.0e-3f);
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("dryWet")->load(), 60.0f, 1.0e-4f);
    // The `mode` entry nested inside `Script` is not applied, so `mode` reads 0.
    EXPECT_EQ (processor.parameters.getRawParameterValue ("mode")->load(), 0.0f);

    const auto xml = savedXml (processor);
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumAttributes(), 3);
    EXPECT_EQ (xml->getAttributeName (0), "Preset");
    EXPECT_EQ (xml->getAttributeName (1), "Folder");
    EXPECT_EQ (xml->getAttributeName (2), "AppVersion");

    juce::StringArray ids;

    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        // Only `id` and `value` are written, so the `note` attribute read above is dropped.
        EXPECT_EQ (child->getNumAttributes(), 2) << child->toString();
        ids.add (child->getStringAttribute ("id"));
    }

    ids.sort (false);
    auto expected = processor.parameterIds;
    expected.sort (false);
    // The unknown id does not appear in the next save, and the duplicated `preDelay` is saved only
    // once.
    EXPECT_EQ (ids, expected);
}
