#pragma once

#include <juce_core/juce_core.h>

/**
    Strict UTF-8 checks for text that comes from outside: file contents, file names and hosts'
    states.

    The framework keeps bytes it cannot decode as they are, and some of its string operations then
    run past the end of the text (a broken lead byte swallows the terminator; an overlong sequence
    makes a copy longer than its buffer). Its own validity check lets overlong sequences through,
    so this one follows the standard's well-formed table.
*/
struct Utf8Text
{
    /** True when every byte belongs to a well-formed sequence and none is zero. */
    static bool isValid (const void* data, size_t numBytes);

    /** The same for the bytes a string holds. */
    static bool isValid (const juce::String& text);

    /** The text unchanged when it is valid, otherwise with every byte that does not start a
        well-formed sequence replaced by U+FFFD. */
    static juce::String makeValid (const juce::String& text);
};
