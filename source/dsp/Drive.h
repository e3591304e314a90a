#pragma once

#include <algorithm>
#include <array>
#include <cmath>

/** The `driveMode` choices. The numbers are parameter values, so they never change. */
enum class DriveMode : int
{
    Shred = 0,
    Press = 1, ///< handled by DynamicsProcessor, passes through here
    Rend = 2
};

/**
    The drive behind "Shred" and "Rend" for one stream of samples.

    The drive curve costs a power of ten, so its constants are worked out when a setting changes
    rather than for every sample; process() then gives exactly what applyDrive() gives.
    mode is the `driveMode` value, drive 0..1 and mix 0..1 (the wet proportion). Any mode other
    than "Shred" and "Rend" leaves the sample unchanged.
*/
class DriveShaper
{
public:
    DriveShaper() noexcept { setDrive (0.0f); }

    void setMode (int newMode) noexcept { mode = newMode; }

    void setDrive (float drive) noexcept
    {
        // 0 at drive 0 and 0.99 at drive 1, rising steeply: most of the action is near the top.
        const auto amount = std::pow (10.0f, 2.0f * drive - 2.0f) - 0.01f;

        gain = 255.0f * amount + 1.0f;
        // The make-up gain stops following 1/gain at 0.0625: past a gain of 16 quiet
        // passages are pushed into the shaper instead of being kept at their level.
        makeUp = std::max (1.0f / gain, 0.0625f);

        // Fade the shaper in over the lowest settings so that drive 0 is the clean signal.
        fadesIn = amount < 0.05f;
        weight = 20.0f * amount;
        dryWeight = 1.0f - weight;

        // A dead zone: everything quieter than half the amount is cut away.
        deadZone = 0.5f * amount;
    }

    void setMix (float newMix) noexcept
    {
        mix = newMix;
        dryMix = 1.0f - newMix;
    }

    float process (float x) const noexcept
    {
        if (mode == static_cast<int> (DriveMode::Shred))
        {
            const auto y = shape (clip (x));
            return mixed (fadesIn ? fadeIn (y, x) : y, x);
        }

        if (mode == static_cast<int> (DriveMode::Rend))
            return mixed (rend (x), x);

        return mixed (x, x);
    }

    /** process() on every sample of a block, in place. */
    void process (float* samples, int numSamples) const noexcept
    {
        // The branches are settled for the whole block, so each loop is free of them and the
        // compiler can run it several samples at a time.
        if (mode == static_cast<int> (DriveMode::Shred))
        {
            // Clipping and the curve in separate loops: together the compiler would branch.
            for (int start = 0; start < numSamples; start += shredStride)
            {
                const auto length = std::min (shredStride, numSamples - start);
                auto* const x = samples + start;
                std::array<float, shredStride> clipped;

                for (int i = 0; i < length; ++i)
                    clipped[static_cast<std::size_t> (i)] = clip (x[i]);

                if (fadesIn)
                {
                    for (int i = 0; i < length; ++i)
                        x[i] = mixed (fadeIn (shape (clipped[static_cast<std::size_t> (i)]), x[i]), x[i]);
                }
                else
                {
                    for (int i = 0; i < length; ++i)
                        x[i] = mixed (shape (clipped[static_cast<std::size_t> (i)]), x[i]);
                }
            }
        }
        else if (mode == static_cast<int> (DriveMode::Rend))
        {
            for (int i = 0; i < numSamples; ++i)
                samples[i] = mixed (rend (samples[i]), samples[i]);
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
                samples[i] = mixed (samples[i], samples[i]);
        }
    }

private:
    float clip (float x) const noexcept { return std::clamp (gain * x, -1.0f, 1.0f); }

    float shape (float u) const noexcept
    {
        // The small square term tilts the curve: positive peaks land higher than negative ones.
        const auto shaped = 0.7f * (1.446f * u + (-0.533f * u * u * u + 0.01503f * u * u));
        return makeUp * shaped;
    }

    float fadeIn (float y, float x) const noexcept { return y * weight + dryWeight * x; }

    // Both comparisons always run, so the compiler can process several samples at once.
    float rend (float x) const noexcept { return ((x > -deadZone) & (x < deadZone)) ? 0.0f : x; }

    float mixed (float y, float x) const noexcept { return mix * y + dryMix * x; }

    static constexpr int shredStride = 16;

    int mode = static_cast<int> (DriveMode::Shred);
    float gain = 1.0f, makeUp = 1.0f, weight = 0.0f, dryWeight = 1.0f, deadZone = 0.0f;
    bool fadesIn = true;
    float mix = 1.0f, dryMix = 0.0f;
};

/** The drive as a pure function of one sample; see DriveShaper for the arguments. */
inline float applyDrive (int mode, float x, float drive, float mix) noexcept
{
    DriveShaper shaper;
    shaper.setMode (mode);
    shaper.setDrive (drive);
    shaper.setMix (mix);
    return shaper.process (x);
}

inline float applyDrive (DriveMode mode, float x, float drive, float mix) noexcept
{
    return applyDrive (static_cast<int> (mode), x, drive, mix);
}
