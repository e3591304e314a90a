#pragma once

#include "TolmDataFolder.h"

#include <juce_core/juce_core.h>

#include <optional>

/** The two editor preferences that persist from one use of the plug-in to the next. */
struct ViewSettings
{
    int uiSize = 2;
    bool visOn = true;
};

/**
    The small XML file that holds the view settings, shared by every instance on the machine.

    It lives in the machine-wide data folder, which a musician usually cannot write to. Settings
    that cannot be written there go to the musician's own copy instead, and that copy, when it
    exists, is the one read: otherwise every change would be lost at the next start.
*/
class ViewSettingsFile
{
public:
    ViewSettingsFile (juce::File machineWideFile, juce::File userFile);

    /** The installed location and the current user's copy. */
    static ViewSettingsFile installed();

    /** What the files say; the defaults where they say nothing usable. */
    ViewSettings read() const;

    /** Writes the user's copy when it exists, otherwise the machine-wide file, falling back to the
        user's copy when that cannot be written. Returns whether either was written. */
    bool write (const ViewSettings& settings) const;

    /** The settings of a "TolmSettings" document, or nothing for any other document. Missing
        attributes keep their defaults. */
    static std::optional<ViewSettings> fromXml (const juce::XmlElement& document);
    static std::unique_ptr<juce::XmlElement> toXml (const ViewSettings& settings);

    /** Leading white space, an optional sign, then decimal digits up to the first other
        character; 0 without digits. Values beyond the range of int stop at its ends. */
    static int parseLenientInt (const juce::String& text);

    const juce::File& getMachineWideFile() const noexcept { return machineWideFile; }
    const juce::File& getUserFile() const noexcept { return userFile; }

private:
    static std::optional<ViewSettings> readFrom (const juce::File& file);

    juce::File machineWideFile;
    juce::File userFile;
};
