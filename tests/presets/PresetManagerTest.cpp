#include "PresetTestSupport.h"
#include "presets/PresetManager.h"
#include "presets/Utf8Text.h"
#include "presets/XmlFileReader.h"

#include <cstring>
#include <sys/stat.h>

namespace
{
// Values that differ from the defaults, so a load that happened and one that did not tell apart.
const ParameterValues deepCave { { "dryWet", "80" },        { "reverbTime", "0.9" }, { "mode", "2" },
                                 { "preDelay", "250" },     { "lowTone", "-0.4" },   { "driveMode", "1" },
                                 { "riftInstab", "0.65" },  { "output", "-6" } };

class PresetManagerTest : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        setRawValue (processor, "dryWet", 25.0f);
        setRawValue (processor, "sparsity", 0.7f);
        presets.presetName = "Before";
        presets.presetFolder = "Rooms";
    }

    juce::File venue (const juce::String& fileName) const { return libraryRoot().getChildFile ("Venues/" + fileName); }

    void expectNothingChanged (const std::vector<float>& before)
    {
        EXPECT_EQ (rawValues (processor), before);
        EXPECT_EQ (presets.presetName, "Before");
        EXPECT_EQ (presets.presetFolder, "Rooms");
    }

    PresetManager presets { processor.parameters, libraryRoot() };
};
} // namespace

TEST_F (PresetManagerTest, VersionOnePresetSetsParametersNameAndFolder)
{
    const auto file = venue ("05 Deep Cave.tolm");
    writeFile (file, presetDocument (deepCave));

    presets.loadPreset (file);

    // Every value was written with few digits; a float holds them to well within 1e-5 of the range.
    EXPECT_NEAR (rawValue (processor, "dryWet"), 80.0f, 1.0e-4f);
    EXPECT_NEAR (rawValue (processor, "reverbTime"), 0.9f, 1.0e-5f);
    EXPECT_EQ (rawValue (processor, "mode"), 2.0f);
    EXPECT_NEAR (rawValue (processor, "preDelay"), 250.0f, 1.0e-3f);
    EXPECT_NEAR (rawValue (processor, "lowTone"), -0.4f, 1.0e-5f);
    EXPECT_EQ (rawValue (processor, "driveMode"), 1.0f);
    EXPECT_NEAR (rawValue (processor, "riftInstab"), 0.65f, 1.0e-5f);
    EXPECT_NEAR (rawValue (processor, "output"), -6.0f, 1.0e-4f);

    // A parameter the file leaves out returns to its default rather than keeping the old sound.
    EXPECT_EQ (rawValue (processor, "sparsity"), 0.0f);

    EXPECT_EQ (presets.presetName, "Deep Cave");
    EXPECT_EQ (presets.presetFolder, "Venues");
}

TEST_F (PresetManagerTest, KeepMixKeepsTheCurrentMixAndAppliesEverythingElse)
{
    const auto file = venue ("05 Deep Cave.tolm");
    writeFile (file, presetDocument (deepCave));

    presets.keepMix = true;
    presets.loadPreset (file);

    EXPECT_EQ (rawValue (processor, "dryWet"), 25.0f);
    EXPECT_EQ (rawValue (processor, "mode"), 2.0f);
    EXPECT_NEAR (rawValue (processor, "preDelay"), 250.0f, 1.0e-3f);
    EXPECT_EQ (presets.presetName, "Deep Cave");
}

TEST_F (PresetManagerTest, KeepMixKeepsAFractionalMix)
{
    const auto file = venue ("05 Deep Cave.tolm");
    writeFile (file, presetDocument (deepCave));
    setRawValue (processor, "dryWet", 33.33333f);

    presets.keepMix = true;
    presets.loadPreset (file);

    // The kept mix passes through six significant digits of text: 33.3333, 3.3e-4 from the value.
    EXPECT_NEAR (rawValue (processor, "dryWet"), 33.33333f, 5.0e-4f);
}

TEST_F (PresetManagerTest, KeepMixWithoutAMixEntryChangesNothing)
{
    const auto file = venue ("05 Deep Cave.tolm");
    writeFile (file, presetDocument ({ { "mode", "2" }, { "preDelay", "250" } }));
    const auto before = rawValues (processor);

    presets.keepMix = true;
    presets.loadPreset (file);

    expectNothingChanged (before);
}

