// Values that are not numbers, whatever the route they take into the engine, and a tank that
// breaks: the engine passes over the first and clears the second while the dry signal carries on.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TolmParameters;

namespace
{
constexpr double rate = 48000.0;
constexpr size_t oneSecond = 48000;
constexpr int blockSize = 256;

StereoSignal noiseSignal (size_t length, float amplitude, unsigned seed)
{
    StereoSignal signal (length);
    signal.left = noise (length, amplitude, seed);
    signal.right = noise (length, amplitude, seed + 1);
    return signal;
}

StereoSignal slice (const StereoSignal& signal, size_t from, size_t to)
{
    StereoSignal part (to - from);
    std::copy (signal.left.begin() + (long) from, signal.left.begin() + (long) to, part.left.begin());
    std::copy (signal.right.begin() + (long) from, signal.right.begin() + (long) to, part.right.begin());
    return part;
}

bool identical (const StereoSignal& a, const StereoSignal& b)
{
    return a.left == b.left && a.right == b.right;
}

const float notNumbers[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() };
} // namespace

TEST (EngineGuard, ValuesThatAreNotNumbersChangeNothingOnEveryRoute)
{
    // Every parameter, every kind of non-number, handed over at a prepare or while audio runs:
    // the output is bit for bit that of an engine that never saw them. A fresh engine keeps its
    // default in place of a prepare's non-number; one that plays keeps its current value.
    const auto values = withValues ({ { dryWet, 60.0f }, { mode, 1.0f }, { preDelay, 20.0f } });
    const auto input = noiseSignal (oneSecond / 5, 0.3f, 9);
    const auto half = input.size() / 2 / blockSize * blockSize;

    ReverbEngine reference;
    reference.prepare (rate, blockSize, values);
    const auto expected = render (reference, input, blockSize);

    for (int index = 0; index < count; ++index)
        for (const auto bad : notNumbers)
        {
            SCOPED_TRACE (::testing::Message() << ids[(size_t) index] << " = " << bad);

            auto withDefault = values;
            withDefault[(size_t) index] = defaultValues[(size_t) index];
            ReverbEngine fresh;
            fresh.prepare (rate, blockSize, withDefault);
            const auto expectedFresh = render (fresh, input, blockSize);

            auto damaged = values;
            damaged[(size_t) index] = bad;
            ReverbEngine atPrepare;
            atPrepare.prepare (rate, blockSize, damaged);
            EXPECT_TRUE (identical (render (atPrepare, input, blockSize), expectedFresh)) << "through prepare";

            ReverbEngine whilePlaying;
            whilePlaying.prepare (rate, blockSize, values);
            auto out = render (whilePlaying, slice (input, 0, half), blockSize);
            whilePlaying.parameterChanged (ids[(size_t) index], bad);
            const auto rest = render (whilePlaying, slice (input, half, input.size()), blockSize);
            out.left.insert (out.left.end(), rest.left.begin(), rest.left.end());
            out.right.insert (out.right.end(), rest.right.begin(), rest.right.end());
            EXPECT_TRUE (identical (out, expected)) << "while playing";
        }
}

TEST (EngineGuard, ABrokenTankStartsAgainAndTheDrySignalNeverStops)
{
    // A few milliseconds of input far beyond anything audio carries (1e30, finite, so the input's
    // own guard lets it through) overflow each tank's loop. Afterwards the dry half of the mix
    // passes at once and the tank works again: a second after the burst, fresh noise gives the
    // same level as in an engine that never saw it.
    for (int modeIndex = 0; modeIndex < 3; ++modeIndex)
    {
        SCOPED_TRACE (modeIndex);
        const auto values = withValues ({ { mode, (float) modeIndex }, { dryWet, 50.0f } });

        auto input = noiseSignal (3 * oneSecond, 0.3f, 13);
        auto burst = input;
        const auto burstStart = oneSecond / 2;
        for (auto i = burstStart; i < burstStart + 200; ++i)
            burst.left[i] = burst.right[i] = (i % 2 == 0 ? 1.0e30f : -1.0e30f);

        ReverbEngine reference, engine;
        reference.prepare (rate, blockSize, values);
        engine.prepare (rate, blockSize, values);
        const auto expected = render (reference, input, blockSize);
        const auto out = render (engine, burst, blockSize);

        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << "sample " << i;

        // Just after the burst the dry signal is there, whatever the tank does.
        const auto afterBurst = burstStart + 2 * (size_t) blockSize;
        for (auto i = afterBurst; i < afterBurst + 1000; ++i)
            ASSERT_GT (std::abs (out.left[i]) + std::abs (input.left[i]), 0.0f);
        EXPECT_GT (energy (out.left, afterBurst, afterBurst + 4800), 0.25 * energy (expected.left, afterBurst, afterBurst + 4800));

        // A second and a half later the whole mix sounds as it would have.
        const auto later = burstStart + 3 * oneSecond / 2;
        const auto levelDb = 10.0 * std::log10 (energy (out.left, later, later + oneSecond / 2)
                                                / energy (expected.left, later, later + oneSecond / 2));
        EXPECT_NEAR (levelDb, 0.0, 1.5);
    }
}
