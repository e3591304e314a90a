#pragma once

#include "BiquadFilter.h"
#include "Diffuser.h"
#include "Drive.h"
#include "RandomGenerator.h"
#include "WaveTableOsc.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cmath>
#include <cstdint>

/**
    The "Artifact" reverb: per channel a feedback loop of three diffusers, the middle one
    modulated, whose loop gain is shaken by slowly wandering, low-passed noise.

    Volatility sets how hard the noise shakes the gain, width how differently the two channels
    are shaken, and tension shortens every delay of the loop (down to a tenth). Drive and the
    two tone filters colour only what leaves the loop.

    Channels share state that the left one advances (modulation depth, noise), so every sample
    processes channel 0 before channel 1. Setters are cheap and never allocate.
*/
class ArtifactTank
{
public:
    static constexpr int numStages = 3;

    ArtifactTank();

    /** Sizes the delay lines for the rate (this allocates) and clears the loop. */
    void prepare (double sampleRate);

    /** Clears the delay lines; feedback samples, noise and filter states stay as they are. */
    void reset() noexcept;

    /** Clears everything a sample leaves behind, feedback and filters too: for a tank whose state
        is no longer a number. */
    void clearAll() noexcept
    {
        reset();
        feedback = {};
        noiseState = {};
        clearNoiseClock();
        for (auto* filters : { &lowShelf, &highToneFilter, &noiseFilter })
            for (auto& filter : *filters)
                filter.reset();
    }

    float processChannel (int channel, float x) noexcept;

    /** Both channels of a block, in place: for every sample the same as processChannel (0, left)
        followed by processChannel (1, right). */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    void setFeedbackBase (float newFeedbackBase) noexcept { feedbackBase = newFeedbackBase; }
    void setSpread (float newSpread) noexcept;
    void setModDepth (float depth) noexcept { modDepth.setTargetValue (depth); }

    /** From the raw `artifactVol`: the noise's share of the loop gain and how long the noise wanders. */
    void setVolatility (float rawArtifactVol) noexcept;

    /** From the raw `artifactVol2`: how differently the two channels' loop gains are shaken. */
    void setWidth (float rawArtifactVol2) noexcept;

    /** Takes 1 - `artifactTension`: 1 keeps the full delays, 0 shortens them to a tenth. */
    void setTension (float oneMinusArtifactTension) noexcept;

    void setDrive (float newDrive) noexcept { driveShaper.setDrive (newDrive); }
    void setDriveMix (float newDriveMix) noexcept { driveShaper.setMix (newDriveMix); }

    void setDriveMode (int newDriveMode) noexcept
    {
        driveMode = newDriveMode;
        driveShaper.setMode (newDriveMode);
    }
    void setWaveform (int waveform) noexcept;

    /** Takes 1 - `sparsity`; sets the all-pass coefficient of every diffuser. */
    void setDiffusion (float s) noexcept;

    void updateLowTone (float value) noexcept;
    void updateHighTone (float value) noexcept;

    /** The loop gain the channel's last sample was fed back with. */
    float getLoopGain (int channel) const noexcept { return loopGain[static_cast<std::size_t> (channel)]; }

    /** Stage 0, 1 (the modulated one) or 2 of a channel's loop. */
    const Diffuser& getStage (int channel, int stage) const noexcept
    {
        return stages[static_cast<std::size_t> (channel)][static_cast<std::size_t> (stage)];
    }

private:
    // One channel's sample in steps: its oscillator value (the right channel's after the left
    // one's), its loop gain from both channels' noise, the loop, and the drive and tone of what
    // leaves it.
    template <int channel> float nextLfo() noexcept;
    template <int channel> float loopGainFrom (float leftNoise, float rightNoise) const noexcept;
    template <int channel> float runLoop (float x, float lfo, float modulation) noexcept;
    template <int channel> float glideRide() noexcept;
    static float outputRide (float ride) noexcept { return std::sqrt (std::sqrt (ride)); }
    float drive (float y) const noexcept;
    template <int channel> float tone (float y) noexcept;

    void processChunk (float* left, float* right, std::size_t length) noexcept;

    float stageDelayMs (int channel, int stage) const noexcept;
    void updateDelays() noexcept;
    void makeNoise() noexcept;
    void takeNoiseStep() noexcept;
    void setNoiseLeak (float control) noexcept;
    void updateTrebleMatch() noexcept;
    void updateNoiseWeights (float widthTerm) noexcept;
    template <int channel> float noiseTerm (float leftNoise, float rightNoise) const noexcept;

    static constexpr std::uint32_t noiseSeed = 0x41525446;
    static constexpr std::uint32_t leftOscSeed = 0x41525431;
    static constexpr std::uint32_t rightOscSeed = 0x41525432;

    std::array<std::array<Diffuser, numStages>, 2> stages;
    std::array<float, 2> feedback{};
    std::array<float, 2> loopGain{};

    // The plain stages' delays at the last sample, to tell how fast they glide (see glideRide).
    std::array<std::array<float, 2>, 2> lastGlideDelay{};
    float feedbackBase = 0.0f;
    float spread = 0.5f;
    juce::SmoothedValue<float> modDepth;
    float currentDepth = 0.5f;
    float volatility = 0.0f;
    float tension = 1.0f;
    DriveShaper driveShaper;
    int driveMode = 0;
    std::array<WaveTableOsc, 2> osc{WaveTableOsc (leftOscSeed), WaveTableOsc (rightOscSeed)};
    std::array<BiquadFilter, 2> lowShelf;
    std::array<BiquadFilter, 2> highToneFilter;
    std::array<float, 2> noiseValue{};
    std::array<float, 2> noiseState{};
    std::array<BiquadFilter, 2> noiseFilter;
    float widthRaw = 0.0f;

    // The noise mix's constant factors, worked out when the width changes.
    double otherNoiseWeight = 1.0;
    double ownNoiseFactor = 0.0;

    // What the noise integrator keeps of itself from one noise step to the next, and the control
    // it came from.
    double noiseLeak = 0.0;
    float noiseLeakControl = 0.0f;
    double sampleRate = 44100.0;

    // The noise takes its steps on a 48 kHz clock at every rate: how many steps a sample spans,
    // how far the newest step lies ahead of the current sample, and the last two steps' values,
    // between which the samples read.
    double noiseClockStep = 1.0;
    double noiseStepAhead = 0.0;
    std::array<float, 2> previousNoiseStep{}, latestNoiseStep{};
    void clearNoiseClock() noexcept
    {
        noiseStepAhead = 0.0;
        previousNoiseStep = {};
        latestNoiseStep = {};
    }

    // Above 48 kHz, in each loop's feedback: the treble the loop loses at 48 kHz.
    std::array<TrebleLossMatch, 2> treble;
    float allPassCoefficient = 0.4f;
    float matchedCoefficient = 0.4f;
    RandomGenerator random{noiseSeed};

    // Per-sample values a chunk's loops read: the modulation amount, each channel's oscillator
    // value and loop gain (first the noise it is made from).
    static constexpr int maxChunkLength = 64;
    std::array<float, maxChunkLength> chunkModulation{};
    std::array<std::array<float, maxChunkLength>, 2> chunkLfo{}, chunkLoopGain{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtifactTank)
};
