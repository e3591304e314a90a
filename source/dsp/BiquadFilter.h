#pragma once

#include <array>
#include <cmath>
#include <limits>

/** Filter types the designer builds. The numbers are stored in parameters, so they never change. */
enum class FilterAlgorithm : int
{
    OnePoleLowPass = 0,
    LowShelf = 13,
    HighShelf = 14,
    LowPass2A = 17,
    LinkwitzRileyLowPass = 18,
    LinkwitzRileyHighPass = 19
};

/** Difference-equation forms. The numbers are stored in parameters, so they never change. */
enum class BiquadStructure : int
{
    DirectForm1 = 0,
    Canonical = 1,
    TransposedDirectForm1 = 2,
    TransposedCanonical = 3,
    TwoTransposedCanonical = 5 ///< two identical transposed canonical sections in series
};

struct FilterParameters
{
    FilterAlgorithm algorithm = FilterAlgorithm::OnePoleLowPass;
    double frequency = 100.0;
    double q = 0.707;
    double gainDb = 0.0;
    BiquadStructure structure = BiquadStructure::TransposedCanonical;

    // Exact comparison on purpose: owners retune every sample while a control
    // ramps, and only a real change should cost a redesign.
    bool operator== (const FilterParameters& other) const noexcept
    {
        return algorithm == other.algorithm && frequency == other.frequency && q == other.q &&
               gainDb == other.gainDb && structure == other.structure;
    }

    bool operator!= (const FilterParameters& other) const noexcept { return !(*this == other); }
};

/**
    One channel of a second-order section, computed in double precision.

    The output is dry * input + wet * section output, which lets the shelving
    designs add a scaled low- or high-pass to the untouched input.
*/
class BiquadFilter
{
public:
    struct Coefficients
    {
        double a0 = 1.0, a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0;
        double wet = 1.0, dry = 0.0;
    };

    BiquadFilter() noexcept = default;

    /** Sets the rate, designs for it and clears the state. */
    void prepare (double newSampleRate) noexcept
    {
        setSampleRate (newSampleRate);
        calculateCoefficients();
        reset();
    }

    /** Stores the rate; call calculateCoefficients() (or setParameters()) afterwards. */
    void setSampleRate (double newSampleRate) noexcept
    {
        if (newSampleRate != sampleRate)
        {
            sampleRate = newSampleRate;
            // Coefficients for the old rate are no longer valid, so the next
            // setParameters() must redesign even if the parameters did not change.
            designIsCurrent = false;
        }
    }

    double getSampleRate() const noexcept { return sampleRate; }

    /** Redesigns only when something differs; the state is kept so audio can pass through while retuning. */
    void setParameters (const FilterParameters& newParameters) noexcept
    {
        if (designIsCurrent && newParameters == parameters)
            return;

        parameters = newParameters;
        calculateCoefficients();
    }

    const FilterParameters& getParameters() const noexcept { return parameters; }
    const Coefficients& getCoefficients() const noexcept { return coefficients; }

