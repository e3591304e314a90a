/*
 * Keeps the view settings in a one-element XML file. read prefers the user's copy whenever it
 * parses as a settings document, then the machine-wide file, then the defaults; write picks its
 * target so that the next read takes what it wrote. fromXml and toXml convert between the element
 * and ViewSettings, with parseLenientInt reading the size.
 */
#include "ViewSettingsFile.h"

#include "XmlFileReader.h"

#include <limits>

namespace
{
const juce::String rootTag { "TolmSettings" };
const juce::Identifier uiSizeAttribute { "uiSize" };
const juce::Identifier visOnAttribute { "visOn" };
} // namespace

ViewSettingsFile::ViewSettingsFile (juce::File machineWide, juce::File user)
    : machineWideFile (std::move (machineWide)), userFile (std::move (user))
{
}

ViewSettingsFile ViewSettingsFile::installed()
{
    return { TolmDataFolder::viewSettings(), TolmDataFolder::userViewSettings() };
}

ViewSettings ViewSettingsFile::read() const
{
    // A user copy that is missing, does not parse or has another root tag falls through to the
    // machine-wide file, not straight to the defaults.
    if (auto settings = readFrom (userFile))
        return *settings;

    return readFrom (machineWideFile).value_or (ViewSettings {});
}

bool ViewSettingsFile::write (const ViewSettings& settings) const
{
    const auto document = toXml (settings);

    // An existing user copy is what read() takes, so it must be the copy that changes.
    if (! userFile.existsAsFile() && document->writeTo (machineWideFile))
        return true;

    // Reached when the user copy exists or the machine-wide write failed; the user's folder may
    // not exist yet, so it is created first.
    return userFile.getParentDirectory().createDirectory().wasOk() && document->writeTo (userFile);
}

std::optional<ViewSettings> ViewSettingsFile::fromXml (const juce::XmlElement& document)
{
    if (! document.getTagName().equalsIgnoreCase (rootTag))
        return std::nullopt;

    ViewSettings settings;

    // Any text yields a number here: "3px" gives 3, "abc" gives 0; without the attribute the
    // default 2 stays.
    if (document.hasAttribute (uiSizeAttribute))
        settings.uiSize = parseLenientInt (document.getStringAttribute (uiSizeAttribute));

    // True when the first character after white space is 1, t, T, y or Y; an empty value is false.
    settings.visOn = document.getBoolAttribute (visOnAttribute, true);
    return settings;
}

std::unique_ptr<juce::XmlElement> ViewSettingsFile::toXml (const ViewSettings& settings)
{
    auto document = std::make_unique<juce::XmlElement> (rootTag);
    document->setAttribute (uiSizeAttribute, settings.uiSize);
    // Written as 1 or 0, which fromXml reads back by the first-character rule.
    document->setAttribute (visOnAttribute, settings.visOn ? 1 : 0);
    return document;
}

int ViewSettingsFile::parseLenientInt (const juce::String& text)
{
    // Only white space before the sign is skipped; "- 5" has no digits after its sign and gives 0.
    auto c = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *c == '-';

    if (*c == '-' || *c == '+')
        ++c;

    // Accumulated towards the sign's end of the range, so the most negative int is reachable.
    constexpr auto lowest = std::numeric_limits<int>::min();
    constexpr auto highest = std::numeric_limits<int>::max();
    long long value = 0;

    for (; *c >= '0' && *c <= '9'; ++c)
    {
        value = value * 10 + (*c - '0');

        // Stopping once past highest + 1 keeps the long long from overflowing however many digits
        // follow: "99999999999" stops at 9999999999 and clamps to the int maximum.
        if (value > (long long) highest + 1)
            break;
    }

    // "-2147483648" accumulates exactly highest + 1, which negates to the int minimum unclamped.
    if (negative)
        return (int) juce::jmax ((long long) lowest, -value);

    return (int) juce::jmin ((long long) highest, value);
}

std::optional<ViewSettings> ViewSettingsFile::readFrom (const juce::File& file)
{
    // Nothing comes back for a path that is not a regular file or text that fails the reader's
    // checks.
    const auto document = XmlFileReader::read (file);

    if (document == nullptr)
        return std::nullopt;

    return fromXml (*document);
}
