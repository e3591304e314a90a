// Feeds arbitrary bytes to the view settings reader as the settings file, then checks that writing
// what was read and reading it again gives the same settings.

#include "FuzzTarget.h"
#include "presets/ViewSettingsFile.h"

namespace
{
struct Harness
{
    ~Harness() { folder.deleteRecursively(); }

    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("tolm-fuzz-settings", {}, false) };
    juce::File input { folder.getChildFile ("input/ViewSettings.xml") };
    juce::File written { folder.getChildFile ("written/ViewSettings.xml") };
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    auto& h = sharedHarness<Harness>();
    h.input.getParentDirectory().createDirectory();
    h.written.getParentDirectory().createDirectory();
    fuzzCheck (h.input.replaceWithData (data, size));

    // No user copy exists in the folder's place, so the input is what is read.
    const auto missing = h.folder.getChildFile ("no-user-copy/ViewSettings.xml");
    const auto settings = ViewSettingsFile (h.input, missing).read();

    const ViewSettingsFile output (h.written, missing);
    fuzzCheck (output.write (settings));
    const auto again = output.read();
    fuzzCheck (again.uiSize == settings.uiSize && again.visOn == settings.visOn);

    ViewSettingsFile::parseLenientInt (juce::String::fromUTF8 ((const char*) data, (int) size));
    return 0;
}
