#pragma once

#include <juce_core/juce_core.h>

/**
    Parses the small XML files the plug-in reads (presets and view settings) without letting a
    file reach anything beyond its own bytes.

    A document parsed straight from a file may name other files in a DTD, which the framework's
    parser then reads (any path, /dev/zero included), and it expands entities without a bound. Our
    files never need a DTD, so the text is read here, limited in size, and refused when it has one,
    or any processing instruction besides the XML declaration.

    The parser also recurses once per level of nesting, so a document of many thousand nested
    elements runs a host's thread out of stack. Ours need three levels; anything nested deeper than
    maximumDepth is refused before the parser sees it.
*/
struct XmlFileReader
{
    static constexpr juce::int64 maximumBytes = 1 << 20;
    static constexpr int maximumDepth = 16;

    /** The document's root element, or nothing when the path is not a regular file of at most
        maximumBytes, or its text is not UTF-8 XML without a DTD and processing instructions,
        nested at most maximumDepth elements deep. */
    static std::unique_ptr<juce::XmlElement> read (const juce::File& file);

    /** The same checks for text that arrives in memory, such as a host's saved state. */
    static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes);
};
