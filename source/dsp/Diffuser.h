#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

/**
    The delay element every tank is built from: a Schroeder all-pass around one delay line,
    with a smoothed delay time and an optional moving read point.

    With coefficient g the transfer function is (z^-d - g) / (1 - g z^-d); g = 0 leaves a
    plain delay of d samples. The line is read before the new sample is written, so the
    shortest possible delay is one sample.
*/
class Diffuser
{
public:
    Diffuser() = default;

    /** Sizes the line for one second at the rate (this allocates) and glides to the given delay. */
    void prepare (double newSampleRate, float initialDelaySamples)
    {
        sampleRate = newSampleRate;

        // One second of line: the all-pass reads up to lineSize - 3 samples back.
        lineSize = std::max (4, static_cast<int> (newSampleRate) + 1);
        longestDelay = static_cast<float> (lineSize - 3);
        line.assign (static_cast<std::size_t> (lineSize) + 1, 0.0f);
        position = 0;

        // A kept read point (see readPointFor) stays where it was in the ring, whatever its new length;
        // the next request is clamped to the new length.
        delayWhole %= lineSize;
        requestedDelay = -1.0f;

        // Giving the ramp length snaps the smoother to its old target, so the first samples
        // glide from the previous delay instead of jumping.
        delaySmoother.reset (
            static_cast<int> (std::floor (static_cast<double> (delayRampSeconds) * newSampleRate)));
        delaySmoother.setTargetValue (initialDelaySamples);
    }

    /** Glides to a new delay over 50 ms. */
    void setDelayMs (float ms) noexcept
    {
        delaySmoother.setTargetValue (msToSamples (ms, sampleRate));
        currentDelay = delaySmoother.getCurrentValue();
    }

    void setCoefficient (float g) noexcept { coefficient = g; }
    float getCoefficient() const noexcept { return coefficient; }

    /** The delay the last sample was read at, in samples, modulation included. */
    float getCurrentDelay() const noexcept { return currentDelay; }

    /** Where the delay glide is heading, in samples. */
    float getTargetDelaySamples() const noexcept { return delaySmoother.getTargetValue(); }

    double getSampleRate() const noexcept { return sampleRate; }

    /** Milliseconds to samples, rounded the way setDelayMs() rounds its targets. */
    static float msToSamples (float ms, double rate) noexcept
    {
        return static_cast<float> (static_cast<double> (ms / 1000.0f) * rate);
    }

    float process (float x) noexcept
    {
        currentDelay = delaySmoother.getNextValue();
        return processAt (readPointFor (currentDelay), x);
    }

    /** As process(), with the read point moved by depth * lfo * 2 ms. */
    float processModulated (float x, float lfo, float depth) noexcept
    {
        currentDelay = modulatedDelay (delaySmoother.getNextValue(), lfo, depth);
        return processAt (readPointFor (currentDelay), x);
    }

    /** Clears the line; the delay time and its glide carry on. */
    void reset() noexcept
    {
        std::fill (line.begin(), line.end(), 0.0f);
        position = 0;
    }

    //==============================================================================
    // Blocks. Owners that know a block's read points before its samples can run one element over
    // the whole block at a time; every result is the one process() or processModulated() gives.

    /** Where a sample is read: whole samples back, and how far towards the next older one. */
    struct ReadPoint
    {
        int whole = 0;
        float fraction = 0.0f;
    };

    /** Moves the delay glide on by numSamples samples and gives each one's read point, as
        process() would; processAt() then takes the samples. A delay that holds still has one
        read point for the whole block: then only points[0] is written, and the result is true. */
    bool nextReadPoints (ReadPoint* points, int numSamples) noexcept
    {
        if (!delaySmoother.isSmoothing())
        {
            // What getNextValue() gives for every sample of the block.
            if (numSamples > 0)
            {
                currentDelay = delaySmoother.getTargetValue();
                points[0] = readPointFor (currentDelay);
            }

            return true;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            currentDelay = delaySmoother.getNextValue();
            points[i] = readPointFor (currentDelay);
        }

        return false;
    }

