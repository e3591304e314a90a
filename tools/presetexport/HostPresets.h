#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** One factory preset as hosts get it: the processor's saved state after loading the file. */
struct HostPreset
{
    juce::String category; // the category folder, empty for a preset at the library's root
    juce::String name;     // as the plug-in's menu shows it, without the number prefix
    juce::MemoryBlock state;
};

/** Loads every preset file of the library (sorted by path, ignoring case) into a fresh processor
    and takes its saved state, so a host preset gives exactly what loading the file gives. Returns
    an error text naming the first file the processor refuses, or an empty string. */
juce::String collectHostPresets (const juce::File& libraryRoot, std::vector<HostPreset>& presets);

/** Adds the presets to a built LV2 bundle: presets.ttl with each full state, and their entries in
    manifest.ttl. Entries of an earlier run are replaced. Returns an error text or an empty string. */
juce::String writeLv2Presets (const std::vector<HostPreset>& presets, const juce::File& bundle);

/** Writes one .vstpreset file per preset into folder/category/name.vstpreset (the library's root
    presets straight into the folder). Returns an error text or an empty string. */
juce::String writeVst3Presets (const std::vector<HostPreset>& presets, const juce::File& folder);

/** Writes a VST3 preset file holding the component state and the meta information. */
bool writeVst3PresetFile (const juce::File& file, const juce::MemoryBlock& componentState,
                          const juce::String& metaInfoXml);
