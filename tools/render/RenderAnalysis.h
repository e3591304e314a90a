#pragma once

#include "NumberText.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

/**
    Peak and RMS of everything a render writes, gathered block by block so that a long file never
    has to be held in memory.
*/
class LevelMeter
{
public:
    void add (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel, startSample);

            for (int i = 0; i < numSamples; ++i)
            {
                const auto x = (double)samples[i];
                peak = std::max (peak, std::abs (x));
                sumOfSquares += x * x;
            }
        }

        numValues += (juce::int64)numSamples * buffer.getNumChannels();
    }

    double getPeak() const noexcept { return peak; }

    /** Over all channels together. */
    double getRms() const noexcept
    {
        return numValues > 0 ? std::sqrt (sumOfSquares / (double)numValues) : 0.0;
    }

private:
    double peak = 0.0;
    double sumOfSquares = 0.0;
    juce::int64 numValues = 0;
};

/** A linear level in dBFS with one decimal, "-inf" for digital silence. */
inline juce::String formatDecibels (double linear)
{
    if (!(linear > 0.0))
        return "-inf";

    return NumberText::fixed (20.0 * std::log10 (linear), 1);
}

/**
    Estimates the reverberation time of a decaying tail from its Schroeder curve: the energy still
    to come at each sample, integrated backwards from the end, fitted with a straight line between
    -5 and -25 dB and extrapolated to -60 dB.

    A tail cut off while still loud makes the end of its Schroeder curve fall away steeply. Only
    the part of the curve at least 10 dB of envelope above the cut is trusted, so a short tail is
    fitted over a shorter range (down to -5..-15 dB). A tail with less usable range than that, or
    one that does not decay at all, gives no estimate.
*/
class DecayAnalysis
{
public:
    static constexpr double fitStartDb = -5.0;
    static constexpr double fitEndDb = -25.0;
    static constexpr double shortestFitDb = 10.0;
    static constexpr double truncationMarginDb = 10.0;
    static constexpr double envelopeWindowSeconds = 0.05;

    /** The tail is the first numSamples of the buffer; all channels count together. */
    static std::optional<double> estimateRt60 (const juce::AudioBuffer<float>& tail, int numSamples,
                                               double sampleRate)
    {
        const auto window = std::max (1, (int)std::lround (envelopeWindowSeconds * sampleRate));

        if (sampleRate <= 0.0 || numSamples < 2 * window)
            return std::nullopt;

        std::vector<double> energy ((size_t)numSamples, 0.0);

        for (int channel = 0; channel < tail.getNumChannels(); ++channel)
        {
            const auto* samples = tail.getReadPointer (channel);

            for (int i = 0; i < numSamples; ++i)
                energy[(size_t)i] += (double)samples[i] * (double)samples[i];
        }

        const auto usableDb = usableDecayDb (energy, window);

        if (!usableDb.has_value())
            return std::nullopt;

        const auto lowestDb = std::max (fitEndDb, -(*usableDb - truncationMarginDb));

        if (fitStartDb - lowestDb < shortestFitDb)
            return std::nullopt;

        // Backward integration, in place: energy[i] becomes the energy from sample i to the end.
        for (auto i = energy.size() - 1; i > 0; --i)
            energy[i - 1] += energy[i];

        const auto total = energy.front();

        // The curve only falls, so the samples between the two levels form one stretch.
        double n = 0.0, sumT = 0.0, sumL = 0.0, sumTT = 0.0, sumTL = 0.0;

        for (size_t i = 0; i < energy.size(); ++i)
        {
            const auto levelDb = 10.0 * std::log10 (energy[i] / total);

            if (levelDb > fitStartDb)
                continue;

            if (levelDb < lowestDb)
                break;

            const auto t = (double)i / sampleRate;
            n += 1.0;
            sumT += t;
            sumL += levelDb;
            sumTT += t * t;
            sumTL += t * levelDb;
        }

        const auto spread = n * sumTT - sumT * sumT;

        if (n < 3.0 || spread <= 0.0)
            return std::nullopt;

        const auto slopeDbPerSecond = (n * sumTL - sumT * sumL) / spread;

        if (!(slopeDbPerSecond < 0.0))
            return std::nullopt;

        return -60.0 / slopeDbPerSecond;
    }

private:
    /** How far the short-term energy falls from its loudest window to the last one, in dB; nothing
        for a silent tail. */
    static std::optional<double> usableDecayDb (const std::vector<double>& energy, int window)
    {
        double loudest = 0.0, last = 0.0;

        for (size_t start = 0; start + (size_t)window <= energy.size(); start += (size_t)window)
        {
            double sum = 0.0;

            for (size_t i = start; i < start + (size_t)window; ++i)
                sum += energy[i];

            loudest = std::max (loudest, sum);
        }

        for (auto i = energy.size() - (size_t)window; i < energy.size(); ++i)
            last += energy[i];

        if (!(loudest > 0.0))
            return std::nullopt;

        // A tail that ends in digital silence has decayed as far as anything can be measured.
        if (!(last > 0.0))
            return 200.0;

        return 10.0 * std::log10 (loudest / last);
    }
};
