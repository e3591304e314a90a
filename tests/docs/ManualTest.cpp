#include "processor/TolmAudioProcessor.h"
#include "../TestDataFolder.h"

#include <gtest/gtest.h>

namespace
{
juce::String readManual()
{
    return juce::File (TOLM_MANUAL_SOURCE).loadFileAsString();
}

// The few entities the manual uses inside its tables, as the reader sees them.
juce::String decodeEntities (juce::String text)
{
    const std::pair<const char*, const char*> entities[]{
        {"&ldquo;", "\xe2\x80\x9c"},
        {"&rdquo;", "\xe2\x80\x9d"},
        {"&rsquo;", "'"},
        {"&times;", "x"},
        {"&amp;", "&"},
        {"&lt;", "<"},
        {"&gt;", ">"},
    };

    for (const auto& [entity, plain] : entities)
        text = text.replace (entity, juce::CharPointer_UTF8 (plain));

    return text;
}

juce::String withoutTags (const juce::String& html)
{
    juce::String text;
    bool inTag = false;

    for (auto c : html)
    {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            text += juce::String::charToString (c);
    }

    return text;
}

// The range cell of the controls table row that names the parameter, or an empty string when the
// manual has no such row.
juce::String rangeCellFor (const juce::String& manual, const juce::String& name)
{
    const auto row = manual.indexOf ("<td class=\"name\"><b>" + name + "</b>");
    if (row < 0)
        return {};

    const auto open = manual.indexOf (row, "<td class=\"range\">");
    const auto rowEnd = manual.indexOf (row, "</tr>");
    if (open < 0 || (rowEnd >= 0 && open > rowEnd))
        return {};

    const auto start = open + juce::String ("<td class=\"range\">").length();
    const auto end = manual.indexOf (start, "</td>");
    return decodeEntities (withoutTags (manual.substring (start, end).replace ("<br>", " ")));
}

juce::String quoted (const juce::String& text)
{
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x9c")) + text +
           juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x9d"));
}
} // namespace

// Every parameter has a row in the manual's control tables under the name hosts show, and that row
// gives the plug-in's own texts for both ends of the range (every choice, for a choice parameter)
// and for the default; the tools chapter lists its identifier for tolm-render. A renamed parameter
// or a changed range, default or value text shows here.
TEST (Manual, EveryControlRowMatchesThePlugInsNamesRangesAndDefaults)
{
    const auto manual = readManual();
    ASSERT_TRUE (manual.contains ("<h2")) << "the manual source was not found at " << TOLM_MANUAL_SOURCE;

    TestDataFolder folder;
    TolmAudioProcessor processor{folder.viewSettings()};

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);

        const auto name = ranged->getName (100);
        SCOPED_TRACE (name.toStdString());

        EXPECT_TRUE (manual.contains ("<code>" + ranged->getParameterID() + "</code>"))
            << "the tools chapter does not list the identifier " << ranged->getParameterID();

        const auto cell = rangeCellFor (manual, name);
        ASSERT_TRUE (cell.isNotEmpty()) << "no row for the control in the manual's tables";

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
        {
            for (const auto& text : choice->choices)
                EXPECT_TRUE (cell.contains (quoted (text))) << "choice " << text << " missing from: " << cell;

            EXPECT_TRUE (cell.contains ("default " + quoted (choice->getCurrentChoiceName())))
                << "default " << choice->getCurrentChoiceName() << " missing from: " << cell;
            continue;
        }

        const auto startText = ranged->getText (0.0f, 100);
        const auto endText = ranged->getText (1.0f, 100);
        const auto defaultText = ranged->getText (ranged->getDefaultValue(), 100);

        // A text that is a word rather than a number is quoted in the manual ("Mono").
        const auto asWritten = [] (const juce::String& text)
        { return text.containsAnyOf ("0123456789") ? text : quoted (text); };

        EXPECT_TRUE (cell.contains (asWritten (startText)))
            << "start " << startText << " missing from: " << cell;
        EXPECT_TRUE (cell.contains (asWritten (endText))) << "end " << endText << " missing from: " << cell;
        EXPECT_TRUE (cell.contains ("default " + defaultText))
            << "default " << defaultText << " missing from: " << cell;
    }
}
