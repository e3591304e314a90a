#include "RealFft.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <utility>

// The butterflies take every array as a separate restrict-qualified parameter: that is what lets
// the compiler prove the inputs and outputs apart and run the loops four points at a time.

/** Radix-4 decimation-in-frequency butterflies for one twiddle set over `count` contiguous points. */
template <bool inverse>
static void radix4Run (const float* __restrict aRe, const float* __restrict aIm, const float* __restrict bRe,
                       const float* __restrict bIm, const float* __restrict cRe, const float* __restrict cIm,
                       const float* __restrict dRe, const float* __restrict dIm, float* __restrict y0Re,
                       float* __restrict y0Im, float* __restrict y1Re, float* __restrict y1Im,
                       float* __restrict y2Re, float* __restrict y2Im, float* __restrict y3Re,
                       float* __restrict y3Im, int count, float w1Re, float w1Im, float w2Re, float w2Im,
                       float w3Re, float w3Im) noexcept
{
    for (int q = 0; q < count; ++q)
    {
        const auto apcRe = aRe[q] + cRe[q], apcIm = aIm[q] + cIm[q];
        const auto amcRe = aRe[q] - cRe[q], amcIm = aIm[q] - cIm[q];
        const auto bpdRe = bRe[q] + dRe[q], bpdIm = bIm[q] + dIm[q];
        const auto bmdRe = bRe[q] - dRe[q], bmdIm = bIm[q] - dIm[q];

        // Forward: u1 = (a - c) - j (b - d), u3 = (a - c) + j (b - d); the inverse swaps them.
        const auto u1Re = inverse ? amcRe - bmdIm : amcRe + bmdIm;
        const auto u1Im = inverse ? amcIm + bmdRe : amcIm - bmdRe;
        const auto u3Re = inverse ? amcRe + bmdIm : amcRe - bmdIm;
        const auto u3Im = inverse ? amcIm - bmdRe : amcIm + bmdRe;
        const auto u2Re = apcRe - bpdRe, u2Im = apcIm - bpdIm;

        y0Re[q] = apcRe + bpdRe;
        y0Im[q] = apcIm + bpdIm;
        y1Re[q] = w1Re * u1Re - w1Im * u1Im;
        y1Im[q] = w1Re * u1Im + w1Im * u1Re;
        y2Re[q] = w2Re * u2Re - w2Im * u2Im;
        y2Im[q] = w2Re * u2Im + w2Im * u2Re;
        y3Re[q] = w3Re * u3Re - w3Im * u3Im;
        y3Im[q] = w3Re * u3Im + w3Im * u3Re;
    }
}

/** The first pass, where each butterfly has its own twiddles and writes four neighbouring points. */
template <bool inverse>
static void radix4FirstPass (const float* __restrict srcRe, const float* __restrict srcIm,
                             float* __restrict dstRe, float* __restrict dstIm, int quarter,
                             const float* __restrict twiddles) noexcept
{
    const auto* w1Re = twiddles;
    const auto* w1Im = twiddles + quarter;
    const auto* w2Re = twiddles + 2 * quarter;
    const auto* w2Im = twiddles + 3 * quarter;
    const auto* w3Re = twiddles + 4 * quarter;
    const auto* w3Im = twiddles + 5 * quarter;
    const auto sign = inverse ? -1.0f : 1.0f; // the inverse turns the other way round the circle

    for (int p = 0; p < quarter; ++p)
    {
        const auto aRe = srcRe[p], aIm = srcIm[p];
        const auto bRe = srcRe[p + quarter], bIm = srcIm[p + quarter];
        const auto cRe = srcRe[p + 2 * quarter], cIm = srcIm[p + 2 * quarter];
        const auto dRe = srcRe[p + 3 * quarter], dIm = srcIm[p + 3 * quarter];

        const auto apcRe = aRe + cRe, apcIm = aIm + cIm;
        const auto amcRe = aRe - cRe, amcIm = aIm - cIm;
        const auto bpdRe = bRe + dRe, bpdIm = bIm + dIm;
        const auto bmdRe = bRe - dRe, bmdIm = bIm - dIm;

        const auto u1Re = amcRe + sign * bmdIm, u1Im = amcIm - sign * bmdRe;
        const auto u3Re = amcRe - sign * bmdIm, u3Im = amcIm + sign * bmdRe;
        const auto u2Re = apcRe - bpdRe, u2Im = apcIm - bpdIm;

        const auto v1Im = sign * w1Im[p], v2Im = sign * w2Im[p], v3Im = sign * w3Im[p];

        dstRe[4 * p] = apcRe + bpdRe;
        dstIm[4 * p] = apcIm + bpdIm;
        dstRe[4 * p + 1] = w1Re[p] * u1Re - v1Im * u1Im;
        dstIm[4 * p + 1] = w1Re[p] * u1Im + v1Im * u1Re;
        dstRe[4 * p + 2] = w2Re[p] * u2Re - v2Im * u2Im;
        dstIm[4 * p + 2] = w2Re[p] * u2Im + v2Im * u2Re;
        dstRe[4 * p + 3] = w3Re[p] * u3Re - v3Im * u3Im;
        dstIm[4 * p + 3] = w3Re[p] * u3Im + v3Im * u3Re;
    }
}

