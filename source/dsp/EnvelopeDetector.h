#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

/**
    Attack/release level follower: behind ducking, the visualizer level and the
    "Press" compressor.

    The time constants are defined so that the envelope covers 99 % of a step in
    the attack (or release) time; the analog definition (63 %) is kept as an option.
*/
class EnvelopeDetector
{
public:
    enum Mode : int
    {
        Peak = 0,
        MeanSquare = 1,
        RootMeanSquare = 2
    };

    EnvelopeDetector() noexcept { updateCoefficients(); }

    /** Stores the rate and recomputes both coefficients; the envelope is kept (see reset()). */
    void prepare (double newSampleRate) noexcept
    {
        sampleRate = static_cast<float> (newSampleRate);
        updateCoefficients();
    }

    void reset() noexcept { envelope = 0.0f; }

    void setAttackMs (float newAttackMs) noexcept
    {
        attackMs = newAttackMs;
        attackCoeff = timeConstant (attackMs);
    }

    void setReleaseMs (float newReleaseMs) noexcept
    {
        releaseMs = newReleaseMs;
        releaseCoeff = timeConstant (releaseMs);
    }

    void setMode (int newMode) noexcept { mode = newMode; }
    void setClampToUnity (bool shouldClamp) noexcept { clampToUnity = shouldClamp; }
    void setLogOutput (bool shouldOutputDecibels) noexcept { logOutput = shouldOutputDecibels; }

    void setAnalogTimeConstant (bool useAnalog) noexcept
    {
        analogTimeConstant = useAnalog;
        updateCoefficients();
    }

    float getAttackMs() const noexcept { return attackMs; }
    float getReleaseMs() const noexcept { return releaseMs; }
    int getMode() const noexcept { return mode; }
    bool getClampToUnity() const noexcept { return clampToUnity; }
    bool getLogOutput() const noexcept { return logOutput; }
    bool getAnalogTimeConstant() const noexcept { return analogTimeConstant; }

    /** The stored state: linear, and squared in the two square modes. */
    float getEnvelope() const noexcept { return envelope; }

    /** Returns the level: linear, or decibels (-96 for silence) when log output is on. */
    float process (float x) noexcept
    {
        const auto v = (mode == MeanSquare || mode == RootMeanSquare) ? x * x : std::abs (x);
        const auto coeff = v > envelope ? attackCoeff : releaseCoeff;
        envelope = (envelope - v) * coeff + v;

        // A release into silence would otherwise crawl through sub-normal numbers.
        if (std::abs (static_cast<double> (envelope)) <
            static_cast<double> (std::numeric_limits<float>::min()))
            envelope = 0.0f;

        if (clampToUnity)
            envelope = std::min (envelope, 1.0f);

        envelope = std::max (envelope, 0.0f);

        const auto out = mode == RootMeanSquare ? std::sqrt (envelope) : envelope;

        if (logOutput)
            return out > 0.0f ? 20.0f * std::log10 (out) : -96.0f;

        return out;
    }

private:
    static constexpr double digitalTimeConstant = -4.6051702;     // ln 0.01: 99 % of a step
    static constexpr double analogTimeConstantValue = -1.0023935; // ln 0.367: one analog time constant

    float timeConstant (float ms) const noexcept
    {
        const auto t = analogTimeConstant ? analogTimeConstantValue : digitalTimeConstant;
        return static_cast<float> (
            std::exp (t / (static_cast<double> (sampleRate) * static_cast<double> (ms) * 0.001)));
    }

    void updateCoefficients() noexcept
    {
        attackCoeff = timeConstant (attackMs);
        releaseCoeff = timeConstant (releaseMs);
    }

    float attackCoeff = 0.0f;
    float releaseCoeff = 0.0f;
    float attackMs = 20.0f;
    float releaseMs = 200.0f;
    float sampleRate = 44100.0f;
    float envelope = 0.0f;
    int mode = Peak;
    bool clampToUnity = false;
    bool analogTimeConstant = false;
    bool logOutput = false;
};
