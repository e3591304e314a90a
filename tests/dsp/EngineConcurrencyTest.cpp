// One thread processes audio while another changes every parameter as fast as it can. Run under
// ThreadSanitizer this shows the hand-off is race-free; in any build the output must stay finite.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

    for (int block = 0; block < 3000; ++block)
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
