// Feeds arbitrary bytes to setStateInformation, as a host hands back a project it saved (or a
// damaged or hostile project file does). Beyond crashes, hangs and memory errors it checks that
// every parameter stays a finite value inside its range and that the state saved afterwards is
// one the plug-in reads back to the same values and saves again unchanged.

#include "FuzzTarget.h"
#include "processor/TolmAudioProcessor.h"

#include <cmath>

namespace
{
struct Harness
{
    Harness()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("tolm-fuzz-state", {}, false)),
          processor (ViewSettingsFile (folder.getChildFile ("ViewSettings.xml"), folder.getChildFile ("user.xml"))),
          copy (ViewSettingsFile (folder.getChildFile ("ViewSettings.xml"), folder.getChildFile ("user.xml")))
    {
    }

    ~Harness() { folder.deleteRecursively(); }

    // Parameter trees need the framework's message machinery.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder;
    TolmAudioProcessor processor, copy;
};

std::vector<float> valuesOf (TolmAudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        fuzzCheck (ranged != nullptr);
        const auto value = processor.parameters.getRawParameterValue (ranged->paramID)->load();
        const auto& range = ranged->getNormalisableRange();
        fuzzCheck (std::isfinite (value) && value >= range.start && value <= range.end);
        values.push_back (value);
    }

    return values;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    auto& h = sharedHarness<Harness>();

    h.processor.setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));
    const auto values = valuesOf (h.processor);

    juce::MemoryBlock saved;
    h.processor.getStateInformation (saved);
    h.copy.setStateInformation (saved.getData(), (int) saved.getSize());

    fuzzCheck (valuesOf (h.copy) == values);
    fuzzCheck (h.copy.currentPresetName.get() == h.processor.currentPresetName.get());
    fuzzCheck (h.copy.currentPresetFolder.get() == h.processor.currentPresetFolder.get());

    // Restoring what was saved and saving again gives the same state: values do not drift from
    // one save of a project to the next.
    juce::MemoryBlock savedAgain;
    h.copy.getStateInformation (savedAgain);
    fuzzCheck (savedAgain == saved);
    return 0;
}