TEST_F (PresetManagerTest, TagsAreComparedIgnoringCase)
{
    const auto file = venue ("01 Shouting.tolm");
    writeFile (file, presetDocument ({ { "dryWet", "70" } }, "pluginVersion=\"1.0\"", "tOLM", "PARAMS"));

    presets.loadPreset (file);

    EXPECT_NEAR (rawValue (processor, "dryWet"), 70.0f, 1.0e-4f);
    EXPECT_EQ (presets.presetName, "Shouting");

    // The tree keeps its own type, so the next saved state still has the usual root tag.
    EXPECT_EQ (processor.parameters.state.getType().toString(), "Params");
}

TEST_F (PresetManagerTest, OtherVersionsChangeOnlyNameAndFolder)
{
    for (const auto* attributes : { "pluginVersion=\"1.1\"", "pluginVersion=\"1.0 \"", "pluginVersion=\"1\"",
                                    "PluginVersion=\"1.0\"", "" })
    {
        SCOPED_TRACE (attributes);
        presets.presetName = "Before";
        presets.presetFolder = "Rooms";
        const auto before = rawValues (processor);
        const auto file = libraryRoot().getChildFile ("Wilds/03 Windfall.tolm");
        writeFile (file, presetDocument (deepCave, attributes));

        presets.loadPreset (file);

        EXPECT_EQ (rawValues (processor), before);
        EXPECT_EQ (presets.presetName, "Windfall");
        EXPECT_EQ (presets.presetFolder, "Wilds");
    }
}

TEST_F (PresetManagerTest, UnusableFilesChangeNothing)
{
    const auto folder = libraryRoot().getChildFile ("Venues");
    folder.getChildFile ("07 Folder.tolm").createDirectory();

    const std::pair<const char*, juce::String> cases[] = {
        { "empty", {} },
        { "not xml", "this is not a preset" },
        { "truncated", presetDocument (deepCave).dropLastCharacters (40) },
        { "other root tag", presetDocument (deepCave, "pluginVersion=\"1.0\"", "Preset") },
        { "no Params child", "<Tolm pluginVersion=\"1.0\"><Parameters/></Tolm>" },
        { "not a number", presetDocument ({ { "dryWet", "70" }, { "reverbTime", "nan" } }) },
        { "infinite", presetDocument ({ { "dryWet", "inf" } }) },
        { "beyond float", presetDocument ({ { "preDelay", "1e39" } }) },
        // The framework's parser would never return from this one.
        { "processing instruction before text",
          "<Tolm pluginVersion=\"1.0\"><Params><PARAM id=\"dryWet\" value=\"70\"/></Params><?pi?>text</Tolm>" },
    };

    const auto before = rawValues (processor);

    for (const auto& [label, text] : cases)
    {
        SCOPED_TRACE (label);
        const auto file = folder.getChildFile ("01 Broken.tolm");
        writeFile (file, text);

        presets.loadPreset (file);

        expectNothingChanged (before);
    }

    // Bytes that are not UTF-8: the framework's strings could run past the end of such text.
    const auto notUtf8 = folder.getChildFile ("08 Latin.tolm");
    const auto document = presetDocument ({ { "dryWet", "70" } });
    juce::MemoryBlock bytes (document.toRawUTF8(), document.getNumBytesAsUTF8());
    const char brokenComment[] = "<!-- \xd1"; // a lead byte with nothing after it
    bytes.append (brokenComment, sizeof (brokenComment) - 1);
    ASSERT_TRUE (notUtf8.replaceWithData (bytes.getData(), bytes.getSize()));
    presets.loadPreset (notUtf8);
    expectNothingChanged (before);

    for (const auto& file : { folder.getChildFile ("09 Missing.tolm"), folder.getChildFile ("07 Folder.tolm"), juce::File() })
    {
        SCOPED_TRACE (file.getFullPathName());
        presets.loadPreset (file);
        expectNothingChanged (before);
    }
}

