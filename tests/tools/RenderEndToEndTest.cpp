#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

// Runs the built tolm-render as a person would, on files in a fresh folder.
namespace
{
struct RunResult
{
    int exitCode = -1;
    juce::String output;
};

struct WavContents
{
    double sampleRate = 0.0;
    int numChannels = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    juce::AudioBuffer<float> samples;
};

class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("ToolsTests", {}, false);
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    /** Runs the renderer; with withErrors the error stream is part of the output. */
    RunResult render (const juce::StringArray& arguments, bool withErrors = false) const
    {
        juce::StringArray command{TOLM_RENDER_BINARY};
        command.addArray (arguments);

        juce::ChildProcess process;
        const auto streams =
            juce::ChildProcess::wantStdOut | (withErrors ? juce::ChildProcess::wantStdErr : 0);

        if (!process.start (command, streams))
            return {};

        RunResult result;
        result.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        result.exitCode = (int)process.getExitCode();
        return result;
    }

    static WavContents readWav (const juce::File& file)
    {
        WavContents contents;
        std::unique_ptr<juce::AudioFormatReader> reader (
            juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));

        if (reader == nullptr)
            return contents;

        contents.sampleRate = reader->sampleRate;
        contents.numChannels = (int)reader->numChannels;
        contents.bitsPerSample = (int)reader->bitsPerSample;
        contents.isFloat = reader->usesFloatingPointData;
        contents.samples.setSize (contents.numChannels, (int)reader->lengthInSamples);
        reader->read (&contents.samples, 0, contents.samples.getNumSamples(), 0, true, true);
        return contents;
    }

    static bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (!std::isfinite (buffer.getSample (channel, i)))
                    return false;

        return true;
    }

    /** Every file in the test folder, hidden ones included, by name. */
    juce::StringArray filesInFolder() const
    {
        juce::StringArray names;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
            names.add (entry.getFile().getFileName());

        names.sort (false);
        return names;
    }

    juce::File writeTestWav (const juce::String& name, double sampleRate, int numChannels,
                             double seconds) const
    {
        const auto file = folder.getChildFile (name);
        juce::AudioBuffer<float> burst (numChannels, (int)std::lround (seconds * sampleRate));
        burst.clear();

        // A short 440 Hz burst at the start, then silence for the reverb to ring into.
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < (int)(0.05 * sampleRate); ++i)
                burst.setSample (
                    channel, i,
                    0.5f * (float)std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / sampleRate));

        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            file.createOutputStream().release(), sampleRate, (unsigned int)numChannels, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (burst, 0, burst.getNumSamples());
        return file;
    }

    juce::File folder;
};

// The demo is 3.5 s long; every render here adds one second of tail.
constexpr double demoSeconds = 3.5;

TEST_F (RenderTool, RendersTheDemoAsStereoFloatAtTheDefaultRate)
{
    const auto out = folder.getChildFile ("demo.wav");
    const auto result = render ({"--out", out.getFullPathName(), "--tail", "1"});

    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.startsWith (out.getFullPathName() + ": 4.50 s, 2 ch, 48000 Hz, peak "))
        << result.output;
    EXPECT_TRUE (result.output.contains (" dBFS, RMS ")) << result.output;
    EXPECT_TRUE (result.output.contains (", RT60 ")) << result.output;

    const auto wav = readWav (out);
    EXPECT_EQ (wav.sampleRate, 48000.0);
    EXPECT_EQ (wav.numChannels, 2);
    EXPECT_EQ (wav.bitsPerSample, 32);
    EXPECT_TRUE (wav.isFloat);
    EXPECT_EQ (wav.samples.getNumSamples(), (int)((demoSeconds + 1.0) * 48000.0));
    EXPECT_TRUE (allFinite (wav.samples));
    EXPECT_GT (wav.samples.getMagnitude (0, wav.samples.getNumSamples()), 0.01f);

    // Only the finished file is left: no temporary file beside it.
    EXPECT_EQ (filesInFolder(), juce::StringArray{"demo.wav"});
}

TEST_F (RenderTool, RendersTheDemoAtAnotherRateWithSettingsAndOddBlocks)
{
    const auto out = folder.getChildFile ("mirror.wav");
    const auto result = render ({"--out", out.getFullPathName(), "--tail", "1", "--sample-rate", "44100",
                                 "--block", "100", "--set", "mode=Mirror", "--set", "reverbTime=0.9"});

    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto wav = readWav (out);
    EXPECT_EQ (wav.sampleRate, 44100.0);
    EXPECT_EQ (wav.numChannels, 2);
    EXPECT_EQ (wav.samples.getNumSamples(), (int)std::lround ((demoSeconds + 1.0) * 44100.0));
    EXPECT_TRUE (allFinite (wav.samples));
}

