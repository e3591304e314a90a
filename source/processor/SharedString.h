#pragma once

#include <juce_core/juce_core.h>

/**
    A string that one thread may replace while another reads it.

    The preset name and folder are written by state restores on whatever thread the host picks
    and read by the editor on the message thread. The audio thread never touches them, so a
    short lock around the copy is harmless.
*/
class SharedString
{
public:
    explicit SharedString (const juce::String& initialText = {}) : text (initialText) {}

    juce::String get() const
    {
        const juce::SpinLock::ScopedLockType lock (mutex);
        return text;
    }

    void set (const juce::String& newText)
    {
        const juce::SpinLock::ScopedLockType lock (mutex);
        text = newText;
    }

    SharedString& operator= (const juce::String& newText)
    {
        set (newText);
        return *this;
    }

    operator juce::String() const { return get(); }

private:
    mutable juce::SpinLock mutex;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE (SharedString)
};
