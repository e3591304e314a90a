/*
 * Builds the shared drawing state of the hand-drawn look and answers the framework's slider and
 * menu layout queries. The constructor loads the embedded typefaces and SVG icons, sets the
 * framework's popup-menu colour ids, copies every constant jitter table into the object's own
 * arrays, turns the two gear-sector lists into weights and reserves the frame scratch buffer. The
 * drawing overrides read all of this afterwards. The remaining methods set the value bubble's font
 * and placement, turn off the menu drop shadow, and build the slider layout, where sliderKind
 * decides whether the fader margins apply.
 */
#include "TolmLookAndFeel.h"

#include "JitterTables.h"

#include <BinaryData.h>

namespace
{
// The eight gear sectors of knob design 17, in proportion.
constexpr int gearSectors8[] = {82, 53, 40, 99, 39, 45, 26, 27};

// Both frame sides of the wide preset-name button take 26 points, the ends 5.
constexpr int mostFramePoints = 2 * 26 + 2 * 5;

// Replaces the sequence with a copy of the table. The template deduces the table's length, so the
// copied count always matches it. clearQuick keeps the existing allocation, so a second call
// reuses it.
template <size_t size> void fill (juce::Array<int>& sequence, const int (&values)[size])
{
    sequence.clearQuick();
    sequence.addArray (values, static_cast<int> (size));
}

// Divides each size by the sum of all of them, so the weights keep the sizes' proportions and add
// up to 1. For the eight gear sectors the sum is 411, so the first weight is 82 / 411 ≈ 0.1995. An
// empty list gives an empty result, because neither loop runs.
juce::Array<float> weightsOf (const juce::Array<int>& sizes)
{
    float sum = 0.0f;

    for (auto size : sizes)
        sum += static_cast<float> (size);

    juce::Array<float> weights;

    for (auto size : sizes)
        weights.add (static_cast<float> (size) / sum);

    return weights;
}
} // namespace

