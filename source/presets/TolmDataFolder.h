#pragma once

#include <juce_core/juce_core.h>

/**
    Where the installed preset library, the view settings and the manual live.

    The machine-wide root is fixed when the plug-in is built (TOLM_DATA_ROOT). Everything that reads
    or writes below it also accepts another root, so tests and tools never touch the installed one.
*/
struct TolmDataFolder
{
    static juce::File root() { return juce::File (TOLM_DATA_ROOT); }

    static juce::File presets (const juce::File& dataRoot = root()) { return dataRoot.getChildFile ("Presets"); }

    static juce::File viewSettings (const juce::File& dataRoot = root())
    {
        return dataRoot.getChildFile ("ViewSettings.xml");
    }

    static juce::File manual (const juce::File& dataRoot = root())
    {
        return dataRoot.getChildFile ("Tolm - User Manual.pdf");
    }

    /** The musician's own copy of the view settings. The machine-wide folder is normally not
        writable for a musician, and settings written nowhere would be lost at every restart. */
    static juce::File userViewSettings()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("Orvale/Tolm/ViewSettings.xml");
    }
};
