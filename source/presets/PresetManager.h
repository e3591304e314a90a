#pragma once

#include "TolmDataFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

/**
    Loads preset files into the parameter tree and remembers the name and folder of the preset
    last loaded.

    The editor derives from it (or owns one), so there is one per open editor. It only ever reads
    files: a preset can change parameter values and the displayed name and folder, nothing else.
*/
class PresetManager
{
public:
    explicit PresetManager (juce::AudioProcessorValueTreeState& state,
                            juce::File libraryRoot = TolmDataFolder::presets());

    /** A name without its leading two-character number and separator: "01 Cathedral" gives
        "Cathedral", "7 Hall" gives "all", "Hall of Mirrors" stays. Counts code points; the result
        is always valid text. */
    static juce::String stripNumberPrefix (const juce::String& name);

    /** Stores the name after the number-prefix rule. */
    void setPresetName (const juce::String& name);

    /** Reads a preset file. A document of version "1.0" replaces the parameter values (keeping the
        current mix when keepMix is set); any other version only updates the name and folder. A
        file that cannot be read, does not parse, is not a Tolm preset or has no usable parameter
        list changes nothing at all. */
    void loadPreset (const juce::File& file);

    /** The default preset, offered as "Reset to Default". */
    juce::File getDefaultPresetFile() const { return presetRoot.getChildFile ("Default.tolm"); }

    juce::String presetName;
    juce::String presetFolder;
    bool keepMix = false;

    juce::AudioProcessorValueTreeState& parameterState;
    juce::File presetRoot;

private:
    bool applyParameters (juce::XmlElement& params);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
