#include "TolmAudioProcessor.h"
#include "editor/TolmAudioProcessorEditor.h"
#include "presets/XmlFileReader.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace
{
const juce::Identifier stateType { "Params" };
const juce::Identifier presetAttribute { "Preset" };
const juce::Identifier folderAttribute { "Folder" };
const juce::Identifier versionAttribute { "AppVersion" };
const juce::Identifier parameterType { "PARAM" };
const juce::Identifier idAttribute { "id" };
const juce::Identifier valueAttribute { "value" };

constexpr double appVersion = 1.1;
constexpr juce::uint32 xmlEnvelopeMagic = 0x21324356; // "VC2!", as copyXmlToBinary writes it

// A value as a state writes it. Text that is not a whole finite number ("nan", "inf", "12abc", a
// number beyond float) gives nothing: a damaged project must not hand the engine such a value.
std::optional<float> parseValue (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return std::nullopt;

    std::istringstream in (trimmed.toStdString());
    in.imbue (std::locale::classic());
    double value = 0.0;
    in >> value;

    if (in.fail() || ! in.eof() || ! std::isfinite (value) || ! std::isfinite ((float) value))
        return std::nullopt;

    return (float) value;
}
} // namespace

TolmAudioProcessor::TolmAudioProcessor() : TolmAudioProcessor (ViewSettingsFile::installed()) {}

TolmAudioProcessor::TolmAudioProcessor (ViewSettingsFile settingsFile)
    // Both main buses start active. Hosts that build their routing from the buses' default state
    // (the framework's own hosting among them) would otherwise give the plug-in no channels at all.
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, stateType, createParameterLayout()),
      viewSettingsFile (std::move (settingsFile))
{
    for (const auto* id : TolmParameters::ids)
        parameterIds.add (id);

    for (const auto& id : parameterIds)
        parameters.addParameterListener (id, this);

    currentPresetName = "Default";
    currentPresetFolder = "Presets";

    for (int i = 0; i < TolmParameters::count; ++i)
        restoredValues[(size_t) i] = { TolmParameters::defaultValues[(size_t) i],
                                       parameters.getRawParameterValue (parameterIds[i])->load() };

    const auto settings = viewSettingsFile.read();
    uiSize = settings.uiSize;
    visOn = settings.visOn;
}

TolmAudioProcessor::~TolmAudioProcessor()
{
    for (const auto& id : parameterIds)
        parameters.removeParameterListener (id, this);
}

const juce::String TolmAudioProcessor::getName() const
{
    return "Tolm";
}

void TolmAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    TolmParameters::Values values {};

    for (int i = 0; i < TolmParameters::count; ++i)
        values[(size_t) i] = parameters.getRawParameterValue (parameterIds[i])->load();

    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock, values);
}

void TolmAudioProcessor::releaseResources() {}

void TolmAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    engine.process (buffer, getMainBusNumInputChannels(), getTotalNumOutputChannels());
}

double TolmAudioProcessor::getTailLengthSeconds() const
{
    // Worked out from the current settings each time a host asks. The framework's VST3 wrapper
    // has no restart flag for a changed tail (it only passes on a changed latency), so hosts learn
    // the new figure when they ask again, as they do before processing starts; infinity becomes
    // the wrapper's "infinite tail".
    TolmParameters::Values values {};

    for (int i = 0; i < TolmParameters::count; ++i)
        values[(size_t) i] = parameters.getRawParameterValue (parameterIds[i])->load();

    return ReverbEngine::tailSeconds (values);
}

bool TolmAudioProcessor::acceptsMidi() const
{
    return false;
}

bool TolmAudioProcessor::producesMidi() const
{
    return false;
}

bool TolmAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* TolmAudioProcessor::createEditor()
{
    return new TolmAudioProcessorEditor (*this, parameters);
}

bool TolmAudioProcessor::hasEditor() const
{
    return true;
}

int TolmAudioProcessor::getNumPrograms()
{
    return 1;
}

int TolmAudioProcessor::getCurrentProgram()
{
    return 0;
}

void TolmAudioProcessor::setCurrentProgram (int) {}

const juce::String TolmAudioProcessor::getProgramName (int)
{
    // VST3 hosts list this single program; validators reject one without a name.
    return "Default";
}

void TolmAudioProcessor::changeProgramName (int, const juce::String&) {}

void TolmAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();

    // Our three attributes and one entry per parameter, in the tree's order; nothing else the tree
    // might hold.
    juce::XmlElement xml (stateType);
    xml.setAttribute (presetAttribute, currentPresetName.get());
    xml.setAttribute (folderAttribute, currentPresetFolder.get());
    xml.setAttribute (versionAttribute, appVersion);

    std::array<bool, TolmParameters::count> written {};
    const juce::ScopedLock lock (restoredValuesLock);

    auto writeEntry = [&] (int index)
    {
        const auto current = parameters.getRawParameterValue (parameterIds[index])->load();
        const auto& record = restoredValues[(size_t) index];

        auto* entry = xml.createNewChildElement (parameterType.toString());
        entry->setAttribute (idAttribute, parameterIds[index]);
        entry->setAttribute (valueAttribute, (double) (current == record.landed ? record.restored : current));
        written[(size_t) index] = true;
    };

    for (const auto& child : state)
    {
        const auto index = TolmParameters::indexOf (child.getProperty (idAttribute).toString().toStdString());

        if (index >= 0 && ! written[(size_t) index])
            writeEntry (index);
    }

    for (int index = 0; index < TolmParameters::count; ++index)
        if (! written[(size_t) index])
            writeEntry (index);

    destData.reset();
    copyXmlToBinary (xml, destData);
}

void TolmAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The framework's envelope: magic number, text length, text. It is unwrapped here rather than
    // with getXmlFromBinary so that the text passes the same checks as the files we read: the
    // framework's parser hangs on some processing instructions and its strings overrun on broken
    // UTF-8, and a project file is outside input like any other.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlEnvelopeMagic)
        return;

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (textLength <= 0)
        return;

    // The text ends at the block's end or at its terminating zero, whichever comes first.
    const auto* text = static_cast<const char*> (data) + 8;
    const auto available = (size_t) juce::jmin (sizeInBytes - 8, textLength);
    const auto xml = XmlFileReader::parse (text, (size_t) (std::find (text, text + available, '\0') - text));

    // Anything that is not one of our blocks leaves the current state alone.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return;

    currentPresetName = xml->getStringAttribute (presetAttribute, {});
    currentPresetFolder = xml->getStringAttribute (folderAttribute, "n/a");

    // As in the framework's own restore, entries are matched by "id", the last entry of a
    // parameter wins and a parameter without an entry returns to its default. An entry whose value
    // is not a finite number leaves its parameter as it is. Other entries and attributes stay
    // behind, so the next save holds only our own state.
    std::array<std::optional<float>, TolmParameters::count> values;

    for (int i = 0; i < TolmParameters::count; ++i)
        values[(size_t) i] = TolmParameters::defaultValues[(size_t) i];

    for (const auto* child : xml->getChildIterator())
    {
        const auto index = TolmParameters::indexOf (child->getStringAttribute (idAttribute).toStdString());

        if (index >= 0)
            values[(size_t) index] = child->hasAttribute (valueAttribute)
                                       ? parseValue (child->getStringAttribute (valueAttribute))
                                       : std::optional<float> (TolmParameters::defaultValues[(size_t) index]);
    }

    applyRestoredValues (values);
}

void TolmAudioProcessor::applyRestoredValues (const std::array<std::optional<float>, TolmParameters::count>& values)
{
    {
        const juce::ScopedLock lock (restoredValuesLock);

        for (int i = 0; i < TolmParameters::count; ++i)
        {
            if (! values[(size_t) i].has_value())
                continue;

            // Set as the framework's restore sets it, but also when the parameter already holds
            // exactly this value: where it lands must depend on the value alone, or two instances
            // could restore the same state to different values.
            auto* parameter = parameters.getParameter (parameterIds[i]);
            const auto value = parameter->getNormalisableRange().snapToLegalValue (*values[(size_t) i]);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            restoredValues[(size_t) i] = { value, parameters.getRawParameterValue (parameterIds[i])->load() };
        }
    }

    // The tree holds the values the parameters now have, so replacing it changes none of them, and
    // drops whatever else an earlier tree held. Its entries keep their order.
    juce::ValueTree tree (stateType);

    for (const auto& child : parameters.copyState())
    {
        const auto id = child.getProperty (idAttribute).toString();

        if (TolmParameters::indexOf (id.toStdString()) >= 0 && ! tree.getChildWithProperty (idAttribute, id).isValid())
            tree.appendChild (juce::ValueTree (parameterType, { { idAttribute, id },
                                                                { valueAttribute, parameters.getRawParameterValue (id)->load() } }),
                              nullptr);
    }

    parameters.replaceState (tree);
}

void TolmAudioProcessor::saveViewSettings()
{
    viewSettingsFile.write ({ uiSize.load(), visOn.load() });
}

void TolmAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    engine.parameterChanged (parameterID, newValue);
}
