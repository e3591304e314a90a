#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    Lets a control's pixels come from the window's finished image instead of being drawn again.

    The window draws its panel and every control that has one of these into one image, at the
    window's own origin, so kept pixels are the very pixels painting would give; this object only
    copies the control's part of that image, and tells the window when the control has changed.
*/
class ControlImageCache : public juce::CachedComponentImage
{
public:
    /** copyFromWindow copies the control's part of the window's image into a context whose origin
        is the control's top-left corner; changed is told the window's area that is out of date. */
    ControlImageCache (juce::Component& controlToKeep, std::function<void (juce::Graphics&)> copyFromWindow,
                       std::function<void (juce::Rectangle<int>)> changed)
        : control (controlToKeep), copy (std::move (copyFromWindow)), areaChanged (std::move (changed))
    {
    }

    void paint (juce::Graphics& g) override
    {
        // The window keeps pixels at its logical resolution; a scaled screen has the control
        // drawn anew.
        if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
            control.paintEntireComponent (g, true);
        else
            copy (g);
    }

    bool invalidateAll() override
    {
        areaChanged (control.getBounds());
        return true;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areaChanged (area.getIntersection (control.getLocalBounds()) + control.getPosition());
        return true;
    }

    void releaseResources() override {}

private:
    juce::Component& control;
    std::function<void (juce::Graphics&)> copy;
    std::function<void (juce::Rectangle<int>)> areaChanged;

    JUCE_DECLARE_NON_COPYABLE (ControlImageCache)
};
