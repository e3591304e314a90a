#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/**
    The panel over the visualizer's picture, painted twice: once as if every pixel of the picture
    were lit and once as if every one were dark.

    Painting treats each pixel on its own, and the picture is drawn pixel for pixel (no scaling),
    so the finished panel's pixel over a picture pixel is always the one of these two that matches
    that pixel's state. When a pass flips a pixel, the window copies that one pixel from here
    instead of painting the panel's layers again over the whole picture.
*/
class VisualizerBackdrops
{
public:
    /** Paints the panel over window areas into an image whose origin lies at the given window
        position, with the given picture in place of the visualizer's. */
    using PanelPainter = std::function<void (juce::Image& target, juce::Point<int> targetOrigin,
                                             const juce::RectangleList<int>& areas, const juce::Image& picture)>;

    /** Where the picture sits in the window; everything is out of date after a change. */
    void setPictureBounds (juce::Rectangle<int> boundsInWindow);
    juce::Rectangle<int> getPictureBounds() const noexcept { return pictureBounds; }

    /** What the panel shows in these window areas has changed. */
    void panelChanged (const juce::RectangleList<int>& areas);

    /** Paints the two backdrops wherever they are out of date. */
    void update (const PanelPainter& paintPanel, juce::Colour litColour);

    /** Copies into a window-sized panel image, for each picture pixel a pass has changed, the
        backdrop pixel matching its new state, and collects the window areas it touched. */
    class PixelCopier
    {
    public:
        PixelCopier (const VisualizerBackdrops& backdrops, juce::Image& panelImage);

        void operator() (int x, int y, bool lit) noexcept
        {
            const auto litPixel = *reinterpret_cast<const juce::PixelARGB*> (litData.getPixelPointer (x, y));
            const auto darkPixel = *reinterpret_cast<const juce::PixelARGB*> (darkData.getPixelPointer (x, y));

            // Where the panel hides the picture (outside its frame), the pixel shows no change.
            if (litPixel.getNativeARGB() == darkPixel.getNativeARGB())
                return;

            auto* dest = panelData.getPixelPointer (x + origin.x, y + origin.y);
            *reinterpret_cast<juce::PixelARGB*> (dest) = lit ? litPixel : darkPixel;

            auto& band = bands[(size_t)(y / bandHeight)];
            band.left = juce::jmin (band.left, x);
            band.right = juce::jmax (band.right, x + 1);
        }

        /** The changed areas, in window coordinates: one box per band of rows. */
        juce::RectangleList<int> changedAreas() const;

    private:
        static constexpr int bandHeight = 16;

        struct Band
        {
            int left = std::numeric_limits<int>::max(), right = 0;
        };

        juce::Image::BitmapData litData, darkData, panelData;
        juce::Point<int> origin;
        int height;
        std::vector<Band> bands;
    };

private:
    juce::Rectangle<int> pictureBounds;
    juce::Image lit, dark;
    juce::RectangleList<int> stale;
};
