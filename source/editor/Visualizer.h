#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/**
    The picture in the top-right corner of the window that lights up with the level of the wet
    signal, and the other bits of animation state the window keeps for painting.

    Each mode has a mask (which pixels can light up) and a shade (the level at which each pixel
    changes). The shades are turned into flat threshold arrays whenever the layout changes, so a
    pass compares floats and never decodes a picture.
*/
namespace Visualizer
{
/** The native size of the pictures, and the stride of a shade map (one column of this many per x). */
constexpr int nativeWidth = 374;
constexpr int nativeHeight = 245;

/** The visualizer's area in a window of this size; the picture is its rounded width x height. */
juce::Rectangle<float> areaFor (int windowWidth, int windowHeight);
juce::Rectangle<int> imageSizeFor (int windowWidth, int windowHeight);

/** The region the window repaints after a pass (whole pixels, as the painting covers them). */
juce::Rectangle<int> repaintRegionFor (int windowWidth, int windowHeight);

/** A pixel's brightness, 0..1: the largest of its un-premultiplied red, green and blue. */
float brightnessAt (const juce::Image::BitmapData& data, int x, int y);

/** Fills width x height entries of a column-major map (stride nativeHeight) with the brightness of
    the shade picture; pixels outside the picture read as 0. */
void computeShadeMap (const juce::Image& shade, int width, int height, float* map);

/** The picture drawn to a new size at the given quality. Unlike juce::Image::rescaled, the new
    picture starts cleared even without an alpha channel: the resampler leaves partly covered
    edge pixels blended with what was there, and a picture must look the same on every opening. */
juce::Image rescaled (const juce::Image& image, int width, int height,
                      juce::Graphics::ResamplingQuality quality);

/** How each mode rescales its shade to the area: their edges were drawn for these. */
juce::Graphics::ResamplingQuality shadeQualityFor (int mode);

namespace detail
{
// Whether a mask pixel is lit (brighter than half: its largest un-premultiplied channel is 128 or
// more), one reader per pixel format, so the pass decides the format once and not per pixel.
inline bool isLit (const juce::PixelRGB& p) noexcept
{
    return juce::jmax (p.getRed(), p.getGreen(), p.getBlue()) >= 128;
}

inline bool isLit (const juce::PixelAlpha& p) noexcept
{
    return p.getAlpha() >= 128;
}

inline bool isLit (const juce::PixelARGB& p) noexcept
{
    const int alpha = p.getAlpha();

    if (alpha == 0)
        return false;

    const int brightest = juce::jmax (p.getRed(), p.getGreen(), p.getBlue());
    return (alpha == 255 ? brightest : juce::jmin (255, brightest * 255 / alpha)) >= 128;
}

template <typename MaskPixel, typename LevelSource>
void runPassOver (juce::Image::BitmapData& pixels, const juce::Image::BitmapData& maskData, int width,
                  int height, const float* shadeMap, int mode, LevelSource& currentLevel, bool visualizerOn,
                  bool forceFullRedraw)
{
    const juce::PixelARGB lit (0xff, 0xa1, 0x9d, 0x9d);
    const juce::PixelARGB unlit (0, 0, 0, 0);

    // Row by row, so both pictures are read and written in memory order; the order in which the
    // pixels are visited does not change what each one becomes.
    for (int y = 0; y < height; ++y)
    {
        const auto* maskRow = maskData.getLinePointer (y);
        auto* row = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

        for (int x = 0; x < width; ++x)
        {
            const auto threshold = shadeMap[x * nativeHeight + y];
            const auto changes = threshold != 1.0f;

            if (!(changes || forceFullRedraw))
                continue;

            auto on = isLit (*reinterpret_cast<const MaskPixel*> (maskRow + x * maskData.pixelStride));

            if (changes)
            {
                if (visualizerOn)
                {
                    const float level = currentLevel();

                    if (mode == 0)
                        on = threshold < level ? !on : on;
                    else if (mode == 1)
                        on = threshold > level ? !on : on;
                    else if (threshold > level)
                        on = false;
                }
                else if (mode == 1)
                {
                    on = !on;
                }
                else if (mode == 2)
                {
                    on = false;
                }
            }

            row[x] = on ? lit : unlit;
        }
    }
}
} // namespace detail

/**
    One pass over the picture. Pixels whose shade is pure white never change with the level, so
    they are written only when forced; every other pixel is lit from the mask and then flipped or
    darkened by the mode's level rule. The level is read afresh for each pixel, as the audio thread
    keeps publishing it while the pass runs.
*/
template <typename LevelSource>
void runPass (juce::Image& picture, const juce::Image& mask, const float* shadeMap, int mode,
              LevelSource&& currentLevel, bool visualizerOn, bool forceFullRedraw)
{
    const auto width = juce::jmin (mask.getWidth(), picture.getWidth(), nativeWidth);
    const auto height = juce::jmin (mask.getHeight(), picture.getHeight(), nativeHeight);

    if (width <= 0 || height <= 0 || shadeMap == nullptr || picture.getFormat() != juce::Image::ARGB)
        return;

    const juce::Image::BitmapData maskData (mask, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readWrite);

    switch (mask.getFormat())
    {
    case juce::Image::RGB:
        detail::runPassOver<juce::PixelRGB> (pixels, maskData, width, height, shadeMap, mode, currentLevel,
                                             visualizerOn, forceFullRedraw);
        break;
    case juce::Image::ARGB:
        detail::runPassOver<juce::PixelARGB> (pixels, maskData, width, height, shadeMap, mode, currentLevel,
                                              visualizerOn, forceFullRedraw);
        break;
    case juce::Image::SingleChannel:
        detail::runPassOver<juce::PixelAlpha> (pixels, maskData, width, height, shadeMap, mode, currentLevel,
                                               visualizerOn, forceFullRedraw);
        break;
    case juce::Image::UnknownFormat:
    default:
        break;
    }
}

/** The four numbers the central dial's decoration is drawn from, for a reverberation value 0..1. */
std::array<float, 4> reverbTimeShapeFor (float reverbTime);

/** The decoration before the first value is known. */
constexpr std::array<float, 4> initialReverbTimeShape{-6.0f, 2.0f, -0.62831855f, 0.09424778f};

/** Advances the modulation knob's three animation counters by one tick; each wraps to 0. */
inline void advanceAnimationPhases (int& a, int& b, int& c) noexcept
{
    c = c >= 140 ? 0 : c + 1;
    a = a > 169 ? 0 : a + 1;
    b = b > 199 ? 0 : b + 1;
}
} // namespace Visualizer
