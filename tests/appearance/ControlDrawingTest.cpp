// The knobs, faders and buttons as the look-and-feel draws them, measured on rendered pixels.

#include "ShapeBuilders.h"
#include "TolmLookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace
{
constexpr int knobKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16, 17, 18, 19, 20, 21};

/** Paints a component with its look-and-feel into a transparent picture of its size. */
juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

bool identical (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return count;
}

int visiblePixels (const juce::Image& image)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    return count;
}

/** A knob of one design bound to nothing, at a value of its range. */
struct Knob
{
    explicit Knob (int kind, double minimum = 0.0, double maximum = 1.0, int size = 120)
    {
        lookAndFeel.sliderKind = kind;
        slider.setRange (minimum, maximum);
        slider.setLookAndFeel (&lookAndFeel);
        slider.setBounds (0, 0, size, size);
    }

    ~Knob() { slider.setLookAndFeel (nullptr); }

    juce::Image at (double value)
    {
        slider.setValue (value, juce::dontSendNotification);
        return render (slider);
    }

    TolmLookAndFeel lookAndFeel;
    juce::Slider slider{juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox};
};

/** Full-strength ink: what the value strokes leave where they are thick enough to cover pixels. */
bool isFullInk (juce::Colour pixel, juce::Colour ink)
{
    return pixel.getAlpha() == 255 && std::abs (pixel.getRed() - ink.getRed()) <= 2 &&
           std::abs (pixel.getGreen() - ink.getGreen()) <= 2 &&
           std::abs (pixel.getBlue() - ink.getBlue()) <= 2;
}

float brightness (juce::Colour pixel)
{
    return pixel.getBrightness() * pixel.getFloatAlpha();
}
} // namespace

TEST (KnobDrawing, InputKnobAtItsCentreDrawsNoArcAndPointsStraightUp)
{
    // A gain knob runs from -24 to +24 dB; its value arcs run from twelve o'clock towards the
    // value, so the centre shows none. Thick value strokes make arc pixels pure ink, unlike the
    // translucent one-pixel rims.
    struct Case
    {
        double value;
        bool arcOnTheLeft, arcOnTheRight;
    };
    const Case cases[] = {{0.0, false, false}, {12.0, false, true}, {-12.0, true, false}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        Knob knob (4, -24.0, 24.0);
        knob.lookAndFeel.strokeThickness = 3.0f;
        const auto image = knob.at (c.value);
        const auto ink = knob.lookAndFeel.inkColour;
        const float centre = 60.0f, size = 118.0f;

        int left = 0, right = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const float distance =
                    juce::Point<float> (x + 0.5f - centre, y + 0.5f - centre).getDistanceFromOrigin();

                if (distance < 0.25f * size || std::abs (x + 0.5f - centre) < 4.0f)
                    continue; // the hub and the pointer

                if (isFullInk (image.getPixelAt (x, y), ink))
                    (x < centre ? left : right) += 1;
            }

        EXPECT_EQ (left > 20, c.arcOnTheLeft) << left << " arc pixels on the left";
        EXPECT_EQ (right > 20, c.arcOnTheRight) << right << " arc pixels on the right";

        if (c.value == 0.0)
        {
            // The pointer runs up the middle column between the hub and the inner ring, and
            // nothing is drawn beside it there.
            for (int y = juce::roundToInt (centre - 0.22f * size);
                 y < juce::roundToInt (centre - 0.13f * size); ++y)
            {
                const float onPointer =
                    juce::jmax (brightness (image.getPixelAt (59, y)), brightness (image.getPixelAt (60, y)));
                const float beside =
                    juce::jmax (brightness (image.getPixelAt (48, y)), brightness (image.getPixelAt (72, y)));
                EXPECT_GT (onPointer, 0.25f) << "row " << y;
                EXPECT_LT (beside, 0.15f) << "row " << y;
            }
        }
    }
}

