#pragma once

#include "BiquadFilter.h"
#include "Diffuser.h"
#include "Drive.h"
#include "ShimmerVoice.h"
#include "SpectralFrameProcessor.h"
#include "WaveTableOsc.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

/**
    The "Mirror" reverb. Per channel the input passes a spectral stage that sharpens its
    spectrum (purity sets how much of it is heard, focus tilts it towards high frequencies),
    an octave-up shimmer voice (glister sets how much of it is heard), and then a chain of
    twelve diffusers in four groups of three. The input enters the chain a second time before
    the third group, the last group feeds back through a low shelf, and the ends of the four
    groups are tapped into the output.

    Channels share state that the left one advances (modulation depth, purity, glister), so
    every sample processes channel 0 before channel 1. Setters are cheap and never allocate.
*/
class MirrorTank
{
public:
    static constexpr int numElements = 12;
    static constexpr float initialAllPassCoefficient = 0.5f;

    MirrorTank();

    /** Sizes every delay line and spectral buffer for the rate (this allocates) and clears the loop. */
    void prepare (double newSampleRate);

    /** Clears everything that carries signal: the chain, its feedback, the filters, the shimmer
        voices and the spectral stages; settings and modulation carry on. */
    void reset() noexcept;

    float processChannel (int channel, float x) noexcept;

    /** Both channels of a block, in place: the same as processChannel (0, ...) and then
        processChannel (1, ...) for each sample in turn, bit for bit. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** Feedback multiplier of the chain, from `reverbTime` (up to 1.1). Above 1 it relies on the
        treble that the chain's interpolated delays lose, so it is held down where they lose
        less (see getDecayLimit()). */
    void setDecay (float newDecay) noexcept;

    /** 0..0.495 from `verbWidth`: lengthens or shortens the right channel's plain delays. */
    void setSpread (float newSpread) noexcept;

    void setModDepth (float depth) noexcept { modDepth.setTargetValue (depth); }
    void setWaveform (int waveform) noexcept;
    void setDrive (float newDrive) noexcept { driveShaper.setDrive (newDrive); }
    void setDriveMix (float newDriveMix) noexcept { driveShaper.setMix (newDriveMix); }

    void setDriveMode (int newDriveMode) noexcept
    {
        driveMode = newDriveMode;
        driveShaper.setMode (newDriveMode);
    }

    /** `mirrorPur`: how much of the spectral stage replaces the dry input. */
    void setPurity (float newPurity) noexcept { purity.setTargetValue (newPurity); }

    /** `mirrorPur2`: 0 squares the spectrum as it is, 1 weights it towards high frequencies first. */
    void setFocus (float newFocus) noexcept { focus = newFocus; }

    /** `mirrorGlist`: how much of the octave-up voice replaces its input. */
    void setGlister (float newGlister) noexcept { glister.setTargetValue (newGlister); }

    /** Takes 1 - `sparsity`: the all-pass coefficients of the chain and the weights of its taps. */
    void setDiffusion (float s) noexcept;

    void updateLowTone (float value) noexcept;
    void updateHighTone (float value) noexcept;

    /** The frame callback of the spectral stages: tilts each magnitude by focus, then squares
        it, scaled so that a peak above 1 keeps its height. Reads and writes magnitudes only. */
    static void shapeFocus (float* polar, int frameSize, float focusValue) noexcept;

    /** The largest feedback multiplier the loop takes at the current rate and spread. */
    float getDecayLimit() const noexcept { return decayLimit; }

    const Diffuser& getElement (int channel, int element) const noexcept
    {
        return chain[static_cast<std::size_t> (channel)][static_cast<std::size_t> (element)];
    }

private:
    static constexpr int maxChunkLength = 64;
    using Chunk = std::array<float, static_cast<std::size_t> (maxChunkLength)>;

    void processChunk (float* left, float* right, int length) noexcept;
    void prepareInput (std::size_t channel, const float* x, int length) noexcept;
    void prepareChain (std::size_t channel, int length) noexcept;
    void feedChainAhead (int length) noexcept;
    bool runChainElementByElement (std::size_t channel, int length, int& changedFrom) noexcept;
    void runChainSampleBySample (std::size_t channel, int from, int length) noexcept;

