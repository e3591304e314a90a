#include "TolmAudioProcessor.h"
#include "presets/XmlFileReader.h"

#include <algorithm>

namespace
{
const juce::Identifier stateType { "Params" };
const juce::Identifier presetAttribute { "Preset" };
const juce::Identifier folderAttribute { "Folder" };
const juce::Identifier versionAttribute { "AppVersion" };

constexpr double appVersion = 1.1;
constexpr juce::uint32 xmlEnvelopeMagic = 0x21324356; // "VC2!", as copyXmlToBinary writes it
constexpr double tailSeconds = 30.0;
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
    return tailSeconds;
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
    return new juce::GenericAudioProcessorEditor (*this);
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
    const auto xml = state.createXml();

    xml->setAttribute (presetAttribute, currentPresetName.get());
    xml->setAttribute (folderAttribute, currentPresetFolder.get());
    xml->setAttribute (versionAttribute, appVersion);

    destData.reset();
    copyXmlToBinary (*xml, destData);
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

    xml->removeAttribute (presetAttribute);
    xml->removeAttribute (folderAttribute);
    xml->removeAttribute (versionAttribute);

    // A block written with another letter case restores into a tree of the usual type, so the
    // next save writes the usual root tag again.
    xml->setTagName (stateType);
    parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

void TolmAudioProcessor::saveViewSettings()
{
    viewSettingsFile.write ({ uiSize.load(), visOn.load() });
}

void TolmAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    engine.parameterChanged (parameterID, newValue);
}
