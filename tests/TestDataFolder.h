#pragma once

#include "presets/TolmDataFolder.h"
#include "presets/ViewSettingsFile.h"

// A data folder of the test's own, removed afterwards. A processor built with its view settings
// neither reads what this machine has saved (in the installed folder or the user's) nor writes there.
struct TestDataFolder
{
    TestDataFolder()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("tolm-test-data", {}, false))
    {
        root.createDirectory();
    }

    ~TestDataFolder() { root.deleteRecursively(); }

    ViewSettingsFile viewSettings() const
    {
        return ViewSettingsFile (TolmDataFolder::viewSettings (root), root.getChildFile ("user/ViewSettings.xml"));
    }

    juce::File root;

    JUCE_DECLARE_NON_COPYABLE (TestDataFolder)
};