    float elementDelayMs (int channel, int element) const noexcept;
    void updateDelays() noexcept;
    void updateDecayLimit() noexcept;
    void updateLoopGainLimit() noexcept;
    void updateLoopDecay() noexcept;

    /** The filter the loop closes through: the low shelf, and above 48 kHz the treble loss of
        the chain at 48 kHz (see TrebleLossMatch). */
    struct LoopFilter
    {
        double processSample (double x) noexcept
        {
            const auto y = shelf.processSample (x);
            return treble.isActive() ? treble.process (y) : y;
        }

        void reset() noexcept
        {
            shelf.reset();
            treble.reset();
        }

        BiquadFilter shelf;
        TrebleLossMatch treble;
    };

    // Loop gain is worked out at these frequencies, spread logarithmically up to Nyquist.
    static constexpr int numGainFrequencies = 96;

    static constexpr std::uint32_t leftOscSeed = 0x4d495231;
    static constexpr std::uint32_t rightOscSeed = 0x4d495232;

    std::array<std::array<Diffuser, numElements>, 2> chain;
    std::array<float, 2> feedback{};
    double sampleRate = 44100.0;
    float decay = 0.5f;
    float decayLimit = 1.1f;
    float loopDecay = 0.5f; // decay, held to decayLimit and gainLimit
    float gainLimit = 1.1f; // the largest multiplier that keeps the loop's gain below 1 at every frequency

    // At each of the frequencies: what each channel's plain delays and treble filter keep of a pass
    // (the modulated delay counted as losing nothing, which it does whenever its read point
    // crosses a sample), and what interpolation keeps inside each all-pass element.
    static constexpr int numAllPasses = numElements * 2 / 3;

    struct GainFrequency
    {
        double cos1 = 1.0, cos2 = 1.0, sin1 = 0.0, sin2 = 0.0;
        std::array<double, 2> plainKept{};
        std::array<std::array<double, numAllPasses>, 2> allPassKept{};
    };

    std::array<GainFrequency, numGainFrequencies> gainFrequencies{};
    float allPassCoefficient = initialAllPassCoefficient;
    float matchedCoefficient = initialAllPassCoefficient; // the one the treble filters were matched for

    float spread = 0.5f;
    DriveShaper driveShaper; // drive 0, mix 1
    int driveMode = 0;
    juce::SmoothedValue<float> modDepth, purity, glister;
    float currentDepth = 0.5f, currentPurity = 0.0f, currentGlister = 0.0f;
    std::array<WaveTableOsc, 2> osc{WaveTableOsc (leftOscSeed), WaveTableOsc (rightOscSeed)};
    float focus = 0.0f; // read by the spectral stages at every frame
    std::array<float, 4> tapWeights{1.0f, 0.05f, 0.1f,
                                    0.25f}; // after each group of three, from 1 - `sparsity`
    std::array<BiquadFilter, 2> outLowShelf, outHighShelf;
    std::array<LoopFilter, 2> loopShelf;
    std::array<ShimmerVoice, 2> shimmer;
    // The shaper leaves phases alone, so the stages need not work them out.
    std::array<SpectralFrameProcessor, 2> spectral{
        SpectralFrameProcessor (shapeFocus, &focus, SpectralFrameProcessor::Phases::unused),
        SpectralFrameProcessor (shapeFocus, &focus, SpectralFrameProcessor::Phases::unused)};

    // A chunk's per-sample values, worked out ahead of the loops that read them.
    Chunk chunkDepth{}, chunkPurity{}, chunkGlister{};

    /** One channel through a chunk. */
    struct ChannelChunk
    {
        Chunk lfo{};
        Chunk input{}, mix{};     // the tank's input after the spectral stage, the chain's input (m)
        Chunk a{}, b{}, c{}, e{}; // the ends of the chain's four groups
        Chunk flow{};             // the samples passing from element to element

        std::array<std::array<Diffuser::ReadPoint, static_cast<std::size_t> (maxChunkLength)>, numElements>
            readPoints{};
        std::array<bool, numElements> steady{}; // one read point for the whole chunk, the first

        // Whether the chain's input and the feedback at the chunk's end were worked out ahead,
        // and what they started from.
        bool fedAhead = false;
        float feedbackAhead = 0.0f;
        LoopFilter loopShelfAtStart;
    };

    std::array<ChannelChunk, 2> chunks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MirrorTank)
};
