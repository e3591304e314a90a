#pragma once

#include "ArtifactTank.h"
#include "MirrorTank.h"
#include "RiftTank.h"
#include "Drive.h"
#include "DynamicsProcessor.h"
#include "EnvelopeDetector.h"
#include "ParameterIds.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

/**
    The whole signal path of the plug-in, from the input gain to the output clamp.

    The processor forwards its prepare, audio and parameter callbacks here; tests and tools drive
    an engine on its own. Parameter values may arrive on any thread while audio runs: they are
    parked in atomics and applied by the audio thread at the start of its next block, so engine
    and tank state is only ever touched by one thread.
*/
class ReverbEngine
{
public:
    ReverbEngine();

    /** Rebuilds everything that depends on the rate and applies the given raw parameter values.
        Every smoothed value starts at its setting. A value that is not a finite number keeps what
        the engine had (the default on a fresh engine). Never called while process() runs. */
    void prepare (double sampleRate, int maximumBlockSize, const TolmParameters::Values& values);

    /** Processes the buffer in place. Input channels at and above numInputChannels carry nothing;
        with more outputs than inputs, channel 0 feeds both sides. */
    void process (juce::AudioBuffer<float>& buffer, int numInputChannels, int numOutputChannels) noexcept;

    /** Takes a new raw value for one parameter, from any thread; identifiers not ours and values
        that are not finite numbers are ignored. */
    void parameterChanged (const juce::String& parameterId, float newValue) noexcept;
    void setParameter (int parameterIndex, float newValue) noexcept;

    /** The level shown by the editor's visualizer: 0 for silence, towards 1 at full scale,
        -96 until the first block after a prepare. */
    float getWetLevel() const noexcept { return wetLevel.load (std::memory_order_relaxed); }

    /** How long the output of these settings takes to die away after the input stops, in seconds:
        the time for a full-scale tail to fall 90 dB, from a model of each mode's decay measured
        at 48 kHz, and never less than minimumTailSeconds. Infinity where that would exceed
        longestTailSeconds. Safe to call from any thread. */
    static double tailSeconds (const TolmParameters::Values& values) noexcept;

    static constexpr double minimumTailSeconds = 30.0;
    static constexpr double longestTailSeconds = 300.0;

    /** A mode change crossfades the outgoing tank into the new one over this time. */
    static constexpr double modeFadeSeconds = 0.03;

    int getMode() const noexcept { return mode; }
    double getSampleRate() const noexcept { return sampleRate; }
    const ArtifactTank& getArtifactTank() const noexcept { return artifact; }
    const MirrorTank& getMirrorTank() const noexcept { return mirror; }
    const RiftTank& getRiftTank() const noexcept { return rift; }

private:
    void applyPendingParameters() noexcept;
    void applyParameter (int index, float x) noexcept;
    void switchMode (int newMode) noexcept;
    void resetTank (int tankMode) noexcept;
    void runTank (int tankMode, float* left, float* right, int numSamples) noexcept;
    void setTankDiffusion (float s) noexcept;
    void updateTankLowTone (float v) noexcept;
    void updateTankHighTone (float v) noexcept;
    void processTank (float* left, float* right, int numSamples) noexcept;
    void processChunk (float* left, float* right, int numSamples, int numOutputChannels) noexcept;

    // Hand-off from whichever thread changes a parameter to the audio thread.
    std::array<std::atomic<float>, TolmParameters::count> pendingValues;
    std::atomic<juce::uint32> pendingMask { 0 };

    double sampleRate = 44100.0;
    bool prepared = false;

    // The raw value each parameter was last given, so that a value that is not a number can be
    // passed over at a prepare.
    TolmParameters::Values appliedValues = TolmParameters::defaultValues;

    juce::SmoothedValue<float> inputGain, outputGain, mix, dryPan, wetPan;
    juce::SmoothedValue<float> sparsityAmount, lowToneAmount, highToneAmount, duckRatio;
    juce::SmoothedValue<float> preDelaySamples;

