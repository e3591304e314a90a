#pragma once

#include "BiquadFilter.h"
#include "EnvelopeDetector.h"

#include <cmath>

/**
    The band-limited two-slope compressor behind the "Press" drive mode.

    Levels above the threshold are pulled down and levels below it pulled up, both
    towards the threshold; with the prefilters on, the detector and the output both
    see only the band between them, which gives "Press" its narrow sound.
    Only the processed signal is returned: the caller blends it with the dry one by
    getMix().

    A fresh processor is neutral (ratio 1, no prefilter); the owner configures it.
*/
class DynamicsProcessor
{
public:
    DynamicsProcessor() noexcept
    {
        prefilter1.setParameters ({FilterAlgorithm::LinkwitzRileyHighPass, 100.0, 0.707, 0.0,
                                   BiquadStructure::TransposedCanonical});
        prefilter2.setParameters ({FilterAlgorithm::LinkwitzRileyLowPass, 10000.0, 0.707, 0.0,
                                   BiquadStructure::TransposedCanonical});

        detector.setAttackMs (attackMs);
        detector.setReleaseMs (releaseMs);
        detector.setClampToUnity (true);
        detector.setLogOutput (true); // the gain computer works in decibels
    }

    /** Prepares detector and prefilters for the rate and clears the prefilters.
        The detector's envelope carries on; reset() clears it too. */
    void prepare (double sampleRate) noexcept
    {
        detector.prepare (sampleRate);
        prefilter1.prepare (sampleRate);
        prefilter2.prepare (sampleRate);
    }

    /** Clears the detector's envelope and both prefilters. */
    void reset() noexcept
    {
        detector.reset();
        prefilter1.reset();
        prefilter2.reset();
    }

    /** Sets the ratio above and below the threshold alike. */
    void setRatio (float newRatio) noexcept
    {
        setRatioBelow (newRatio);
        setRatioAbove (newRatio);
    }

    void setRatioBelow (float newRatio) noexcept
    {
        ratioBelow = newRatio;
        slopeBelow = slopeFor (newRatio);
    }

    void setRatioAbove (float newRatio) noexcept
    {
        ratioAbove = newRatio;
        slopeAbove = slopeFor (newRatio);
    }

    void setThresholdDb (float newThresholdDb) noexcept { thresholdDb = newThresholdDb; }
    void setFloorDb (float newFloorDb) noexcept { floorDb = newFloorDb; }

    void setAttackMs (float newAttackMs) noexcept
    {
        attackMs = newAttackMs;
        detector.setAttackMs (newAttackMs);
    }

    void setReleaseMs (float newReleaseMs) noexcept
    {
        releaseMs = newReleaseMs;
        detector.setReleaseMs (newReleaseMs);
    }

    void setUsePrefilter (bool shouldUsePrefilter) noexcept { usePrefilter = shouldUsePrefilter; }

    /** The first filter runs before the second; both keep their state when retuned. */
    void setPrefilterParameters (const FilterParameters& first, const FilterParameters& second) noexcept
    {
        prefilter1.setParameters (first);
        prefilter2.setParameters (second);
    }

    /** The wet proportion the caller blends with; stored here so both channels' settings live together. */
    void setMix (float newMix) noexcept { mix = newMix; }
    float getMix() const noexcept { return mix; }

    float getRatioBelow() const noexcept { return ratioBelow; }
    float getRatioAbove() const noexcept { return ratioAbove; }
    float getThresholdDb() const noexcept { return thresholdDb; }
    float getFloorDb() const noexcept { return floorDb; }
    float getAttackMs() const noexcept { return attackMs; }
    float getReleaseMs() const noexcept { return releaseMs; }
    bool getUsePrefilter() const noexcept { return usePrefilter; }

    /** For mode and clamp settings; the gain computer needs its log output left on. */
    EnvelopeDetector& getDetector() noexcept { return detector; }
    const EnvelopeDetector& getDetector() const noexcept { return detector; }

    float process (float x) noexcept
    {
        if (usePrefilter)
            x = static_cast<float> (prefilter2.processSample (prefilter1.processSample (x)));

        const auto levelDb = detector.process (x);
        const auto slope = thresholdDb - levelDb > 0.0f ? slopeBelow : slopeAbove;

        // Below the floor the level means nothing (silence reads -96 dB), so the gain is
        // frozen at the floor's instead of growing without bound.
        const auto gainDb =
            levelDb > floorDb ? (thresholdDb - levelDb) * slope : (thresholdDb - floorDb) * slopeBelow;

        return std::pow (10.0f, 0.05f * gainDb) * x;
    }

private:
    static float slopeFor (float ratio) noexcept
    {
        return static_cast<float> (1.0 - 1.0 / static_cast<double> (ratio));
    }

    float ratioBelow = 1.0f;
    float ratioAbove = 1.0f;
    float thresholdDb = -18.0f;
    float attackMs = 20.0f;
    float releaseMs = 200.0f;
    float floorDb = -96.0f;
    bool usePrefilter = false;
    BiquadFilter prefilter1;
    BiquadFilter prefilter2;
    EnvelopeDetector detector;
    float mix = 1.0f;

    float slopeBelow = 0.0f;
    float slopeAbove = 0.0f;
};
