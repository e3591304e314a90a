/*
 * Tests XmlFileReader::parse, which takes UTF-8 bytes and a length and returns an element tree, or
 * null when it refuses the text. The first test checks that nesting past maximumDepth is refused,
 * including nesting that only becomes elements after a broken character reference. The second
 * checks that documents within the limit, markup inside comments or CDATA, entity-laden values and
 * trailing content still parse, giving the expected depth and child count.
 */
#include "presets/XmlFileReader.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    // The byte count excludes the terminating null.
    return XmlFileReader::parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Counts levels recursively: a childless element gives 1, so <a><b/></a> gives 2.
int depthOf (const juce::XmlElement& element)
{
    int deepest = 0;

    for (auto* child : element.getChildIterator())
        deepest = juce::jmax (deepest, depthOf (*child));

    return deepest + 1;
}

juce::String nested (int levels, const juce::String& inner = {})
{
    // For example, nested (2, "x") gives "<a><a>x</a></a>".
    return juce::String::repeatedString ("<a>", levels) + inner + juce::String::repeatedString ("</a>", levels);
}

// Enough levels to overrun any thread's stack in the framework's parser, in about a megabyte.
const auto overrun = juce::String::repeatedString ("<a>", 340000);
} // namespace

TEST (XmlFileReader, RefusesNestingDeeperThanTheLimit)
{
    const std::pair<const char*, juce::String> cases[] = {
        { "one level too deep", nested (XmlFileReader::maximumDepth + 1) },
        { "a megabyte of open elements", "<Params>" + overrun },
        { "deep below a shallow start", "<Tolm><Params><PARAM id=\"x\" value=\"1\"/>" + overrun },
        // A character reference without its ";" has the parser read on through the quote: the
        // element then opens and the comment's contents become its children.
        { "nesting after a broken reference in an attribute", "<Params v=\"&#1\"/><!--;\">" + overrun + "-->" },
        { "nesting after a broken reference in text", "<Params>&#1<!--;" + overrun + "-->" },
    };

    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE (what);
        // Each case must be refused outright, with no partial tree returned.
        EXPECT_EQ (parse (text), nullptr);
    }
}

TEST (XmlFileReader, ReadsWhatIsNotNestingAsBefore)
{
    struct Case
    {
        const char* what;
        juce::String text;
        // depth is the expected depthOf result for the root, and children is the expected count of
        // its direct children.
        int depth, children;
    };

    // Comments are not kept, so the comment case has one child, PARAM. The entity case has two
    // children: the text "x & y" counts alongside PARAM. Parsing stops at the root's end, so
    // trailing open tags leave a childless root of depth 1.
    const Case cases[] = {
        { "nesting up to the limit", nested (XmlFileReader::maximumDepth), XmlFileReader::maximumDepth, 1 },
        { "markup inside a comment", "<Params><!--" + overrun + "--><PARAM id=\"a\"/></Params>", 2, 1 },
        { "markup inside character data", "<Params><![CDATA[" + overrun + "]]></Params>", 2, 1 },
        { "entities and a closing bracket in values",
          "<?xml version=\"1.0\"?>\n<Params a=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;>\" b='\"'><PARAM/>x &amp; y</Params>", 2, 2 },
        { "content after the root's end", "<Params/>" + overrun, 1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto xml = parse (c.text);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (depthOf (*xml), c.depth);
        EXPECT_EQ (xml->getNumChildElements(), c.children);
    }
}
