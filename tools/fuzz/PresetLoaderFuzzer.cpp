// Feeds arbitrary bytes to the preset loader as a preset file. The first byte chooses keepMix; the
// rest is the file. Beyond crashes and memory errors it checks what a preset may change: every
// parameter stays a finite value inside its range, the parameter tree holds nothing but the
// parameters, and the name and folder are either untouched or the file's own.

#include "FuzzTarget.h"
#include "presets/PresetManager.h"
#include "presets/Utf8Text.h"
#include "processor/TolmAudioProcessor.h"

#include <cmath>

namespace
{
struct Harness
{
    Harness()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("tolm-fuzz-presets", {}, false)),
          processor (ViewSettingsFile (folder.getChildFile ("ViewSettings.xml"), folder.getChildFile ("user.xml"))),
          presets (processor.parameters, folder)
    {
        presetFile.getParentDirectory().createDirectory();
    }

    ~Harness() { folder.deleteRecursively(); }

    // Parameter trees need the framework's message machinery.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder;
    juce::File presetFile { folder.getChildFile ("Venues/01 Fuzzed.tolm") };
    TolmAudioProcessor processor;
    PresetManager presets;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& h = sharedHarness<Harness>();
    h.presets.keepMix = (data[0] & 1) != 0;
    h.presets.presetName = "Before";
    h.presets.presetFolder = "Elsewhere";
    const auto mixBefore = h.processor.parameters.getRawParameterValue ("dryWet")->load();

    fuzzCheck (h.presetFile.replaceWithData (data + 1, size - 1));
    h.presets.loadPreset (h.presetFile);

    for (auto* parameter : h.processor.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        fuzzCheck (ranged != nullptr);
        const auto value = h.processor.parameters.getRawParameterValue (ranged->paramID)->load();
        const auto& range = ranged->getNormalisableRange();
        fuzzCheck (std::isfinite (value) && value >= range.start && value <= range.end);
    }

    const bool loaded = h.presets.presetName == "Fuzzed";
    fuzzCheck (loaded ? h.presets.presetFolder == "Venues"
                  : h.presets.presetName == "Before" && h.presets.presetFolder == "Elsewhere");

    // The kept mix passes through six significant digits of text.
    if (h.presets.keepMix && loaded)
        fuzzCheck (std::abs (h.processor.parameters.getRawParameterValue ("dryWet")->load() - mixBefore) < 1.0e-3f);

    const auto state = h.processor.parameters.copyState();
    fuzzCheck (state.getNumProperties() == 0 && state.getNumChildren() == TolmParameters::count);

    // Whatever bytes a name holds, the prefix rule gives text that is safe to use.
    const auto name = PresetManager::stripNumberPrefix (juce::String::fromUTF8 ((const char*) data, (int) size));
    fuzzCheck (Utf8Text::isValid (name));

    return 0;
}
