#pragma once

#include "RandomGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

/**
    The 1 Hz modulation oscillator that moves the delay times of the tanks.

    Three waveforms: a sine ("Orbital"), a slow walk through a table of random
    values ("Turbid") and randomly timed, smoothed steps ("Etcetera"). The depth
    is applied by the owner, so the ranges differ: -1..1, -2..2 and -10..10.

    Each oscillator owns its random generator. Two oscillators built with the same
    seed produce the same values; owners give each channel its own seed when the
    channels should move independently.
*/
class WaveTableOsc
{
public:
    enum Waveform : int
    {
        Orbital = 0,
        Turbid = 1,
        Etcetera = 2
    };

    static constexpr int tableSize = 1024;
    using Table = std::array<float, tableSize + 1>; // one guard entry for interpolation

    static constexpr std::uint32_t defaultSeed = 1;

    WaveTableOsc() noexcept : WaveTableOsc (defaultSeed) {}

    explicit WaveTableOsc (std::uint32_t seedValue) noexcept : randomSeed (seedValue), random (seedValue)
    {
        for (int i = 0; i < tableSize; ++i)
            sineTable[static_cast<std::size_t> (i)] = static_cast<float> (
                std::sin (static_cast<double> (static_cast<float> (i) * 0.001953125f) * pi));

        // A copy of the last entry rather than of the first: the final segment of the
        // cycle stays flat, which is the shape the modulation was tuned with.
        sineTable[tableSize] = sineTable[tableSize - 1];

        reset();
    }

    /** Changes only the rates; phase, walk position and held value carry on. */
    void prepare (double newSampleRate) noexcept
    {
        sampleRate = static_cast<float> (newSampleRate);
        phaseIncrement = static_cast<double> (frequency) / newSampleRate * twoPi;
        noiseIncrement = static_cast<double> (frequency) * 4.0 / newSampleRate;
    }

    /** Returns to the state of a freshly built oscillator with the same seed (keeping rate and waveform). */
    void reset() noexcept
    {
        random.seed (randomSeed);
        fillNoiseTable();

        phase = 0.0;
        noisePosition = 0.0;
        holdLength = 44100.0f;
        holdCounter = 0.0f;
        heldValue.setCurrentAndTargetValue (0.0f);
        heldValue.reset (heldRampLength);
    }

    /** Draws a new noise table from another seed and restarts, as if built with that seed. */
    void seed (std::uint32_t newSeed) noexcept
    {
        randomSeed = newSeed;
        reset();
    }

    void setWaveform (int newWaveform) noexcept { waveform = newWaveform; }
    int getWaveform() const noexcept { return waveform; }

    /** Advances by one sample and returns the value. */
    float next() noexcept
    {
        switch (waveform)
        {
        case Orbital:
            phase += phaseIncrement;

            if (phase >= twoPi)
                phase -= twoPi;

            return interpolate (sineTable, sinePosition());

        case Turbid:
            noisePosition += noiseIncrement;

            if (noisePosition >= tableSize)
                noisePosition -= tableSize;

            return 2.0f * interpolate (noiseTable, noisePosition);

        case Etcetera:
            holdCounter += 1.0f;

            if (holdCounter > holdLength)
            {
                holdCounter = 0.0f;
                holdLength = (static_cast<float> (random.next()) * twoToMinus30 + 0.5f) * sampleRate;

                noisePosition += 1.0;

                if (noisePosition >= tableSize)
                    noisePosition -= tableSize;

                heldValue.setTargetValue (interpolate (noiseTable, noisePosition));
            }

            return 10.0f * heldValue.getNextValue();

        default:
            return 0.0f;
        }
    }

    /** The value the last next() returned, without advancing; lets one channel share the other's modulation.
     */
    float peek() const noexcept
    {
        switch (waveform)
        {
        case Orbital:
            return interpolate (sineTable, sinePosition());
        case Turbid:
            return 2.0f * interpolate (noiseTable, noisePosition);
        case Etcetera:
            return 10.0f * heldValue.getCurrentValue();
        default:
            return 0.0f;
        }
    }

    const Table& getSineTable() const noexcept { return sineTable; }
    const Table& getNoiseTable() const noexcept { return noiseTable; }

    /** Linear interpolation with the position clamped to the table. */
    static float interpolate (const Table& table, double position) noexcept
    {
        if (!(position > 0.0)) // also catches NaN
            position = 0.0;
        else if (position > tableSize)
            position = tableSize;

        // Position 1024 itself must not read past the guard entry, so the left
        // neighbour stops at 1023 and the fraction reaches 1 instead.
        const auto index = position < tableSize ? static_cast<int> (position) : tableSize - 1;
        const auto i = static_cast<std::size_t> (index);
        const auto fraction = static_cast<float> (position - index);

        return table[i] + fraction * (table[i + 1] - table[i]);
    }

private:
    /** A linear ramp towards a target that restarts from the current value on every new target. */
    class LinearRamp
    {
    public:
        void reset (int numSteps) noexcept
        {
            stepsToTarget = numSteps;
            setCurrentAndTargetValue (target);
        }

        void setCurrentAndTargetValue (float value) noexcept
        {
            current = target = value;
            countdown = 0;
        }

        void setTargetValue (float value) noexcept
        {
            // A target equal to the current one (to float precision) must not restart the glide.
            const auto difference = std::abs (value - target);

            if (difference <= std::numeric_limits<float>::min() ||
                difference <=
                    std::numeric_limits<float>::epsilon() * std::max (std::abs (value), std::abs (target)))
                return;

            if (stepsToTarget <= 0)
            {
                setCurrentAndTargetValue (value);
                return;
            }

            target = value;
            countdown = stepsToTarget;
            step = (target - current) / static_cast<float> (countdown);
        }

        float getNextValue() noexcept
        {
            if (countdown <= 0)
                return target;

            --countdown;
            // The last step lands exactly on the target instead of accumulating rounding.
            current = countdown > 0 ? current + step : target;
            return current;
        }

        float getCurrentValue() const noexcept { return current; }

    private:
        float current = 0.0f, target = 0.0f, step = 0.0f;
        int countdown = 0, stepsToTarget = 0;
    };

    static constexpr double twoPi = 6.28318530717958647692;
    static constexpr double pi = 3.14159265358979323846;
    static constexpr float twoToMinus30 = 1.0f / 1073741824.0f;
    // In samples at every rate: the glide was tuned by ear, not in seconds.
    static constexpr int heldRampLength = 2205;

    double sinePosition() const noexcept { return phase * 512.0 / pi; }

    void fillNoiseTable() noexcept
    {
        for (int i = 0; i < tableSize; ++i)
            noiseTable[static_cast<std::size_t> (i)] =
                static_cast<float> (random.next()) * twoToMinus30 - 1.0f;

        noiseTable[tableSize] = noiseTable[tableSize - 1];
    }

    Table sineTable{};
    Table noiseTable{};
    float frequency = 1.0f;

    // Phase and walk position are accumulated in double: in float the 1 Hz phase
    // drifts by more than a table step per cycle, and at high sample rates the walk's
    // increment falls below half a float step near the top of the table and stops.
    double phase = 0.0;
    double phaseIncrement = 0.0;
    double noisePosition = 0.0;
    double noiseIncrement = 0.0;

    float holdLength = 44100.0f;
    float holdCounter = 0.0f;
    LinearRamp heldValue;
    int waveform = Orbital;
    float sampleRate = 44100.0f;

    std::uint32_t randomSeed;
    RandomGenerator random;
};
