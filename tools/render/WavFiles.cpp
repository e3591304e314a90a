/*
 * Reads and writes the WAV files of a render. openWavFile checks a path step by step and returns a
 * reader only for an existing mono or stereo WAV with a positive sample rate; for anything else it
 * returns nothing and puts the reason in error. WavFileWriter sends 32-bit float samples to a
 * hidden temporary file beside the target. open must succeed before write stores anything, and
 * commit then finishes the file and puts it in place of the target. Each failure is reported as
 * text that names the quoted path.
 */
#include "WavFiles.h"

namespace
{
juce::String quotedPath (const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

// Float samples keep everything the engine produces, up to its +9.5 dBFS clamp, without clipping.
constexpr int floatBits = 32;
} // namespace

std::unique_ptr<juce::AudioFormatReader> openWavFile (const juce::File& file, juce::String& error)
{
    const auto cannotRead = "cannot read " + quotedPath (file) + ": ";

    if (file.isDirectory())
    {
        error = cannotRead + "it is a folder";
        return {};
    }

    if (!file.existsAsFile())
    {
        error = cannotRead + "no such file";
        return {};
    }

    auto stream = file.createInputStream();

    if (stream == nullptr)
    {
        error = cannotRead + "the file cannot be opened";
        return {};
    }

    // Passing true hands the released stream to the reader, which then owns it.
    std::unique_ptr<juce::AudioFormatReader> reader (
        juce::WavAudioFormat().createReaderFor (stream.release(), true));

    if (reader == nullptr)
    {
        error = cannotRead + "not a WAV file";
        return {};
    }

    if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        error = cannotRead + "it has " + juce::String (reader->numChannels) +
                " channels; only mono and stereo files can be rendered";
        return {};
    }

    // The negated comparison also turns away a NaN rate, which a plain "<= 0.0" test would let
    // through.
    if (!(reader->sampleRate > 0.0))
    {
        error = cannotRead + "it has no valid sample rate";
        return {};
    }

    return reader;
}

WavFileWriter::WavFileWriter (const juce::File& targetFile)
    : target (targetFile), temporary (targetFile, juce::TemporaryFile::useHiddenFile)
{
}

juce::String WavFileWriter::open (double sampleRate, int numChannels)
{
    const auto cannotWrite = "cannot write " + quotedPath (target) + ": ";

    if (target.isDirectory())
        return cannotWrite + "it is a folder";

    if (!target.getParentDirectory().isDirectory())
        return cannotWrite + "the folder " + quotedPath (target.getParentDirectory()) + " does not exist";

    // Samples go only to the temporary file, so the target stays untouched until commit.
    std::unique_ptr<juce::OutputStream> stream (temporary.getFile().createOutputStream());

    if (stream == nullptr)
        return cannotWrite + "no file can be created in " + quotedPath (target.getParentDirectory());

    // The writer gets the raw pointer while stream still owns it, so the early return below still
    // frees the stream when no writer can be made.
    writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int)numChannels,
                                                          floatBits, {}, 0));

    if (writer == nullptr)
        return cannotWrite + "a WAV file of " + juce::String (numChannels) + " channels at " +
               juce::String (sampleRate) + " Hz cannot be written";

    // The writer owns the stream from here on.
    stream.release();
    return {};
}

bool WavFileWriter::write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    // Returns false without writing when open has not succeeded.
    return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, startSample, numSamples);
}

juce::String WavFileWriter::commit()
{
    if (writer == nullptr)
        return "cannot write " + quotedPath (target) + ": the file was never opened";

    // Destroying the writer completes the header and flushes the stream.
    writer.reset();

    // This runs only after the writer is destroyed, so the file that moves into place already has
    // its final header.
    if (!temporary.overwriteTargetFileWithTemporary())
        return "cannot write " + quotedPath (target) + ": the finished file could not be moved into place";

    return {};
}