    void calculateCoefficients() noexcept
    {
        constexpr double pi = 3.14159265358979323846;

        coefficients = Coefficients{};
        designIsCurrent = true;

        auto& c = coefficients;
        const auto fs = sampleRate;
        const auto fc = parameters.frequency;

        switch (parameters.algorithm)
        {
        case FilterAlgorithm::OnePoleLowPass:
        {
            const auto theta = 2.0 * pi * fc / fs;
            const auto k = 2.0 - std::cos (theta);
            const auto p = std::sqrt (k * k - 1.0) - k;
            c.a0 = 1.0 + p;
            c.b1 = p;
            break;
        }

        case FilterAlgorithm::LowShelf:
        case FilterAlgorithm::HighShelf:
        {
            const auto theta = 2.0 * pi * fc / fs;
            const auto mu = std::pow (10.0, parameters.gainDb / 20.0);
            const bool low = parameters.algorithm == FilterAlgorithm::LowShelf;
            const auto d =
                low ? std::tan (theta / 2.0) * 4.0 / (mu + 1.0) : std::tan (theta / 2.0) * (mu + 1.0) / 4.0;
            const auto g = (1.0 - d) / (1.0 + d);

            if (low)
            {
                c.a0 = (1.0 - g) / 2.0;
                c.a1 = c.a0;
            }
            else
            {
                c.a0 = (1.0 + g) / 2.0;
                c.a1 = -c.a0;
            }

            c.b1 = -g;
            c.wet = mu - 1.0;
            c.dry = 1.0;
            break;
        }

        case FilterAlgorithm::LinkwitzRileyLowPass:
        case FilterAlgorithm::LinkwitzRileyHighPass:
        case FilterAlgorithm::LowPass2A:
        {
            const auto w = pi * fc;
            const auto theta = w / fs;
            const auto k = w / std::tan (theta);
            const auto ww = w * w;
            const auto kk = k * k;
            const auto d = kk + ww + 2.0 * k * w;

            if (parameters.algorithm == FilterAlgorithm::LowPass2A)
            {
                // This design squares theta where the Linkwitz-Riley one squares w;
                // the smaller denominator is what lifts its 0 Hz gain to about 4/3.
                const auto d2a = kk + theta * theta + 2.0 * k * w;
                c.a0 = ww / d2a;
                c.a1 = 2.0 * c.a0;
                c.a2 = c.a0;
                c.b1 = (2.0 * ww - 2.0 * kk) / d2a;
                c.b2 = (kk - 2.0 * k * w + ww) / d2a;
            }
            else
            {
                const bool lowPass = parameters.algorithm == FilterAlgorithm::LinkwitzRileyLowPass;
                c.a0 = (lowPass ? ww : kk) / d;
                c.a1 = (lowPass ? 2.0 * ww : -2.0 * kk) / d;
                c.a2 = c.a0;
                c.b1 = (2.0 * ww - 2.0 * kk) / d;
                c.b2 = (kk - 2.0 * k * w + ww) / d;
            }

            break;
        }

        default:
            break; // unknown types keep the pass-through prelude
        }
    }

    void reset() noexcept { state.fill (0.0); }

    double processSample (double x) noexcept
    {
        const auto& c = coefficients;
        auto& s = state;

        // The form every owner uses, ahead of the dispatch on the others.
        if (parameters.structure == BiquadStructure::TransposedCanonical)
            return c.dry * x + c.wet * transposedCanonical (x, s[0], s[1]);

        double y = 0.0;

        switch (parameters.structure)
        {
        case BiquadStructure::DirectForm1: // s = x1, x2, y1, y2
            y = flush (c.a0 * x + c.a1 * s[0] + c.a2 * s[1] - c.b1 * s[2] - c.b2 * s[3]);
            s[1] = s[0];
            s[0] = x;
            s[3] = s[2];
            s[2] = y;
            break;

        case BiquadStructure::Canonical: // s = p1, p2
        {
            const auto u = x - c.b1 * s[0] - c.b2 * s[1];
            y = flush (c.a0 * u + c.a1 * s[0] + c.a2 * s[1]);
            s[1] = s[0];
            s[0] = u;
            break;
        }

        case BiquadStructure::TransposedDirectForm1: // s = t1, t2, r1, r2
        {
            const auto u = x + s[0];
            y = flush (c.a0 * u + s[2]);
            s[0] = s[1] - c.b1 * u;
            s[1] = -c.b2 * u;
            s[2] = c.a1 * u + s[3];
            s[3] = c.a2 * u;
            break;
        }

        case BiquadStructure::TransposedCanonical: // s = s1, s2
            y = transposedCanonical (x, s[0], s[1]);
            break;

        case BiquadStructure::TwoTransposedCanonical: // s = first s1, s2, second s1, s2
            y = transposedCanonical (transposedCanonical (x, s[0], s[1]), s[2], s[3]);
            break;

        default:
            return x;
        }

        return c.dry * x + c.wet * y;
    }

private:
    // Decaying tails would otherwise sink into sub-normal numbers that are slow to
    // compute and, once rounded to float, nothing but noise.
    static double flush (double y) noexcept
    {
        constexpr auto smallestNormal = static_cast<double> (std::numeric_limits<float>::min());
        return std::abs (y) < smallestNormal ? 0.0 : y;
    }

    double transposedCanonical (double x, double& s1, double& s2) const noexcept
    {
        const auto& c = coefficients;
        const auto y = flush (c.a0 * x + s1);
        s1 = c.a1 * x - c.b1 * y + s2;
        s2 = c.a2 * x - c.b2 * y;
        return y;
    }

    double sampleRate = 44100.0;
    FilterParameters parameters;
    Coefficients coefficients;
    std::array<double, 4> state{};
    bool designIsCurrent = false;
};
