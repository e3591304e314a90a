// The tail the plug-in reports against the time the output really takes to die away: two seconds
// of full-scale noise, fully wet, then silence until the output stays 90 dB under full scale.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace TolmParameters;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The sanitizer step of the test command sets TOLM_ENGINE_CHECK=quick: there the long renders
// measure every third case, which still meets every mode, a long pre-delay and an endless tail.
bool quickCheck()
{
    const auto* text = std::getenv ("TOLM_ENGINE_CHECK");
    return text != nullptr && std::strcmp (text, "quick") == 0;
}

/** Seconds from the end of the input to the last 50 ms with a peak above -90 dBFS, rendering for
    at most the given time. */
double secondsToMinus90 (TolmParameters::Values values, double longestSeconds)
{
    // Fully wet: the tail does not depend on the mix, and this is where it is loudest.
    values[(size_t) dryWet] = 100.0f;
    ReverbEngine engine;
    engine.prepare (rate, blockSize, values);

    const auto inputLength = (size_t) (2.0 * rate);
    const auto left = noise (inputLength, 1.0f, 7);
    const auto right = noise (inputLength, 1.0f, 8);
    const auto threshold = std::pow (10.0f, -90.0f / 20.0f);
    const auto window = (size_t) (0.05 * rate);
    const auto total = inputLength + (size_t) (longestSeconds * rate);

    juce::AudioBuffer<float> buffer (2, blockSize);
    size_t lastLoud = 0;

    for (size_t position = 0; position < total; position += (size_t) blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto p = position + (size_t) i;
            buffer.setSample (0, i, p < inputLength ? left[p] : 0.0f);
            buffer.setSample (1, i, p < inputLength ? right[p] : 0.0f);
        }

        engine.process (buffer, 2, 2);

        if (buffer.getMagnitude (0, blockSize) > threshold)
            lastLoud = position + (size_t) blockSize;

        // Two seconds below the threshold and the tail is over.
        const auto rendered = position + (size_t) blockSize;
        if (rendered > inputLength && rendered - std::max (lastLoud, inputLength) > (size_t) (2.0 * rate))
            break;
    }

    const auto afterInput = lastLoud > inputLength ? lastLoud - inputLength : 0;
    return (double) ((afterInput + window - 1) / window * window) / rate;
}
} // namespace

TEST (EngineTail, TheReportedTailCoversTheDecayWithoutOverstatingIt)
{
    struct Case
    {
        const char* name;
        TolmParameters::Values values;
    };

    // The settings that ring longest in each mode, and the controls the tail depends on.
    const Case cases[] = {
        { "Artifact, time 0.5", withValues ({ { mode, 0 }, { reverbTime, 0.5f } }) },
        { "Artifact, time 0.95", withValues ({ { mode, 0 }, { reverbTime, 0.95f } }) },
        { "Artifact, time 0.95, tension 0.5", withValues ({ { mode, 0 }, { reverbTime, 0.95f }, { artifactTension, 0.5f } }) },
        { "Artifact, time 0.95, pre-delay 999 ms", withValues ({ { mode, 0 }, { reverbTime, 0.95f }, { preDelay, 999 } }) },
        { "Artifact, time 1, no modulation", withValues ({ { mode, 0 }, { reverbTime, 1 }, { mod, 0 } }) },
        { "Artifact, time 0.9, Press", withValues ({ { mode, 0 }, { reverbTime, 0.9f }, { driveMode, 1 }, { drive, 1 } }) },
        { "Mirror, time 0.9", withValues ({ { mode, 1 }, { reverbTime, 0.9f } }) },
        { "Mirror, time 0.8, dark", withValues ({ { mode, 1 }, { reverbTime, 0.8f }, { lowTone, 0.5f } }) },
        { "Mirror, time 1", withValues ({ { mode, 1 }, { reverbTime, 1 } }) },
        { "Rift, time 0.5", withValues ({ { mode, 2 }, { reverbTime, 0.5f } }) },
        { "Rift, time 0.8, output +12 dB", withValues ({ { mode, 2 }, { reverbTime, 0.8f }, { output, 12 } }) },
        { "Rift, time 0.8, Shred, ducked, dark",
          withValues ({ { mode, 2 }, { reverbTime, 0.8f }, { drive, 1 }, { duckRatio, 1 }, { lowTone, 1 }, { mod, 0 } }) },
        { "Rift, time 1", withValues ({ { mode, 2 }, { reverbTime, 1 } }) },
    };

    for (size_t index = 0; index < std::size (cases); index += quickCheck() ? 3u : 1u)
    {
        const auto& c = cases[index];
        SCOPED_TRACE (c.name);
        const auto reported = ReverbEngine::tailSeconds (c.values);
        const auto finite = std::isfinite (reported);
        const auto measured = secondsToMinus90 (c.values, finite ? reported + 10.0 : ReverbEngine::longestTailSeconds);

        std::printf ("[ measured ] %-40s to -90 dBFS %6.1f s, reported %s\n", c.name, measured,
                     finite ? juce::String (reported, 1).toRawUTF8() : "infinite");

        EXPECT_GE (reported, ReverbEngine::minimumTailSeconds);

        if (finite)
        {
            EXPECT_LE (measured, reported);
            // Erring long, but not by more than about twice the real decay.
            EXPECT_LE (reported, std::max (ReverbEngine::minimumTailSeconds, 2.2 * measured + 1.0));
        }
        else
        {
            // Only where the tail really lasts minutes.
            EXPECT_GE (measured, 0.5 * ReverbEngine::longestTailSeconds);
        }
    }
}

TEST (EngineTail, ValuesThatAreNotNumbersGiveTheTailOfTheDefaults)
{
    auto values = defaultValues;
    values[(size_t) reverbTime] = std::numeric_limits<float>::quiet_NaN();
    values[(size_t) mode] = std::numeric_limits<float>::infinity();
    EXPECT_EQ (ReverbEngine::tailSeconds (values), ReverbEngine::tailSeconds (defaultValues));
}
