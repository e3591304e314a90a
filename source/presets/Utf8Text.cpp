/*
 * Checks and repairs UTF-8 by hand against the standard's well-formed table. wellFormedLength
 * measures one sequence and yields its code point, isValid walks a buffer sequence by sequence,
 * and makeValid copies valid text unchanged and otherwise rebuilds it code point by code point.
 * The string overloads measure bytes with strlen, so they see every raw byte up to the first zero.
 */
#include "Utf8Text.h"

#include <cstring>

namespace
{
// The length of the well-formed sequence at the start of bytes, with its code point; 0 when the
// bytes do not start one.
size_t wellFormedLength (const juce::uint8* bytes, size_t available, juce::juce_wchar& codePoint)
{
    const auto lead = bytes[0];

    // A byte below 0x80 is a whole sequence and is its own code point.
    if (lead < 0x80)
    {
        codePoint = lead;
        return 1;
    }

    size_t length = 0;
    juce::juce_wchar smallest = 0;

    // 0xc0 and 0xc1 fall through to the refusal because they could only start two-byte forms of
    // values below 0x80; leads above 0xf4 could only give values above 0x10ffff.
    if (lead >= 0xc2 && lead <= 0xdf)
    {
        length = 2;
        codePoint = lead & 0x1f;
        smallest = 0x80;
    }
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        codePoint = lead & 0x0f;
        smallest = 0x800;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    }
    else
    {
        return 0;
    }

    // A sequence cut off by the end of the buffer is refused rather than read past.
    if (length > available)
        return 0;

    for (size_t k = 1; k < length; ++k)
    {
        if ((bytes[k] & 0xc0) != 0x80)
            return 0;

        codePoint = (codePoint << 6) | (bytes[k] & 0x3f);
    }

    const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
    // The bounds catch overlong and out-of-range forms: E0 80 80 decodes to 0, below the smallest
    // 0x800, and ED A0 80 decodes to 0xd800, a surrogate, so both give 0.
    return codePoint < smallest || codePoint > 0x10ffff || surrogate ? 0 : length;
}

// The framework counts a string's bytes by decoding it, which stops early in broken text.
size_t countBytes (const juce::String& text)
{
    return std::strlen (text.toRawUTF8());
}
} // namespace

bool Utf8Text::isValid (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    juce::juce_wchar codePoint = 0;

    for (size_t i = 0; i < numBytes;)
    {
        const auto length = wellFormedLength (bytes + i, numBytes - i, codePoint);

        // A zero byte passes wellFormedLength as a one-byte sequence, so it is refused here
        // instead.
        if (length == 0 || codePoint == 0)
            return false;

        i += length;
    }

    return true;
}

bool Utf8Text::isValid (const juce::String& text)
{
    return isValid (text.toRawUTF8(), countBytes (text));
}

juce::String Utf8Text::makeValid (const juce::String& text)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (text.toRawUTF8());
    const auto numBytes = countBytes (text);

    if (isValid (bytes, numBytes))
        return text;

    juce::String valid;
    // Each input byte yields at most one U+FFFD, three bytes in UTF-8, so three bytes per input
    // byte plus the terminator cover the worst case.
    valid.preallocateBytes (numBytes * 3 + 1);
    juce::juce_wchar codePoint = 0;

    for (size_t i = 0; i < numBytes;)
    {
        const auto length = wellFormedLength (bytes + i, numBytes - i, codePoint);
        valid << juce::String::charToString (length > 0 ? codePoint : (juce::juce_wchar) 0xfffd);
        // A bad byte advances only one byte, so the next byte may still start a sequence: C3 41
        // becomes U+FFFD followed by "A".
        i += juce::jmax ((size_t) 1, length);
    }

    return valid;
}
