// Every mode at extreme settings, fed noise and then silence: nothing may run away. The checks
// look at the wet signal through a -24 dB output gain, so that the output clamp hides nothing
// below a wet level of 47.
//
// The CI run is short; the full soak is 10 minutes of noise and 10 of silence per case:
//   TOLM_SOAK_SECONDS=600 build/release/tests/EngineRunawayTest
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace TolmParameters;

namespace
{
double soakSeconds()
{
    if (const auto* text = std::getenv ("TOLM_SOAK_SECONDS"))
        return std::max (1.0, std::atof (text));

    return 8.0;
}

struct Profile
{
    const char* name;
    float sparsityValue, driveValue, driveModeValue, driveSigValue, modValue, modTypeValue, deviceValue, inputDb;
};

// Reverberation always at its longest; the rest at one end or the other of its range.
const Profile profiles[] = {
    { "dense, clean, still, devices at 0", 0, 0, 0, 0, 0, 0, 0, 0 },
    { "sparse, Shred, Orbital, devices at 1", 1, 1, 0, 0, 1, 0, 1, 0 },
    { "dense, Press on the sum, Turbid, devices at 1", 0, 1, 1, 1, 1, 1, 1, 0 },
    { "sparse, Press on the wet, Etcetera, devices at 0", 1, 1, 1, 0, 1, 2, 0, 0 },
    { "dense, Rend, Etcetera, devices at 1", 0, 1, 2, 1, 1, 2, 1, 0 },
};

TolmParameters::Values valuesFor (int modeIndex, const Profile& p)
{
    auto values = withValues ({ { mode, (float) modeIndex }, { dryWet, 100.0f }, { reverbTime, 1.0f },
                                { sparsity, p.sparsityValue }, { drive, p.driveValue }, { driveMode, p.driveModeValue },
                                { driveSig, p.driveSigValue }, { mod, p.modValue }, { modType, p.modTypeValue },
                                { input, p.inputDb }, { output, -24.0f } });

    for (auto device : { artifactVol, artifactVol2, artifactTension, mirrorPur, mirrorPur2, mirrorGlist, riftAttune,
                         riftAttune2, riftInstab })
        values[(size_t) device] = p.deviceValue;

    return values;
}

struct SoakCase
{
    int modeIndex;
    double sampleRate;
};

void PrintTo (const SoakCase& c, std::ostream* os)
{
    *os << "mode " << c.modeIndex << " at " << c.sampleRate << " Hz";
}

class EngineRunaway : public ::testing::TestWithParam<SoakCase>
{
};
} // namespace

TEST_P (EngineRunaway, NoiseThenSilenceStaysFiniteAndBounded)
{
    const auto [modeIndex, sampleRate] = GetParam();
    const auto seconds = soakSeconds();
    const auto window = (size_t) (sampleRate / 10);
    constexpr int blockSize = 512;

    for (const auto& profile : profiles)
    {
        SCOPED_TRACE (profile.name);
        ReverbEngine engine;
        engine.prepare (sampleRate, blockSize, valuesFor (modeIndex, profile));

        // Noise at -20 dBFS: focus and purity at full raise the Mirror's input stage by over
        // 20 dB, and a loop that runs away does so at any input level.
        const auto noiseBlock = noise ((size_t) blockSize * 64, 0.1f, 3);
        juce::AudioBuffer<float> buffer (2, blockSize);
        const auto totalBlocks = (long) (2.0 * seconds * sampleRate / blockSize);
        const auto silenceFrom = totalBlocks / 2;

        double windowEnergy = 0.0;
        size_t windowFill = 0, silentWindowsDuringNoise = 0;
        float peak = 0.0f, firstSilentSecondPeak = 0.0f, lastSilentSecondPeak = 0.0f;
        const auto blocksPerSecond = (long) (sampleRate / blockSize);

        for (long block = 0; block < totalBlocks; ++block)
        {
            const auto noisy = block < silenceFrom;
            for (int c = 0; c < 2; ++c)
            {
                if (noisy)
                    buffer.copyFrom (c, 0, noiseBlock.data() + (size_t) ((block + c) % 64) * blockSize, blockSize);
                else
                    buffer.clear (c, 0, blockSize);
            }

            engine.process (buffer, 2, 2);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto s = buffer.getSample (c, i);
                    ASSERT_TRUE (std::isfinite (s)) << "block " << block;
                    // Through -24 dB, a sample at the clamp means the wet signal reached 47.
                    ASSERT_LT (std::abs (s), 3.0f) << "block " << block;
                    peak = std::max (peak, std::abs (s));

                    if (! noisy && block < silenceFrom + blocksPerSecond)
                        firstSilentSecondPeak = std::max (firstSilentSecondPeak, std::abs (s));
                    if (block >= totalBlocks - blocksPerSecond)
                        lastSilentSecondPeak = std::max (lastSilentSecondPeak, std::abs (s));

                    if (noisy && c == 0)
                    {
                        windowEnergy += (double) s * s;
                        if (++windowFill == window)
                        {
                            // A wet path that falls silent under steady noise has been poisoned.
                            // ("Rend" is a dead zone: a quiet tank may rightly give nothing.)
                            if (block > blocksPerSecond && windowEnergy == 0.0 && profile.driveModeValue != 2.0f)
                                ++silentWindowsDuringNoise;
                            windowEnergy = 0.0;
                            windowFill = 0;
                        }
                    }
                }
        }

        EXPECT_EQ (silentWindowsDuringNoise, 0u);
        if (profile.driveModeValue != 2.0f)
        {
            EXPECT_GT (peak, 0.0f);
        }
        // In silence nothing grows. At the longest reverberation some settings sustain almost
        // indefinitely, so the level may wander a little, but never by more than 3 dB upwards.
        EXPECT_LE (lastSilentSecondPeak, firstSilentSecondPeak * 1.41f);
    }
}

