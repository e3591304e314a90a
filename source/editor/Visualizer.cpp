/*
 * Maps window sizes to the visualizer's area and repaint region through a fixed table. It reads
 * pixel brightness from images in any of three pixel formats, and turns a shade picture into the
 * column-major threshold map that passes compare against. computeShadeMap fills that map.
 * LevelGroups::build then reads it and sorts the pixels that follow the level into contiguous
 * groups of equal threshold. rescaled and shadeQualityFor bring a shade to the area's size, and
 * reverbTimeShapeFor gives the dial decoration's four numbers.
 */
#include "Visualizer.h"

namespace Visualizer
{
namespace
{
struct AreaRow
{
    int windowWidth, windowHeight;
    float left, top, right, bottom;
    juce::Rectangle<int> repaintRegion;
};

// The area's edges follow the sketched frame drawn around it, which is why they are not whole
// pixels; the repaint region is the frame's inside as painting covers it. The last row is the
// 900 x 550 of a stored size we do not know.
const AreaRow areaRows[] = {
    {792, 484, 505.6265f, 12.0f, 780.0f, 192.82f, {505, 12, 274, 180}},
    {954, 583, 608.3376f, 15.0f, 939.0f, 231.655f, {608, 15, 330, 216}},
    {1080, 660, 688.6594f, 17.0f, 1063.0f, 262.23f, {688, 17, 374, 245}},
    {900, 550, 574.1006f, 14.0f, 886.0f, 218.71f, {574, 14, 311, 204}},
};

// A window size matches a row only exactly; any other size falls back to the last row, so every
// size gets some area.
const AreaRow& rowFor (int windowWidth, int windowHeight)
{
    for (const auto& row : areaRows)
        if (row.windowWidth == windowWidth && row.windowHeight == windowHeight)
            return row;

    return areaRows[std::size (areaRows) - 1];
}
} // namespace

juce::Rectangle<float> areaFor (int windowWidth, int windowHeight)
{
    const auto& row = rowFor (windowWidth, windowHeight);
    return juce::Rectangle<float>::leftTopRightBottom (row.left, row.top, row.right, row.bottom);
}

// Rounds the float area, e.g. the 1080 x 660 row gives 1063 - 688.6594 = 374.34 and 262.23 - 17 =
// 245.23, so 374 x 245, the native picture size.
juce::Rectangle<int> imageSizeFor (int windowWidth, int windowHeight)
{
    const auto area = areaFor (windowWidth, windowHeight);
    return {juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight())};
}

juce::Rectangle<int> repaintRegionFor (int windowWidth, int windowHeight)
{
    return rowFor (windowWidth, windowHeight).repaintRegion;
}

// The pixel format picks how the pointer is read; an unknown format leaves all channels 0, so its
// brightness is 0.
float brightnessAt (const juce::Image::BitmapData& data, int x, int y)
{
    const auto* pixel = data.getPixelPointer (x, y);
    int red = 0, green = 0, blue = 0;

    switch (data.pixelFormat)
    {
    case juce::Image::SingleChannel:
        red = green = blue = *pixel;
        break;

    case juce::Image::RGB:
    {
        const auto& rgb = *reinterpret_cast<const juce::PixelRGB*> (pixel);
        red = rgb.getRed();
        green = rgb.getGreen();
        blue = rgb.getBlue();
        break;
    }

    case juce::Image::ARGB:
    {
        const auto& argb = *reinterpret_cast<const juce::PixelARGB*> (pixel);
        const int alpha = argb.getAlpha();

        // Integer un-premultiplication, so a threshold is the same on every machine.
        const auto straight = [alpha] (int channel) {
            // ARGB pixels are premultiplied, so each channel is scaled back by 255 / alpha, e.g.
            // alpha 128, red 64 gives 16320 / 128 = 127. jmin caps channels larger than alpha at
            // 255, and fully transparent pixels read as black.
            return alpha == 255 ? channel : alpha == 0 ? 0 : juce::jmin (255, channel * 255 / alpha);
        };

        red = straight (argb.getRed());
        green = straight (argb.getGreen());
        blue = straight (argb.getBlue());
        break;
    }

    case juce::Image::UnknownFormat:
    default:
        break;
    }

    return (float)juce::jmax (red, green, blue) / 255.0f;
}

