#include "DemoSignal.h"

#include "dsp/RandomGenerator.h"

#include <cmath>

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr double lengthSeconds = 3.5;
constexpr float peakLevel = 0.70794578f; // -3 dBFS

struct Placement
{
    double startSeconds;
    float leftGain, rightGain;
};

constexpr float centre = 0.70710678f;

/** Adds a mono voice, given as a function of time in seconds, into both channels. */
template <typename Voice>
void addVoice (juce::AudioBuffer<float>& out, double sampleRate, Placement where, double durationSeconds,
               Voice&& voice)
{
    const auto first = (int)std::lround (where.startSeconds * sampleRate);
    const auto count =
        std::min ((int)std::lround (durationSeconds * sampleRate), out.getNumSamples() - first);

    for (int i = 0; i < count; ++i)
    {
        const auto x = (float)voice ((double)i / sampleRate);
        out.addSample (0, first + i, where.leftGain * x);
        out.addSample (1, first + i, where.rightGain * x);
    }
}

float noise (RandomGenerator& random)
{
    return (float)random.next() / (float)RandomGenerator::maxValue * 2.0f - 1.0f;
}

// A kick: a sine whose pitch falls quickly from 160 to 50 Hz.
void addKick (juce::AudioBuffer<float>& out, double sampleRate, Placement where)
{
    double phase = 0.0;

    addVoice (out, sampleRate, where, 0.5,
              [&] (double t)
              {
                  const auto frequency = 50.0 + 110.0 * std::exp (-t / 0.03);
                  phase += twoPi * frequency / sampleRate;
                  return std::sin (phase) * std::exp (-t / 0.15);
              });
}

// A snare: a noise burst over a short 185 Hz body.
void addSnare (juce::AudioBuffer<float>& out, double sampleRate, Placement where, RandomGenerator& random)
{
    addVoice (out, sampleRate, where, 0.4,
              [&] (double t)
              {
                  return 0.6 * noise (random) * std::exp (-t / 0.07) +
                         0.5 * std::sin (twoPi * 185.0 * t) * std::exp (-t / 0.05);
              });
}

// A rim click: a few milliseconds of bright noise and a ring at 1.7 kHz.
void addRimClick (juce::AudioBuffer<float>& out, double sampleRate, Placement where, RandomGenerator& random)
{
    float previous = 0.0f;

    addVoice (out, sampleRate, where, 0.1,
              [&] (double t)
              {
                  const auto white = noise (random);
                  const auto bright = white - previous; // first difference: the high end only
                  previous = white;
                  return 0.8 * bright * std::exp (-t / 0.004) +
                         0.4 * std::sin (twoPi * 1700.0 * t) * std::exp (-t / 0.012);
              });
}

// A plucked note: eight harmonics, the higher ones dying faster, with a soft attack and release.
void addPluck (juce::AudioBuffer<float>& out, double sampleRate, Placement where, double durationSeconds,
               int midiNote)
{
    const auto fundamental = 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
    constexpr double attack = 0.004, release = 0.03;

    addVoice (out, sampleRate, where, durationSeconds,
              [&] (double t)
              {
                  double sum = 0.0;

                  for (int harmonic = 1; harmonic <= 8; ++harmonic)
                      sum += std::sin (twoPi * fundamental * harmonic * t) * std::exp (-t * harmonic / 0.9) /
                             harmonic;

                  const auto edges = std::min ({1.0, t / attack, (durationSeconds - t) / release});
                  return 0.35 * sum * std::max (0.0, edges);
              });
}
} // namespace

juce::AudioBuffer<float> createDemoSignal (double sampleRate)
{
    juce::AudioBuffer<float> out (2, (int)std::lround (lengthSeconds * sampleRate));
    out.clear();

    RandomGenerator random (1);

    addKick (out, sampleRate, {0.0, centre, centre});
    addSnare (out, sampleRate, {0.5, 0.85f, 0.5f}, random);
    addRimClick (out, sampleRate, {1.0, 0.45f, 0.9f}, random);

    // A short phrase in A minor, each note nudged to alternate sides.
    constexpr int notes[] = {57, 60, 64, 67, 64, 69};
    constexpr double phraseStart = 1.6, spacing = 0.25, noteLength = 0.24, lastNoteLength = 0.6;
    const auto numNotes = (int)std::size (notes);

    for (int i = 0; i < numNotes; ++i)
    {
        const auto side = i % 2 == 0 ? 0.1f : -0.1f;
        const Placement where{phraseStart + spacing * i, centre + side, centre - side};
        addPluck (out, sampleRate, where, i == numNotes - 1 ? lastNoteLength : noteLength, notes[i]);
    }

    const auto peak = out.getMagnitude (0, out.getNumSamples());

    if (peak > 0.0f)
        out.applyGain (peakLevel / peak);

    return out;
}