TEST_F (RenderTool, AMonoFileGivesAMonoFileAtItsOwnRate)
{
    const auto in = writeTestWav ("mono-in.wav", 44100.0, 1, 0.25);
    const auto out = folder.getChildFile ("mono-out.wav");

    // --sample-rate only resamples the demo: a file keeps its own rate.
    const auto result = render ({"--in", in.getFullPathName(), "--out", out.getFullPathName(), "--tail", "1",
                                 "--sample-rate", "96000"});

    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains (": 1.25 s, 1 ch, 44100 Hz,")) << result.output;

    const auto wav = readWav (out);
    EXPECT_EQ (wav.sampleRate, 44100.0);
    EXPECT_EQ (wav.numChannels, 1);
    EXPECT_TRUE (wav.isFloat);
    EXPECT_EQ (wav.samples.getNumSamples(), (int)std::lround (1.25 * 44100.0));
    EXPECT_TRUE (allFinite (wav.samples));
}

TEST_F (RenderTool, AStereoFileGivesAStereoFile)
{
    const auto in = writeTestWav ("stereo-in.wav", 48000.0, 2, 0.25);
    const auto out = folder.getChildFile ("stereo-out.wav");
    const auto result =
        render ({"--in", in.getFullPathName(), "--out", out.getFullPathName(), "--tail", "1"});

    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto wav = readWav (out);
    EXPECT_EQ (wav.numChannels, 2);
    EXPECT_EQ (wav.samples.getNumSamples(), (int)std::lround (1.25 * 48000.0));
}

TEST_F (RenderTool, InputThatIsNotWavFailsAndLeavesNoOutput)
{
    const auto in = folder.getChildFile ("notes.wav");
    ASSERT_TRUE (in.replaceWithText ("these are not samples\n"));
    const auto out = folder.getChildFile ("out.wav");

    const auto result =
        render ({"--in", in.getFullPathName(), "--out", out.getFullPathName(), "--tail", "1"}, true);

    EXPECT_NE (result.exitCode, 0);
    EXPECT_TRUE (result.output.contains ("not a WAV file")) << result.output;
    EXPECT_EQ (filesInFolder(), juce::StringArray{"notes.wav"});
}

TEST_F (RenderTool, AFailedRenderLeavesAnExistingOutputAlone)
{
    const auto out = folder.getChildFile ("keep.wav");
    ASSERT_TRUE (out.replaceWithText ("an earlier render"));

    const auto missing = render (
        {"--in", folder.getChildFile ("missing.wav").getFullPathName(), "--out", out.getFullPathName()},
        true);

    EXPECT_NE (missing.exitCode, 0);
    EXPECT_TRUE (missing.output.contains ("no such file")) << missing.output;
    EXPECT_EQ (out.loadFileAsString(), "an earlier render");
    EXPECT_EQ (filesInFolder(), juce::StringArray{"keep.wav"});
}

TEST_F (RenderTool, BadCommandLinesExitWithAUsageError)
{
    const auto out = folder.getChildFile ("never.wav");
    const auto result = render ({"--out", out.getFullPathName(), "--set", "reverbTime=2"}, true);

    EXPECT_EQ (result.exitCode, 2);
    EXPECT_TRUE (result.output.contains ("reverbTime takes 0 .. 1")) << result.output;
    EXPECT_FALSE (out.exists());
}

TEST_F (RenderTool, APresetLoadsBeforeTheSettingsThatFollowIt)
{
    // Dry only, turned down 24 dB: the output is the demo at exactly that gain, which shows that
    // the preset reached the engine. A later --set output then wins over the preset's value.
    const auto preset = folder.getChildFile ("Quiet.tolm");
    ASSERT_TRUE (preset.replaceWithText ("<?xml version=\"1.0\"?>\n"
                                         "<Tolm pluginVersion=\"1.0\"><Params>\n"
                                         "  <PARAM id=\"dryWet\" value=\"0\"/>\n"
                                         "  <PARAM id=\"output\" value=\"-24\"/>\n"
                                         "</Params></Tolm>\n"));

    const auto demoPeakDb = -3.0;                           // the demo is made to peak there
    const auto passThroughDb = 20.0 * std::log10 (1.00015); // the centred pan law's gain

    for (const auto& [extra, outputDb] :
         {std::pair<juce::StringArray, double>{{}, -24.0},
          std::pair<juce::StringArray, double>{{"--set", "output=-12"}, -12.0}})
    {
        const auto out = folder.getChildFile ("quiet.wav");
        juce::StringArray arguments{
            "--preset", preset.getFullPathName(), "--out", out.getFullPathName(), "--tail", "0"};
        arguments.addArray (extra);

        const auto result = render (arguments);
        ASSERT_EQ (result.exitCode, 0) << result.output;

        const auto wav = readWav (out);
        const auto peakDb =
            20.0 * std::log10 ((double)wav.samples.getMagnitude (0, wav.samples.getNumSamples()));

        // Float samples and a fixed gain: only single-precision rounding separates the two.
        EXPECT_NEAR (peakDb, demoPeakDb + passThroughDb + outputDb, 0.001) << outputDb;
    }
}

