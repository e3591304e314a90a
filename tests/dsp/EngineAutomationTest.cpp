// Automation while audio plays must not click. A steady sine runs through the engine and one
// smoothed parameter jumps between two blocks in the middle; the largest step from one output sample
// to the next after the jump must stay near the largest step that either setting gives on its own.
// A control that jumps instead of gliding puts its whole change into a single step.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

using namespace TolmParameters;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr size_t jumpAt = 96 * blockSize; // about half a second in, on a block boundary
constexpr size_t length = jumpAt + 48000 / 4;

struct Jump
{
    const char* what;
    Index parameter;
    float from, to;
    std::vector<std::pair<Index, float>> base;
};

void PrintTo (const Jump& jump, std::ostream* os)
{
    *os << jump.what;
}

StereoSignal steadySine()
{
    StereoSignal signal (length);
    for (size_t i = 0; i < length; ++i)
    {
        signal.left[i] = 0.5f * (float) std::sin (2.0 * 3.14159265358979323846 * 220.0 * (double) i / rate);
        signal.right[i] = signal.left[i];
    }
    return signal;
}

// The largest sample-to-sample step on either side over the quarter second from the jump on.
float largestStepAfterTheJump (const StereoSignal& out)
{
    float largest = 0.0f;
    for (auto i = jumpAt; i < out.size(); ++i)
        largest = std::max ({ largest, std::abs (out.left[i] - out.left[i - 1]), std::abs (out.right[i] - out.right[i - 1]) });
    return largest;
}

StereoSignal renderWith (const Jump& jump, float first, float second)
{
    auto values = TolmParameters::defaultValues;
    for (const auto& [index, value] : jump.base)
        values[(size_t) index] = value;
    values[(size_t) jump.parameter] = first;

    ReverbEngine engine;
    engine.prepare (rate, blockSize, values);

    const auto in = steadySine();
    StereoSignal head (jumpAt), tail (length - jumpAt);
    std::copy (in.left.begin(), in.left.begin() + (long) jumpAt, head.left.begin());
    std::copy (in.right.begin(), in.right.begin() + (long) jumpAt, head.right.begin());
    std::copy (in.left.begin() + (long) jumpAt, in.left.end(), tail.left.begin());
    std::copy (in.right.begin() + (long) jumpAt, in.right.end(), tail.right.begin());

    const auto before = render (engine, head, blockSize);
    engine.setParameter (jump.parameter, second);
    const auto after = render (engine, tail, blockSize);

    StereoSignal out (length);
    std::copy (before.left.begin(), before.left.end(), out.left.begin());
    std::copy (before.right.begin(), before.right.end(), out.right.begin());
    std::copy (after.left.begin(), after.left.end(), out.left.begin() + (long) jumpAt);
    std::copy (after.right.begin(), after.right.end(), out.right.begin() + (long) jumpAt);
    return out;
}

class AutomationJump : public ::testing::TestWithParam<Jump>
{
};
} // namespace

TEST_P (AutomationJump, GlidesWithoutAClick)
{
    const auto& jump = GetParam();

    const auto steadyAtFrom = largestStepAfterTheJump (renderWith (jump, jump.from, jump.from));
    const auto steadyAtTo = largestStepAfterTheJump (renderWith (jump, jump.to, jump.to));
    const auto jumped = largestStepAfterTheJump (renderWith (jump, jump.from, jump.to));

    // A glide adds a little to the steepest slope of either setting; a jump adds the whole change.
    EXPECT_LE (jumped, 1.25f * std::max (steadyAtFrom, steadyAtTo) + 1.0e-3f)
        << "steady " << steadyAtFrom << " and " << steadyAtTo << ", jumped " << jumped;
}

INSTANTIATE_TEST_SUITE_P (
    SmoothedParameters, AutomationJump,
    ::testing::Values (
        Jump { "input", input, 0.0f, 12.0f, { { dryWet, 40.0f } } },
        Jump { "output", output, 0.0f, -24.0f, { { dryWet, 40.0f } } },
        Jump { "dryWet", dryWet, 0.0f, 100.0f, {} },
        Jump { "dryPan", dryPan, -1.0f, 1.0f, { { dryWet, 0.0f } } },
        Jump { "wetPan", wetPan, -1.0f, 1.0f, { { dryWet, 100.0f } } },
        Jump { "sparsity", sparsity, 0.0f, 1.0f, { { dryWet, 100.0f } } },
        Jump { "lowTone", lowTone, -1.0f, 1.0f, { { dryWet, 100.0f } } },
        Jump { "highTone", highTone, -1.0f, 1.0f, { { dryWet, 100.0f } } },
        Jump { "duckRatio", duckRatio, 0.0f, 1.0f, { { dryWet, 100.0f } } },
        Jump { "preDelay", preDelay, 100.0f, 102.0f, { { dryWet, 100.0f } } },
        Jump { "mod", mod, 0.0f, 1.0f, { { dryWet, 100.0f } } },
        Jump { "mirrorPur", mirrorPur, 0.0f, 1.0f, { { dryWet, 100.0f }, { mode, 1.0f } } },
        Jump { "mirrorGlist", mirrorGlist, 0.0f, 1.0f, { { dryWet, 100.0f }, { mode, 1.0f } } },
        Jump { "riftInstab", riftInstab, 0.0f, 1.0f, { { dryWet, 100.0f }, { mode, 2.0f }, { riftAttune, 1.0f } } }),
    [] (const ::testing::TestParamInfo<Jump>& caseInfo) { return std::string (caseInfo.param.what); });
