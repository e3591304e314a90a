/*
 * Helpers for driving a ReverbEngine in tests. render feeds a StereoSignal through the engine in
 * host-sized blocks and collects the result, noise makes repeatable test input, energy measures a
 * stretch of output, and withValues builds a parameter set from the defaults.
 */
#pragma once

#include "dsp/ReverbEngine.h"

#include <cmath>
#include <vector>

// Two channels of audio for driving an engine in tests.
struct StereoSignal
{
    explicit StereoSignal (size_t length = 0) : left (length, 0.0f), right (length, 0.0f) {}

    size_t size() const noexcept { return left.size(); }

    std::vector<float> left, right;
};

/** Runs the signal through the engine in blocks of the given size and returns the output. */
inline StereoSignal render (ReverbEngine& engine, const StereoSignal& input, int blockSize = 512,
                            int numInputChannels = 2, int numOutputChannels = 2)
{
    StereoSignal output (input.size());
    const auto channels = std::max (numInputChannels, numOutputChannels);
    juce::AudioBuffer<float> buffer (channels, blockSize);

    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        // The last block may be shorter: 1000 samples at 512 run as 512, then 488.
        const auto length = (int) std::min ((size_t) blockSize, input.size() - start);
        buffer.setSize (channels, length, false, false, true);
        // Clearing matters because only channels 0 and 1 are refilled; any further channels must
        // not carry the previous block's output.
        buffer.clear();

        for (int i = 0; i < length; ++i)
        {
            buffer.setSample (0, i, input.left[start + (size_t) i]);
            // With one channel only the left is fed and read back, so output.right stays zero.
            if (channels > 1)
                buffer.setSample (1, i, input.right[start + (size_t) i]);
        }

        engine.process (buffer, numInputChannels, numOutputChannels);

        for (int i = 0; i < length; ++i)
        {
            output.left[start + (size_t) i] = buffer.getSample (0, i);
            if (channels > 1)
                output.right[start + (size_t) i] = buffer.getSample (1, i);
        }
    }

    return output;
}

/** Uniform noise in -amplitude..amplitude from a fixed seed. */
inline std::vector<float> noise (size_t length, float amplitude, unsigned seed)
{
    std::vector<float> samples (length);
    auto state = seed * 2654435761u + 1u;

    for (auto& s : samples)
    {
        state = state * 1664525u + 1013904223u;
        // With a 32-bit unsigned state, state >> 8 lies in 0..2^24 - 1; dividing by 2^23 and
        // subtracting 1 gives -1 up to just under 1.
        s = amplitude * ((float) (state >> 8) / 8388608.0f - 1.0f);
    }

    return samples;
}

inline double energy (const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    // `to` is clamped to the signal's length; `from` >= `to` sums nothing and returns 0.
    for (auto i = from; i < std::min (to, samples.size()); ++i)
        sum += (double) samples[i] * samples[i];
    return sum;
}

inline TolmParameters::Values withValues (std::initializer_list<std::pair<TolmParameters::Index, float>> changes)
{
    auto values = TolmParameters::defaultValues;
    // A later entry for the same index overrides an earlier one.
    for (const auto& [index, value] : changes)
        values[(size_t) index] = value;
    return values;
}
