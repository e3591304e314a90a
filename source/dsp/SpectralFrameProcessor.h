#pragma once

#include "RealFft.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>
#include <vector>

/**
    A short-time Fourier stage: cuts the input into Hann-windowed frames with 75 % overlap,
    hands each frame's magnitudes and phases to a callback that may reshape them, and
    overlap-adds the resynthesised frames.

    The output is the input delayed by the frame size N. Without a callback it is also
    scaled by the overlap-add of the squared window, about 6 (see getPassThroughGain()):
    owners that want unity gain scale the output themselves.

    The frame size follows the sample rate so that a frame always spans roughly the same
    time: 1024 up to 50 kHz, 2048 up to 100 kHz, 4096 above. The transforms have the layout and
    scaling of the framework's real-only ones: unscaled forwards, 1 / N backwards.
*/
class SpectralFrameProcessor
{
public:
    /** Receives N floats: the magnitude of bin k at index 2k and its phase at 2k + 1 for the
        N / 2 lowest bins, the frame size N, and the owner's value. It may rewrite the array. */
    using FrameCallback = std::function<void (float* polar, int frameSize, float value)>;

    /** Whether a callback needs the phases. One that only rescales magnitudes can say so: the
        phases are then neither computed nor handed over (the odd entries hold nothing useful and
        are ignored), and each bin keeps its direction, which saves an arctangent, a sine and a
        cosine per bin. */
    enum class Phases
    {
        provided,
        unused
    };

    /** The value pointer is read at every frame, so the owner can change what it points to
        while audio runs; null passes 0. */
    explicit SpectralFrameProcessor (FrameCallback callback = {}, const float* callbackValue = nullptr,
                                     Phases phases = Phases::provided);

    /** Chooses the frame size for the rate and allocates every buffer, zeroed. */
    void prepare (double sampleRate);

    /** Zeroes all signal buffers; the frame position carries on. */
    void clear() noexcept;

    float process (float x) noexcept
    {
        if (skippedFrames > 0)
            catchUp();

        const bool frameDue = advanceInput (x);

        // The frame is the N samples before the one just stored.
        if (frameDue)
            processFrame (inputWrite - 1, 0);

        return takeOutput();
    }

    /** Takes a sample while the output is not needed: the frames that fall due are only counted,
        and the output is dropped. The next process() computes those of them whose output is still
        to come, so it continues exactly as if every sample had been processed. */
    void skip (float x) noexcept
    {
        if (advanceInput (x))
        {
            skippedFrames = std::min (skippedFrames + 1, framesPerWindow);
            skippedAge = 0;
        }

        takeOutput();

        // Frames older than N have nothing left to output, so the age need not count further.
        skippedAge = std::min (skippedAge + 1, frameSize);
    }

    int getFrameSize() const noexcept { return frameSize; }
    int getHop() const noexcept { return hop; }

    /** The window the frames are shaped with, twice: once before analysis, once after synthesis. */
    const float* getWindow() const noexcept { return window.data(); }

    /** Log2 of the frame size used at the given rate. */
    static int frameOrderForSampleRate (double sampleRate) noexcept;

    /** Steady gain from input to output with no callback: the mean overlap-add of the squared
        window, 4 / N x sum of w^2, which is 6 N / (N - 1) for the normalised Hann window. */
    static double getPassThroughGain (int frameSize) noexcept;

private:
    /** Stores a sample; true when a frame falls due with it. */
    bool advanceInput (float x) noexcept
    {
        // A frame is due once the ring holds N samples it has not used: the N before this one.
        const bool frameDue = count == frameSize;

        if (frameDue)
            count -= hop;

        inputRing[static_cast<std::size_t> (inputWrite)] = x;
        inputWrite = (inputWrite + 1) & inputMask;
        ++count;
        return frameDue;
    }

    float takeOutput() noexcept
    {
        auto& slot = outputRing[static_cast<std::size_t> (outputRead)];
        const auto y = slot;
        slot = 0.0f;
        outputRead = (outputRead + 1) & mask;
        return y;
    }

    void setFrameOrder (int order);
    void catchUp() noexcept;

    /** Transforms the N samples before input position frameEnd, a frame that fell due `age`
        samples ago, and adds the part of it that is still to be output. */
    void processFrame (int frameEnd, int age) noexcept;
    void resynthesiseFromPolar() noexcept;
    void rescaleMagnitudes() noexcept;

    FrameCallback frameCallback;
    const float* callbackValue = nullptr;
    Phases callbackPhases = Phases::provided;

    int frameOrder = 0;
    int frameSize = 0;
    int hop = 0;
    int mask = 0;      // of the output ring, N long
    int inputMask = 0; // of the input ring, 2N long: a skipped frame may start up to 2N samples back
    static constexpr int framesPerWindow = 4; // frames overlapping any one output sample

    RealFft fft;
    std::vector<float> window;
    std::vector<float> inputRing, outputRing;
    std::vector<float> work;  // 2N: frame, then its N / 2 + 1 bins as (re, im) pairs
    std::vector<float> polar; // N: magnitude and phase pairs

    int count = 0; // samples in the input ring not yet consumed by a frame
    int inputWrite = 0, outputRead = 0;
    int skippedFrames = 0; // the latest frames that fell due during skip(), at most four
    int skippedAge = 0;    // samples since the latest of them fell due

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectralFrameProcessor)
};
