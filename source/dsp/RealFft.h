#pragma once

#include <vector>

/**
    A real-only FFT with the bin layout and scaling of juce::dsp::FFT's real-only transforms,
    several times faster than the framework's portable engine on the frame sizes the spectral
    stages use.

    The framework's fallback runs a complex transform of the full length N on real input; this
    one packs even and odd samples into a complex transform of length N / 2 (radix-4 Stockham
    passes on separate real and imaginary arrays, which the compiler turns into vector code)
    and untangles the two halves afterwards.

    The transform object keeps scratch space, so one object must not run two transforms at once.
*/
class RealFft
{
public:
    RealFft() = default;

    /** Sizes for 2^order real samples (order 2 and up). Allocates. */
    explicit RealFft (int fftOrder) { setOrder (fftOrder); }

    /** Sizes for 2^order real samples (order 2 and up); the same order again does nothing. Allocates. */
    void setOrder (int order);

    int getOrder() const noexcept { return order; }
    int getSize() const noexcept { return size; }

    /** N real samples in data[0..N-1] become the N / 2 + 1 bins from 0 Hz to Nyquist as
        (real, imaginary) pairs in data[0..N+1]; unscaled. data must hold N + 2 floats. */
    void performForward (float* data) noexcept;

    /** The reverse of performForward(), scaled by 1 / N so that a round trip gives back the input.
        The imaginary parts of the 0 Hz and Nyquist bins are ignored, as a real signal cannot
        carry them. data must hold N + 2 floats; the samples land in data[0..N-1]. */
    void performInverse (float* data) noexcept;

private:
    /** One radix-4 pass: its quarter length and the three twiddle rows it multiplies by. */
    struct Pass
    {
        int quarter = 0;
        int stride = 0;
        std::vector<float> twiddles; // w1 re, w1 im, w2 re, w2 im, w3 re, w3 im, each `quarter` long
    };

    template <bool inverse> void performComplex() noexcept;

    int order = 0;
    int size = 0; // N real samples
    int half = 0; // M = N / 2 complex points

    std::vector<Pass> passes;
    bool finalRadix2 = false;

    std::vector<float> splitCos, splitSin; // e^(-2 pi i k / N) for k < M, to untangle the halves
    std::vector<float> re, im, scratchRe, scratchIm;
};
