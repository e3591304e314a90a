#include "HostPresets.h"

// The VST3 SDK's preset-file support and the classes it needs, as the framework ships them.
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace
{
constexpr Steinberg::uint32 fourCharCode (const char* code)
{
    return ((Steinberg::uint32) (unsigned char) code[0] << 24) | ((Steinberg::uint32) (unsigned char) code[1] << 16)
         | ((Steinberg::uint32) (unsigned char) code[2] << 8) | (Steinberg::uint32) (unsigned char) code[3];
}

// The class identifier the framework's VST3 wrapper gives the plug-in's component; hosts only load
// a preset into the class it names.
const Steinberg::FUID componentClass (0xABCDEF01, 0x9182FAEB, fourCharCode (TOLM_MANUFACTURER_CODE),
                                      fourCharCode (TOLM_PLUGIN_CODE));
} // namespace

bool writeVst3PresetFile (const juce::File& file, const juce::MemoryBlock& componentState,
                          const juce::String& metaInfoXml)
{
    using Steinberg::MemoryStream;

    auto copyOfState = componentState;
    Steinberg::IPtr<MemoryStream> component (new MemoryStream (copyOfState.getData(),
                                                               (Steinberg::TSize) copyOfState.getSize()),
                                             false);
    Steinberg::IPtr<MemoryStream> preset (new MemoryStream(), false);

    const auto xml = metaInfoXml.toStdString();

    if (! Steinberg::Vst::PresetFile::savePreset (preset, componentClass, component, nullptr, xml.data(),
                                                  (Steinberg::int32) xml.size()))
        return false;

    return file.replaceWithData (preset->getData(), (size_t) preset->getSize());
}