TEST_F (PresetManagerTest, FilesThatReachBeyondThemselvesAreRefused)
{
    const auto folder = libraryRoot().getChildFile ("Venues");
    const auto before = rawValues (processor);

    // A document type naming another file would have the parser read that file.
    writeFile (folder.getChildFile ("values.dtd"), "<!ENTITY mix \"90\">");
    const auto external = folder.getChildFile ("01 External.tolm");
    writeFile (external, "<?xml version=\"1.0\"?>\n<!DOCTYPE Tolm SYSTEM \"values.dtd\">\n"
                         "<Tolm pluginVersion=\"1.0\"><Params><PARAM id=\"dryWet\" value=\"&mix;\"/></Params></Tolm>");
    presets.loadPreset (external);
    expectNothingChanged (before);

    // Larger than any preset, padded inside a comment so that it is still well-formed.
    const auto padded = folder.getChildFile ("02 Padded.tolm");
    writeFile (padded, presetDocument (deepCave) + "<!--" + juce::String::repeatedString (" ", (int) XmlFileReader::maximumBytes) + "-->");
    presets.loadPreset (padded);
    expectNothingChanged (before);

    // A pipe would block the loader and a device would never end.
    const auto pipe = folder.getChildFile ("03 Pipe.tolm");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    presets.loadPreset (pipe);
    expectNothingChanged (before);

    const auto device = folder.getChildFile ("04 Endless.tolm");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (device, true));
    presets.loadPreset (device);
    expectNothingChanged (before);

    // A link to a real preset is read like the preset itself.
    const auto real = temporary.folder.getChildFile ("elsewhere/Real.tolm");
    writeFile (real, presetDocument (deepCave));
    const auto link = folder.getChildFile ("05 Linked.tolm");
    ASSERT_TRUE (real.createSymbolicLink (link, true));
    presets.loadPreset (link);
    EXPECT_EQ (presets.presetName, "Linked");
    EXPECT_NEAR (rawValue (processor, "dryWet"), 80.0f, 1.0e-4f);
}

TEST_F (PresetManagerTest, OnlyParameterValuesReachTheState)
{
    const auto file = venue ("02 Stowaway.tolm");
    writeFile (file, "<Tolm pluginVersion=\"1.0\"><Params Preset=\"Hijacked\" extra=\"1\">"
                     "<PARAM id=\"dryWet\" value=\"60\" note=\"x\"/><PARAM id=\"unknownId\" value=\"3\"/>"
                     "<Script><PARAM id=\"mode\" value=\"1\"/></Script></Params></Tolm>");

    presets.loadPreset (file);

    const auto state = processor.parameters.copyState();
    EXPECT_EQ (state.getNumProperties(), 0);
    EXPECT_EQ (state.getNumChildren(), TolmParameters::count);

    // The framework leaves out the value of an entry it has not had to change; nothing else may appear.
    for (const auto& child : state)
    {
        EXPECT_EQ (child.getType().toString(), "PARAM");

        for (int i = 0; i < child.getNumProperties(); ++i)
            EXPECT_TRUE (child.getPropertyName (i) == juce::Identifier ("id")
                         || child.getPropertyName (i) == juce::Identifier ("value"))
                << child.toXmlString();
    }

    EXPECT_NEAR (rawValue (processor, "dryWet"), 60.0f, 1.0e-4f);
    EXPECT_EQ (rawValue (processor, "mode"), 0.0f);
}

TEST_F (PresetManagerTest, TheWholeFolderNameIsKept)
{
    const auto file = libraryRoot().getChildFile ("Rooms/Vol. 2/03 Dust.tolm");
    writeFile (file, presetDocument (deepCave));

    presets.loadPreset (file);

    EXPECT_EQ (presets.presetName, "Dust");
    EXPECT_EQ (presets.presetFolder, "Vol. 2");
}