    /** As nextReadPoints(), with each read point moved as processModulated() moves it. */
    void nextModulatedReadPoints (ReadPoint* points, const float* lfo, const float* depth,
                                  int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            currentDelay = modulatedDelay (delaySmoother.getNextValue(), lfo[i], depth[i]);
            points[i] = readPointFor (currentDelay);
        }
    }

    /** One sample read at a point from nextReadPoints(). */
    float processAt (ReadPoint point, float x) noexcept
    {
        const auto r = read (position, point);
        const auto v = coefficient * r + x;
        write (v);
        return r - coefficient * v;
    }

    /** processAt() on each sample of a block, in place. */
    void processBlock (float* samples, const ReadPoint* points, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = processAt (points[i], samples[i]);
    }

    /** processAt() on each sample of a block at one read point, in place. */
    void processBlock (float* samples, ReadPoint point, int numSamples) noexcept
    {
        auto* const data = line.data();
        const auto g = coefficient;
        const auto fraction = point.fraction;

        for (int i = 0; i < numSamples;)
        {
            auto readIndex = position + point.whole;

            if (readIndex >= lineSize)
                readIndex -= lineSize;

            // A run in which neither the write position nor the read index goes round the ring
            // needs neither the guard slot written nor an index wrapped.
            const auto run = std::min ({numSamples - i, position, readIndex + 1});

            if (run == 0)
            {
                samples[i] = processAt (point, samples[i]);
                ++i;
                continue;
            }

            const auto* const read = data + readIndex;
            auto* const written = data + position;
            auto* const x = samples + i;

            for (int j = 0; j < run; ++j)
            {
                const auto newer = read[-j];
                const auto r = newer + fraction * (read[1 - j] - newer);
                const auto v = g * r + x[j];
                written[-j] = v;
                x[j] = r - g * v;
            }

            position -= run;
            i += run;
        }
    }

    /** process() on each sample of a block, in place. */
    void process (float* samples, int numSamples) noexcept
    {
        std::array<ReadPoint, pieceLength> points;

        for (int start = 0; start < numSamples; start += pieceLength)
        {
            const auto length = std::min (pieceLength, numSamples - start);

            if (nextReadPoints (points.data(), length))
                processBlock (samples + start, points[0], length);
            else
                processBlock (samples + start, points.data(), length);
        }
    }

    /** What the next numSamples samples will read before their own writes, at read points from
        nextReadPoints(): the same as processAt() reads as long as each read point lies further
        back than its sample's place in the block (whole > i for sample i). The line is left as
        it is. */
    void readAhead (float* delayed, const ReadPoint* points, int numSamples) const noexcept
    {
        auto writePosition = position;

        for (int i = 0; i < numSamples; ++i)
        {
            delayed[i] = read (writePosition, points[i]);
            writePosition = (writePosition == 0 ? lineSize : writePosition) - 1;
        }
    }

    /** readAhead() at one read point for the whole block. */
    void readAhead (float* delayed, ReadPoint point, int numSamples) const noexcept
    {
        auto writePosition = position;

        for (int i = 0; i < numSamples; ++i)
        {
            delayed[i] = read (writePosition, point);
            writePosition = (writePosition == 0 ? lineSize : writePosition) - 1;
        }
    }

    /** Moves the write position back over the last numSamples samples, so that they can be
        processed again: each is then written where it was before. Read points stay where they
        are, so the samples must be taken with processAt(). */
    void rewind (int numSamples) noexcept
    {
        jassert (numSamples >= 0 && numSamples <= lineSize);
        position += numSamples;

        if (position >= lineSize)
            position -= lineSize;
    }

private:
    float modulatedDelay (float base, float lfo, float depth) const noexcept
    {
        return static_cast<float> (static_cast<double> (base) + static_cast<double> (depth) *
                                                                    static_cast<double> (lfo) * sampleRate /
                                                                    500.0);
    }

    ReadPoint readPointFor (float d) noexcept
    {
        // A negative delay (a deep swing of the read point) keeps the previous read position;
        // so does NaN, which no comparison lets through. Equal requests (+0 and -0 included,
        // both reading at one sample) give equal read points, so a steady delay is worked out once.
        if (d != requestedDelay && d >= 0.0f)
        {
            requestedDelay = d;

            // Below one sample the read would land on the slot about to be written, which still
            // holds the sample from a whole line-length ago; the upper limit keeps the
            // interpolation's older neighbour inside the line.
            const auto clamped = juce::jlimit (1.0f, longestDelay, d);
            delayWhole = static_cast<int> (clamped); // positive, so truncation is the floor
            delayFraction = clamped - static_cast<float> (delayWhole);
        }

        return {delayWhole, delayFraction};
    }

    float read (int writePosition, ReadPoint point) const noexcept
    {
        // The write position walks downwards, so the samples whole and whole + 1 steps old sit
        // side by side going up; the guard slot past the end mirrors slot 0.
        auto index = writePosition + point.whole;

        if (index >= lineSize)
            index -= lineSize;

        const auto* const at = line.data() + index;
        const auto newer = at[0];
        return newer + point.fraction * (at[1] - newer);
    }

    void write (float v) noexcept
    {
        line[static_cast<std::size_t> (position)] = v;

        if (position == 0)
        {
            line[static_cast<std::size_t> (lineSize)] = v;
            position = lineSize;
        }

        --position;
    }

    static constexpr float delayRampSeconds = 0.05f;
    static constexpr int pieceLength = 64; // samples whose read points process() works out at once

    float coefficient = 0.5f;
    float currentDelay = 0.0f;
    juce::SmoothedValue<float> delaySmoother;
    double sampleRate = 44100.0;

    // A ring of lineSize samples plus one guard slot; the read position moves with the write
    // position, one step down per sample. Until prepare() it is the shortest line, silent.
    int lineSize = 4;
    std::vector<float> line = std::vector<float> (static_cast<std::size_t> (lineSize) + 1, 0.0f);
    int position = 0;
    float longestDelay = 1.0f;

    // Where the last non-negative delay request put the read point; a line starts reading at 0.
    float requestedDelay = -1.0f;
    int delayWhole = 0;
    float delayFraction = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Diffuser)
};
