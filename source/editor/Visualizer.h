#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <vector>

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

template <typename MaskPixel, typename LevelSource, typename ChangeListener>
void runPassOver (juce::Image::BitmapData& pixels, const juce::Image::BitmapData& maskData, int width,
                  int height, const float* shadeMap, int mode, LevelSource& currentLevel, bool visualizerOn,
                  bool forceFullRedraw, ChangeListener& pixelChanged)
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

            const auto& colour = on ? lit : unlit;

            if (row[x].getNativeARGB() != colour.getNativeARGB())
            {
                row[x] = colour;
                pixelChanged (x, y, on);
            }
        }
    }
}
} // namespace detail

/**
    One pass over the picture. Pixels whose shade is pure white never change with the level, so
    they are written only when forced; every other pixel is lit from the mask and then flipped or
    darkened by the mode's level rule. The level is read afresh for each pixel, as the audio thread
    keeps publishing it while the pass runs.

    pixelChanged (x, y, lit) is called for each pixel whose colour the pass really changed, so
    the window can redraw just those.
*/
template <typename LevelSource, typename ChangeListener>
void runPass (juce::Image& picture, const juce::Image& mask, const float* shadeMap, int mode,
              LevelSource&& currentLevel, bool visualizerOn, bool forceFullRedraw, ChangeListener&& pixelChanged)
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
                                             visualizerOn, forceFullRedraw, pixelChanged);
        break;
    case juce::Image::ARGB:
        detail::runPassOver<juce::PixelARGB> (pixels, maskData, width, height, shadeMap, mode, currentLevel,
                                              visualizerOn, forceFullRedraw, pixelChanged);
        break;
    case juce::Image::SingleChannel:
        detail::runPassOver<juce::PixelAlpha> (pixels, maskData, width, height, shadeMap, mode, currentLevel,
                                               visualizerOn, forceFullRedraw, pixelChanged);
        break;
    case juce::Image::UnknownFormat:
    default:
        break;
    }
}

template <typename LevelSource>
void runPass (juce::Image& picture, const juce::Image& mask, const float* shadeMap, int mode,
              LevelSource&& currentLevel, bool visualizerOn, bool forceFullRedraw)
{
    runPass (picture, mask, shadeMap, mode, currentLevel, visualizerOn, forceFullRedraw, [] (int, int, bool) {});
}

/**
    The picture's pixels that follow the level (those whose shade is not white), grouped by their
    threshold, so that a pass visits only the groups the level has crossed since the last one.

    Every pixel of a group lies on the same side of the level, so a pass that finds a group on
    the side it was on last time leaves its pixels as they are: with the level steady, a pass
    costs a few hundred comparisons instead of a walk over every pixel. The level is read afresh
    for each group. After the picture has been written by anything else (a forced pass, a new
    size), `forgetSides` makes the next pass visit every group once.
*/
class LevelGroups
{
public:
    /** Groups the pixels of a mask and its shade map (column-major, stride nativeHeight). */
    void build (const juce::Image& mask, const float* shadeMap);

    /** Whether build has run since the last clear. */
    bool isBuilt() const noexcept { return built; }
    void clear() noexcept { built = false; }

    void forgetSides() noexcept
    {
        for (auto& group : groups)
            group.side = unknownSide;
    }

    /** A pass with the visualizer on, giving the picture what runPass gives it unforced. */
    template <typename LevelSource, typename ChangeListener>
    void runPass (juce::Image& picture, int mode, LevelSource&& currentLevel, ChangeListener&& pixelChanged)
    {
        if (!built || picture.getFormat() != juce::Image::ARGB || picture.getWidth() < width
            || picture.getHeight() < height)
            return;

        juce::Image::BitmapData data (picture, juce::Image::BitmapData::readWrite);
        const juce::PixelARGB lit (0xff, 0xa1, 0x9d, 0x9d);
        const juce::PixelARGB unlit (0, 0, 0, 0);

        for (auto& group : groups)
        {
            const float level = currentLevel();

            // Artifact flips what lies below the level, Mirror flips and Rift darkens what lies
            // above it.
            const auto beyond = mode == 0 ? group.threshold < level : group.threshold > level;
            const auto side = beyond ? 1 : 0;

            if (side == group.side)
                continue;

            group.side = side;

            for (auto i = group.begin; i < group.end; ++i)
            {
                const auto entry = pixels[i];
                const auto x = (int)(entry & 0xffffu), y = (int)((entry >> 16) & 0x7fffu);
                auto on = (entry & maskLitBit) != 0;

                if (beyond)
                    on = mode == 2 ? false : !on;

                const auto& colour = on ? lit : unlit;
                auto& pixel = *reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));

                if (pixel.getNativeARGB() != colour.getNativeARGB())
                {
                    pixel = colour;
                    pixelChanged (x, y, on);
                }
            }
        }
    }

private:
    static constexpr int unknownSide = -1;
    static constexpr std::uint32_t maskLitBit = 0x80000000u;

    struct Group
    {
        float threshold;
        size_t begin, end;
        int side = unknownSide;
    };

    std::vector<Group> groups;
    std::vector<std::uint32_t> pixels; // x | y << 16, with maskLitBit where the mask is lit
    int width = 0, height = 0;
    bool built = false;
};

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