std::string caseName (const ::testing::TestParamInfo<SoakCase>& info)
{
    static const char* const modeNames[] = { "Artifact", "Mirror", "Rift" };
    return std::string (modeNames[info.param.modeIndex]) + "At" + std::to_string ((int) info.param.sampleRate);
}

INSTANTIATE_TEST_SUITE_P (EveryModeAtTwoRates, EngineRunaway,
                          ::testing::Values (SoakCase { 0, 44100.0 }, SoakCase { 1, 44100.0 }, SoakCase { 2, 44100.0 },
                                             SoakCase { 0, 96000.0 }, SoakCase { 1, 96000.0 }, SoakCase { 2, 96000.0 }),
                          caseName);

//==============================================================================
// The loop filters follow the tone controls, so a dark or bright setting at the longest times
// must not tip any loop past unity: after the input stops, the level falls (or at the very
// longest settings holds), and never grows by more than 0.5 dB over 15 s, or over the whole
// silence of the CI run where that is shorter.
struct ToneCase
{
    int modeIndex;
    double sampleRate;
};

void PrintTo (const ToneCase& c, std::ostream* os)
{
    *os << "mode " << c.modeIndex << " at " << c.sampleRate << " Hz";
}

class EngineToneRunaway : public ::testing::TestWithParam<ToneCase>
{
};

TEST_P (EngineToneRunaway, SilenceAfterNoiseNeverGrows)
{
    const auto [modeIndex, sampleRate] = GetParam();
    constexpr int blockSize = 512;
    const auto blocksPerSecond = (long) (sampleRate / blockSize);
    const auto silentSeconds = (long) soakSeconds();
    const auto span = std::min (15L, silentSeconds - 1);
    const auto noiseBlocks = 2 * blocksPerSecond;
    const auto noiseBlock = noise ((size_t) blockSize * 64, 0.1f, 5);

    for (const auto time : { 0.9f, 0.95f, 1.0f })
        for (const auto low : { -1.0f, 1.0f })
            for (const auto high : { -1.0f, 1.0f })
            {
                SCOPED_TRACE (testing::Message() << "reverbTime " << time << ", lowTone " << low << ", highTone " << high);
                ReverbEngine engine;
                engine.prepare (sampleRate, blockSize,
                                withValues ({ { mode, (float) modeIndex }, { dryWet, 100.0f }, { reverbTime, time },
                                              { lowTone, low }, { highTone, high }, { output, -24.0f } }));

                juce::AudioBuffer<float> buffer (2, blockSize);
                std::vector<double> secondLevels;
                double sum = 0.0;

                for (long block = 0; block < noiseBlocks + silentSeconds * blocksPerSecond; ++block)
                {
                    for (int c = 0; c < 2; ++c)
                    {
                        if (block < noiseBlocks)
                            buffer.copyFrom (c, 0, noiseBlock.data() + (size_t) ((block + c) % 64) * blockSize, blockSize);
                        else
                            buffer.clear (c, 0, blockSize);
                    }

                    engine.process (buffer, 2, 2);

                    if (block < noiseBlocks)
                        continue;

                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < blockSize; ++i)
                            sum += (double) buffer.getSample (c, i) * buffer.getSample (c, i);

                    if ((block - noiseBlocks + 1) % blocksPerSecond == 0)
                    {
                        secondLevels.push_back (10.0 * std::log10 (sum / (double) (2 * blockSize * blocksPerSecond) + 1.0e-30));
                        sum = 0.0;
                    }
                }

                // Against the quietest second up to `span` seconds before: a tail that first
                // falls and then climbs back is caught as well.
                for (size_t second = 1; second < secondLevels.size(); ++second)
                {
                    const auto from = second > (size_t) span ? second - (size_t) span : 0;
                    const auto quietest = *std::min_element (secondLevels.begin() + (long) from,
                                                             secondLevels.begin() + (long) second);
                    EXPECT_LE (secondLevels[second], quietest + 0.5) << "second " << second << " of the silence";
                }
            }
}

std::string toneCaseName (const ::testing::TestParamInfo<ToneCase>& info)
{
    static const char* const modeNames[] = { "Artifact", "Mirror", "Rift" };
    return std::string (modeNames[info.param.modeIndex]) + "At" + std::to_string ((int) info.param.sampleRate);
}

INSTANTIATE_TEST_SUITE_P (ToneExtremes, EngineToneRunaway,
                          ::testing::Values (ToneCase { 0, 48000.0 }, ToneCase { 1, 44100.0 }, ToneCase { 1, 48000.0 },
                                             ToneCase { 1, 96000.0 }, ToneCase { 1, 192000.0 }, ToneCase { 2, 48000.0 }),
                          toneCaseName);
