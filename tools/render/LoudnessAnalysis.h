#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

/**
    Integrated loudness of a stereo render, in LUFS, after the broadcast method: both channels
    K-weighted (a high shelf of +4 dB above about 1.7 kHz and a high-pass at 38 Hz), mean squares
    over 400 ms blocks that advance by 100 ms, blocks below -70 LUFS dropped, and then every block
    more than 10 LU below the mean of the rest.

    The gating is what makes presets with very different tails comparable: a long quiet tail does
    not pull the figure down, and the loud part, where a musician judges the level, decides it.
    Works at any rate: the two filters are designed for the rate they are given.
*/
class LoudnessMeter
{
public:
    explicit LoudnessMeter (double sampleRate)
        : blockLength (std::max (1, (int)std::lround (0.4 * sampleRate))),
          hopLength (std::max (1, (int)std::lround (0.1 * sampleRate)))
    {
        const auto shelfK = std::tan (juce::MathConstants<double>::pi * 1681.974450955533 / sampleRate);
        const auto shelfQ = 0.7071752369554196;
        const auto vh = std::pow (10.0, 3.999843853973347 / 20.0);
        const auto vb = std::pow (vh, 0.4996667741545416);
        const auto shelfA0 = 1.0 + shelfK / shelfQ + shelfK * shelfK;
        shelf = {
            (vh + vb * shelfK / shelfQ + shelfK * shelfK) / shelfA0, 2.0 * (shelfK * shelfK - vh) / shelfA0,
            (vh - vb * shelfK / shelfQ + shelfK * shelfK) / shelfA0, 2.0 * (shelfK * shelfK - 1.0) / shelfA0,
            (1.0 - shelfK / shelfQ + shelfK * shelfK) / shelfA0};

        const auto highPassK = std::tan (juce::MathConstants<double>::pi * 38.13547087602444 / sampleRate);
        const auto highPassQ = 0.5003270373238773;
        const auto highPassA0 = 1.0 + highPassK / highPassQ + highPassK * highPassK;
        highPass = {1.0, -2.0, 1.0, 2.0 * (highPassK * highPassK - 1.0) / highPassA0,
                    (1.0 - highPassK / highPassQ + highPassK * highPassK) / highPassA0};
    }

    /** Adds the first two channels (one channel counts as both sides of a stereo pair). */
    void add (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
    {
        const auto* left = buffer.getReadPointer (0, startSample);
        const auto* right = buffer.getReadPointer (std::min (1, buffer.getNumChannels() - 1), startSample);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto l = highPass.process (shelf.process ((double)left[i], state[0]), state[1]);
            const auto r = highPass.process (shelf.process ((double)right[i], state[2]), state[3]);
            weightedPower.push_back (l * l + r * r);
        }
    }

    /** Nothing when every block is below the absolute gate (silence counts as no loudness). */
    std::optional<double> getIntegratedLoudness() const
    {
        std::vector<double> blockPowers;

        for (size_t start = 0; start + (size_t)blockLength <= weightedPower.size();
             start += (size_t)hopLength)
        {
            double sum = 0.0;

            for (size_t i = start; i < start + (size_t)blockLength; ++i)
                sum += weightedPower[i];

            blockPowers.push_back (sum / blockLength);
        }

        const auto gatedMean = [&] (double thresholdLufs) -> std::optional<double>
        {
            double sum = 0.0;
            int count = 0;

            for (const auto power : blockPowers)
                if (toLufs (power) > thresholdLufs)
                {
                    sum += power;
                    ++count;
                }

            return count > 0 ? std::optional<double> (sum / count) : std::nullopt;
        };

        const auto absolute = gatedMean (absoluteGateLufs);

        if (!absolute.has_value())
            return std::nullopt;

        const auto relative = gatedMean (toLufs (*absolute) - relativeGateLu);
        return toLufs (relative.value_or (*absolute));
    }

    static constexpr double absoluteGateLufs = -70.0;
    static constexpr double relativeGateLu = 10.0;

private:
    struct State
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };

    struct Stage
    {
        double b0, b1, b2, a1, a2;

        double process (double x, State& s) const noexcept
        {
            const auto y = b0 * x + b1 * s.x1 + b2 * s.x2 - a1 * s.y1 - a2 * s.y2;
            s = {x, s.x1, y, s.y1};
            return y;
        }
    };

    static double toLufs (double power) { return power > 0.0 ? -0.691 + 10.0 * std::log10 (power) : -1000.0; }

    int blockLength, hopLength;
    Stage shelf{}, highPass{};
    State state[4];
    std::vector<double> weightedPower;
};

/**
    How alike the two sides of a stereo signal are: +1 for the same signal on both, 0 for unrelated
    ones, -1 for one the inverse of the other (which cancels when the two are summed to mono).
*/
class StereoCorrelation
{
public:
    void add (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
    {
        if (buffer.getNumChannels() < 2)
            return;

        const auto* left = buffer.getReadPointer (0, startSample);
        const auto* right = buffer.getReadPointer (1, startSample);

        for (int i = 0; i < numSamples; ++i)
        {
            leftPower += (double)left[i] * left[i];
            rightPower += (double)right[i] * right[i];
            product += (double)left[i] * right[i];
        }
    }

    /** Nothing for a silent side. */
    std::optional<double> getCorrelation() const noexcept
    {
        if (!(leftPower > 0.0 && rightPower > 0.0))
            return std::nullopt;

        return product / std::sqrt (leftPower * rightPower);
    }

    /** How much quieter the mono sum is than the two sides were, in dB (0 for a centred signal,
        large for one that cancels). */
    std::optional<double> getMonoLossDb() const noexcept
    {
        const auto sides = leftPower + rightPower;
        const auto mono = 0.5 * (sides + 2.0 * product);

        if (!(sides > 0.0))
            return std::nullopt;

        return mono > 0.0 ? 10.0 * std::log10 (sides / mono) : 200.0;
    }

private:
    double leftPower = 0.0, rightPower = 0.0, product = 0.0;
};
