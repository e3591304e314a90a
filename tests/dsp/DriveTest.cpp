#include "dsp/Drive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<float> inputSweep()
{
    std::vector<float> inputs;

    for (int i = -400; i <= 400; ++i)
        inputs.push_back (static_cast<float> (i) * 0.005f); // -2..2, through both clip points

    return inputs;
}

const int allModes[] = {0, 1, 2, 7};
const float someDrives[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
} // namespace

TEST (Drive, MixZeroReturnsTheInputForEveryMode)
{
    for (const auto mode : allModes)
        for (const auto drive : someDrives)
            for (const auto x : inputSweep())
                ASSERT_EQ (applyDrive (mode, x, drive, 0.0f), x) << "mode " << mode << " drive " << drive;
}

TEST (Drive, ModesWithoutDriveLeaveTheSignalAlone)
{
    for (const auto mode : {static_cast<int> (DriveMode::Press), 7, -1})
        for (const auto drive : someDrives)
            for (const auto x : inputSweep())
                ASSERT_EQ (applyDrive (mode, x, drive, 1.0f), x) << "mode " << mode;
}

TEST (Drive, AtDriveZeroShredAndRendAreClean)
{
    for (const auto mode : {DriveMode::Shred, DriveMode::Rend})
        for (const auto x : inputSweep())
            ASSERT_EQ (applyDrive (mode, x, 0.0f, 1.0f), x);
}

//==============================================================================
struct ShredCase
{
    float x;
    float expected;
};

TEST (Shred, FullDriveSaturatesAsymmetrically)
{
    // Gain 253.45 clips every input above about 0.004; the square term lifts the positive
    // side (0.0406) over the negative one (-0.0393). The figures are quoted to 4 decimals.
    const ShredCase cases[] = {{0.005f, 0.0406f},   {0.5f, 0.0406f},   {1.0f, 0.0406f},   {3.0f, 0.0406f},
                               {-0.005f, -0.0393f}, {-0.5f, -0.0393f}, {-1.0f, -0.0393f}, {-3.0f, -0.0393f}};

    for (const auto& c : cases)
        EXPECT_NEAR (applyDrive (DriveMode::Shred, c.x, 1.0f, 1.0f), c.expected, 5e-5f) << "x " << c.x;

    EXPECT_EQ (applyDrive (DriveMode::Shred, 0.5f, 1.0f, 1.0f),
               applyDrive (DriveMode::Shred, 3.0f, 1.0f, 1.0f));
}

TEST (Shred, MixBlendsShapedAndCleanLinearly)
{
    for (const auto mix : {0.25f, 0.5f, 0.75f})
        for (const auto x : {-0.8f, -0.1f, 0.02f, 0.6f})
        {
            const auto wet = applyDrive (DriveMode::Shred, x, 0.8f, 1.0f);
            // A handful of float operations on values below 1: a few 1e-7 at most.
            EXPECT_NEAR (applyDrive (DriveMode::Shred, x, 0.8f, mix), mix * wet + (1.0f - mix) * x, 1e-6f);
        }
}

TEST (Shred, QuietSignalsKeepTheirLevelUntilTheMakeUpStops)
{
    // Far below the clip point the shaper is its linear term, 0.7 x 1.446 = 1.0122, times
    // make-up x gain: 1 while the make-up is 1/gain, gain / 16 once it stops at 0.0625.
    const float x = 1.0e-5f;
    const struct
    {
        float drive;
        float smallSignalGain;
    } cases[] = {
        {0.40f, 1.0122f}, // gain 14.5, just before
        {0.75f, 1.0122f * (255.0f * (std::pow (10.0f, -0.5f) - 0.01f) + 1.0f) / 16.0f}, // gain 79.1
        {1.0f, 1.0122f * 253.45f / 16.0f},
    };

    for (const auto& c : cases)
        // At this level the square and cubic terms add at most 3e-5 of the linear one;
        // 0.1 % leaves room for them and for float rounding, and is far below the gain steps.
        EXPECT_NEAR (applyDrive (DriveMode::Shred, x, c.drive, 1.0f) / x, c.smallSignalGain,
                     1e-3f * c.smallSignalGain)
            << "drive " << c.drive;
}

TEST (Shred, FadeInHasNoJumpWhereItEnds)
{
    // The fade stops at amount 0.05, i.e. drive (log10 0.06 + 2) / 2.
    const auto edge = (std::log10 (0.06f) + 2.0f) / 2.0f;

    for (const auto x : inputSweep())
    {
        const auto below = applyDrive (DriveMode::Shred, x, edge - 1.0e-6f, 1.0f);
        const auto above = applyDrive (DriveMode::Shred, x, edge + 1.0e-6f, 1.0f);
        // 2e-6 of drive moves the fade weight by about 1.1e-5, so an output by at most that
        // times |x| (2 here); a misplaced fade would jump by a good part of x.
        ASSERT_NEAR (below, above, 1e-4f) << "x " << x;
    }
}

//==============================================================================
TEST (Rend, FullDriveCutsEverythingBelowHalfTheAmount)
{
    for (const auto x : inputSweep())
    {
        const auto expected = std::abs (x) < 0.495f ? 0.0f : x;
        ASSERT_EQ (applyDrive (DriveMode::Rend, x, 1.0f, 1.0f), expected) << "x " << x;
    }

    EXPECT_EQ (applyDrive (DriveMode::Rend, 0.4949f, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ (applyDrive (DriveMode::Rend, 0.4951f, 1.0f, 1.0f), 0.4951f);
    EXPECT_EQ (applyDrive (DriveMode::Rend, -0.4951f, 1.0f, 1.0f), -0.4951f);
}

TEST (Rend, DeadZoneWidthFollowsTheDrive)
{
    // drive 0.5 gives amount 0.09 and a dead zone of +-0.045.
    EXPECT_EQ (applyDrive (DriveMode::Rend, 0.044f, 0.5f, 1.0f), 0.0f);
    EXPECT_EQ (applyDrive (DriveMode::Rend, -0.044f, 0.5f, 1.0f), 0.0f);
    EXPECT_EQ (applyDrive (DriveMode::Rend, 0.046f, 0.5f, 1.0f), 0.046f);

    // Half mix keeps half of the cut sample.
    EXPECT_FLOAT_EQ (applyDrive (DriveMode::Rend, 0.3f, 1.0f, 0.5f), 0.15f);
}
