#pragma once

#include "Diffuser.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

    /** Sizes the line for the rate (this allocates) and restarts the sweep. */
    void prepare (double newSampleRate)
    {
        ratio = pitchRatio;
        windowLength = static_cast<float> (0.06 * newSampleRate * static_cast<double> (ratio));
        fadeLength = static_cast<float> (0.015 * newSampleRate * static_cast<double> (ratio));
        readOffset = 0.0f;

        // The trailing head reads up to a window and a fade back, and the interpolation two
        // samples further; a power of two lets the positions wrap with a mask.
        const auto longest = static_cast<int> (std::ceil (windowLength + fadeLength)) + 4;
        const auto size = juce::nextPowerOfTwo (longest);
        line.assign (static_cast<std::size_t> (size), 0.0f);
        lineMask = size - 1;
        writeIndex = 0;

        post1.prepare (newSampleRate, static_cast<float> (0.0011 * newSampleRate));
        post2.prepare (newSampleRate, static_cast<float> (0.003 * newSampleRate));
    }

    /** Clears the line and both post diffusers and restarts the sweep. */
    void reset() noexcept
    {
        std::fill (line.begin(), line.end(), 0.0f);
        post1.reset();
        post2.reset();
        readOffset = 0.0f;
    }

    /** One sample of the pitched signal, before the post diffusers. */
    float process (float x) noexcept
    {
        writeIndex = (writeIndex + 1) & lineMask;
        line[static_cast<std::size_t> (writeIndex)] = x;

        const auto p = readOffset;
        const auto fadeStart = windowLength - fadeLength;
        float y;

        if (p < fadeStart)
        {
            y = read (windowLength - p);
        }
        else
        {
            const auto q = p - fadeStart;
            auto fadeIn = 0.0f;

            if (fadeLength > 0.0f && q <= fadeLength)
                fadeIn = 0.5f * (1.0f - approximateCosine (3.1415927f * q / fadeLength));

            // The incoming head trails the outgoing one by a whole window, so once the sweep
            // wraps it simply carries on as the active head.
            const auto outgoing = read (windowLength - p);
            const auto incoming = read (2.0f * windowLength - p);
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

    /** postDiffuse() on each sample of a block, in place. */
    void postDiffuse (float* samples, int numSamples) noexcept
    {
        // Each element only hears its own past, so the first can take the whole block before the
        // second starts on it.
        post1.process (samples, numSamples);
        post2.process (samples, numSamples);
    }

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
    /** The line at a fractional delay (0 is the newest sample), by third-order Lagrange
        interpolation through the samples at whole delays i - 1 to i + 2 around it. */
    float read (float delay) const noexcept
    {
        delay = std::max (delay, 0.0f);
        auto whole = static_cast<int> (delay);
        auto fraction = delay - static_cast<float> (whole);

        // Centre the four points on the read position wherever there is a newer sample to use.
        if (whole >= 1)
        {
            fraction += 1.0f;
            --whole;
        }

        const auto at = [this, whole] (int k)
        { return line[static_cast<std::size_t> ((writeIndex - whole - k) & lineMask)]; };

        const auto d1 = fraction - 1.0f;
        const auto d2 = fraction - 2.0f;
        const auto d3 = fraction - 3.0f;

        const auto c1 = -d1 * d2 * d3 / 6.0f;
        const auto c2 = d2 * d3 * 0.5f;
        const auto c3 = -d1 * d3 * 0.5f;
        const auto c4 = d1 * d2 / 6.0f;

        return at (0) * c1 + fraction * (at (1) * c2 + at (2) * c3 + at (3) * c4);
    }

    static constexpr float postCoefficient = 0.7f;

    float ratio = 2.0f;
    float windowLength = 0.0f;
    float fadeLength = 0.0f;
    float readOffset = 0.0f; // how far the active head has caught up, 0..windowLength

    // Both heads read the same input, so one line serves them.
    std::vector<float> line;
    int lineMask = 0;
    int writeIndex = 0; // where the newest sample is
    Diffuser post1, post2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShimmerVoice)
};
