#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    What a musician expects of a knob beyond the framework's defaults: a double-click returns it
    to its parameter's default (inside one gesture, which the slider opens and closes around the
    change), holding shift or ctrl (command on a Mac) while pressing it makes the drag move ten
    times finer, and the value shows in a bubble while the knob is dragged.

    One object serves every knob of a window; it must outlive the knobs it is added to.
*/
class KnobGestures : private juce::MouseListener
{
public:
    static constexpr int normalDragPixels = 250;
    static constexpr int fineDragPixels = 2500;

    /** Sets up the slider's double-click value and value bubble and starts listening to it. The
        slider must already have its parameter's range. */
    void addTo (juce::Slider& slider, double defaultValue, juce::Component& bubbleParent)
    {
        slider.setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys());
        slider.setPopupDisplayEnabled (true, false, &bubbleParent);
        // The framework swaps to its speed-dependent drag on ctrl, alt or command; a fine drag
        // that follows the mouse one to one at a tenth of the rate is easier to aim.
        slider.setVelocityModeParameters (1.0, 1, 0.0, false);
        slider.setMouseDragSensitivity (normalDragPixels);
        slider.addMouseListener (this, false);
    }

    void removeFrom (juce::Slider& slider) { slider.removeMouseListener (this); }

private:
    // The slider reads its drag sensitivity on every drag event, measured from where the press
    // began, so choosing it at the press keeps the drag continuous.
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (e.eventComponent))
        {
            const auto fine = e.mods.isShiftDown() || e.mods.isCommandDown() || e.mods.isCtrlDown();
            slider->setMouseDragSensitivity (fine ? fineDragPixels : normalDragPixels);
        }
    }
};
