// Proves that processing never allocates: this executable replaces the global allocation functions
// and counts every call made while the engine processes.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };

void* allocate (std::size_t size)
{
    if (counting.load())
        ++allocations;

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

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
        int blocks = 0;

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

                        counting = true;
                        engine.process (buffer, layout.inputs, layout.outputs);
                        counting = false;
                    }
                }

        EXPECT_EQ (allocations.load(), 0) << "over " << blocks << " blocks, layout " << layout.inputs << " in "
                                          << layout.outputs << " out";
    }
}
