#pragma once

#include "Diffuser.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

/**
    An octave-up pitch shifter: two read heads sweep through one delay line at twice the
    writing speed, and whenever the active head is about to catch up with the input, a raised
    cosine hands over to the other head one window length further back.

    process() returns the pitched signal; postDiffuse() runs it through two short all-pass
    elements that smear the seams of the crossfades. Owners apply both.
*/
class ShimmerVoice
{
public:
    /** Read speed relative to the write speed; the tiny excess over 2 keeps the seams from
        lining up with a periodic input's cycles. */
    static constexpr float pitchRatio = 2.0000012f;

    ShimmerVoice()
    {
        post1.setCoefficient (postCoefficient);
        post2.setCoefficient (postCoefficient);
    }

    /** Sizes the line for one second at the rate (this allocates) and restarts the sweep. */
    void prepare (double newSampleRate)
    {
        line.prepare ({newSampleRate, 0, 1});
        line.setMaximumDelayInSamples (static_cast<int> (newSampleRate));

        ratio = pitchRatio;
        windowLength = static_cast<float> (0.06 * newSampleRate * static_cast<double> (ratio));
        fadeLength = static_cast<float> (0.015 * newSampleRate * static_cast<double> (ratio));
        readOffset = 0.0f;

        post1.prepare (newSampleRate, static_cast<float> (0.0011 * newSampleRate));
        post2.prepare (newSampleRate, static_cast<float> (0.003 * newSampleRate));
    }

    /** Clears the line and both post diffusers and restarts the sweep. */
    void reset() noexcept
    {
        line.reset();
        post1.reset();
        post2.reset();
        readOffset = 0.0f;
    }

    /** One sample of the pitched signal, before the post diffusers. */
    float process (float x) noexcept
    {
        line.pushSample (0, x);

        const auto p = readOffset;
        const auto fadeStart = windowLength - fadeLength;
        float y;

        if (p < fadeStart)
        {
            y = line.popSample (0, windowLength - p);
        }
        else
        {
            const auto q = p - fadeStart;
            auto fadeIn = 0.0f;

            if (fadeLength > 0.0f && q <= fadeLength)
                fadeIn = 0.5f * (1.0f - approximateCosine (3.1415927f * q / fadeLength));

            // The incoming head trails the outgoing one by a whole window, so once the sweep
            // wraps it simply carries on as the active head.
            const auto outgoing = line.popSample (0, windowLength - p, false);
            const auto incoming = line.popSample (0, 2.0f * windowLength - p);
            y = outgoing * (1.0f - fadeIn) + incoming * fadeIn;
        }

        auto next = p + ratio - 1.0f;

        if (next > windowLength)
            next -= windowLength;

        readOffset = next;
        return y;
    }

    /** The two short all-pass elements that follow the pitched signal. */
    float postDiffuse (float y) noexcept { return post2.process (post1.process (y)); }

    float getWindowLength() const noexcept { return windowLength; }
    float getFadeLength() const noexcept { return fadeLength; }

    /** A rational approximation of cos (t), within 1e-4 of it over 0..pi, that costs
        no call into the maths library on every sample of a crossfade. */
    static float approximateCosine (float t) noexcept
    {
        const auto t2 = t * t;
        const auto t4 = t2 * t2;
        const auto t6 = t4 * t2;
        return -(14615.0f * t6 - 1075032.0f * t4 + 18471600.0f * t2 - 39251520.0f) /
               (127.0f * t6 + 16632.0f * t4 + 1154160.0f * t2 + 39251520.0f);
    }

private:
    static constexpr float postCoefficient = 0.7f;

    float ratio = 2.0f;
    float windowLength = 0.0f;
    float fadeLength = 0.0f;
    float readOffset = 0.0f; // how far the active head has caught up, 0..windowLength

    // Both heads read the same input, so one line serves them.
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd> line;
    Diffuser post1, post2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShimmerVoice)
};