TEST_F (RenderTool, APresetFileThatIsNoPresetFails)
{
    const auto preset = folder.getChildFile ("broken.tolm");
    ASSERT_TRUE (preset.replaceWithText ("<NotTolm/>"));
    const auto out = folder.getChildFile ("out.wav");

    const auto result = render ({"--preset", preset.getFullPathName(), "--out", out.getFullPathName()}, true);

    EXPECT_EQ (result.exitCode, 1);
    EXPECT_TRUE (result.output.contains ("cannot load preset")) << result.output;
    EXPECT_FALSE (out.exists());
}
} // namespace

//==============================================================================
TEST_F (RenderTool, AChangeArrivesAtTheFirstBlockBoundaryAtOrAfterItsTime)
{
    // Dry only, so the output follows the output gain sample by sample. With blocks of 512 at
    // 48 kHz, 2 s falls inside the block that starts at 95,744; the next boundary is 96,256.
    // The demo sounds without a gap from 1.6 to 3.4 s.
    const auto plain = folder.getChildFile ("plain.wav");
    const auto changed = folder.getChildFile ("changed.wav");
    const juce::StringArray common { "--set", "dryWet=0", "--tail", "0.5" };

    auto arguments = common;
    arguments.addArray ({ "--out", plain.getFullPathName() });
    ASSERT_EQ (render (arguments).exitCode, 0);

    arguments = common;
    arguments.addArray ({ "--out", changed.getFullPathName(), "--at", "2", "output=-20" });
    const auto result = render (arguments);
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto before = readWav (plain).samples;
    const auto after = readWav (changed).samples;
    ASSERT_EQ (before.getNumSamples(), after.getNumSamples());

    constexpr int boundary = 96256;
    for (int i = 0; i < boundary; ++i)
        ASSERT_EQ (after.getSample (0, i), before.getSample (0, i)) << "sample " << i;

    // The gain glides down over 20 ms from the boundary on, and then holds at -20 dB.
    EXPECT_LT (std::abs (after.getSample (0, boundary + 100)), std::abs (before.getSample (0, boundary + 100)) + 1.0e-9f);
    EXPECT_GT (before.getRMSLevel (0, boundary + 2000, 18000), 0.01f);
    for (int i = boundary + 2000; i < boundary + 20000; ++i)
        ASSERT_NEAR (after.getSample (0, i), before.getSample (0, i) * 0.1f, 1.0e-5f) << "sample " << i;
}

TEST_F (RenderTool, ARampMovesInAStraightLineOneChangePerBlock)
{
    // The output gain drawn from 0 dB down to -20 dB between 1.8 and 2.8 s, while the demo sounds
    // without a gap: halfway the gain has come down about 10 dB (the last 20 ms of glide lag a
    // little behind the line).
    const auto plain = folder.getChildFile ("plain.wav");
    const auto ramped = folder.getChildFile ("ramped.wav");
    const juce::StringArray common { "--set", "dryWet=0", "--tail", "0.5" };

    auto arguments = common;
    arguments.addArray ({ "--out", plain.getFullPathName() });
    ASSERT_EQ (render (arguments).exitCode, 0);

    arguments = common;
    arguments.addArray ({ "--out", ramped.getFullPathName(), "--ramp", "1.8", "2.8", "output=-20" });
    ASSERT_EQ (render (arguments).exitCode, 0);

    const auto before = readWav (plain).samples;
    const auto after = readWav (ramped).samples;

    const auto gainDbAt = [&] (double seconds)
    {
        const auto start = (int) (seconds * 48000.0);
        return juce::Decibels::gainToDecibels (after.getRMSLevel (0, start, 480) / before.getRMSLevel (0, start, 480));
    };

    EXPECT_NEAR (gainDbAt (1.7), 0.0f, 0.01f);
    EXPECT_NEAR (gainDbAt (2.05), -5.0f, 1.0f);
    EXPECT_NEAR (gainDbAt (2.3), -10.0f, 1.0f);
    EXPECT_NEAR (gainDbAt (2.55), -15.0f, 1.0f);
    EXPECT_NEAR (gainDbAt (2.9), -20.0f, 0.01f);
}

