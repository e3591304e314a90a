/*
 * Turns a preset library into host presets. collectHostPresets loads each preset file into a fresh
 * processor and keeps its saved state, category and name. writeLv2Presets and writeVst3Presets
 * then take that list. LV2 gets presets.ttl plus manifest entries appended after a marker line;
 * VST3 gets one .vstpreset file per preset under category folders. The same presetUri is used in
 * both Turtle files, so each preset's manifest entry and its data share one subject. Each function
 * returns an error text or an empty string and stops at the first failure.
 */
#include "HostPresets.h"

#include "presets/PresetManager.h"
#include "processor/TolmAudioProcessor.h"

namespace
{
const juce::String pluginUri { TOLM_LV2_URI };
// The property under which the plug-in's LV2 state holds its saved state (the framework's name).
const juce::String stateProperty = pluginUri + ":StateString";
// Everything from this line on in manifest.ttl was added by us.
const juce::String manifestMarker { "# Factory presets, each holding a full saved state." };

juce::String quoted (const juce::String& text)
{
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}

/** Lower-case letters and digits, anything else as one dash: safe in a URI and readable. */
juce::String slug (const juce::String& text)
{
    juce::String result;

    for (const auto character : text.toLowerCase())
    {
        // Example: "Small Rooms/Éclat" gives "small-rooms-clat". The space and slash each give one
        // dash, and é is skipped because it is not ASCII and a dash is already there. Leading
        // non-ASCII or punctuation adds nothing while result is empty.
        if (juce::CharacterFunctions::isLetterOrDigit (character) && character < 128)
            result << juce::String::charToString (character);
        else if (result.isNotEmpty() && ! result.endsWithChar ('-'))
            result << "-";
    }

    // Trims a dash left by trailing punctuation. Text with no ASCII letters or digits gives an
    // empty slug.
    return result.trimCharactersAtEnd ("-");
}

juce::String presetUri (const HostPreset& preset)
{
    // A root preset has no category segment. A nested category is slugged whole, so "Venues/Big
    // Hall" becomes the single segment "venues-big-hall/".
    return pluginUri + ":preset/" + (preset.category.isEmpty() ? juce::String() : slug (preset.category) + "/")
         + slug (preset.name);
}

juce::String bankUri (const juce::String& category)
{
    return pluginUri + ":bank/" + slug (category);
}

/** Hosts show the presets of all categories in one list: the category leads the label. */
juce::String label (const HostPreset& preset)
{
    return preset.category.isEmpty() ? preset.name : preset.category + ": " + preset.name;
}
} // namespace

juce::String collectHostPresets (const juce::File& libraryRoot, std::vector<HostPreset>& presets)
{
    // Finds .tolm and .xml files at any depth. Sorting by full path, ignoring case, makes the
    // order of the written presets and banks independent of how the file system lists them.
    auto files = libraryRoot.findChildFiles (juce::File::findFiles, true, "*.tolm;*.xml");
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });

    // An empty library is reported as an error rather than exported as nothing.
    if (files.isEmpty())
        return "no preset files in \"" + libraryRoot.getFullPathName() + "\"";

    for (const auto& file : files)
    {
        // A fresh processor for each file: a value the file leaves out is the plug-in's default.
        TolmAudioProcessor processor;
        PresetManager manager (processor.parameters, libraryRoot);

        // The loader says nothing when it refuses a file; a loaded one always sets the folder
        // name, and no folder name contains a slash.
        const juce::String notLoaded { "/" };
        manager.presetFolder = notLoaded;
        manager.loadPreset (file);

        if (manager.presetFolder == notLoaded)
            return "the plug-in refuses the preset \"" + file.getFullPathName() + "\"";

        // Copying the loaded name and folder into the processor puts them into the state taken
        // below.
        processor.currentPresetName = manager.presetName;
        processor.currentPresetFolder = manager.presetFolder;

        HostPreset preset;
        const auto parent = file.getParentDirectory();
        // The category is the parent folder relative to the root, so a deeper file gets a nested
        // path such as "Venues/Small".
        preset.category = parent == libraryRoot ? juce::String() : parent.getRelativePathFrom (libraryRoot);
        preset.name = manager.presetName;
        processor.getStateInformation (preset.state);
        presets.push_back (std::move (preset));
    }

    return {};
}

