// Proves that processing never allocates: this executable replaces the global allocation functions
// and counts every call made while the engine processes.
#include "../AllocationCounter.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Whatever is allocated is handed here, so the optimiser cannot drop an allocation that is freed at once.
void* volatile lastAllocation = nullptr;

struct alignas (64) AlignedLine
{
    float samples[16];
};

void keep (const void* memory)
{
    lastAllocation = const_cast<void*> (memory);
}
} // namespace

TEST (EngineAllocation, TheCounterSeesEveryWayOfAllocating)
{
    // Without this, a counter that never counts would pass every test below. The framework's
    // buffers take their memory from malloc and calloc, not from operator new.
    struct Case
    {
        const char* what;
        void (*allocate)();
        bool fromMalloc;
    };

    const Case cases[] = {
        { "operator new", [] { std::vector<int> numbers (16); keep (numbers.data()); }, false },
        { "a framework audio buffer", [] { juce::AudioBuffer<float> buffer (2, 256); keep (buffer.getReadPointer (0)); }, true },
        { "a cleared framework heap block", [] { juce::HeapBlock<float> block (256, true); keep (block.get()); }, true },
        { "a grown framework heap block", [] { juce::HeapBlock<float> block; block.realloc (256); keep (block.get()); }, true },
        { "aligned operator new", [] { auto line = std::make_unique<AlignedLine>(); keep (line.get()); }, true },
        { "posix_memalign", [] { void* p = nullptr; if (posix_memalign (&p, 64, 256) == 0) { lastAllocation = p; std::free (p); } }, true },
    };

    // Under a sanitizer only operator new is counted (see the counter).
    for (const auto& c : cases)
    {
        if (AllocationCounter::seesMalloc || ! c.fromMalloc)
        {
            EXPECT_GE (AllocationCounter::countDuring (c.allocate), 1) << c.what;
        }
    }
}

TEST (EngineAllocation, ProcessingNeverAllocatesInAnyModeOrLayout)
{
    using namespace TolmParameters;

    struct Layout
    {
        int inputs, outputs;
    };

    for (const auto& layout : { Layout { 2, 2 }, Layout { 1, 2 }, Layout { 1, 1 } })
    {
        ReverbEngine engine;
        engine.prepare (48000.0, 256, withValues ({ { dryWet, 70.0f }, { mod, 1.0f }, { artifactVol, 1.0f } }));

        juce::AudioBuffer<float> buffer (2, 256);
        const auto hit = noise (256, 0.5f, 1);
        int blocks = 0, allocations = 0;

        // Every mode, every drive mode and driven signal, and parameter changes between blocks:
        // buffers are made before counting starts.
        for (int modeIndex = 0; modeIndex < 3; ++modeIndex)
            for (int drive = 0; drive < 3; ++drive)
                for (int signal = 0; signal < 2; ++signal)
                {
                    engine.setParameter (mode, (float) modeIndex);
                    engine.setParameter (driveMode, (float) drive);
                    engine.setParameter (driveSig, (float) signal);
                    engine.setParameter (lowTone, (float) drive - 1.0f);
                    engine.setParameter (sparsity, (float) signal);

                    for (int block = 0; block < 40; ++block, ++blocks)
                    {
                        for (int c = 0; c < 2; ++c)
                            buffer.copyFrom (c, 0, hit.data(), 256);

                        allocations += AllocationCounter::countDuring ([&] { engine.process (buffer, layout.inputs, layout.outputs); });
                    }
                }

        EXPECT_EQ (allocations, 0) << "over " << blocks << " blocks, layout " << layout.inputs << " in "
                                          << layout.outputs << " out";
    }
}