// The caller's map must hold at least nativeWidth x nativeHeight floats; cells beyond the clamped
// width and height are left as they were.
void computeShadeMap (const juce::Image& shade, int width, int height, float* map)
{
    // Clamping keeps the index x * nativeHeight + y inside the map, e.g. x = 2, y = 3 lands at
    // 493.
    width = juce::jmin (width, nativeWidth);
    height = juce::jmin (height, nativeHeight);

    if (width <= 0 || height <= 0)
        return;

    const auto shadeWidth = shade.isValid() ? shade.getWidth() : 0;
    const auto shadeHeight = shade.isValid() ? shade.getHeight() : 0;
    std::unique_ptr<juce::Image::BitmapData> data;

    // The bitmap is only made when the shade has pixels; with none, every x < shadeWidth test
    // fails and data is never read.
    if (shadeWidth > 0 && shadeHeight > 0)
        data = std::make_unique<juce::Image::BitmapData> (shade, juce::Image::BitmapData::readOnly);

    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            map[x * nativeHeight + y] = x < shadeWidth && y < shadeHeight ? brightnessAt (*data, x, y) : 0.0f;
}

juce::Image rescaled (const juce::Image& image, int width, int height,
                      juce::Graphics::ResamplingQuality quality)
{
    // An invalid picture, or one already at the size, is returned as it is, with no redraw.
    if (!image.isValid() || (image.getWidth() == width && image.getHeight() == height))
        return image;

    juce::Image result (image.getFormat(), width, height, true);
    juce::Graphics g (result);
    g.setImageResamplingQuality (quality);
    g.drawImageTransformed (image,
                            juce::AffineTransform::scale ((float)width / (float)image.getWidth(),
                                                          (float)height / (float)image.getHeight()),
                            false);
    return result;
}

juce::Graphics::ResamplingQuality shadeQualityFor (int mode)
{
    // Mode 0 gets high quality, mode 1 low, and any other mode medium.
    if (mode == 0)
        return juce::Graphics::highResamplingQuality;

    if (mode == 1)
        return juce::Graphics::lowResamplingQuality;

    return juce::Graphics::mediumResamplingQuality;
}

void LevelGroups::build (const juce::Image& mask, const float* shadeMap)
{
    groups.clear();
    pixels.clear();
    width = juce::jmin (mask.isValid() ? mask.getWidth() : 0, nativeWidth);
    height = juce::jmin (mask.isValid() ? mask.getHeight() : 0, nativeHeight);
    // Marked built even when nothing can be grouped, so an empty mask or null map yields no groups
    // instead of a rebuild each time.
    built = true;

    if (width <= 0 || height <= 0 || shadeMap == nullptr)
        return;

    const juce::Image::BitmapData maskData (mask, juce::Image::BitmapData::readOnly);
    std::vector<std::pair<float, std::uint32_t>> entries;
    entries.reserve ((size_t)(width * height));

    // Threshold 1.0 pixels never change and are left out. Each entry packs x in the low 16 bits
    // and y above it; both fit because they are clamped to the native size. The top bit carries
    // whether the mask is lit.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (const auto threshold = shadeMap[x * nativeHeight + y]; threshold != 1.0f)
                entries.emplace_back (threshold, (std::uint32_t)x | (std::uint32_t)y << 16
                                                     | (brightnessAt (maskData, x, y) > 0.5f ? maskLitBit : 0u));

    // Pairs sort by threshold first, so equal thresholds end up side by side.
    std::sort (entries.begin(), entries.end());
    pixels.reserve (entries.size());

    for (const auto& [threshold, entry] : entries)
    {
        // Each new threshold opens a group whose [begin, end) range grows with each pixel, e.g.
        // thresholds 0.2, 0.2, 0.5 give {0.2, 0, 2} and {0.5, 2, 3}.
        if (groups.empty() || groups.back().threshold != threshold)
            groups.push_back ({threshold, pixels.size(), pixels.size()});

        pixels.push_back (entry);
        groups.back().end = pixels.size();
    }
}

// The two pieces meet at v = 0.5: the second number is 7 from both sides, and the fourth is about
// 0.0377 from both.
std::array<float, 4> reverbTimeShapeFor (float v)
{
    if (v <= 0.5f)
        return {14.0f * v - 7.0f, 8.0f * v + 3.0f, 0.1256637f * v - 0.06283185f,
                0.056548666f * v + 0.009424778f};

    return {14.0f * v - 7.0f, 7.0f - 8.0f * (v - 0.5f), 0.1256637f * v - 0.06283185f,
            0.03769911f - 0.056548666f * (v - 0.5f)};
}
} // namespace Visualizer
