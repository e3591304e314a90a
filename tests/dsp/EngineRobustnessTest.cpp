#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TolmParameters;

namespace
{
constexpr double rate = 48000.0;
constexpr size_t oneSecond = 48000;
} // namespace

TEST (EngineRobustness, NonFiniteInputIsSilencedAndTheTailGoesOn)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    for (int modeIndex = 0; modeIndex < 3; ++modeIndex)
    {
        SCOPED_TRACE (modeIndex);
        const auto values = withValues ({ { mode, (float) modeIndex }, { dryWet, 50.0f }, { reverbTime, 0.8f } });

        // Half a second of noise, then silence with a short burst of non-finite samples inside it.
        StereoSignal clean (2 * oneSecond);
        const auto hit = noise (oneSecond / 2, 0.5f, 21);
        std::copy (hit.begin(), hit.end(), clean.left.begin());
        std::copy (hit.begin(), hit.end(), clean.right.begin());

        auto poisoned = clean;
        const auto burst = oneSecond / 2 + oneSecond / 10;
        for (size_t i = 0; i < 64; ++i)
        {
            poisoned.left[burst + i] = bad[i % 3];
            poisoned.right[burst + 5 + i] = bad[(i + 1) % 3];
        }

        ReverbEngine reference, engine;
        reference.prepare (rate, 512, values);
        engine.prepare (rate, 512, values);
        const auto expected = render (reference, clean);
        const auto out = render (engine, poisoned);

        for (size_t i = 0; i < out.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << "sample " << i;
            ASSERT_LE (std::abs (out.left[i]), 3.0f);
        }

        // Before the burst nothing differs; after it the earlier signal's tail still rings.
        for (size_t i = 0; i < burst; ++i)
            ASSERT_EQ (out.left[i], expected.left[i]) << i;

        const auto tail = energy (out.left, burst + oneSecond / 10, burst + oneSecond / 2);
        const auto expectedTail = energy (expected.left, burst + oneSecond / 10, burst + oneSecond / 2);
        EXPECT_GT (tail, expectedTail * 0.1) << "the tail died with the burst";
    }
}

TEST (EngineRobustness, TheClampTurnsNonFiniteResultsIntoSilence)
{
    // An output gain so large that a float overflows: the product is infinite, the clamp answers
    // with its limit rather than letting it through.
    ReverbEngine engine;
    engine.prepare (rate, 512, withValues ({ { dryWet, 0.0f }, { input, 24.0f }, { output, 24.0f } }));
    StereoSignal in (oneSecond / 4);
    std::fill (in.left.begin(), in.left.end(), std::numeric_limits<float>::max());
    in.right = in.left;

    const auto out = render (engine, in);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_TRUE (std::isfinite (out.left[i]) && std::abs (out.left[i]) <= 3.0f) << i;
}