static void radix2LastPass (const float* __restrict srcRe, const float* __restrict srcIm,
                            float* __restrict dstRe, float* __restrict dstIm, int stride) noexcept
{
    for (int q = 0; q < stride; ++q)
    {
        dstRe[q] = srcRe[q] + srcRe[q + stride];
        dstIm[q] = srcIm[q] + srcIm[q + stride];
        dstRe[q + stride] = srcRe[q] - srcRe[q + stride];
        dstIm[q + stride] = srcIm[q] - srcIm[q + stride];
    }
}

/** Packs the bins of a real signal's spectrum, given as rows of real and imaginary parts for bins 0
    to M - 1 plus the real part at Nyquist, into the transform of its even (real part) and odd
    (imaginary part) samples, scaled. The imaginary parts of bins 0 and M are not read. */
static void entangleHalves (const float* __restrict xRe, const float* __restrict xIm, float nyquist,
                            float* __restrict zRe, float* __restrict zIm, const float* __restrict wRe,
                            const float* __restrict wIm, int half, float scale) noexcept
{
    zRe[0] = scale * (xRe[0] + nyquist);
    zIm[0] = scale * (xRe[0] - nyquist);

    for (int k = 1; k < half; ++k)
    {
        const auto c = half - k;
        const auto eRe = scale * (xRe[k] + xRe[c]);
        const auto eIm = scale * (xIm[k] - xIm[c]);
        const auto dRe = scale * (xRe[k] - xRe[c]);
        const auto dIm = scale * (xIm[k] + xIm[c]);
        const auto oRe = dRe * wRe[k] + dIm * wIm[k];
        const auto oIm = dIm * wRe[k] - dRe * wIm[k];

        zRe[k] = eRe - oIm;
        zIm[k] = eIm + oRe;
    }
}

//==============================================================================
void RealFft::setOrder (int newOrder)
{
    jassert (newOrder >= 2);

    if (newOrder == order)
        return;

    order = newOrder;
    size = 1 << order;
    half = size / 2;

    passes.clear();

    int length = half, stride = 1;

    for (; length >= 4; length /= 4, stride *= 4)
    {
        Pass pass;
        pass.quarter = length / 4;
        pass.stride = stride;
        pass.twiddles.resize (6 * static_cast<std::size_t> (pass.quarter));

        for (int p = 0; p < pass.quarter; ++p)
        {
            for (int k = 1; k <= 3; ++k)
            {
                const auto angle = -2.0 * juce::MathConstants<double>::pi * k * p / length;
                const auto row = static_cast<std::size_t> (2 * (k - 1) * pass.quarter + p);
                pass.twiddles[row] = static_cast<float> (std::cos (angle));
                pass.twiddles[row + static_cast<std::size_t> (pass.quarter)] =
                    static_cast<float> (std::sin (angle));
            }
        }

        passes.push_back (std::move (pass));
    }

    finalRadix2 = length == 2;

    const auto m = static_cast<std::size_t> (half);
    splitCos.resize (m);
    splitSin.resize (m);

    for (std::size_t k = 0; k < m; ++k)
    {
        const auto angle = -2.0 * juce::MathConstants<double>::pi * static_cast<double> (k) / size;
        splitCos[k] = static_cast<float> (std::cos (angle));
        splitSin[k] = static_cast<float> (std::sin (angle));
    }

    for (auto* buffer : {&re, &im, &scratchRe, &scratchIm})
        buffer->assign (m, 0.0f);
}

