#pragma once

#include "SvgDocument.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The hand-drawn look of every styled control.

    The editor owns one object per control and writes the selector members before it attaches
    the object, so one class serves every knob, fader and button: the selectors choose which
    design a drawing method produces. All irregularity of the sketched shapes comes from the
    constant jitter sequences below, identical in every object and every run, so a control looks
    the same at every repaint.
*/
class TolmLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TolmLookAndFeel();

    //==============================================================================
    // Selectors, written by the editor before the object is attached to its control.

    /** Knob design 1-9 or 13-21, or 50 for the vertical fader. */
    int sliderKind = 1;
    /** Button or toggle design 1-11. */
    int buttonKind = 1;
    /** Which of the three vertical faders, 1-3. */
    int faderIndex = 1;
    /** Which of the four disc sequences knob design 4 uses for its rim, 1-4. */
    int ringVariant = 1;

    /** Width in pixels of the outline strokes. */
    float strokeThickness = 1.0f;
    /** Opacity of the light outline strokes on knobs. */
    float outlineAlpha = 0.65f;

    //==============================================================================
    // The palette: the only colours the drawing methods read.

    juce::Colour inkColour{0xffaba9a8};
    juce::Colour groundColour{0xff18141b};
    juce::Colour strawColour{0xffdad39d};
    juce::Colour oxbloodColour{0xff552931};
    juce::Colour slateColour{0xff647c92};
    juce::Colour dustyRoseColour{0xffab9198};
    juce::Colour deepTealColour{0xff425953};
    juce::Colour pewterColour{0xff89888b};

    //==============================================================================
    // Jitter sequences of the knob designs: entry v moves a point by v / 100 of an amplitude
    // in pixels. Lengths and ranges are those of JitterTables.h, where each one's reader is named.

    juce::Array<int> knob1Disc, knob1Triangles;
    juce::Array<int> knob2Sketch;
    juce::Array<int> knob3Disc, knob3Bands;
    juce::Array<int> knob4Disc1, knob4Disc2, knob4Disc3, knob4Disc4, knob4Ring, knob4Hub;
    juce::Array<int> knob5Disc, knob5Star;
    juce::Array<int> knob6Disc, knob6Star;
    juce::Array<int> knob7Disc, knob7Rim, knob7Hub;
    juce::Array<int> knob8Disc, knob8Hub, knob8Loops;
    juce::Array<int> knob9Disc, knob9DotsA, knob9DotsB;
    juce::Array<int> knob13Disc, knob13Star;
    juce::Array<int> knob14Disc, knob14Stars, knob14Polygons;
    juce::Array<int> knob15Disc, knob15Stars;
    juce::Array<int> knob16Disc, knob16Star;
    juce::Array<int> knob17Disc, knob17Gears, knob17Resample, knob17Hub;
    juce::Array<int> knob18Disc, knob18Gears, knob18Resample;
    juce::Array<int> knob19Disc, knob19Shapes;
    juce::Array<int> knob20Disc, knob20Shapes;

    /** The sector sizes of the gear rings: the 8-entry list (knob design 17) and the 21-entry
        list (knob design 18), and each turned into fractions of a turn that sum to 1. */
    juce::Array<int> sectorSource8, sectorSource21;
    juce::Array<float> sectorWeights8, sectorWeights21;

    //==============================================================================
    /** Animation counters of the modulation knob (design 18), advanced by the editor's timer. */
    float animationPhaseA = 0.0f;
    float animationPhaseB = 0.0f;
    float animationPhaseC = 0.0f;

    /** The modulation knob's shapes (strokes already turned into outlines), kept from one tick to
        the next for the size and value they were made for: between ticks only its three inner
        gears move, so a tick fills these again instead of building them. */
    struct KeptShape
    {
        juce::Colour colour;
        juce::Path path;
        int swayingGear = -1; // 0..2 for the inner gears that sway with the counters
    };

    struct KeptKnob
    {
        std::array<float, 5> madeFor{}; // centre x and y, size, value, pixel scale
        std::vector<KeptShape> shapes;
    };

    mutable KeptKnob keptModulationKnob;

    /** Which of the modulation knob's layers it draws: all of them, only those under its
        swaying gears (which stay still from tick to tick), or only the gears and what lies over
        them. Drawing the still layers and then the moving ones gives what drawing all does. */
    enum class KnobLayers
    {
        all,
        still,
        moving
    };

    KnobLayers knobLayers = KnobLayers::all;

    /** The part of a modulation knob with these bounds that its swaying gears can ever reach:
        outside it, no tick changes a pixel. */
    static juce::Rectangle<int> swayingGearsArea (juce::Rectangle<int> knobBounds);

    //==============================================================================
    // Jitter sequences of the toggles, the faders and the text-button frames.

    juce::Array<int> toggleRing;
    juce::Array<int> faderSketch;
    juce::Array<int> buttonFrame;

    /** Scratch storage that drawButtonBackground fills while building a frame; room for the
        widest frame is reserved up front so painting never allocates. */
    juce::Array<juce::Point<float>> framePoints;

    //==============================================================================
    juce::Typeface::Ptr displayTypeface;
    juce::Typeface::Ptr serifTypeface;

    //==============================================================================
    // The icons, in the order they are loaded.

    SvgDocument dialGlyph1, dialGlyph2, dialGlyph3, dialGlyph4, dialGlyph5, dialGlyph6, dialGlyph7,
        dialGlyph8, dialGlyph9;
    SvgDocument shredIcon, pressIcon, rendIcon;
    SvgDocument orbitalIcon, turbidIcon, etceteraIcon;
    SvgDocument artifactIcon, mirrorIcon, riftIcon;
    SvgDocument previousIcon, nextIcon, optionsIcon;
    SvgDocument lockOpenIcon, lockClosedIcon;

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    int getMenuWindowFlags() override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolmLookAndFeel)
};
