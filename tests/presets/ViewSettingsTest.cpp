/*
 * Tests how the processor reads and saves its uiSize and visOn view settings, kept in two places:
 * a machine-wide file and a user copy, both inside a temporary folder. Each test writes settings
 * text to those paths, then checks what a freshly constructed processor has loaded, or what its
 * saveViewSettings call left on disk. Covered cases are the defaults, lenient parsing, the saved
 * format, the fallback to the user copy when the machine-wide folder can't be written, the order
 * in which the two files are read, the installed paths built from HOME, and files nested deeper
 * than the reader accepts.
 */
#include "PresetTestSupport.h"

#include <cstdlib>
#include <limits>

namespace
{
// The two paths copy the installed layout but sit inside this test's own temporary folder, so
// every processor built here reads and writes only there.
class ViewSettingsTest : public ::testing::Test
{
protected:
    juce::File machineWide() const { return temporary.folder.getChildFile ("opt/Orvale/Tolm/ViewSettings.xml"); }
    juce::File userCopy() const { return temporary.folder.getChildFile ("home/.config/Orvale/Tolm/ViewSettings.xml"); }
    ViewSettingsFile settingsFile() const { return { machineWide(), userCopy() }; }

    // A new processor is built and destroyed on each call, so the pair shows what a constructor
    // reads from the files as they are at that moment.
    std::pair<int, bool> readByNewProcessor() const
    {
        TolmAudioProcessor processor { settingsFile() };
        return { processor.uiSize.load(), processor.visOn.load() };
    }

    // Destroyed with the fixture, which removes every settings file a test wrote.
    TemporaryFolder temporary;
};

// Builds a one-element document whose root carries the given attributes. For example,
// settingsDocument ("uiSize=\"1\"") gives the XML declaration followed by <TolmSettings
// uiSize="1"/>.
juce::String settingsDocument (const juce::String& attributes, const juce::String& tag = "TolmSettings")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + tag + " " + attributes + "/>\n";
}
} // namespace

// With no file at either path, a new processor starts at uiSize 2 with visOn true.
TEST_F (ViewSettingsTest, DefaultsWithoutAFile)
{
    EXPECT_EQ (readByNewProcessor(), std::make_pair (2, true));
}

TEST_F (ViewSettingsTest, LenientReading)
{
    constexpr auto largest = std::numeric_limits<int>::max();

    // The root tag is matched ignoring case. visOn is true for " yes" and "True" and false for
    // "no", "0" and empty. uiSize has no range check, reads as 0 when it isn't a number, is read
    // up to the first non-digit, and is clamped to int's largest value. A missing attribute keeps
    // only its own default. A wrong root tag, unquoted attributes, non-XML text or an empty file
    // give both defaults.
    const std::tuple<const char*, juce::String, int, bool> cases[] = {
        { "tag in other case, no", settingsDocument ("uiSize=\"3\" visOn=\"no\"", "tOLMsETTINGS"), 3, false },
        { "yes after a space", settingsDocument ("uiSize=\"1\" visOn=\" yes\""), 1, true },
        { "zero", settingsDocument ("uiSize=\"1\" visOn=\"0\""), 1, false },
        { "empty visOn", settingsDocument ("uiSize=\"1\" visOn=\"\""), 1, false },
        { "True", settingsDocument ("uiSize=\"1\" visOn=\"True\""), 1, true },
        { "size out of range kept", settingsDocument ("uiSize=\"7\" visOn=\"1\""), 7, true },
        { "size not a number", settingsDocument ("uiSize=\"abc\" visOn=\"1\""), 0, true },
        { "digits then text", settingsDocument ("uiSize=\" -3x\" visOn=\"1\""), -3, true },
        { "plus sign", settingsDocument ("uiSize=\"+1\" visOn=\"1\""), 1, true },
        { "too large for int", settingsDocument ("uiSize=\"99999999999999999999\" visOn=\"1\""), largest, true },
        { "no uiSize", settingsDocument ("visOn=\"0\""), 2, false },
        { "no visOn", settingsDocument ("uiSize=\"3\""), 3, true },
        { "other root tag", settingsDocument ("uiSize=\"3\" visOn=\"0\"", "Settings"), 2, true },
        { "unquoted attributes", "<TolmSettings uiSize=3 visOn=0/>", 2, true },
        { "not XML", "uiSize=3 visOn=0", 2, true },
        { "empty file", {}, 2, true },
    };

    for (const auto& [label, text, uiSize, visOn] : cases)
    {
        SCOPED_TRACE (label);
        // Each case overwrites the same machine-wide file, so the cases don't build on one
        // another.
        writeFile (machineWide(), text);
        EXPECT_EQ (readByNewProcessor(), std::make_pair (uiSize, visOn));
    }
}