TEST (PresetNames, NumberPrefixRule)
{
    const std::pair<juce::String, juce::String> cases[] = {
        { "Default", "Default" },
        { "12", "" },
        { "1X Night", "1X Night" },
        { "7 Hall", "all" },
        { "01 Cathedral", "Cathedral" },
        { "Hall of Mirrors", "Hall of Mirrors" },
        { "", "" },
        { "5", "" },
        { "  Indented", "ndented" },
        // Characters are code points: a multi-byte character is dropped or kept whole.
        { juce::CharPointer_UTF8 ("01 \xc3\x89glise"), juce::CharPointer_UTF8 ("\xc3\x89glise") },
        { juce::CharPointer_UTF8 ("12\xe2\x82\xac Bar"), " Bar" },
        { juce::CharPointer_UTF8 ("0\xc3\xa9 Nuit"), juce::CharPointer_UTF8 ("0\xc3\xa9 Nuit") },
        { juce::CharPointer_UTF8 ("\xe6\x97\xa5\xe6\x9c\xac Night"), juce::CharPointer_UTF8 ("\xe6\x97\xa5\xe6\x9c\xac Night") },
        { juce::CharPointer_UTF8 ("1\xef\xbc\x92 Wide"), juce::CharPointer_UTF8 ("1\xef\xbc\x92 Wide") }, // a full-width two
    };

    for (const auto& [name, expected] : cases)
    {
        const auto stripped = PresetManager::stripNumberPrefix (name);
        EXPECT_EQ (stripped, expected) << name;
        EXPECT_TRUE (Utf8Text::isValid (stripped));
    }

    // Bytes that are not UTF-8, as file names and hosts' states can hold, come out as U+FFFD.
    const auto raw = [] (const char* bytes) { return juce::String::fromUTF8 (bytes, (int) std::strlen (bytes)); };
    const juce::String replacement = juce::CharPointer_UTF8 ("\xef\xbf\xbd");
    EXPECT_EQ (PresetManager::stripNumberPrefix (raw ("01 Bad\xd1")), "Bad" + replacement);
    EXPECT_EQ (PresetManager::stripNumberPrefix (raw ("0\xd1")), "0" + replacement);
    EXPECT_EQ (PresetManager::stripNumberPrefix (raw ("\xff\xfe Owl")), replacement + replacement + " Owl");
    EXPECT_EQ (Utf8Text::makeValid (raw ("\xe2\x82")), replacement + replacement);
    EXPECT_EQ (Utf8Text::makeValid (raw ("\xc0\x80\xed\xa0\x80\xf4\x90\x80\x80 x")).length(), 11); // overlong, surrogate, too large

    // The rule strips again whenever a name still starts with two digits.
    EXPECT_EQ (PresetManager::stripNumberPrefix (PresetManager::stripNumberPrefix ("01 12 Monkeys")), "Monkeys");
}

TEST_F (PresetManagerTest, SetPresetNameAppliesThePrefixRule)
{
    presets.setPresetName ("04 Long Hall");
    EXPECT_EQ (presets.presetName, "Long Hall");
}

TEST_F (PresetManagerTest, DeeplyNestedFilesAreRefused)
{
    // Nesting that would overrun the parser's stack, as much of it as a preset file may hold.
    const auto levels = (int) (XmlFileReader::maximumBytes / 4);
    const auto deep = juce::String::repeatedString ("<a>", levels);
    const auto before = rawValues (processor);

    const std::pair<const char*, juce::String> cases[] = {
        { "inside the parameter list", "<Tolm pluginVersion=\"1.0\"><Params><PARAM id=\"dryWet\" value=\"70\"/>" + deep },
        { "as the root", deep },
        { "one level beyond the limit",
          presetDocument ({ { "dryWet", "70" } }).replace ("</Params>", juce::String::repeatedString ("<a>", XmlFileReader::maximumDepth)
                                                                            + juce::String::repeatedString ("</a>", XmlFileReader::maximumDepth)
                                                                            + "</Params>") },
    };

    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE (what);
        const auto file = venue ("01 Deep.tolm");
        writeFile (file, text);
        presets.loadPreset (file);
        expectNothingChanged (before);
    }
}

TEST_F (PresetManagerTest, TheLastEntryOfAParameterWins)
{
    // As the framework's own state handling reads a parameter listed twice.
    const auto file = venue ("03 Twice.tolm");
    writeFile (file, presetDocument ({ { "dryWet", "10" }, { "mode", "1" }, { "dryWet", "70" }, { "mode", "2" } }));

    presets.loadPreset (file);
    EXPECT_NEAR (rawValue (processor, "dryWet"), 70.0f, 1.0e-4f);
    EXPECT_EQ (rawValue (processor, "mode"), 2.0f);

    // The kept mix is the one that wins.
    setRawValue (processor, "dryWet", 25.0f);
    presets.keepMix = true;
    presets.loadPreset (file);
    EXPECT_EQ (rawValue (processor, "dryWet"), 25.0f);
}
