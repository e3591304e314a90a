#pragma once

#include "BiquadFilter.h"
#include "Diffuser.h"
#include "Drive.h"
#include "RandomGenerator.h"
#include "RealFft.h"
#include "WaveTableOsc.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <vector>

/**
    The "Rift" reverb. The tone-shaped input feeds two paths: a spectral sustain that keeps a
    decaying memory of past spectra, and a short loop of three diffusers per channel into which
    the input and the sustain's output are mixed.

    Stability (1 - instability) trades the direct input for spectral output whose phases are
    turned by a random offset per frame; attunement re-scales the magnitudes of a band of bins
    at random, and the shape moves and widens that band. Both channels are processed in one step.
    Setters are cheap and never allocate; only prepare() does.
*/
class RiftTank
{
public:
    /**
        The spectral half of the tank: Hann-windowed frames with 75 % overlap, whose magnitudes
        are added to a memory of the previous frames that decays by a fixed factor per hop.

        Per frame, each bin keeps the phase of the current input scaled by the stability, plus one
        random offset shared by all bins of the channel (scaled by 1 - stability). Inside the band
        the remembered magnitude is multiplied by a random factor (how random is the attunement)
        and capped at 128 times the frame's largest magnitude, at least 128; that cap is what
        keeps the random walk of the band bounded.

        The output is the input delayed by the frame size N; with nothing remembered it is also
        scaled by the overlap-add of the squared window, about 6 (see
        SpectralFrameProcessor::getPassThroughGain()). Both channels share the frame clock.
    */
    class SpectralSustain
    {
    public:
        SpectralSustain();

        /** Chooses the frame size for the rate and allocates every buffer, zeroed. */
        void prepare (double sampleRate);

        /** Zeroes rings, frames and the magnitude memory; the frame position carries on. */
        void clear() noexcept;

        /** The factor the magnitude memory keeps per hop. */
        void setDecay (float newDecay) noexcept { decay = newDecay; }

        /** 0 leaves the band's memory as it is, 1 multiplies it by 0 to 2.1 at random. */
        void setAttunement (float newAttunement) noexcept { attunement = newAttunement; }

        /** -1..1: the band spans bins 19 + 19 shape to 135 + 90 shape at every frame size. */
        void setShape (float newShape) noexcept;

        /** Scales what the sustain still holds (the magnitude memory and the output not yet read)
            by a factor below 1, so that a louder feed of its output goes on from the level heard. */
        void scaleHeld (float factor) noexcept;

        /** When false, the right channel gets the left channel's offset and band factors. */
        void setIndependentChannels (bool independent) noexcept { independentChannels = independent; }

        /** One stereo sample in, one out; stability (0..1) sets how much of each bin's phase is kept. */
        void process (float inL, float inR, float stability, float& outL, float& outR) noexcept;

        int getFrameSize() const noexcept { return frameSize; }
        int getHop() const noexcept { return hop; }

        /** Log2 of the frame size used at the given rate. */
        static int frameOrderForSampleRate (double sampleRate) noexcept;

    private:
        void setFrameOrder (int order);
        void processFrame (float stability) noexcept;
        void sustainMagnitudes() noexcept;
        void rebuildSpectrum (int channel, float stability, float offset) noexcept;

        static constexpr std::uint32_t randomSeed = 0x52465453;

        int frameOrder = 0;
        int frameSize = 0;
        int hop = 0;
        int mask = 0;

        RealFft fft;
        std::vector<float> window;

        // Per channel. A frame holds N + 2 floats: time samples, then the N / 2 + 1 bins.
        std::array<std::vector<float>, 2> inputRing, outputRing, frame;
        std::array<std::vector<float>, 2> magnitude, sustained, memory; // N / 2 bins each

        int count = 0; // samples in the input rings not yet consumed by a frame
        int frameIndex = 0, inputWrite = 0, outputRead = 0;

        float decay = 0.5f;
        float attunement = 0.0f;
        int bandStart = 0, bandEnd = -1; // in bins, inclusive
        float shape = 0.5f;
        bool independentChannels = true;
        std::array<float, 2> cap{};

