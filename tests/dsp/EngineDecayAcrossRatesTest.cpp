// The same settings must decay alike at every sample rate: a project moved from 48 to 96 kHz keeps
// its reverb. Reverberation times are measured from a noise burst band-limited to 16 kHz (the same
// audio at every rate) by Schroeder backward integration, broadband and in the 1 kHz and 8 kHz
// octaves, and printed as a table.
//
// Sanitizer builds run a lighter set (48 and 96 kHz, one time); TOLM_DECAY_TABLE=full runs the
// whole table anywhere.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace TolmParameters;

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

bool fullTable()
{
    const auto* text = std::getenv ("TOLM_DECAY_TABLE");
    return ! sanitized || (text != nullptr && std::strcmp (text, "full") == 0);
}

const char* const modeNames[] = { "Artifact", "Mirror", "Rift" };

struct Biquad
{
    double b0, b1, b2, a1, a2, z1 = 0.0, z2 = 0.0;

    double run (double x)
    {
        const auto y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The Audio EQ Cookbook's band-pass (0 dB peak) and low-pass.
Biquad bandPass (double centre, double rate)
{
    const auto w = juce::MathConstants<double>::twoPi * centre / rate;
    const auto alpha = std::sin (w) / (2.0 * std::sqrt (2.0)); // one octave
    const auto a0 = 1.0 + alpha;
    return { alpha / a0, 0.0, -alpha / a0, -2.0 * std::cos (w) / a0, (1.0 - alpha) / a0 };
}

Biquad lowPass (double corner, double rate)
{
    const auto w = juce::MathConstants<double>::twoPi * corner / rate;
    const auto alpha = std::sin (w) / std::sqrt (2.0);
    const auto a0 = 1.0 + alpha;
    const auto c = std::cos (w);
    return { 0.5 * (1.0 - c) / a0, (1.0 - c) / a0, 0.5 * (1.0 - c) / a0, -2.0 * c / a0, (1.0 - alpha) / a0 };
}

/** A 20 ms burst of noise, low-passed at 16 kHz, then silence until the 50 ms level has fallen
    50 dB below its loudest or `maximumSeconds` have passed; 100 % wet. */
StereoSignal renderBurst (int modeIndex, float time, double rate, double maximumSeconds)
{
    constexpr int blockSize = 512;
    const auto burstLength = (size_t) (0.02 * rate);
    auto left = noise (burstLength, 0.25f, 21), right = noise (burstLength, 0.25f, 22);

    for (auto* channel : { &left, &right })
    {
        auto first = lowPass (16000.0, rate), second = first;
        for (auto& x : *channel)
            x = (float) second.run (first.run (x));
    }

    ReverbEngine engine;
    engine.prepare (rate, blockSize, withValues ({ { mode, (float) modeIndex }, { dryWet, 100.0f }, { reverbTime, time } }));

    StereoSignal output;
    juce::AudioBuffer<float> buffer (2, blockSize);
    const auto window = (size_t) (0.05 * rate);
    double windowEnergy = 0.0, loudest = 0.0;
    size_t filled = 0;

    for (size_t start = 0; (double) start < maximumSeconds * rate; start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto k = start + (size_t) i;
            buffer.setSample (0, i, k < burstLength ? left[k] : 0.0f);
            buffer.setSample (1, i, k < burstLength ? right[k] : 0.0f);
        }

        engine.process (buffer, 2, 2);
        auto quiet = false;

        for (int i = 0; i < blockSize; ++i)
        {
            const auto l = buffer.getSample (0, i), r = buffer.getSample (1, i);
            output.left.push_back (l);
            output.right.push_back (r);
            windowEnergy += (double) l * l + (double) r * r;

            if (++filled == window)
            {
                loudest = std::max (loudest, windowEnergy);
                quiet = start > burstLength && windowEnergy < loudest * 1.0e-5;
                windowEnergy = 0.0;
                filled = 0;
            }
        }

        if (quiet)
            break;
    }

    return output;
}

/** T20: the slope of the backward-integrated energy from -5 to -25 dB, as seconds per 60 dB. A
    centre of 0 takes the whole band. */
double reverberationTime (const StereoSignal& signal, double rate, double centre)
{
    std::vector<double> power (signal.size(), 0.0);

    for (const auto* channel : { &signal.left, &signal.right })
    {
        auto first = bandPass (centre > 0.0 ? centre : 1000.0, rate), second = first;

        for (size_t i = 0; i < channel->size(); ++i)
        {
            const auto y = centre > 0.0 ? second.run (first.run ((*channel)[i])) : (double) (*channel)[i];
            power[i] += y * y;
        }
    }

    for (size_t i = power.size() - 1; i-- > 0;)
        power[i] += power[i + 1];

    if (power.empty() || power[0] <= 0.0)
        return 0.0;

    double sumT = 0.0, sumDb = 0.0, sumTT = 0.0, sumTDb = 0.0;
    int count = 0;

    for (size_t i = 0; i < power.size(); i += 8)
    {
        const auto db = 10.0 * std::log10 (power[i] / power[0] + 1.0e-300);

        if (db > -5.0)
            continue;
        if (db < -25.0)
            break;

        const auto t = (double) i / rate;
        sumT += t;
        sumDb += db;
        sumTT += t * t;
        sumTDb += t * db;
        ++count;
    }

    if (count < 4)
        return 0.0;

    const auto slope = (count * sumTDb - sumT * sumDb) / (count * sumTT - sumT * sumT);
    return -60.0 / slope;
}

struct Decay
{
    double broadband, oneKilohertz, eightKilohertz;
};

Decay measureDecay (int modeIndex, float time, double rate)
{
    const auto signal = renderBurst (modeIndex, time, rate, 40.0);
    return { reverberationTime (signal, rate, 0.0), reverberationTime (signal, rate, 1000.0),
             reverberationTime (signal, rate, 8000.0) };
}
} // namespace