template <bool inverse> void RealFft::performComplex() noexcept
{
    // Stockham ordering: every pass reads one buffer and writes the other, and the result comes
    // out in natural order without a bit-reversal step.
    auto* srcRe = re.data();
    auto* srcIm = im.data();
    auto* dstRe = scratchRe.data();
    auto* dstIm = scratchIm.data();

    for (const auto& pass : passes)
    {
        const auto quarter = pass.quarter;
        const auto stride = pass.stride;
        const auto* tw = pass.twiddles.data();

        if (stride == 1)
        {
            radix4FirstPass<inverse> (srcRe, srcIm, dstRe, dstIm, quarter, tw);
        }
        else
        {
            const auto sign = inverse ? -1.0f : 1.0f;

            for (int p = 0; p < quarter; ++p)
            {
                const auto in = [&] (float* base, int k) { return base + stride * (p + k * quarter); };
                const auto out = [&] (float* base, int k) { return base + stride * (4 * p + k); };

                radix4Run<inverse> (in (srcRe, 0), in (srcIm, 0), in (srcRe, 1), in (srcIm, 1), in (srcRe, 2),
                                    in (srcIm, 2), in (srcRe, 3), in (srcIm, 3), out (dstRe, 0),
                                    out (dstIm, 0), out (dstRe, 1), out (dstIm, 1), out (dstRe, 2),
                                    out (dstIm, 2), out (dstRe, 3), out (dstIm, 3), stride, tw[p],
                                    sign * tw[quarter + p], tw[2 * quarter + p], sign * tw[3 * quarter + p],
                                    tw[4 * quarter + p], sign * tw[5 * quarter + p]);
            }
        }

        std::swap (srcRe, dstRe);
        std::swap (srcIm, dstIm);
    }

    if (finalRadix2)
    {
        radix2LastPass (srcRe, srcIm, dstRe, dstIm, half / 2);
        std::swap (srcRe, dstRe);
        std::swap (srcIm, dstIm);
    }

    // An odd number of passes leaves the result in the scratch pair; swapping the vectors
    // (pointers only) makes re and im hold it either way.
    if (srcRe != re.data())
    {
        std::swap (re, scratchRe);
        std::swap (im, scratchIm);
    }
}

void RealFft::performForward (float* data) noexcept
{
    // Even samples become the real parts, odd samples the imaginary parts.
    for (int n = 0; n < half; ++n)
    {
        re[static_cast<std::size_t> (n)] = data[2 * n];
        im[static_cast<std::size_t> (n)] = data[2 * n + 1];
    }

    performComplex<false>();

    const auto* zRe = re.data();
    const auto* zIm = im.data();
    const auto* wRe = splitCos.data();
    const auto* wIm = splitSin.data();

    // Z = E + j O holds the transforms E of the even and O of the odd samples; bin k of the whole
    // signal is E[k] + e^(-2 pi i k / N) O[k], with E and O read from Z[k] and Z[M - k].
    for (int k = 1; k < half; ++k)
    {
        const auto c = half - k;
        const auto eRe = 0.5f * (zRe[k] + zRe[c]);
        const auto eIm = 0.5f * (zIm[k] - zIm[c]);
        const auto oRe = 0.5f * (zIm[k] + zIm[c]);
        const auto oIm = -0.5f * (zRe[k] - zRe[c]);

        data[2 * k] = eRe + wRe[k] * oRe - wIm[k] * oIm;
        data[2 * k + 1] = eIm + wRe[k] * oIm + wIm[k] * oRe;
    }

    data[0] = zRe[0] + zIm[0];
    data[1] = 0.0f;
    data[size] = zRe[0] - zIm[0];
    data[size + 1] = 0.0f;
}

void RealFft::performInverse (float* data) noexcept
{
    // The bins go into rows first (the scratch pair is free until the passes start): read
    // backwards from plain rows, the untangling runs four bins at a time.
    for (int k = 0; k < half; ++k)
    {
        scratchRe[static_cast<std::size_t> (k)] = data[2 * k];
        scratchIm[static_cast<std::size_t> (k)] = data[2 * k + 1];
    }

    // The reverse of the untangling in performForward(), with the 1 / N folded in.
    entangleHalves (scratchRe.data(), scratchIm.data(), data[size], re.data(), im.data(), splitCos.data(),
                    splitSin.data(), half, 1.0f / static_cast<float> (size));

    performComplex<true>();

    for (int n = 0; n < half; ++n)
    {
        data[2 * n] = re[static_cast<std::size_t> (n)];
        data[2 * n + 1] = im[static_cast<std::size_t> (n)];
    }
}