TEST (KnobDrawing, KindsTenToTwelveAndFadersOfOtherKindsDrawNothing)
{
    for (int kind : {10, 11, 12})
    {
        Knob knob (kind);
        EXPECT_EQ (visiblePixels (knob.at (0.7)), 0) << "knob kind " << kind;
    }

    // A linear slider draws only as the vertical fader; a knob's look-and-feel leaves it blank.
    for (int kind : {1, 4, 18, 49, 51, 50})
    {
        TolmLookAndFeel lookAndFeel;
        lookAndFeel.sliderKind = kind;
        juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        fader.setRange (0.0, 1.0);
        fader.setValue (0.4);
        fader.setLookAndFeel (&lookAndFeel);
        fader.setBounds (0, 0, 34, 170);
        const int drawn = visiblePixels (render (fader));
        fader.setLookAndFeel (nullptr);

        if (kind == 50)
            EXPECT_GT (drawn, 34 * 170 / 4) << "the fader itself";
        else
            EXPECT_EQ (drawn, 0) << "fader with kind " << kind;
    }
}

TEST (KnobDrawing, EveryDesignRepaintsIdenticallyAndRingVariantsDiffer)
{
    for (int kind : knobKinds)
    {
        Knob knob (kind), other (kind);
        knob.lookAndFeel.animationPhaseA = other.lookAndFeel.animationPhaseA = 30.0f;
        const auto first = knob.at (0.63);
        EXPECT_GT (visiblePixels (first), 0) << "kind " << kind;
        EXPECT_TRUE (identical (first, knob.at (0.63))) << "kind " << kind << " repainted";
        EXPECT_TRUE (identical (first, other.at (0.63))) << "kind " << kind << " in another object";
    }

    // The four rings of the input, output and pan knobs wobble differently; each keeps its own.
    juce::Image rings[4];

    for (int variant = 1; variant <= 4; ++variant)
    {
        Knob knob (4, -1.0, 1.0);
        knob.lookAndFeel.ringVariant = variant;
        rings[variant - 1] = knob.at (0.3);
        EXPECT_TRUE (identical (rings[variant - 1], knob.at (0.3))) << "ring " << variant;
    }

    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_GT (differingPixels (rings[a], rings[b]), 50) << "rings " << a + 1 << " and " << b + 1;
}

TEST (KnobDrawing, ModulationKnobSwaysWithItsCountersOnlyAboveZero)
{
    struct Case
    {
        double value;
        bool sways;
    };

    for (const auto& c : {Case{0.0, false}, Case{0.6, true}})
    {
        Knob knob (18);
        const auto still = knob.at (c.value);
        knob.lookAndFeel.animationPhaseA = 40.0f;
        knob.lookAndFeel.animationPhaseB = 55.0f;
        knob.lookAndFeel.animationPhaseC = 20.0f;
        EXPECT_EQ (differingPixels (still, knob.at (c.value)) > 0, c.sways) << "value " << c.value;
    }
}

TEST (FaderDrawing, SketchPointsMoveFromTheUpperToTheLowerOutlineAsTheFaderRises)
{
    // The fader's slider bounds as the editor's layout gives them; the thumb travels from the
    // bottom (lowest value) to the top.
    const float x = 0.0f, y = 17.0f, width = 34.0f, height = 136.0f;
    const float lowest = y + height, highest = y;
    TolmLookAndFeel lookAndFeel;

    auto vertices = [] (const juce::Path& path)
    {
        int count = 0;

        for (juce::Path::Iterator i (path); i.next();)
            count += (i.elementType == juce::Path::Iterator::startNewSubPath ||
                      i.elementType == juce::Path::Iterator::lineTo)
                         ? 1
                         : 0;

        return count;
    };

    struct Case
    {
        float thumb;
        int lower, upper;
    };
    const Case cases[] = {{lowest, 5, 27}, {highest, 27, 5}, {(lowest + highest) / 2.0f, 16, 16}};

    for (const auto& c : cases)
    {
        const auto outlines = ShapeBuilders::faderOutlines (x, y, width, height, c.thumb, highest, lowest,
                                                            lookAndFeel.faderSketch);
        EXPECT_EQ (vertices (outlines.lower), c.lower) << "thumb at " << c.thumb;
        EXPECT_EQ (vertices (outlines.upper), c.upper) << "thumb at " << c.thumb;
    }
}