    // A stereo line up to one second long, read with third-order Lagrange interpolation
    // (the framework's weights, evaluated in its order). The weights are recomputed only when
    // the delay moves.
    class PreDelayLine
    {
    public:
        /** Sizes the line for the rate (this allocates) and clears it; the delay carries on. */
        void prepare (double sampleRate);

        /** For each sample, in place: writes the frame, then reads both sides at that sample's
            delay. A negative delay keeps the last read point. */
        void process (float* left, float* right, const float* delaySamples, int numSamples) noexcept;

    private:
        void setDelay (float delaySamples) noexcept;

        // Frames of two samples; the write position walks downwards, so older samples lie
        // upwards. Three guard frames past the end mirror frames 0 to 2.
        static constexpr int guardFrames = 3;

        int size = 4;
        std::vector<float> frames = std::vector<float> ((size_t) (2 * (size + guardFrames)), 0.0f);
        int position = 0;

        // The read point a line starts with is a delay of 0. The bits of the delay the weights
        // belong to; none (all ones) after a prepare, whose new length may clamp differently.
        juce::uint32 weightsDelayBits = 0;
        int delayWhole = 0;
        float fraction = 0.0f;
        std::array<float, 4> weights { 1.0f, 3.0f, -1.5f, 2.0f / 6.0f };
    };

    PreDelayLine preDelayLine;

    std::array<EnvelopeDetector, 2> duckDetector;
    static constexpr float duckThresholdDb = -24.0f;
    static constexpr float duckAttackMs = 2.0f;
    float duckReleaseMs = 800.0f;

    // All three exist at all times; only the chosen one runs.
    ArtifactTank artifact;
    MirrorTank mirror;
    RiftTank rift;
    int mode = 0;

    // While a mode change fades, the outgoing tank still runs on a copy of the input; it is reset
    // once it is silent.
    int fadingMode = -1;
    int fadeLength = 0, fadePosition = 0;

    // Asymmetric drive and the darkest tone settings leave a DC offset on a tank's output; a
    // one-pole high-pass far below hearing takes it out. Each tank has its own pair, reset with
    // the tank, so that a faded-out tank leaves no offset behind to die away after it. The state
    // is kept in double: the pole sits very close to 1.
    class DcBlocker
    {
    public:
        void prepare (double sampleRate) noexcept;
        void reset() noexcept { lastInput = lastOutput = {}; }

        /** Both channels in one pass, so that the two recursions overlap. */
        void process (float* left, float* right, int numSamples) noexcept;

    private:
        double pole = 0.0;
        std::array<double, 2> lastInput {}, lastOutput {};
    };

    static constexpr double dcBlockerHz = 3.0;
    std::array<DcBlocker, 3> dcBlockers;

    float verbWidth = 0.5f;
    DriveShaper dryDrive;
    int driveMode = 0, driveSignal = 0;

    std::array<DynamicsProcessor, 2> press;
    float pressMix = 1.0f;

    // Constant-power pan gains, recomputed only when the smoothed position moves.
    struct PanGains
    {
        void update (float position) noexcept;

        float position = -1.0f, left = 0.0f, right = 0.0f;
    };

    PanGains dryPanGains, wetPanGains;

    // What passes between the stages of a chunk: the dry signal after the input gain, the wet
    // one (the tank's input, then its output), the ducking gain and the smoothed gains.
    static constexpr int chunkSize = 64;
    std::array<std::array<float, chunkSize>, 2> dry {}, wet {};
    std::array<float, chunkSize> duckGains {}, inputGains {}, preDelays {}, outputGains {}, mixes {};
    std::array<float, chunkSize> silentRight {};
    std::array<std::array<float, chunkSize>, 2> fadingWet {};

    EnvelopeDetector levelDetector;
    std::atomic<float> wetLevel { -96.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReverbEngine)
};