TEST (EngineDecayAcrossRates, EveryModeDecaysAsAt48kHz)
{
    const auto full = fullTable();
    const std::vector<double> rates = full ? std::vector<double> { 44100.0, 88200.0, 96000.0, 176400.0, 192000.0 }
                                           : std::vector<double> { 96000.0 };
    const std::vector<float> times = full ? std::vector<float> { 0.0f, 0.5f, 0.75f } : std::vector<float> { 0.5f };

    std::printf ("mode      time    rate   broadband        1 kHz          8 kHz   (s, and against 48 kHz)\n");

    for (int modeIndex = 0; modeIndex < 3; ++modeIndex)
        for (const auto time : times)
        {
            const auto reference = measureDecay (modeIndex, time, 48000.0);
            std::printf ("%-8s  %4.2f   48000  %6.2f         %6.2f         %6.2f\n", modeNames[modeIndex], time,
                         reference.broadband, reference.oneKilohertz, reference.eightKilohertz);

            for (const auto rate : rates)
            {
                const auto decay = measureDecay (modeIndex, time, rate);
                const double pairs[3][2] = { { decay.broadband, reference.broadband },
                                             { decay.oneKilohertz, reference.oneKilohertz },
                                             { decay.eightKilohertz, reference.eightKilohertz } };
                std::printf ("%-8s  %4.2f  %6.0f", modeNames[modeIndex], time, rate);

                for (const auto& [measured, wanted] : pairs)
                    std::printf ("  %6.2f %+5.1f%%", measured, 100.0 * (measured / wanted - 1.0));

                std::printf ("\n");

                // 44.1 kHz sounds exactly as it was voiced (renders there stay bit for bit); its
                // interpolation loses a little more treble than at 48 kHz, so it is held to 20 %.
                const char* const bands[] = { "broadband", "1 kHz", "8 kHz" };

                for (int band = 0; band < 3; ++band)
                {
                    const auto tolerance = rate < 48000.0 ? 0.2 : 0.1;
                    EXPECT_NEAR (pairs[band][0] / pairs[band][1], 1.0, tolerance)
                        << modeNames[modeIndex] << " at reverbTime " << time << ", " << rate << " Hz, " << bands[band];
                }
            }
        }
}

// Up to its very end, `reverbTime` lengthens the tail at every rate: how far the level falls
// from the first to the third second after the burst shrinks with every step.
TEST (EngineDecayAcrossRates, ReverberationLengthensUpToItsEnd)
{
    const auto rates = fullTable() ? std::vector<double> { 44100.0, 48000.0, 96000.0, 192000.0 }
                                   : std::vector<double> { 96000.0 };

    const auto levelDb = [] (const StereoSignal& s, double rate, double from)
    {
        const auto start = (size_t) (from * rate), end = (size_t) ((from + 0.5) * rate);
        return 10.0 * std::log10 (energy (s.left, start, end) + energy (s.right, start, end) + 1.0e-30);
    };

    for (int modeIndex = 0; modeIndex < 3; ++modeIndex)
        for (const auto rate : rates)
        {
            auto previousFall = 1.0e9;

            for (const auto time : { 0.8f, 0.9f, 1.0f })
            {
                const auto signal = renderBurst (modeIndex, time, rate, 3.5);
                ASSERT_GE (signal.size(), (size_t) (3.5 * rate) - 512);
                const auto fall = levelDb (signal, rate, 1.0) - levelDb (signal, rate, 3.0);
                EXPECT_LT (fall, previousFall * 0.95)
                    << modeNames[modeIndex] << " at " << rate << " Hz: reverbTime " << time << " falls "
                    << fall << " dB in two seconds, no less than the step before";
                previousFall = fall;
            }
        }
}
