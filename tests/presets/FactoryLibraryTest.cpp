/*
 * Checks the factory preset library in the repository against the plugin: its folder layout and
 * file names, that each file lists the parameter ids in the order of TolmParameters::ids, that
 * loading sets every value the file states, that each preset renders finite, non-silent audio
 * below a bound, and that the browser can step through all of it. Files are read straight from the
 * repository folder, and values are parsed apart from the loader, so a loader fault cannot hide
 * itself. The fixture tests share one PresetManager rooted at that same folder.
 */
#include "PresetTestSupport.h"
#include "presets/PresetBrowser.h"

#include <cmath>
#include <map>

namespace
{
// The factory library in this repository, which the installer copies into the data folder.
juce::File factoryLibrary()
{
    // The path comes from the TOLM_PRESETS_FOLDER macro, so the tests read the repository copy
    // rather than an installed one.
    return juce::File (TOLM_PRESETS_FOLDER);
}

juce::Array<juce::File> factoryPresets()
{
    // The search is recursive, so it takes Default.tolm at the root and every category file;
    // sorting keeps the order of files, and so of failures, the same on every run.
    auto files = factoryLibrary().findChildFiles (juce::File::findFiles, true, "*.tolm;*.xml");
    files.sort();
    return files;
}

// The values a preset file says, read independently of the loader.
std::map<juce::String, double> valuesInFile (const juce::File& file)
{
    std::map<juce::String, double> values;
    const auto document = juce::parseXML (file);

    // A file that does not parse, or that has no Params child, gives an empty map, so the load
    // test then checks only its name and folder.
    if (document != nullptr)
        if (const auto* params = document->getChildByName ("Params"))
            for (const auto* entry : params->getChildWithTagNameIterator ("PARAM"))
                values[entry->getStringAttribute ("id")] = entry->getDoubleAttribute ("value");

    return values;
}

class FactoryLibraryTest : public ProcessorFixture
{
protected:
    // Members are built after the base fixture, so processor.parameters already exists here.
    PresetManager presets { processor.parameters, factoryLibrary() };
};
} // namespace

TEST (FactoryLibrary, HasTheDefaultAndSixFilledCategories)
{
    const auto library = factoryLibrary();
    ASSERT_TRUE (library.getChildFile ("Default.tolm").existsAsFile());

    juce::StringArray folders;

    for (const auto& folder : library.findChildFiles (juce::File::findDirectories, false))
        folders.add (folder.getFileName());

    // Both lists are sorted the same way, so neither listing order nor menu order matters, but an
    // extra or missing folder still fails.
    folders.sort (false);
    auto categories = PresetBrowser::getCategoryNames();
    categories.sort (false);
    EXPECT_EQ (folders, categories);

    for (const auto& category : PresetBrowser::getCategoryNames())
    {
        // The pattern "*" takes every file, so a stray non-preset file in a category also has to
        // pass the naming check.
        const auto files = library.getChildFile (category).findChildFiles (juce::File::findFiles, false, "*");
        EXPECT_GE (files.size(), 6) << category;

        // Every name carries the number prefix that orders the menu and that the menu hides.
        for (const auto& file : files)
        {
            const auto name = file.getFileName();
            // For "01 Cave.tolm": "01" is digits, index 2 is a space, and the length is 12; more
            // than 8 means at least one name character besides "NN " and ".tolm".
            EXPECT_TRUE (name.substring (0, 2).containsOnly ("0123456789") && name[2] == ' '
                         && name.length() > 8 && name.endsWith (".tolm"))
                << name;
        }
    }
}

TEST (FactoryLibrary, EveryPresetListsAllParametersOnce)
{
    for (const auto& file : factoryPresets())
    {
        SCOPED_TRACE (file.getFullPathName());
        const auto document = juce::parseXML (file);
        ASSERT_NE (document, nullptr);
        EXPECT_EQ (document->getTagName(), "Tolm");
        EXPECT_EQ (document->getStringAttribute ("pluginVersion"), "1.0");

        juce::StringArray ids;

        // Every child is read, not only PARAM ones, and the list is compared in order, so an extra
        // child, a repeat or a reordering fails.
        for (const auto* entry : document->getChildByName ("Params")->getChildIterator())
            ids.add (entry->getStringAttribute ("id"));

        juce::StringArray expected;

        for (const auto* id : TolmParameters::ids)
            expected.add (id);

        EXPECT_EQ (ids, expected);
    }
}