TEST (ButtonDrawing, StatesShowAsTheirOpacities)
{
    TolmLookAndFeel lookAndFeel;

    // The previous button's translucent fill darkens from idle to hover to pressed; read it
    // beside the arrow, inside the frame.
    lookAndFeel.buttonKind = 2;
    juce::TextButton previous;
    previous.setLookAndFeel (&lookAndFeel);
    previous.setBounds (0, 0, 48, 48);

    const std::pair<juce::Button::ButtonState, int> fills[] = {{juce::Button::buttonNormal, 0x26},
                                                               {juce::Button::buttonOver, 0x4c},
                                                               {juce::Button::buttonDown, 0x66}};

    for (const auto& [state, alpha] : fills)
    {
        previous.setState (state);
        EXPECT_NEAR (render (previous).getPixelAt (8, 24).getAlpha(), alpha, 1) << "state " << state;
    }

    previous.setLookAndFeel (nullptr);

    // The drive-signal toggle shows "+DRy" at full strength only when on.
    lookAndFeel.buttonKind = 10;
    juce::ToggleButton driveSig;
    driveSig.setLookAndFeel (&lookAndFeel);
    driveSig.setBounds (0, 0, 70, 30);

    auto strongest = [&]
    {
        const auto image = render (driveSig);
        int most = 0;

        for (int yy = 0; yy < image.getHeight(); ++yy)
            for (int xx = 0; xx < image.getWidth(); ++xx)
                most = juce::jmax (most, static_cast<int> (image.getPixelAt (xx, yy).getAlpha()));

        return most;
    };

    const int off = strongest();
    driveSig.setToggleState (true, juce::dontSendNotification);
    const int on = strongest();
    driveSig.setLookAndFeel (nullptr);

    // The strongest pixel of the antialiased letters is within a few steps of the text's opacity.
    EXPECT_NEAR (off, 0.45 * 255, 5);
    EXPECT_NEAR (on, 255, 5);
}

TEST (MenuDrawing, SeparatorsAndInactiveItemsAndTheValueBubble)
{
    TolmLookAndFeel lookAndFeel;
    const juce::Rectangle<int> area (0, 0, 200, 24);

    auto item = [&] (bool separator, bool active, bool highlighted)
    {
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuItem (g, area, separator, active, highlighted, false, false, "Hall", {},
                                       nullptr, nullptr);
        return image;
    };

    // A separator is one line across the middle of its item, in the menu text colour at 0x4c.
    const auto separator = item (true, true, false);

    for (int y = 0; y < area.getHeight(); ++y)
    {
        const auto pixel = separator.getPixelAt (100, y);
        EXPECT_EQ (pixel.getAlpha(), y == 12 ? 0x4c : 0) << "row " << y;
    }

    // The highlight fill shows only behind an active item; an inactive one keeps the ground.
    const auto highlightFill = lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId);
    EXPECT_EQ (item (false, true, true).getPixelAt (195, 4), highlightFill);
    EXPECT_EQ (item (false, false, true).getPixelAt (195, 4).getAlpha(), 0);

    // The value bubble: a white card with a black border and no arrow towards its tip.
    juce::Image bubble (juce::Image::ARGB, 80, 60, true);
    {
        juce::Graphics g (bubble);
        struct Bubble : juce::BubbleComponent
        {
            void getContentSize (int& w, int& h) override { w = h = 10; }
            void paintContent (juce::Graphics&, int, int) override {}
        } component;
        lookAndFeel.drawBubble (g, component, {40.0f, 55.0f}, {10.0f, 10.0f, 60.0f, 30.0f});
    }

    EXPECT_EQ (bubble.getPixelAt (40, 25), juce::Colours::white);
    EXPECT_GT (bubble.getPixelAt (40, 10).getAlpha(), 100);
    EXPECT_LT (bubble.getPixelAt (40, 10).getBrightness(), 0.5f) << "the black border";
    EXPECT_EQ (bubble.getPixelAt (40, 46).getAlpha(), 0) << "nothing between the card and its tip";
    EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::textColourId), juce::Colours::black);
}
