#include "SpectralFrameProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

SpectralFrameProcessor::SpectralFrameProcessor (FrameCallback callback, const float* value, Phases phases)
    : frameCallback (std::move (callback)), callbackValue (value), callbackPhases (phases)
{
    // Usable before the first prepare, at the smallest frame size.
    setFrameOrder (10);
}

int SpectralFrameProcessor::frameOrderForSampleRate (double sampleRate) noexcept
{
    if (sampleRate <= 50000.0)
        return 10;

    return sampleRate <= 100000.0 ? 11 : 12;
}

double SpectralFrameProcessor::getPassThroughGain (int size) noexcept
{
    const auto n = static_cast<double> (size);
    return 6.0 * n / (n - 1.0);
}

void SpectralFrameProcessor::prepare (double sampleRate)
{
    setFrameOrder (frameOrderForSampleRate (sampleRate));
}

void SpectralFrameProcessor::setFrameOrder (int order)
{
    if (order != frameOrder)
    {
        frameOrder = order;
        frameSize = 1 << order;
        hop = frameSize - frameSize * 3 / 4;
        mask = frameSize - 1;
        inputMask = 2 * frameSize - 1;

        fft.setOrder (order);

        const auto n = static_cast<std::size_t> (frameSize);
        window.resize (n);
        juce::dsp::WindowingFunction<float>::fillWindowingTables (
            window.data(), n, juce::dsp::WindowingFunction<float>::hann, true);

        inputRing.resize (2 * n);
        outputRing.resize (n);
        polar.resize (n);
        work.resize (2 * n);

        // Positions from another frame size could point past the new rings, and a count
        // above the new size would never trigger a frame again.
        count = inputWrite = outputRead = 0;
    }

    clear();
}

void SpectralFrameProcessor::clear() noexcept
{
    for (auto* buffer : {&inputRing, &outputRing, &work, &polar})
        juce::FloatVectorOperations::clear (buffer->data(), static_cast<int> (buffer->size()));

    skippedFrames = 0;
}

void SpectralFrameProcessor::catchUp() noexcept
{
    // Oldest first, so every output slot adds up its frames in the order steady processing would.
    for (int j = skippedFrames - 1; j >= 0; --j)
    {
        const auto age = skippedAge + j * hop;

        // The sample that made it due came `age` samples before the one about to be stored.
        if (age < frameSize)
            processFrame (inputWrite - age, age);
    }

    skippedFrames = 0;
}

void SpectralFrameProcessor::processFrame (int frameEnd, int age) noexcept
{
    auto* data = work.data();

    // The ring holds 2N samples, so even the oldest frame a skip leaves behind is still there.
    const auto start = (frameEnd - frameSize) & inputMask;
    const auto firstPart = std::min (frameSize, 2 * frameSize - start);
    juce::FloatVectorOperations::multiply (data, inputRing.data() + start, window.data(), firstPart);
    juce::FloatVectorOperations::multiply (data + firstPart, inputRing.data(), window.data() + firstPart,
                                           frameSize - firstPart);
    fft.performForward (data);

    // The Nyquist bin at data[frameSize] is outside the callback's reach and stays as it is.
    if (callbackPhases == Phases::unused)
        rescaleMagnitudes();
    else
        resynthesiseFromPolar();

    fft.performInverse (data);
    juce::FloatVectorOperations::multiply (data, window.data(), frameSize);

    // The frame's first sample belongs to the call that made it due; what is older than the
    // current call has been output already.
    for (int i = age; i < frameSize; ++i)
        outputRing[static_cast<std::size_t> ((outputRead + i - age) & mask)] += data[i];
}

void SpectralFrameProcessor::resynthesiseFromPolar() noexcept
{
    auto* data = work.data();
    auto* p = polar.data();

    for (int k = 0; k < frameSize; k += 2)
    {
        const auto re = data[k];
        const auto im = data[k + 1];
        p[k] = std::sqrt (re * re + im * im);
        p[k + 1] = std::atan2 (im, re);
    }

    if (frameCallback)
        frameCallback (p, frameSize, callbackValue != nullptr ? *callbackValue : 0.0f);

    for (int k = 0; k < frameSize; k += 2)
    {
        data[k] = p[k] * std::cos (p[k + 1]);
        data[k + 1] = p[k] * std::sin (p[k + 1]);
    }
}

void SpectralFrameProcessor::rescaleMagnitudes() noexcept
{
    auto* data = work.data();
    auto* p = polar.data();

    for (int k = 0; k < frameSize; k += 2)
        p[k] = std::sqrt (data[k] * data[k] + data[k + 1] * data[k + 1]);

    if (frameCallback)
        frameCallback (p, frameSize, callbackValue != nullptr ? *callbackValue : 0.0f);

    // The new magnitude along the bin's old direction: re / |z| and im / |z| are the cosine and
    // sine of its phase. An empty bin has phase 0, as the arctangent gives it.
    for (int k = 0; k < frameSize; k += 2)
    {
        const auto old = std::sqrt (data[k] * data[k] + data[k + 1] * data[k + 1]);
        const auto cosine = old > 0.0f ? data[k] / old : 1.0f;
        const auto sine = old > 0.0f ? data[k + 1] / old : 0.0f;
        data[k] = p[k] * cosine;
        data[k + 1] = p[k] * sine;
    }
}
