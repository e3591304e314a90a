#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Parameter trees, timers and plug-in hosting need the framework's message machinery, started
// once for the whole run on the main thread.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
