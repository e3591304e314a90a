#include "XmlFileReader.h"

#include "Utf8Text.h"

#include <cstring>
#include <filesystem>

namespace
{
/*  Walks the text as the framework's parser does and says whether its recursion would stay within
    XmlFileReader::maximumDepth, without building anything.

    The count must never be lower than the parser's own depth. Wherever the parser could read the
    text differently from this walk, so that markup this walk skips would become elements there
    (a name with characters outside plain ASCII, markup inside a tag, a "<" in an attribute value,
    an entity the parser would read on past), the document is refused instead: well-formed files
    have none of that, and the parser's own mistakes there only ever end an element early.
*/
class NestingCheck
{
public:
    explicit NestingCheck (const char* text) : p (text) {}

    bool isShallowEnough()
    {
        int depth = 0;
        bool rootSeen = false;

        while (*p != 0)
        {
            if (*p == '&')
            {
                if (! skipEntity())
                    return false;

                continue;
            }

            if (*p != '<')
            {
                ++p;
                continue;
            }

            // The parser stops where a comment, instruction or section never ends, and after the
            // root element's end: there is nothing deeper to find beyond either.
            if (startsWith ("<!--"))
            {
                if (! skipPast (4, "-->"))
                    return true;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast (2, "?>"))
                    return true;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (! skipPast (9, "]]>"))
                    return true;
            }
            else if (startsWith ("</"))
            {
                if (! skipPast (2, ">"))
                    return true;

                depth = juce::jmax (0, depth - 1);

                if (rootSeen && depth == 0)
                    return true;
            }
            else
            {
                bool isEmptyElement = false;

                if (! skipStartTag (isEmptyElement))
                    return false;

                rootSeen = true;

                if (isEmptyElement)
                {
                    if (depth == 0)
                        return true;
                }
                else if (++depth > XmlFileReader::maximumDepth)
                {
                    return false;
                }
            }
        }

        return true;
    }

private:
    static bool isSpace (char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    // The characters the parser takes into names, as far as plain ASCII goes.
    static bool isNameCharacter (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-' || c == ':' || c == '.';
    }

    bool startsWith (const char* prefix) const { return std::strncmp (p, prefix, std::strlen (prefix)) == 0; }

    bool skipPast (size_t opening, const char* end)
    {
        const auto* found = std::strstr (p + opening, end);

        if (found == nullptr)
            return false;

        p = found + std::strlen (end);
        return true;
    }

    void skipSpaces()
    {
        while (isSpace (*p))
            ++p;
    }

    bool skipName()
    {
        if (! isNameCharacter (*p))
            return false;

        while (isNameCharacter (*p))
            ++p;

        return true;
    }

    // Only complete entities: the parser reads a character reference without its ";" on through
    // whatever follows, quotes and markup included.
    bool skipEntity()
    {
        ++p;

        for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            if (startsWith (name))
            {
                p += std::strlen (name);
                return true;
            }

        if (*p++ != '#')
            return false;

        const bool hex = *p == 'x';
        const auto maximumDigits = hex ? 6 : 7;

        if (hex)
            ++p;

        int digits = 0;

        for (; hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p) >= 0
                   : (*p >= '0' && *p <= '9');
             ++p)
            if (++digits > maximumDigits)
                return false;

        return digits > 0 && *p++ == ';';
    }

    bool skipStartTag (bool& isEmptyElement)
    {
        ++p;

        if (! skipName())
            return false;

        for (;;)
        {
            skipSpaces();

            if (startsWith ("/>"))
            {
                p += 2;
                isEmptyElement = true;
                return true;
            }

            if (*p == '>')
            {
                ++p;
                isEmptyElement = false;
                return true;
            }

            if (! skipName())
                return false;

            skipSpaces();

            if (*p != '=')
                return false;

            ++p;
            skipSpaces();

            const auto quote = *p;

            if (quote != '"' && quote != '\'')
                return false;

            ++p;

            while (*p != quote)
            {
                if (*p == 0 || *p == '<')
                    return false;

                if (*p == '&')
                {
                    if (! skipEntity())
                        return false;
                }
                else
                {
                    ++p;
                }
            }

            ++p;
        }
    }

    const char* p;
};
} // namespace

std::unique_ptr<juce::XmlElement> XmlFileReader::read (const juce::File& file)
{
    // Devices and pipes would block or never end; only plain files (or links to them) are read.
    std::error_code error;

    if (file == juce::File() || ! std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error))
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    juce::MemoryBlock bytes;

    if ((juce::int64) in.readIntoMemoryBlock (bytes, (ssize_t) (maximumBytes + 1)) > maximumBytes)
        return {};

    return parse (bytes.getData(), bytes.getSize());
}

std::unique_ptr<juce::XmlElement> XmlFileReader::parse (const void* data, size_t numBytes)
{
    // Our documents are UTF-8, and the framework's strings are only safe with well-formed text.
    if (data == nullptr || ! Utf8Text::isValid (data, numBytes))
        return {};

    const auto text = juce::String::createStringFromData (data, (int) numBytes);

    if (text.containsIgnoreCase ("<!DOCTYPE"))
        return {};

    // The framework's parser never returns from a processing instruction followed by text inside
    // an element. Our files have none apart from the declaration at the top.
    auto body = text.trimStart();

    if (body.startsWith ("<?xml"))
        body = body.fromFirstOccurrenceOf ("?>", false, false);

    if (body.contains ("<?"))
        return {};

    if (! NestingCheck (text.toRawUTF8()).isShallowEnough())
        return {};

    return juce::parseXML (text);
}
