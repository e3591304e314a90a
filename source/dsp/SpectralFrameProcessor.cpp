#include "SpectralFrameProcessor.h"

#include <cmath>

SpectralFrameProcessor::SpectralFrameProcessor (FrameCallback callback, const float* value)
    : frameCallback (std::move (callback)), callbackValue (value)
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

        fft = std::make_unique<juce::dsp::FFT> (order);

        const auto n = static_cast<std::size_t> (frameSize);
        window.resize (n);
        juce::dsp::WindowingFunction<float>::fillWindowingTables (
            window.data(), n, juce::dsp::WindowingFunction<float>::hann, true);

        inputRing.resize (n);
        outputRing.resize (n);
        polar.resize (n);
        work.resize (2 * n);

        // Positions from another frame size could point past the new rings, and a count
        // above the new size would never trigger a frame again.
        count = frameIndex = inputWrite = outputRead = 0;
    }

    clear();
}

void SpectralFrameProcessor::clear() noexcept
{
    for (auto* buffer : {&inputRing, &outputRing, &work, &polar})
        juce::FloatVectorOperations::clear (buffer->data(), static_cast<int> (buffer->size()));
}

void SpectralFrameProcessor::processFrame() noexcept
{
    auto* data = work.data();

    juce::FloatVectorOperations::multiply (data, window.data(), frameSize);
    fft->performRealOnlyForwardTransform (data, true);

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

    // The Nyquist bin at data[frameSize] stays as the forward transform left it.
    for (int k = 0; k < frameSize; k += 2)
    {
        data[k] = p[k] * std::cos (p[k + 1]);
        data[k + 1] = p[k] * std::sin (p[k + 1]);
    }

    fft->performRealOnlyInverseTransform (data);
    juce::FloatVectorOperations::multiply (data, window.data(), frameSize);

    // outputRead is where the frame's first sample lands: the frame started N samples ago.
    for (int i = 0; i < frameSize; ++i)
        outputRing[static_cast<std::size_t> ((outputRead + i) & mask)] += data[i];
}
