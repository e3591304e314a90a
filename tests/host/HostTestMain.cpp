#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// The tests load the freshly built bundles by path. A private home keeps an installed copy of the
// same plug-in in ~/.vst3 or ~/.lv2 out of the hosts' default search folders.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const auto home = juce::File::createTempFile ("tolm-host-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
