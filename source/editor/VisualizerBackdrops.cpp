/*
 * Keeps the lit and dark backdrops in step with where the picture sits and with changes to the
 * panel. setPictureBounds and panelChanged collect stale window areas, and update repaints only
 * those areas into both images. A PixelCopier reads both backdrops and writes the window's panel
 * image while it lives. For each pixel a pass reports, it copies the matching backdrop pixel and
 * widens a per-band box, so changedAreas yields a short list of boxes to redraw.
 */
#include "VisualizerBackdrops.h"

void VisualizerBackdrops::setPictureBounds (juce::Rectangle<int> boundsInWindow)
{
    pictureBounds = boundsInWindow;
    stale = pictureBounds;

    // Only a change of size reallocates the images. jmax keeps an empty bound from making a
    // zero-sized image.
    if (lit.getBounds() != pictureBounds.withZeroOrigin())
    {
        const auto width = juce::jmax (1, pictureBounds.getWidth()), height = juce::jmax (1, pictureBounds.getHeight());
        lit = juce::Image (juce::Image::ARGB, width, height, true);
        dark = juce::Image (juce::Image::ARGB, width, height, true);
    }
}

void VisualizerBackdrops::panelChanged (const juce::RectangleList<int>& areas)
{
    // Changes outside the picture cannot alter either backdrop, so they are clipped away.
    auto reached = areas;
    reached.clipTo (pictureBounds);
    stale.add (reached);
}

void VisualizerBackdrops::update (const PanelPainter& paintPanel, juce::Colour litColour)
{
    if (stale.isEmpty() || pictureBounds.isEmpty())
        return;

    // Pictures in which every pixel is lit, or none is, as a pass would write them.
    juce::Image allLit (juce::Image::ARGB, pictureBounds.getWidth(), pictureBounds.getHeight(), false);
    allLit.clear (allLit.getBounds(), litColour);
    const juce::Image allDark (juce::Image::ARGB, pictureBounds.getWidth(), pictureBounds.getHeight(), true);

    // Both backdrops are painted over the same stale areas before stale is cleared.
    paintPanel (lit, pictureBounds.getPosition(), stale, allLit);
    paintPanel (dark, pictureBounds.getPosition(), stale, allDark);
    stale.clear();
}

//==============================================================================
VisualizerBackdrops::PixelCopier::PixelCopier (const VisualizerBackdrops& backdrops, juce::Image& panelImage)
    : litData (backdrops.lit, juce::Image::BitmapData::readOnly),
      darkData (backdrops.dark, juce::Image::BitmapData::readOnly),
      panelData (panelImage, juce::Image::BitmapData::readWrite),
      origin (backdrops.pictureBounds.getPosition()),
      height (backdrops.lit.getHeight()),
      bands ((size_t)((height + bandHeight - 1) / bandHeight))
{
    jassert (panelImage.getFormat() == juce::Image::ARGB && backdrops.lit.getFormat() == juce::Image::ARGB);
    jassert (panelImage.getBounds().contains (backdrops.pictureBounds));
}

juce::RectangleList<int> VisualizerBackdrops::PixelCopier::changedAreas() const
{
    juce::RectangleList<int> areas;

    // An untouched band keeps left at the int maximum above right, so it adds no box. The last
    // band is cut short, e.g. height 245 gives 16 bands, and the last one, starting at row 240, is
    // 5 rows tall.
    for (size_t b = 0; b < bands.size(); ++b)
    {
        const auto& band = bands[b];

        if (band.left < band.right)
        {
            const auto top = (int)b * bandHeight;
            areas.addWithoutMerging (juce::Rectangle<int> (band.left, top, band.right - band.left,
                                                           juce::jmin (bandHeight, height - top))
                                     + origin);
        }
    }

    return areas;
}