TEST_F (FactoryLibraryTest, EveryPresetLoadsAsItsFileSays)
{
    const auto files = factoryPresets();
    // Six categories with at least six presets each, plus Default, gives 37.
    ASSERT_GE (files.size(), 37);

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFullPathName());

        // Start from the opposite end of every range, so each value must come from the file.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);

        presets.loadPreset (file);

        // The expected name is the file name with its number prefix stripped, and the folder is
        // the immediate parent folder's name.
        EXPECT_EQ (presets.presetName, PresetManager::stripNumberPrefix (file.getFileNameWithoutExtension()));
        EXPECT_EQ (presets.presetFolder, file.getParentDirectory().getFileName());

        for (const auto& [id, value] : valuesInFile (file))
        {
            const auto range = processor.parameters.getParameterRange (id);

            // Values are stored as floats: 1e-6 of the range is far below any audible step.
            EXPECT_NEAR (rawValue (processor, id), value, 1.0e-6 * (range.end - range.start)) << id;
            // This is checked apart from the match above, because a loader that clamps could match
            // a clamped value and hide an out-of-range entry.
            EXPECT_TRUE (value >= range.start && value <= range.end) << id << " outside its range";
        }
    }
}

TEST_F (FactoryLibraryTest, EveryPresetRendersFiniteAudioBelowTheClamp)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr float inputPeak = 0.25f; // -12 dBFS
    // 188 blocks of 512 samples are 96256 samples, just over two seconds at 48 kHz.
    constexpr int noiseBlocks = 188;   // two seconds of input
    constexpr int tailBlocks = 188;    // and two seconds of tail
    constexpr float outputClamp = 3.0f;

    for (const auto& file : factoryPresets())
    {
        SCOPED_TRACE (file.getFullPathName());
        presets.loadPreset (file);
        processor.prepareToPlay (sampleRate, blockSize);

        // A fixed seed gives every preset the same input, so a failure repeats.
        juce::Random noise (1234);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        bool finite = true;

        for (int block = 0; block < noiseBlocks + tailBlocks; ++block)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, block < noiseBlocks ? inputPeak * (2.0f * noise.nextFloat() - 1.0f) : 0.0f);

            // Processing is in place, so the buffer now holds the output that is checked below.
            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto x = buffer.getSample (channel, i);
                    // Once a non-finite sample is seen, the flag stays false for the rest of the
                    // preset.
                    finite = finite && std::isfinite (x);
                    peak = std::max (peak, std::abs (x));
                }
        }

        EXPECT_TRUE (finite);
        EXPECT_LT (peak, outputClamp);
        // A peak above zero shows that the preset is not silent.
        EXPECT_GT (peak, 0.0f);
    }
}

TEST_F (FactoryLibraryTest, BrowsesThroughTheWholeLibrary)
{
    PresetBrowser browser { presets, processor.currentPresetName, processor.currentPresetFolder };
    browser.openEditor();

    // Preset items take consecutive ids from firstPresetItem up to nextPresetItem - 1, so the
    // difference is the number listed.
    const auto listed = browser.nextPresetItem - PresetBrowser::firstPresetItem;
    // The default has its own item id below the preset range, so it is not counted.
    EXPECT_EQ (listed, factoryPresets().size() - 1); // all but the default

    // The browser starts at the default, and each Next moves one item, so this many steps reach
    // the last item.
    for (int step = 0; step < listed; ++step)
        browser.nextPreset();

    EXPECT_EQ (browser.currentPresetItem, browser.nextPresetItem - 1);
    // The Unknown comes last in menu order, so its last file is the last item.
    EXPECT_EQ (processor.currentPresetFolder.get(), "The Unknown");
    EXPECT_FALSE (browser.isNextEnabled());
}