        RandomGenerator random{randomSeed};

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectralSustain)
    };

    //==============================================================================
    static constexpr int numStages = 3;

    RiftTank();

    /** Sizes delay lines and spectral buffers for the rate (this allocates). */
    void prepare (double sampleRate);

    /** Clears the delay lines and spectral buffers; feedback samples, frame position and filter
        states stay as they are. */
    void reset() noexcept;

    /** Clears everything a sample leaves behind, feedback and filters too: for a tank whose state
        is no longer a number. */
    void clearAll() noexcept
    {
        reset();
        feedback = {};
        for (auto* filters : { &lowShelf, &highShelf })
            for (auto& filter : *filters)
                filter.reset();
    }

    void processStereo (float xL, float xR, float& yL, float& yR) noexcept;

    /** Both channels of a block, in place; the same as processStereo() for every sample in turn. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** F: the loop's feedback and the spectral memory's factor per hop. */
    void setFeedbackGain (float newFeedbackGain) noexcept;

    /** 0..0.495 from `verbWidth`; 0 makes the channels identical for identical input. */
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

    /** Takes 1 - `riftInstab`: 1 keeps the direct input and every phase, 0 removes the input and
        randomises the phases. Glides over 20 ms. */
    void setStability (float target) noexcept;

    /** Raw `riftAttune`, 0..1. */
    void setAttunement (float newAttunement) noexcept;

    /** 2 `riftAttune2` - 1: moves and widens the attuned band. */
    void setShape (float newShape) noexcept { spectral.setShape (newShape); }

    /** Takes 1 - `sparsity`; sets the all-pass coefficient of every diffuser. */
    void setDiffusion (float s) noexcept;

    void updateLowTone (float value) noexcept;
    void updateHighTone (float value) noexcept;

    int getFrameSize() const noexcept { return spectral.getFrameSize(); }
    int getHop() const noexcept { return spectral.getHop(); }

private:
    void updateDelays() noexcept;
    void updateGains (float stability) noexcept;
    void updateOutputGainRise() noexcept;
    void updateTrebleMatch() noexcept;
    static void setShelfGain (std::array<BiquadFilter, 2>& shelves, bool& flat,
                              const FilterParameters& parameters) noexcept;

    static constexpr std::uint32_t leftOscSeed = 0x52465431;
    static constexpr std::uint32_t rightOscSeed = 0x52465432;

    std::array<std::array<Diffuser, numStages>, 2> stages; // stage 0 is the modulated one
    std::array<float, 2> feedback{};
    float feedbackGain = 0.5f;
    float spread = 0.5f;
    juce::SmoothedValue<float> modDepth;
    float currentDepth = 0.5f;
    std::array<WaveTableOsc, 2> osc{WaveTableOsc (leftOscSeed), WaveTableOsc (rightOscSeed)};
    DriveShaper driveShaper; // drive 0, mix 1
    int driveMode = 0;
    juce::SmoothedValue<float> stability;
    float attunement = 0.0f;
    std::array<BiquadFilter, 2> lowShelf;
    std::array<BiquadFilter, 2> highShelf;

    // At 0 dB a shelf gives back its input exactly, so it is passed by (about a fifth of the
    // tank's time at the default tone settings).
    bool lowShelfFlat = true;
    bool highShelfFlat = true;
    SpectralSustain spectral;

    // The spectral feed and output gains change only with F, attunement and stability, so they
    // are recomputed when one of those moves rather than every sample.
    float decayShape = 0.0f; // 10^(2 F - 2)
    float spectralGain = 0.0f;
    float outputGain = 1.0f;
    float gainsStability = -1.0f;
    bool gainsDirty = true;

    // The output gain falls at once but rises no faster than the loop forgets what it holds:
    // otherwise a shorter time or less stability would turn the louder gain on a loop still full
    // of what the longer setting built up. After a prepare or reset it starts at its target.
    float outputGainTarget = 1.0f;
    float outputGainRise = 1.0f; // per sample, while below the target
    bool outputGainSnaps = true;
    double loopSeconds = 0.0;
    double sampleRate = 44100.0;

    // Above 48 kHz, in each loop's feedback: the treble the loop loses at 48 kHz.
    std::array<TrebleLossMatch, 2> treble;
    float allPassCoefficient = 0.7f;
    float matchedCoefficient = 0.7f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RiftTank)
};
