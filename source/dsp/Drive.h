#pragma once

#include <algorithm>
#include <cmath>

/** The `driveMode` choices. The numbers are parameter values, so they never change. */
enum class DriveMode : int
{
    Shred = 0,
    Press = 1, ///< handled by DynamicsProcessor, passes through here
    Rend = 2
};

/**
    The drive behind "Shred" and "Rend", as a pure function of one sample.

    mode is the `driveMode` value, drive 0..1 and mix 0..1 (the wet proportion).
    Any mode other than "Shred" and "Rend" leaves the sample unchanged.
*/
inline float applyDrive (int mode, float x, float drive, float mix) noexcept
{
    // 0 at drive 0 and 0.99 at drive 1, rising steeply: most of the action is near the top.
    const auto amount = std::pow (10.0f, 2.0f * drive - 2.0f) - 0.01f;
    auto y = x;

    if (mode == static_cast<int> (DriveMode::Shred))
    {
        const auto gain = 255.0f * amount + 1.0f;
        const auto u = std::clamp (gain * x, -1.0f, 1.0f);
        // The small square term tilts the curve: positive peaks land higher than negative ones.
        const auto shaped = 0.7f * (1.446f * u + (-0.533f * u * u * u + 0.01503f * u * u));
        // The make-up gain stops following 1/gain at 0.0625: past a gain of 16 quiet
        // passages are pushed into the shaper instead of being kept at their level.
        y = std::max (1.0f / gain, 0.0625f) * shaped;

        // Fade the shaper in over the lowest settings so that drive 0 is the clean signal.
        if (amount < 0.05f)
        {
            const auto weight = 20.0f * amount;
            y = y * weight + (1.0f - weight) * x;
        }
    }
    else if (mode == static_cast<int> (DriveMode::Rend))
    {
        // A dead zone: everything quieter than half the amount is cut away.
        if (x > -0.5f * amount && x < 0.5f * amount)
            y = 0.0f;
    }

    return mix * y + (1.0f - mix) * x;
}

inline float applyDrive (DriveMode mode, float x, float drive, float mix) noexcept
{
    return applyDrive (static_cast<int> (mode), x, drive, mix);
}