juce::String writeLv2Presets (const std::vector<HostPreset>& presets, const juce::File& bundle)
{
    const auto manifestFile = bundle.getChildFile ("manifest.ttl");
    // A missing or unreadable manifest loads as empty text and then fails the check below.
    auto manifest = manifestFile.loadFileAsString();

    if (! manifest.contains ("<" + pluginUri + ">"))
        return "\"" + manifestFile.getFullPathName() + "\" does not describe the plug-in";

    // Cutting at the marker drops the entries of an earlier run, so running again replaces them
    // instead of adding duplicates. The trimEnd and the fixed blank lines keep the spacing the
    // same every run.
    if (manifest.contains (manifestMarker))
        manifest = manifest.upToFirstOccurrenceOf (manifestMarker, false, false);

    juce::String entries, data;
    entries << manifest.trimEnd() << "\n\n" << manifestMarker << "\n\n";
    // presets.ttl is rebuilt whole each time, starting with the prefixes and a description of the
    // state property.
    data << "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
            "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
            "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
            "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
            "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
            "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
            "\n"
            "<" << stateProperty << ">\n"
            "\ta rdf:Property ;\n"
            "\trdfs:label \"Tolm state\" ;\n"
            "\trdfs:comment \"The plug-in's saved state, as base64 text.\" ;\n"
            "\trdfs:range atom:String .\n\n";

    // Each category is kept once, in first-seen order, so each bank is declared once however many
    // presets it holds.
    juce::StringArray categories;

    for (const auto& preset : presets)
        if (preset.category.isNotEmpty())
            categories.addIfNotAlreadyThere (preset.category);

    for (const auto& category : categories)
        data << "<" << bankUri (category) << ">\n"
                "\ta pset:Bank ;\n"
                "\trdfs:label " << quoted (category) << " .\n\n";

    for (const auto& preset : presets)
    {
        // The manifest entry only names and labels the preset and points to presets.ttl. The bank
        // and the state live in the data entry for the same subject.
        entries << "<" << presetUri (preset) << ">\n"
                   "\ta pset:Preset ;\n"
                   "\tlv2:appliesTo <" << pluginUri << "> ;\n"
                   "\trdfs:label " << quoted (label (preset)) << " ;\n"
                   "\trdfs:seeAlso <presets.ttl> .\n\n";

        data << "<" << presetUri (preset) << ">\n"
                "\ta pset:Preset ;\n"
                "\tlv2:appliesTo <" << pluginUri << "> ;\n"
                "\trdfs:label " << quoted (label (preset)) << " ;\n";

        if (preset.category.isNotEmpty())
            data << "\tpset:bank <" << bankUri (preset.category) << "> ;\n";

        // The state goes in as one quoted base64 literal under the state property.
        data << "\tstate:state [\n"
                "\t\t<" << stateProperty << "> " << quoted (preset.state.toBase64Encoding()) << "\n"
                "\t] .\n\n";
    }

    const auto dataFile = bundle.getChildFile ("presets.ttl");

    // Writing presets.ttl first means a failure there leaves manifest.ttl as it was.
    if (! dataFile.replaceWithText (data, false, false, "\n"))
        return "cannot write \"" + dataFile.getFullPathName() + "\"";

    if (! manifestFile.replaceWithText (entries, false, false, "\n"))
        return "cannot write \"" + manifestFile.getFullPathName() + "\"";

    return {};
}

juce::String writeVst3Presets (const std::vector<HostPreset>& presets, const juce::File& folder)
{
    // A preset renamed in the library must leave no stale file behind. Only preset files (and the
    // folders they leave empty) are removed, whatever folder the caller names.
    for (const auto& stale : folder.findChildFiles (juce::File::findFiles, true, "*.vstpreset"))
        stale.deleteFile();

    // Only the folder's direct subfolders are checked, and only those with nothing left inside at
    // any depth are removed.
    for (const auto& directory : folder.findChildFiles (juce::File::findDirectories, false))
        if (directory.findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty())
            directory.deleteFile();

    for (const auto& preset : presets)
    {
        // A nested category gives nested folders. createLegalFileName removes characters file
        // systems refuse in the preset's name.
        const auto directory = preset.category.isEmpty() ? folder : folder.getChildFile (preset.category);
        const auto file = directory.getChildFile (juce::File::createLegalFileName (preset.name) + ".vstpreset");

        juce::XmlElement metaInfo ("MetaInfo");
        const auto addAttribute = [&metaInfo] (const char* id, const juce::String& value)
        {
            auto* attribute = metaInfo.createNewChildElement ("Attr");
            attribute->setAttribute ("id", id);
            attribute->setAttribute ("value", value);
            attribute->setAttribute ("type", "string");
        };
        addAttribute ("MediaType", "VstPreset");
        addAttribute ("PlugInName", "Tolm");
        addAttribute ("PlugInCategory", "Fx|Reverb");
        addAttribute ("Name", preset.name);

        if (preset.category.isNotEmpty())
            addAttribute ("MusicalCategory", preset.category);

        // Stops at the first preset it cannot write; the files already written stay.
        if (! directory.createDirectory() || ! writeVst3PresetFile (file, preset.state, metaInfo.toString()))
            return "cannot write \"" + file.getFullPathName() + "\"";
    }

    return {};
}