TEST_F (RenderTool, BadChangesExitWithAUsageErrorNamingThemAndWriteNothing)
{
    struct Case
    {
        juce::StringArray arguments;
        const char* named;
    };

    const Case cases[] = {
        { { "--at", "1", "loudness=3" }, "--at loudness=3" },
        { { "--at", "1", "reverbTime=2" }, "--at reverbTime=2" },
        { { "--at", "-1", "reverbTime=0.5" }, "-1" },
        { { "--at", "50", "reverbTime=0.5", "--tail", "2" }, "--at 50 reverbTime=0.5" },
        { { "--ramp", "2", "1", "mode=Rift" }, "--ramp 2 1" },
        { { "--ramp", "1", "900", "output=-10" }, "--ramp 1 900 output=-10" },
        { { "--ramp", "1", "2" }, "--ramp" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        auto arguments = c.arguments;
        arguments.addArray ({ "--out", folder.getChildFile ("out.wav").getFullPathName() });
        const auto result = render (arguments, true);

        EXPECT_EQ (result.exitCode, 2) << result.output;
        EXPECT_TRUE (result.output.contains (c.named)) << result.output;
        EXPECT_TRUE (filesInFolder().isEmpty()) << filesInFolder().joinIntoString (", ");
    }
}

TEST_F (RenderTool, WithoutATailItRendersTheTailThePlugInReports)
{
    // The defaults report 30 s and die away long before; a long Rift reports more than 30 s and
    // still sounds after them, so its render goes on past 30 s of tail.
    const auto shortOne = folder.getChildFile ("short.wav");
    const auto longOne = folder.getChildFile ("long.wav");

    const auto shortResult = render ({ "--out", shortOne.getFullPathName() });
    ASSERT_EQ (shortResult.exitCode, 0) << shortResult.output;
    EXPECT_TRUE (shortResult.output.contains (", reported tail 30.0 s")) << shortResult.output;
    EXPECT_LT (readWav (shortOne).samples.getNumSamples(), (int) ((demoSeconds + 30.0) * 48000.0));

    const auto longResult = render ({ "--out", longOne.getFullPathName(), "--set", "mode=Rift", "--set", "reverbTime=0.85" });
    ASSERT_EQ (longResult.exitCode, 0) << longResult.output;
    const auto reported = longResult.output.fromFirstOccurrenceOf (", reported tail ", false, false).getDoubleValue();
    EXPECT_GT (reported, 30.0) << longResult.output;

    const auto samples = readWav (longOne).samples;
    const auto length = samples.getNumSamples();
    EXPECT_GT (length, (int) ((demoSeconds + 40.0) * 48000.0));
    EXPECT_LE (length, (int) ((demoSeconds + reported) * 48000.0) + 512);

    // It stopped because the output had died away, not because the time ran out.
    EXPECT_LT (samples.getMagnitude (length - 4800, 4800), 1.0e-4f);
}

TEST_F (RenderTool, AutomationThatGoesOnIntoTheTailLengthensIt)
{
    // The input ends half-way up the ramp, where a short tail is reported; the ramp goes on to the
    // longest Rift, whose tail must not be cut off where the short one would have ended.
    const auto out = folder.getChildFile ("out.wav");
    const auto result = render ({ "--out", out.getFullPathName(), "--set", "mode=Rift", "--ramp", "3", "6",
                                  "reverbTime=1" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto samples = readWav (out).samples;
    const auto length = samples.getNumSamples();
    EXPECT_GT (length, (int) ((demoSeconds + 90.0) * 48000.0));
    EXPECT_LT (samples.getMagnitude (length - 4800, 4800), 1.0e-4f);
}

TEST_F (RenderTool, TheSummaryGivesTheTailForTheSettingsAtTheEnd)
{
    // Rift at full reverberation rings longer than a host can sensibly render; a change to it
    // late in the render is what the summary reports.
    const auto result = render ({ "--out", folder.getChildFile ("out.wav").getFullPathName(), "--tail", "2", "--set",
                                  "mode=Rift", "--at", "4", "reverbTime=1" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.trim().endsWith (", reported tail infinite")) << result.output;
}
