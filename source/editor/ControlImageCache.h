#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    Keeps a control's finished pixels: the window's panel under it with the control drawn over,
    exactly as painting them one after the other would leave them. While neither the control nor
    the panel under it changes, a repaint of the window there costs one copy.

    The control invalidates it by repainting itself; the window invalidates it when the panel
    under the control changes.
*/
class ControlImageCache : public juce::CachedComponentImage
{
public:
    /** paintPanelUnder draws the window's panel for an area of the window into a context whose
        origin is that area's top-left corner. */
    ControlImageCache (juce::Component& controlToKeep,
                       std::function<void (juce::Graphics&, juce::Rectangle<int>)> paintPanelUnder)
        : control (controlToKeep), panelUnder (std::move (paintPanelUnder))
    {
    }

    void paint (juce::Graphics& g) override
    {
        const auto area = control.getBounds();

        if (area.isEmpty())
            return;

        // Kept pixels are at the logical resolution; a scaled screen gets the control drawn anew.
        if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        {
            control.paintEntireComponent (g, true);
            return;
        }

        if (image.getWidth() != area.getWidth() || image.getHeight() != area.getHeight())
        {
            image = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
            stale = area.withZeroOrigin();
        }

        if (!stale.isEmpty())
        {
            // Only the out-of-date part is drawn again; clipped drawing leaves the same pixels.
            juce::Graphics imageGraphics (image);
            imageGraphics.reduceClipRegion (stale);
            stale.clear();
            panelUnder (imageGraphics, area);
            control.paintEntireComponent (imageGraphics, true);
        }

        g.drawImageAt (image, 0, 0);
    }

    bool invalidateAll() override
    {
        stale = control.getLocalBounds();
        return true;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        stale.add (area.getIntersection (control.getLocalBounds()));
        return true;
    }

    void releaseResources() override
    {
        image = {};
        stale = control.getLocalBounds();
    }

private:
    juce::Component& control;
    std::function<void (juce::Graphics&, juce::Rectangle<int>)> panelUnder;
    juce::Image image;
    juce::RectangleList<int> stale;

    JUCE_DECLARE_NON_COPYABLE (ControlImageCache)
};