TEST_F (ViewSettingsTest, SavesInTheFrameworksFormatAndReadsItBack)
{
    // The folder must exist for the save to land in the machine-wide file rather than the user
    // copy.
    machineWide().getParentDirectory().createDirectory();

    {
        TolmAudioProcessor processor { settingsFile() };
        processor.uiSize = 3;
        processor.visOn = false;
        processor.saveViewSettings();
    }

    // The framework's document layout: a blank line after the declaration and CRLF line endings.
    EXPECT_EQ (machineWide().loadFileAsString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                                 "<TolmSettings uiSize=\"3\" visOn=\"0\"/>\r\n");

    // The temporary file it wrote first has been moved over the target.
    EXPECT_EQ (machineWide().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    // While the machine-wide file can be written, no user copy is made.
    EXPECT_FALSE (userCopy().exists());

    EXPECT_EQ (readByNewProcessor(), std::make_pair (3, false));
}

TEST_F (ViewSettingsTest, UnwritableMachineWideFolderFallsBackToTheUsersCopy)
{
    // Tests may run as root, who can write anywhere; a missing folder and a file standing where
    // the folder should be cannot be written by anyone.
    for (const auto blocked : { false, true })
    {
        SCOPED_TRACE (blocked ? "file in the folder's place" : "missing folder");
        // Both trees are cleared so that each pass starts with neither file, since the first pass
        // leaves a user copy behind.
        temporary.folder.getChildFile ("opt").deleteRecursively();
        temporary.folder.getChildFile ("home").deleteRecursively();

        // A plain file at the machine-wide folder's path means the folder can be neither created
        // nor written into.
        if (blocked)
            writeFile (machineWide().getParentDirectory(), "in the way");

        {
            TolmAudioProcessor processor { settingsFile() };
            processor.uiSize = 1;
            processor.visOn = false;
            processor.saveViewSettings();
        }

        // The failed save leaves no machine-wide file, and the values go to the user copy instead,
        // where the next processor finds them.
        EXPECT_FALSE (machineWide().existsAsFile());
        EXPECT_TRUE (userCopy().existsAsFile());
        EXPECT_EQ (readByNewProcessor(), std::make_pair (1, false));
    }
}

TEST_F (ViewSettingsTest, TheUsersCopyComesFirst)
{
    writeFile (machineWide(), settingsDocument ("uiSize=\"3\" visOn=\"1\""));
    writeFile (userCopy(), settingsDocument ("uiSize=\"1\" visOn=\"0\""));
    // When both files are readable, the user copy's values win.
    EXPECT_EQ (readByNewProcessor(), std::make_pair (1, false));

    // Once a musician has a copy of their own, it is the one that changes, so the next start sees it.
    {
        TolmAudioProcessor processor { settingsFile() };
        processor.uiSize = 2;
        processor.saveViewSettings();
    }

    EXPECT_EQ (readByNewProcessor(), std::make_pair (2, false));
    // The save went to the user copy only: the machine-wide file still holds uiSize 3.
    EXPECT_TRUE (machineWide().loadFileAsString().contains ("uiSize=\"3\""));

    // A broken copy of their own does not hide the machine-wide settings.
    writeFile (userCopy(), "uiSize=1 visOn=0");
    // The unreadable user copy is skipped, so the machine-wide values 3 and true come through.
    EXPECT_EQ (readByNewProcessor(), std::make_pair (3, true));
}

TEST_F (ViewSettingsTest, InstalledLocations)
{
    const auto home = temporary.folder.getChildFile ("home");
    const juce::String previousHome = std::getenv ("HOME");
    // installed() builds the user path from HOME when it is called. HOME is restored straight
    // after, before any assertion can end the test.
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    const auto installed = ViewSettingsFile::installed();

    setenv ("HOME", previousHome.toRawUTF8(), 1);

    // The machine-wide path is the build's TOLM_DATA_ROOT plus the file name.
    EXPECT_EQ (installed.getMachineWideFile().getFullPathName(), juce::String (TOLM_DATA_ROOT) + "/ViewSettings.xml");
    EXPECT_EQ (installed.getUserFile(), home.getChildFile (".config/Orvale/Tolm/ViewSettings.xml"));
}

TEST_F (ViewSettingsTest, DeeplyNestedFileGivesTheDefaults)
{
    // A settings file is read by every new instance: nesting that overran the parser's stack
    // would take down every project that uses the plug-in, at its first load.
    const auto deep = juce::String::repeatedString ("<a>", 340000);
    // In the first case the root's attributes come before the deep nesting, yet the whole file is
    // still refused and the defaults 2 and true are used.
    const std::pair<const char*, juce::String> cases[] = {
        { "inside the settings", "<TolmSettings uiSize=\"3\" visOn=\"0\">" + deep },
        { "as the root", deep },
    };

    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE (what);
        writeFile (machineWide(), text);
        EXPECT_EQ (readByNewProcessor(), std::make_pair (2, true));
    }
}
