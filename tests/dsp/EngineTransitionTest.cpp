// Parameters changed while noise plays, as a host changes them between blocks: a jump, or a drawn
// ramp with one change per block. Whatever moves, the output may not get louder than the louder
// of the two settings held still (by more than 1 dB), in any mode.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace TolmParameters;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
constexpr double windowSeconds = 0.01;
constexpr float allowedRiseDb = 1.0f;

struct Change
{
    Index parameter;
    float from, to;
    double startSeconds, rampSeconds; // a ramp of 0 seconds is a jump
    double totalSeconds;
};

// The loudest 10 ms of a render, in dB of the RMS of both channels together.
float loudestWindowDb (const StereoSignal& signal)
{
    const auto window = (size_t) (windowSeconds * sampleRate);
    double loudest = 0.0;

    for (size_t start = 0; start + window <= signal.size(); start += window / 2)
        loudest = std::max (loudest, energy (signal.left, start, start + window)
                                         + energy (signal.right, start, start + window));

    return (float) (10.0 * std::log10 (loudest / (2.0 * (double) window) + 1.0e-30));
}

// Noise at -12 dBFS peak into the engine, the change applied at block boundaries.
StereoSignal renderChange (const Values& base, const Change& change, std::optional<float> heldValue)
{
    const auto length = (size_t) (change.totalSeconds * sampleRate);
    StereoSignal input (length);
    input.left = noise (length, 0.25f, 11);
    input.right = noise (length, 0.25f, 12);

    auto values = base;
    values[(size_t) change.parameter] = heldValue.value_or (change.from);

    ReverbEngine engine;
    engine.prepare (sampleRate, blockSize, values);

    StereoSignal output (length);
    juce::AudioBuffer<float> buffer (2, blockSize);
    const auto startSample = (size_t) (change.startSeconds * sampleRate);
    const auto rampSamples = (size_t) (change.rampSeconds * sampleRate);

    for (size_t start = 0; start + (size_t) blockSize <= length; start += (size_t) blockSize)
    {
        if (! heldValue && start >= startSample)
        {
            const auto progress = rampSamples == 0 ? 1.0
                                                   : std::min (1.0, (double) (start - startSample) / (double) rampSamples);
            engine.setParameter (change.parameter, change.from + (float) progress * (change.to - change.from));
        }

        buffer.copyFrom (0, 0, input.left.data() + start, blockSize);
        buffer.copyFrom (1, 0, input.right.data() + start, blockSize);
        engine.process (buffer, 2, 2);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize, output.left.begin() + (long) start);
        std::copy (buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize, output.right.begin() + (long) start);
    }

    return output;
}

struct Overshoot
{
    float heldDb, movingDb;
};

Overshoot measure (const Values& base, const Change& change)
{
    const auto held = std::max (loudestWindowDb (renderChange (base, change, change.from)),
                                loudestWindowDb (renderChange (base, change, change.to)));
    return { held, loudestWindowDb (renderChange (base, change, std::nullopt)) };
}

Values baseValues (int modeIndex)
{
    return withValues ({ { mode, (float) modeIndex }, { dryWet, 100.0f }, { reverbTime, 1.0f } });
}

const char* const modeNames[] = { "Artifact", "Mirror", "Rift" };

// The sanitizer step of the test command sets TOLM_ENGINE_CHECK=quick: there each control of each
// mode is changed one of its four ways (up or down, jumped or ramped), turning from one control to
// the next and from one mode to the next, so that every way still runs in every mode.
bool quickCheck()
{
    const auto* text = std::getenv ("TOLM_ENGINE_CHECK");
    return text != nullptr && std::strcmp (text, "quick") == 0;
}

struct Range
{
    Index parameter;
    float low, high;
};

// Every parameter but the mode itself, end to end.
const Range ranges[] = {
    { dryWet, 0.0f, 100.0f },    { reverbTime, 0.0f, 1.0f },   { sparsity, 0.0f, 1.0f },
    { preDelay, 0.0f, 999.0f },  { lowTone, -1.0f, 1.0f },     { highTone, -1.0f, 1.0f },
    { verbWidth, 0.0f, 1.0f },   { dryPan, -1.0f, 1.0f },      { wetPan, -1.0f, 1.0f },
    { duckRatio, 0.0f, 1.0f },   { duckRel, 40.0f, 2000.0f },  { drive, 0.0f, 1.0f },
    { driveMix, 0.0f, 1.0f },    { driveMode, 0.0f, 2.0f },    { driveSig, 0.0f, 1.0f },
    { mod, 0.0f, 1.0f },         { modType, 0.0f, 2.0f },      { artifactVol, 0.0f, 1.0f },
    { artifactVol2, 0.0f, 1.0f }, { artifactTension, 0.0f, 1.0f }, { mirrorPur, 0.0f, 1.0f },
    { mirrorPur2, 0.0f, 1.0f },  { mirrorGlist, 0.0f, 1.0f },  { riftAttune, 0.0f, 1.0f },
    { riftAttune2, 0.0f, 1.0f }, { riftInstab, 0.0f, 1.0f },   { input, -24.0f, 24.0f },
    { output, -24.0f, 24.0f },
};
} // namespace

// What a listener reported: the long reverberation shortened while the input plays.
TEST (EngineTransition, ShorteningTheReverberationNeverBursts)
{
    const Change cases[] = {
        { reverbTime, 1.0f, 0.0f, 0.8, 0.0, 1.6 },
        { reverbTime, 1.0f, 0.5f, 0.8, 0.0, 1.6 },
        { reverbTime, 1.0f, 0.0f, 0.8, 1.0, 2.2 },
    };

    for (int modeIndex = 0; modeIndex < 3; ++modeIndex)
        for (const auto& change : cases)
        {
            const auto result = measure (baseValues (modeIndex), change);
            std::printf ("%-8s reverbTime %.1f -> %.1f over %.1f s: held %6.1f dB, moving %6.1f dB\n",
                         modeNames[modeIndex], change.from, change.to, change.rampSeconds, result.heldDb,
                         result.movingDb);
            EXPECT_LE (result.movingDb, result.heldDb + allowedRiseDb)
                << modeNames[modeIndex] << " reverbTime " << change.from << " -> " << change.to << " over "
                << change.rampSeconds << " s";
        }
}

// Every other control of every mode, both ways, as a jump and as a ramp.
TEST (EngineTransition, NoControlMakesTheOutputLouderThanItsEnds)
{
    for (int modeIndex = 0; modeIndex < 3; ++modeIndex)
        for (int control = 0; control < (int) std::size (ranges); ++control)
        {
            const auto& range = ranges[control];
            const auto quickWay = (control + modeIndex) % 4;
            int way = 0;

            for (const auto upwards : { true, false })
                for (const auto rampSeconds : { 0.0, 0.4 })
                {
                    if (quickCheck() && way++ != quickWay)
                        continue;

                    const Change change { range.parameter, upwards ? range.low : range.high,
                                          upwards ? range.high : range.low, 0.6, rampSeconds, 1.2 };
                    const auto result = measure (baseValues (modeIndex), change);
                    EXPECT_LE (result.movingDb, result.heldDb + allowedRiseDb)
                        << modeNames[modeIndex] << " " << ids[(size_t) range.parameter] << " " << change.from
                        << " -> " << change.to << " over " << rampSeconds << " s";
                }
        }
}