TolmLookAndFeel::TolmLookAndFeel()
{
    // The drawing methods use the typefaces and icons unchecked: every embedded document must
    // decode, which the resource tests make sure of.
    displayTypeface = juce::Typeface::createSystemTypefaceFor (
        BinaryData::Tolmfont_ttf, static_cast<size_t> (BinaryData::Tolmfont_ttfSize));
    serifTypeface = juce::Typeface::createSystemTypefaceFor (
        BinaryData::Tolmserif_otf, static_cast<size_t> (BinaryData::Tolmserif_otfSize));

    // fromData builds a drawable only from XML that parsed, so a document that fails to parse
    // keeps both pointers null.
    dialGlyph1 = SvgDocument::fromData (BinaryData::dialGlyph1_svg, BinaryData::dialGlyph1_svgSize);
    dialGlyph2 = SvgDocument::fromData (BinaryData::dialGlyph2_svg, BinaryData::dialGlyph2_svgSize);
    dialGlyph3 = SvgDocument::fromData (BinaryData::dialGlyph3_svg, BinaryData::dialGlyph3_svgSize);
    dialGlyph4 = SvgDocument::fromData (BinaryData::dialGlyph4_svg, BinaryData::dialGlyph4_svgSize);
    dialGlyph5 = SvgDocument::fromData (BinaryData::dialGlyph5_svg, BinaryData::dialGlyph5_svgSize);
    dialGlyph6 = SvgDocument::fromData (BinaryData::dialGlyph6_svg, BinaryData::dialGlyph6_svgSize);
    dialGlyph7 = SvgDocument::fromData (BinaryData::dialGlyph7_svg, BinaryData::dialGlyph7_svgSize);
    dialGlyph8 = SvgDocument::fromData (BinaryData::dialGlyph8_svg, BinaryData::dialGlyph8_svgSize);
    dialGlyph9 = SvgDocument::fromData (BinaryData::dialGlyph9_svg, BinaryData::dialGlyph9_svgSize);
    shredIcon = SvgDocument::fromData (BinaryData::shredIcon_svg, BinaryData::shredIcon_svgSize);
    pressIcon = SvgDocument::fromData (BinaryData::pressIcon_svg, BinaryData::pressIcon_svgSize);
    rendIcon = SvgDocument::fromData (BinaryData::rendIcon_svg, BinaryData::rendIcon_svgSize);
    orbitalIcon = SvgDocument::fromData (BinaryData::orbitalIcon_svg, BinaryData::orbitalIcon_svgSize);
    turbidIcon = SvgDocument::fromData (BinaryData::turbidIcon_svg, BinaryData::turbidIcon_svgSize);
    etceteraIcon = SvgDocument::fromData (BinaryData::etceteraIcon_svg, BinaryData::etceteraIcon_svgSize);
    artifactIcon = SvgDocument::fromData (BinaryData::artifactIcon_svg, BinaryData::artifactIcon_svgSize);
    mirrorIcon = SvgDocument::fromData (BinaryData::mirrorIcon_svg, BinaryData::mirrorIcon_svgSize);
    riftIcon = SvgDocument::fromData (BinaryData::riftIcon_svg, BinaryData::riftIcon_svgSize);
    previousIcon = SvgDocument::fromData (BinaryData::previousIcon_svg, BinaryData::previousIcon_svgSize);
    nextIcon = SvgDocument::fromData (BinaryData::nextIcon_svg, BinaryData::nextIcon_svgSize);
    optionsIcon = SvgDocument::fromData (BinaryData::optionsIcon_svg, BinaryData::optionsIcon_svgSize);
    lockOpenIcon = SvgDocument::fromData (BinaryData::lockOpenIcon_svg, BinaryData::lockOpenIcon_svgSize);
    lockClosedIcon =
        SvgDocument::fromData (BinaryData::lockClosedIcon_svg, BinaryData::lockClosedIcon_svgSize);

    // These colours go through the framework's colour ids, not the palette members, so the
    // framework's own menu code can find them. The background value equals groundColour.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff18141b));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffa4a1a0));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffb7b5b4));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff423f46));

    // Every object copies the same constant tables. This is why two controls of the same design
    // draw identical sketches.
    fill (knob1Disc, JitterTables::knob1Disc);
    fill (knob1Triangles, JitterTables::knob1Triangles);
    fill (knob2Sketch, JitterTables::knob2Sketch);
    fill (knob3Disc, JitterTables::knob3Disc);
    fill (knob3Bands, JitterTables::knob3Bands);
    fill (knob4Disc1, JitterTables::knob4Disc1);
    fill (knob4Disc2, JitterTables::knob4Disc2);
    fill (knob4Disc3, JitterTables::knob4Disc3);
    fill (knob4Disc4, JitterTables::knob4Disc4);
    fill (knob4Ring, JitterTables::knob4Ring);
    fill (knob4Hub, JitterTables::knob4Hub);
    fill (knob5Disc, JitterTables::knob5Disc);
    fill (knob5Star, JitterTables::knob5Star);
    fill (knob6Disc, JitterTables::knob6Disc);
    fill (knob6Star, JitterTables::knob6Star);
    fill (knob7Disc, JitterTables::knob7Disc);
    fill (knob7Rim, JitterTables::knob7Rim);
    fill (knob7Hub, JitterTables::knob7Hub);
    fill (knob8Disc, JitterTables::knob8Disc);
    fill (knob8Hub, JitterTables::knob8Hub);
    fill (knob8Loops, JitterTables::knob8Loops);
    fill (knob9Disc, JitterTables::knob9Disc);
    fill (knob9DotsA, JitterTables::knob9DotsA);
    fill (knob9DotsB, JitterTables::knob9DotsB);
    fill (knob13Disc, JitterTables::knob13Disc);
    fill (knob13Star, JitterTables::knob13Star);
    fill (knob14Disc, JitterTables::knob14Disc);
    fill (knob14Stars, JitterTables::knob14Stars);
    fill (knob14Polygons, JitterTables::knob14Polygons);
    fill (knob15Disc, JitterTables::knob15Disc);
    fill (knob15Stars, JitterTables::knob15Stars);
    fill (knob16Disc, JitterTables::knob16Disc);
    fill (knob16Star, JitterTables::knob16Star);
    fill (knob17Disc, JitterTables::knob17Disc);
    fill (knob17Gears, JitterTables::knob17Gears);
    fill (knob17Resample, JitterTables::knob17Resample);
    fill (knob17Hub, JitterTables::knob17Hub);
    fill (knob18Disc, JitterTables::knob18Disc);
    fill (knob18Gears, JitterTables::knob18Gears);
    fill (knob18Resample, JitterTables::knob18Resample);
    fill (knob19Disc, JitterTables::knob19Disc);
    fill (knob19Shapes, JitterTables::knob19Shapes);
    fill (knob20Disc, JitterTables::knob20Disc);
    fill (knob20Shapes, JitterTables::knob20Shapes);
    // The 8-entry sector list comes from this file's own table; the 21-entry one comes from
    // JitterTables.
    fill (sectorSource8, gearSectors8);
    fill (sectorSource21, JitterTables::sectorSource21);
    fill (toggleRing, JitterTables::toggleRing);
    fill (faderSketch, JitterTables::faderSketch);
    fill (buttonFrame, JitterTables::buttonFrame);

    // This must run after the two sector fills above, since the weights are computed from the
    // filled sources.
    sectorWeights8 = weightsOf (sectorSource8);
    sectorWeights21 = weightsOf (sectorSource21);

    // The reservation is 62 points, for the widest frame. drawButtonBackground can then fill
    // framePoints without growing it while painting.
    framePoints.ensureStorageAllocated (mostFramePoints);
}

