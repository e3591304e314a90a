#include "PresetManager.h"

#include "Utf8Text.h"
#include "XmlFileReader.h"
#include "dsp/ParameterIds.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace
{
const juce::String presetRootTag { "Tolm" };
const juce::String paramsTag { "Params" };
const juce::Identifier versionAttribute { "pluginVersion" };
const juce::Identifier idAttribute { "id" };
const juce::Identifier valueAttribute { "value" };
const juce::Identifier paramType { "PARAM" };
const juce::String supportedVersion { "1.0" };
const juce::String mixId { "dryWet" };

juce::XmlElement* firstChildIgnoringCase (const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

// The parameter tree matches its entries by "id" whatever their tag, and of a parameter listed
// twice the last entry wins; the preset is read the same way.
juce::XmlElement* lastChildWithId (const juce::XmlElement& params, const juce::String& id)
{
    juce::XmlElement* found = nullptr;

    for (auto* child : params.getChildIterator())
        if (child->getStringAttribute (idAttribute) == id)
            found = child;

    return found;
}

// At most six significant digits, no trailing zeros ("40", "12.5"). Always with a point, whatever
// locale the host has set for the process.
juce::String formatGeneral (float value)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << std::setprecision (6) << (double) value;
    return out.str();
}
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state, juce::File libraryRoot)
    : parameterState (state), presetRoot (std::move (libraryRoot))
{
}

juce::String PresetManager::stripNumberPrefix (const juce::String& name)
{
    // juce::String indexes characters, not bytes, so a multi-byte first character is never split.
    const auto text = Utf8Text::makeValid (name);

    if (text.substring (0, 2).containsOnly ("0123456789 "))
        return text.substring (3);

    return text;
}

void PresetManager::setPresetName (const juce::String& name)
{
    presetName = stripNumberPrefix (name);
}

void PresetManager::loadPreset (const juce::File& file)
{
    const auto document = XmlFileReader::read (file);

    if (document == nullptr || ! document->getTagName().equalsIgnoreCase (presetRootTag))
        return;

    if (document->getStringAttribute (versionAttribute) == supportedVersion)
    {
        auto* params = firstChildIgnoringCase (*document, paramsTag);

        if (params == nullptr || ! applyParameters (*params))
            return;
    }

    setPresetName (file.getFileNameWithoutExtension());

    // The whole folder name, as the menu compares it: "Vol. 2" must not turn into "Vol".
    presetFolder = Utf8Text::makeValid (file.getParentDirectory().getFileName());
}

bool PresetManager::applyParameters (juce::XmlElement& params)
{
    if (keepMix)
    {
        // Without an entry to overwrite, the mix would fall back to its default: not what
        // keeping the mix promises.
        auto* mix = lastChildWithId (params, mixId);

        if (mix == nullptr)
            return false;

        mix->setAttribute (valueAttribute, formatGeneral (parameterState.getRawParameterValue (mixId)->load()));
    }

    // Only the values of our own parameters go into the tree: a preset must not leave anything
    // else behind in the state that the host saves with its project. A value that is not a finite
    // number would reach the engine as NaN or infinity, so such a file is refused as a whole.
    juce::ValueTree tree (parameterState.state.getType());

    for (const auto* id : TolmParameters::ids)
    {
        const auto* entry = lastChildWithId (params, id);

        if (entry == nullptr || ! entry->hasAttribute (valueAttribute))
            continue;

        const auto value = entry->getStringAttribute (valueAttribute).getDoubleValue();

        if (! std::isfinite (value) || ! std::isfinite ((float) value))
            return false;

        juce::ValueTree child (paramType);
        child.setProperty (idAttribute, juce::String (id), nullptr);
        child.setProperty (valueAttribute, value, nullptr);
        tree.appendChild (child, nullptr);
    }

    parameterState.replaceState (tree);
    return true;
}
