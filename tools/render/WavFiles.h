#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** Opens a mono or stereo WAV file for reading; returns nothing and sets error when it cannot. */
std::unique_ptr<juce::AudioFormatReader> openWavFile (const juce::File& file, juce::String& error);

/**
    A 32-bit float WAV file that appears at its target only once it is complete.

    The samples go to a hidden temporary file beside the target, which commit() moves into place.
    Anything that stops a render before commit() leaves the target as it was and removes the
    temporary file, so a failed render never leaves a truncated file behind.
*/
class WavFileWriter
{
public:
    explicit WavFileWriter (const juce::File& targetFile);

    /** Returns an error text, or an empty string when the file is ready for samples. */
    juce::String open (double sampleRate, int numChannels);

    bool write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    /** Finishes the file and moves it into place; returns an error text or an empty string. */
    juce::String commit();

private:
    juce::File target;
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;

    JUCE_DECLARE_NON_COPYABLE (WavFileWriter)
};
