#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// The entry point libFuzzer calls with every input.
extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

/** Stops the run when a promise about the code under test is broken; libFuzzer keeps the input. */
inline void fuzzCheck (bool condition)
{
    if (! condition)
        std::abort();
}

/** Made once, at the first input, and kept for the whole run. */
template <typename Harness>
Harness& sharedHarness()
{
    static Harness instance;
    return instance;
}
