#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    One embedded SVG document, kept both as parsed XML and as the drawable made from it.
    Drawing always goes through the drawable; the XML stays alive beside it for as long as the
    drawable does.
*/
struct SvgDocument
{
    std::unique_ptr<juce::XmlElement> xml;
    std::unique_ptr<juce::Drawable> drawable;

    /** Parses embedded SVG text (not null-terminated) and builds its drawable. */
    static SvgDocument fromData (const char* data, int size)
    {
        SvgDocument document;
        document.xml = juce::XmlDocument::parse (juce::String::fromUTF8 (data, size));

        if (document.xml != nullptr)
            document.drawable = juce::Drawable::createFromSVG (*document.xml);

        return document;
    }
};
