// One thread processes audio while another changes every parameter as fast as it can. Run under
// ThreadSanitizer this shows the hand-off is race-free; in any build the output must stay finite.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
// The sanitizers make every shared access many times slower, and their steps of the test command
// set TOLM_RACE_CHECK=quick: the threads race for a quarter as long there. A race shows on the
// first accesses that are not ordered, so the shorter run still meets every hand-off many times.
int racingBlocks (int usual)
{
    const auto* text = std::getenv ("TOLM_RACE_CHECK");
    return text != nullptr && std::strcmp (text, "quick") == 0 ? usual / 4 : usual;
}
} // namespace

TEST (EngineConcurrency, ParametersChangeWhileAudioRuns)
{
    using namespace TolmParameters;

    ReverbEngine engine;
    engine.prepare (48000.0, 128, defaultValues);

    std::atomic<bool> done { false };
    std::atomic<int> changes { 0 };

    std::thread automation ([&]
    {
        unsigned state = 12345;
        auto next = [&state] { state = state * 1664525u + 1013904223u; return (float) (state >> 8) / 16777216.0f; };

        // Raw values roughly within each control's range; the modes switch back and forth.
        while (! done.load())
        {
            for (int index = 0; index < count; ++index)
            {
                auto value = next();
                if (index == mode || index == driveMode || index == modType)
                    value = (float) (int) (value * 3.0f);
                else if (index == driveSig)
                    value = (float) (int) (value * 2.0f);
                else if (index == dryWet)
                    value *= 100.0f;
                else if (index == preDelay)
                    value *= 999.0f;
                else if (index == duckRel)
                    value = 40.0f + value * 1960.0f;
                else if (index == input || index == output)
                    value = value * 48.0f - 24.0f;
                else if (index == lowTone || index == highTone || index == dryPan || index == wetPan)
                    value = value * 2.0f - 1.0f;

                engine.setParameter (index, value);
                ++changes;
            }
        }
    });

    juce::AudioBuffer<float> buffer (2, 128);
    const auto input = noise (128, 0.5f, 3);
    bool allFinite = true;

    const auto numBlocks = racingBlocks (3000);

    for (int block = 0; block < numBlocks; ++block)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input.data(), 128);

        engine.process (buffer, 2, 2);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 128; ++i)
                allFinite = allFinite && std::isfinite (buffer.getSample (c, i)) && std::abs (buffer.getSample (c, i)) <= 3.0f;
    }

    done = true;
    automation.join();

    EXPECT_TRUE (allFinite);
    EXPECT_GT (changes.load(), count);
}

namespace
{
// Two differently set instances with their own inputs, as two tracks of a session.
struct Instance
{
    TolmParameters::Values values;
    StereoSignal input;
};

std::array<Instance, 2> twoInstances()
{
    using namespace TolmParameters;

    std::array<Instance, 2> instances { Instance { withValues ({ { dryWet, 70.0f }, { artifactVol, 1.0f }, { mod, 1.0f },
                                                                 { preDelay, 30.0f }, { drive, 0.6f } }),
                                                   StereoSignal (96000) },
                                        Instance { withValues ({ { mode, 2.0f }, { dryWet, 90.0f }, { reverbTime, 0.9f },
                                                                 { riftInstab, 0.7f }, { driveMode, 1.0f }, { verbWidth, 1.0f } }),
                                                   StereoSignal (96000) } };

    for (unsigned i = 0; i < instances.size(); ++i)
    {
        instances[i].input.left = noise (96000, 0.4f, 40 + i);
        instances[i].input.right = noise (96000, 0.4f, 50 + i);
    }

    return instances;
}

constexpr int smallBlock = 64;
} // namespace

TEST (EngineConcurrency, TwoInstancesOnTwoThreadsSoundAsEachDoesAlone)
{
    // Whatever an engine keeps between or within its blocks is its own: two engines processing at
    // the same time on two threads give, bit for bit, what each gives alone.
    const auto instances = twoInstances();
    std::array<StereoSignal, 2> alone, together;

    for (size_t i = 0; i < instances.size(); ++i)
    {
        ReverbEngine engine;
        engine.prepare (48000.0, smallBlock, instances[i].values);
        alone[i] = render (engine, instances[i].input, smallBlock);
    }

    std::array<ReverbEngine, 2> engines;
    for (size_t i = 0; i < engines.size(); ++i)
        engines[i].prepare (48000.0, smallBlock, instances[i].values);

    std::atomic<int> ready { 0 };
    auto play = [&] (size_t i)
    {
        // Both start together, so their blocks overlap in time.
        ++ready;
        while (ready.load() < 2)
            std::this_thread::yield();

        together[i] = render (engines[i], instances[i].input, smallBlock);
    };

    std::thread first (play, 0), second (play, 1);
    first.join();
    second.join();

    for (size_t i = 0; i < instances.size(); ++i)
    {
        EXPECT_EQ (together[i].left, alone[i].left) << "instance " << i;
        EXPECT_EQ (together[i].right, alone[i].right) << "instance " << i;
    }
}

TEST (EngineConcurrency, TwoInstancesTakingTurnsOnOneThreadSoundAsEachDoesAlone)
{
    // The same without threads: blocks of the two alternate, as a host with one audio thread runs them.
    const auto instances = twoInstances();
    std::array<ReverbEngine, 2> engines;
    std::array<StereoSignal, 2> alone, alternating;

    for (size_t i = 0; i < instances.size(); ++i)
    {
        ReverbEngine engine;
        engine.prepare (48000.0, smallBlock, instances[i].values);
        alone[i] = render (engine, instances[i].input, smallBlock);
        engines[i].prepare (48000.0, smallBlock, instances[i].values);
        alternating[i] = StereoSignal (instances[i].input.size());
    }

    for (size_t start = 0; start < instances[0].input.size(); start += smallBlock)
        for (size_t i = 0; i < instances.size(); ++i)
        {
            StereoSignal block (smallBlock);
            std::copy_n (instances[i].input.left.begin() + (long) start, smallBlock, block.left.begin());
            std::copy_n (instances[i].input.right.begin() + (long) start, smallBlock, block.right.begin());
            const auto out = render (engines[i], block, smallBlock);
            std::copy (out.left.begin(), out.left.end(), alternating[i].left.begin() + (long) start);
            std::copy (out.right.begin(), out.right.end(), alternating[i].right.begin() + (long) start);
        }

    for (size_t i = 0; i < instances.size(); ++i)
    {
        EXPECT_EQ (alternating[i].left, alone[i].left) << "instance " << i;
        EXPECT_EQ (alternating[i].right, alone[i].right) << "instance " << i;
    }
}
