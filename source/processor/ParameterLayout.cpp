/*
 * Builds the processor's parameter layout from two tables, one row per continuous parameter with
 * its name, range, skew and text function, and one per choice parameter with its choices.
 * createParameterLayout asks makeParameter for each index from 0 up to TolmParameters::count;
 * makeParameter finds the row with that index and pairs it with the identifier and default value
 * stored at the same index in TolmParameters. Rows may therefore sit in any order, but every index
 * needs a row, and the float table is searched first.
 */
#include "TolmAudioProcessor.h"
#include "ParameterText.h"

namespace
{
// Skews that put 200 ms and 400 ms at the middle of the pre-delay and ducking-release controls.
constexpr float preDelaySkew = 0.430944f;
constexpr float duckReleaseSkew = 0.409034f;

using TextFunction = juce::String (*) (float, int);

// start and end bound the NormalisableRange, skew shapes it with 1 meaning linear, and text gives
// the value as hosts display it.
struct FloatParameter
{
    TolmParameters::Index index;
    const char* name;
    float start, end, skew;
    TextFunction text;
};

// The choices in index order; the stored default value, cast to int, picks the default choice.
struct ChoiceParameter
{
    TolmParameters::Index index;
    const char* name;
    std::initializer_list<const char*> choices;
};

using namespace TolmParameters;

// Most controls run 0 to 1 or -1 to 1; Dry / Wet runs 0 to 100, and the two gains span -24 to 24.
const FloatParameter floatParameters[] = {
    { dryWet, "Dry / Wet", 0.0f, 100.0f, 1.0f, ParameterText::percent },
    { reverbTime, "Reverberation", 0.0f, 1.0f, 1.0f, ParameterText::reverbTime },
    { sparsity, "Sparsity", 0.0f, 1.0f, 1.0f, ParameterText::tenths },
    { preDelay, "Pre Delay", 0.0f, 999.0f, preDelaySkew, ParameterText::milliseconds },
    { lowTone, "Darkness", -1.0f, 1.0f, 1.0f, ParameterText::tenths },
    { highTone, "Lightness", -1.0f, 1.0f, 1.0f, ParameterText::tenths },
    { verbWidth, "Reverb Width", 0.0f, 1.0f, 1.0f, ParameterText::width },
    { dryPan, "Dry Pan", -1.0f, 1.0f, 1.0f, ParameterText::dryPan },
    { wetPan, "Wet Pan", -1.0f, 1.0f, 1.0f, ParameterText::wetPan },
    { duckRatio, "Ducking", 0.0f, 1.0f, 1.0f, ParameterText::tenths },
    { duckRel, "Ducking Release", 40.0f, 2000.0f, duckReleaseSkew, ParameterText::milliseconds },
    { drive, "Drive", 0.0f, 1.0f, 1.0f, ParameterText::tenths },
    { driveMix, "Drive Mix", 0.0f, 1.0f, 1.0f, ParameterText::proportion },
    { mod, "Modulation", 0.0f, 1.0f, 1.0f, ParameterText::tenths },
    { artifactVol, "Artifact Volatility", 0.0f, 1.0f, 1.0f, ParameterText::tenths },
    { artifactVol2, "Artifact Width", 0.0f, 1.0f, 1.0f, ParameterText::tenths },
    { artifactTension, "Artifact Tension", 0.0f, 1.0f, 1.0f, ParameterText::tenths },
    { mirrorPur, "Mirror Purity", 0.0f, 1.0f, 1.0f, ParameterText::tenths },
    { mirrorPur2, "Mirror Focus", 0.0f, 1.0f, 1.0f, ParameterText::tenths },
    { mirrorGlist, "Mirror Glister", 0.0f, 1.0f, 1.0f, ParameterText::tenths },
    { riftAttune, "Rift Attunement", 0.0f, 1.0f, 1.0f, ParameterText::tenths },
    { riftAttune2, "Rift Shade", 0.0f, 1.0f, 1.0f, ParameterText::tenths },
    { riftInstab, "Rift Instability", 0.0f, 1.0f, 1.0f, ParameterText::tenths },
    { input, "Input Gain", -24.0f, 24.0f, 1.0f, ParameterText::decibels },
    { output, "Output Gain", -24.0f, 24.0f, 1.0f, ParameterText::decibels },
};

// With a choice parameter's default of 1, "Mirror" would be the default Device, by its position in
// the list.
const ChoiceParameter choiceParameters[] = {
    { mode, "Device", { "Artifact", "Mirror", "Rift" } },
    { driveMode, "Drive Mode", { "Shred", "Press", "Rend" } },
    { driveSig, "Driven Signal", { "Wet Only", "Wet + Dry" } },
    { modType, "Mod. Type", { "Orbital", "Turbid", "Etcetera" } },
};

// Every identifier carries the same version hint, so hosts keep automation across releases.
constexpr int versionHint = 1;

std::unique_ptr<juce::RangedAudioParameter> makeParameter (int index)
{
    // The identifier string is the same ids entry that PresetManager looks up in preset files, so
    // presets match parameters through this table.
    const juce::ParameterID id { TolmParameters::ids[(size_t) index], versionHint };

    for (const auto& p : floatParameters)
        if (p.index == index)
            return std::make_unique<juce::AudioParameterFloat> (
                id, p.name, juce::NormalisableRange<float> (p.start, p.end, 0.0f, p.skew),
                TolmParameters::defaultValues[(size_t) index],
                juce::AudioParameterFloatAttributes().withStringFromValueFunction (p.text));

    // Searched only when no float row carries the index.
    for (const auto& p : choiceParameters)
        if (p.index == index)
            return std::make_unique<juce::AudioParameterChoice> (id, p.name, juce::StringArray (p.choices),
                                                                 (int) TolmParameters::defaultValues[(size_t) index]);

    // Reached only for an index listed in neither table.
    jassertfalse;
    return {};
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout TolmAudioProcessor::createParameterLayout()
{
    // layout.add takes ownership of each parameter; table order does not matter here, only the
    // index order of the loop.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Table order is the order hosts list the parameters in.
    for (int index = 0; index < TolmParameters::count; ++index)
        layout.add (makeParameter (index));

    return layout;
}
