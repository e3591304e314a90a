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

    /** Where the delay glide stands, in samples, modulation left out. */
    float getGlidingDelaySamples() const noexcept { return delaySmoother.getCurrentValue(); }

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

/**
    What a tank's loop adds above 48 kHz so that its tail keeps the length and colour it has at
    48 kHz, where the tanks were voiced.

    Reading a delay line between two samples by linear interpolation at fraction f keeps
    |1 - f + f e^-jw| of a sine at w radians per sample: the treble fades with every pass. The same
    delays in milliseconds sit at other fractions at another rate, and at a high rate the treble
    lies far below Nyquist, where interpolation hardly touches it, so the tail rings on.

    Interpolation loses in proportion to the square of the frequency at first, and faster towards
    the top of the 48 kHz band. Two one-pole low-passes in a row lose in the same square law, and
    are set to lose what the 48 kHz loop loses in the lower octaves, where a long tail's loop gain
    is closest to 1 and the smallest error would change its length. A second-order Butterworth
    low-pass, whose loss grows with the fourth power, adds what is still missing at 8 kHz. At and
    below 48 kHz nothing is added.
*/
class TrebleLossMatch
{
public:
    static constexpr double referenceRate = 48000.0;

    /** Nepers that reading at a fraction whose f (1 - f) is `product` takes off a sine at w. */
    static double interpolationLoss (double product, double w) noexcept
    {
        return -0.5 * std::log (std::max (1.0e-12, 1.0 - 2.0 * product * (1.0 - std::cos (w))));
    }

    /** The f (1 - f) of a delay in milliseconds at a rate, rounded as Diffuser rounds it. */
    static double fractionProduct (float ms, double rate) noexcept
    {
        const auto samples = static_cast<double> (Diffuser::msToSamples (ms, rate));
        const auto fraction = samples - std::floor (samples);
        return fraction * (1.0 - fraction);
    }

    /** What a pass through an element loses at w as a tail hears it, in nepers. A plain delay
        (g = 0) loses what its interpolation loses. An all-pass around it with coefficient g loses
        that much on average over a period of its response, but only (1 - g) / (1 + g) of it at
        its peaks, and a tail rings on in its slower modes: measured on the tanks' tails, the
        loss they hear is close to 1 - 0.4 g^2 of the mean. */
    static double elementLoss (double product, double g, double w) noexcept
    {
        return interpolationLoss (product, w) * heardShare (g);
    }

    static double heardShare (double g) noexcept { return 1.0 - 0.4 * g * g; }

    /** Sets the filters for a loop of n delays whose fraction products are `atReference` at
        48 kHz and `atRate` at the rate, and whose all-pass coefficients are `coefficients` (0 for
        a plain delay): the difference of their losses is what the filters take off. */
    void match (const double* atReference, const double* atRate, const float* coefficients, int n,
                double rate) noexcept
    {
        pole = 0.0;
        butterworth = false;

        if (rate <= referenceRate)
            return;

        // At low frequencies each delay loses f (1 - f) w^2 / 2 nepers; the one-poles together
        // lose p / (1 - p)^2 w^2.
        const auto relative = rate / referenceRate;
        const auto w = juce::MathConstants<double>::twoPi * matchedFrequency / rate;
        const auto wAtReference = juce::MathConstants<double>::twoPi * matchedFrequency / referenceRate;
        double lowCoefficient = 0.0, wanted = 0.0;

        for (int i = 0; i < n; ++i)
        {
            const auto g = static_cast<double> (coefficients[i]);
            lowCoefficient += 0.5 * (atReference[i] * relative * relative - atRate[i]) * heardShare (g);
            wanted += elementLoss (atReference[i], g, wAtReference) - elementLoss (atRate[i], g, w);
        }

        if (lowCoefficient <= 0.0 || wanted <= 0.0)
            return;

        pole = (2.0 * lowCoefficient + 1.0 - std::sqrt (4.0 * lowCoefficient + 1.0)) / (2.0 * lowCoefficient);
        const auto missing = wanted - onePolesLoss (w);

        if (missing < 0.0)
        {
            // Should the loss at 48 kHz grow more slowly than the square law, the one-poles are
            // set by the matched frequency instead.
            auto low = 0.0, high = pole;

            for (int step = 0; step < 50; ++step)
            {
                pole = 0.5 * (low + high);
                (onePolesLoss (w) < wanted ? low : high) = pole;
            }

            pole = 0.5 * (low + high);
            return;
        }

        // The Butterworth corner that loses what is missing: from a corner near Nyquist (losing
        // almost nothing) down to the matched frequency itself (losing 3 dB).
        auto low = matchedFrequency, high = 0.45 * rate;

        for (int step = 0; step < 50; ++step)
        {
            const auto middle = 0.5 * (low + high);
            setButterworth (middle, rate);
            (butterworthLoss (w) > missing ? low : high) = middle;
        }

        setButterworth (0.5 * (low + high), rate);
        butterworth = true;
    }

    /** What the filters keep of a sine at w radians per sample. */
    double gainAt (double w) const noexcept
    {
        return std::exp (-onePolesLoss (w) - (butterworth ? butterworthLoss (w) : 0.0));
    }

    bool isActive() const noexcept { return pole != 0.0; }

    double process (double x) noexcept
    {
        first = x + pole * (first - x);
        second = first + pole * (second - first);

        if (! butterworth)
            return second;

        // Transposed direct form II.
        const auto y = b0 * second + s1;
        s1 = b1 * second - a1 * y + s2;
        s2 = b0 * second - a2 * y;
        return y;
    }

    void reset() noexcept { first = second = s1 = s2 = 0.0; }

private:
    static constexpr double matchedFrequency = 8000.0;

    double onePolesLoss (double w) const noexcept
    {
        return 2.0 * (-std::log (1.0 - pole) + 0.5 * std::log (1.0 - 2.0 * pole * std::cos (w) + pole * pole));
    }

    void setButterworth (double corner, double rate) noexcept
    {
        // The low-pass of the Audio EQ Cookbook at Q = 1 / sqrt 2; b2 equals b0.
        const auto w0 = juce::MathConstants<double>::twoPi * corner / rate;
        const auto alpha = std::sin (w0) / std::sqrt (2.0);
        const auto a0 = 1.0 + alpha;
        b0 = 0.5 * (1.0 - std::cos (w0)) / a0;
        b1 = (1.0 - std::cos (w0)) / a0;
        a1 = -2.0 * std::cos (w0) / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double butterworthLoss (double w) const noexcept
    {
        const auto c1 = std::cos (w), c2 = std::cos (2.0 * w), s1w = std::sin (w), s2w = std::sin (2.0 * w);
        const auto nRe = b0 + b1 * c1 + b0 * c2, nIm = -(b1 * s1w + b0 * s2w);
        const auto dRe = 1.0 + a1 * c1 + a2 * c2, dIm = -(a1 * s1w + a2 * s2w);
        return -0.5 * std::log ((nRe * nRe + nIm * nIm) / (dRe * dRe + dIm * dIm));
    }

    double pole = 0.0, first = 0.0, second = 0.0;
    bool butterworth = false;
    double b0 = 0.0, b1 = 0.0, a1 = 0.0, a2 = 0.0, s1 = 0.0, s2 = 0.0;
};