// The drawing overrides live in KnobDrawing.cpp (the knobs) and ControlDrawing.cpp (everything
// else).

//==============================================================================
int TolmLookAndFeel::getMenuWindowFlags()
{
    // No drop shadow: the menus' rounded dark panels carry their own outline.
    return 0;
}

// Relies on displayTypeface having been created in the constructor. The bubble text is 13 pixels
// high.
juce::Font TolmLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return juce::Font (displayTypeface).withHeight (13.0f);
}

int TolmLookAndFeel::getSliderPopupPlacement (juce::Slider&)
{
    return juce::BubbleComponent::above;
}

juce::Slider::SliderLayout TolmLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // The framework's layout, with three changes: no thumb indent, a text box below sits 2% of
    // the height higher, and the faders leave a tenth of their height free at each end for the
    // track's overhang and the thumb.
    const auto position = slider.getTextBoxPosition();
    const auto localBounds = slider.getLocalBounds();
    const auto besideTheSlider =
        position == juce::Slider::TextBoxLeft || position == juce::Slider::TextBoxRight;

    // Clamps the text box so a box beside the slider leaves at least 30 pixels of width for the
    // slider, and a box above or below leaves at least 15 pixels of height. For example, a
    // 100-pixel-wide slider asking for a 90-pixel box on its left gets min(90, 70) = 70. The outer
    // jmax keeps both sizes at zero or more when the component is tiny.
    const int textBoxWidth = juce::jmax (
        0, juce::jmin (slider.getTextBoxWidth(), localBounds.getWidth() - (besideTheSlider ? 30 : 0)));
    const int textBoxHeight = juce::jmax (
        0, juce::jmin (slider.getTextBoxHeight(), localBounds.getHeight() - (besideTheSlider ? 0 : 15)));

    juce::Slider::SliderLayout layout;
    layout.sliderBounds = localBounds;

    // A bar slider's text box covers the whole component, and the bar itself is inset by one pixel
    // on every side.
    if (slider.isBar())
    {
        if (position != juce::Slider::NoTextBox)
            layout.textBoxBounds = localBounds;

        layout.sliderBounds.reduce (1, 1);
    }
    else
    {
        const int width = localBounds.getWidth();
        const int height = localBounds.getHeight();
        juce::Rectangle<int> box (0, 0, textBoxWidth, textBoxHeight);

        switch (position)
        {
        case juce::Slider::TextBoxLeft:
            // Integer division centres the box and rounds odd leftovers down.
            box.setPosition (0, (height - textBoxHeight) / 2);
            layout.sliderBounds.removeFromLeft (textBoxWidth);
            break;
        case juce::Slider::TextBoxRight:
            box.setPosition (width - textBoxWidth, (height - textBoxHeight) / 2);
            layout.sliderBounds.removeFromRight (textBoxWidth);
            break;
        case juce::Slider::TextBoxAbove:
            box.setPosition ((width - textBoxWidth) / 2, 0);
            layout.sliderBounds.removeFromTop (textBoxHeight);
            break;
        case juce::Slider::TextBoxBelow:
            // The box is lifted by 2% of the height and truncated to whole pixels. For a height of
            // 200 and a 20-pixel box, y = 200 − 20 − 4 = 176. The slider bounds still lose the
            // full box height, so the box overlaps the slider area by those 4 pixels.
            box.setPosition ((width - textBoxWidth) / 2,
                             static_cast<int> (height - textBoxHeight - 0.02 * height));
            layout.sliderBounds.removeFromBottom (textBoxHeight);
            break;
        case juce::Slider::NoTextBox:
        default:
            // Without a text box the text-box bounds become an empty rectangle at the origin, and
            // the slider keeps the whole component.
            box = {};
            break;
        }

        layout.textBoxBounds = box;
    }

    // Kind 50 is the vertical fader. The margin is a tenth of the slider bounds' height,
    // truncated, taken off at each end. Slider bounds 180 pixels high become 144 pixels high,
    // starting 18 pixels lower.
    if (sliderKind == 50)
    {
        auto& bounds = layout.sliderBounds;
        const int margin = static_cast<int> (0.1 * bounds.getHeight());
        bounds = {bounds.getX(), bounds.getY() + margin, juce::jmax (0, bounds.getWidth()),
                  juce::jmax (0, bounds.getHeight() - 2 * margin)};
    }

    return layout;
}
