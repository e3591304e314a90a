#pragma once

#include "processor/TolmAudioProcessor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

// A folder of its own for each test, removed afterwards, so no test reads or writes the installed
// data folder or the musician's own settings.
struct TemporaryFolder
{
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("tolm-presets-test", {}, false))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder() { folder.deleteRecursively(); }

    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};

using ParameterValues = std::initializer_list<std::pair<const char*, const char*>>;

// A preset document in the installed form: one PARAM element per listed parameter.
inline juce::String presetDocument (ParameterValues values, const juce::String& rootAttributes = "pluginVersion=\"1.0\"",
                                    const juce::String& rootTag = "Tolm", const juce::String& paramsTag = "Params")
{
    juce::String text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" << rootTag << " " << rootAttributes << ">\n  <"
         << paramsTag << ">\n";

    for (const auto& [id, value] : values)
        text << "    <PARAM id=\"" << id << "\" value=\"" << value << "\"/>\n";

    text << "  </" << paramsTag << ">\n</" << rootTag << ">\n";
    return text;
}

inline void writeFile (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (text, false, false, "\n")) << file.getFullPathName();
}

inline float rawValue (TolmAudioProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

inline std::vector<float> rawValues (TolmAudioProcessor& processor)
{
    std::vector<float> values;

    for (const auto& id : processor.parameterIds)
        values.push_back (rawValue (processor, id));

    return values;
}

inline void setRawValue (TolmAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// A processor whose view settings live in a temporary folder, with its preset library root there too.
class ProcessorFixture : public ::testing::Test
{
protected:
    juce::File dataRoot() const { return temporary.folder.getChildFile ("data"); }
    juce::File libraryRoot() const { return TolmDataFolder::presets (dataRoot()); }

    TemporaryFolder temporary;
    TolmAudioProcessor processor { ViewSettingsFile (TolmDataFolder::viewSettings (dataRoot()),
                                                     temporary.folder.getChildFile ("user/ViewSettings.xml")) };
};
