// Everything the look-and-feel draws apart from the knobs: the sketched text-button frames and
// their text, the toggles, the value bubble, the popup menus and the vertical faders.

#include "ShapeBuilders.h"
#include "TolmLookAndFeel.h"

namespace
{
// Casts the int straight to an 8-bit alpha, so callers pass a byte from 0 to 255. For example 0x4c
// is 76/255, about 30 % opacity, and 0xe6 is about 90 %.
juce::Colour withOpacity (juce::Colour colour, int opacityByte)
{
    return colour.withAlpha (static_cast<juce::uint8> (opacityByte));
}

// Scales the icon's drawable to fit the area with its proportions kept and centres it there. The
// document's drawable must be loaded, because it is dereferenced without a check.
void drawIcon (juce::Graphics& g, const SvgDocument& icon, juce::Rectangle<float> area, float opacity)
{
    icon.drawable->drawWithin (g, area, juce::RectanglePlacement::centred, opacity);
}
} // namespace

//==============================================================================
void TolmLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Every shape is laid out in the button's local coordinates, so it scales with the button's
    // size.
    const auto bounds = button.getLocalBounds().toFloat();

    // Kind 4 draws only the options icon, with no frame or fill. Pressed draws at full opacity,
    // hover at 0.8 and rest at 0.5. The icon is inset by 17 % of the width on every side: a 40 px
    // button gets a 26.4 px icon.
    if (buttonKind == 4)
    {
        const float opacity = shouldDrawButtonAsDown ? 1.0f : shouldDrawButtonAsHighlighted ? 0.8f : 0.5f;
        drawIcon (g, optionsIcon, bounds.reduced (0.17f * bounds.getWidth()), opacity);
        return;
    }

    // Hover is read from the button itself rather than from the highlight flag, so the fill and
    // the frame use the same test.
    const bool over = button.isOver();
    // A hovered frame is filled at about 30 % and a resting one at about 15 %.
    int fillOpacity = over ? 0x4c : 0x26;

    // The previous and next buttons draw their arrow icon inset by 24 % of the width. Only these
    // two kinds darken further, to about 40 %, while held down under the pointer.
    if (buttonKind == 2 || buttonKind == 3)
    {
        drawIcon (g, buttonKind == 2 ? previousIcon : nextIcon, bounds.reduced (0.24f * bounds.getWidth()),
                  over ? 1.0f : 0.9f);

        if (over && button.isDown())
            fillOpacity = 0x66;
    }

    // The frame: each side split into equal steps, every point between the corners pushed off
    // the side by its jitter entry. The next button reads its entries from elsewhere in the
    // sequence than the previous button, so the two are not mirror images.
    const auto frame = bounds.reduced (2.0f);
    // Kind 1 splits its top and bottom sides into 26 steps; every other kind uses 5. Each side
    // takes steps minus one jitter entries. Kind 1 reads 25+4+25+4 = 58 entries, and the others
    // read 4×4 = 16.
    const int alongSteps = buttonKind == 1 ? 26 : 5;
    const int acrossSteps = 5;
    // The next button (kind 3) starts reading at entry 37 and every other kind at 0, which is what
    // separates its frame from the previous button's.
    int read = buttonKind == 3 ? 37 : 0;

    // The point list is kept between paints; clearQuick empties it without giving up its storage.
    framePoints.clearQuick();

    // Adds the side's start corner unjittered, then steps−1 inner points. The end corner is left
    // out because the next side starts there. The sides run clockwise on screen, so (−dy,
    // dx)/length points into the button. For the top side this is (0, 1). A positive entry
    // therefore pulls a point inward, by entry × 3 px.
    auto side = [&] (juce::Point<float> from, juce::Point<float> to, int steps)
    {
        const auto direction = to - from;
        const float length = direction.getDistanceFromOrigin();
        const juce::Point<float> normal =
            length > 0.0f ? juce::Point<float> (-direction.y, direction.x) / length : juce::Point<float>();
        framePoints.add (from);

        for (int i = 1; i < steps; ++i)
        {
            // Point i sits i/steps of the way along the side; with 5 steps the inner points fall
            // at 20, 40, 60 and 80 %.
            const auto point = from + direction * (static_cast<float> (i) / static_cast<float> (steps));
            framePoints.add (point + normal * (ShapeBuilders::entry (buttonFrame, read++) * 3.0f));
        }
    };

    side (frame.getTopLeft(), frame.getTopRight(), alongSteps);
    side (frame.getTopRight(), frame.getBottomRight(), acrossSteps);
    side (frame.getBottomRight(), frame.getBottomLeft(), alongSteps);
    side (frame.getBottomLeft(), frame.getTopLeft(), acrossSteps);

    juce::Path outline;

    // The points join into one closed polyline, starting at the top-left corner.
    for (int i = 0; i < framePoints.size(); ++i)
    {
        if (i == 0)
            outline.startNewSubPath (framePoints.getReference (i));
        else
            outline.lineTo (framePoints.getReference (i));
    }

    outline.closeSubPath();
    // Rounding every vertex by 3 px softens both the corners and the small kinks the jitter makes.
    outline = outline.createPathWithRoundedCorners (3.0f);

    // The fill goes down first. A 4 px dark stroke follows, then a 1 px light stroke on the same
    // outline. The thin line is centred in the dark band, so the order gives a light line edged in
    // dark.
    g.setColour (withOpacity (pewterColour, fillOpacity));
    g.fillPath (outline);
    g.setColour (groundColour.darker (1.2f));
    g.strokePath (outline, juce::PathStrokeType (4.0f));
    g.setColour (withOpacity (pewterColour.brighter (0.4f), 0xe6));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

void TolmLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The text height is 53 % of the button's height, so a 30 px button gets 15.9 px text.
    const auto font = juce::Font (serifTypeface).withHeight (0.53f * static_cast<float> (button.getHeight()));
    g.setFont (font);
    g.setColour (inkColour.brighter (0.15f));

    const int width = button.getWidth();
    // The margin is 5 % of the width on each side, truncated to whole pixels. If that leaves no
    // width, no text is drawn.
    const int margin = static_cast<int> (0.05 * width);

    if (width - 2 * margin > 0)
    {
        const float fontHeight = font.getHeight();
        // The one text line is centred vertically by hand: for a 30 px button and 15.9 px font, y
        // = round(15 − 7.95) = 7. The last argument lets long labels squeeze to half their width
        // before they are cut.
        g.drawFittedText (
            button.getButtonText(), margin,
            juce::roundToInt (static_cast<float> (button.getHeight()) / 2.0f - fontHeight / 2.0f),
            width - 2 * margin, juce::roundToInt (fontHeight), juce::Justification::centred, 1, 0.5f);
    }
}

void TolmLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                        bool shouldDrawButtonAsHighlighted, bool)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const bool on = button.getToggleState();
    // Off states draw at 0.64 under the pointer and 0.45 otherwise; on states pick their own
    // opacity below.
    const float offOpacity = shouldDrawButtonAsHighlighted ? 0.64f : 0.45f;

    // Kinds 1 to 6 are icon-only toggles that fill the whole button. The icon array is indexed by
    // kind − 1, so its order must match the kind numbers.
    if (buttonKind >= 1 && buttonKind <= 6)
    {
        const SvgDocument* icons[] = {&shredIcon,   &pressIcon,  &rendIcon,
                                      &orbitalIcon, &turbidIcon, &etceteraIcon};
        drawIcon (g, *icons[buttonKind - 1], bounds, on ? 0.9f : offOpacity);
    }
    else if (buttonKind >= 7 && buttonKind <= 9)
    {
        // Kinds 7 to 9 pair a sketched ring with a smaller icon. The three arrays are indexed by
        // kind − 7: the ring's point count, the icon's inset as a fraction of half the width, and
        // the icon's opacity when on.
        static constexpr int ringPoints[] = {17, 11, 21};
        static constexpr float iconMargins[] = {0.36f, 0.33f, 0.33f};
        static constexpr float onOpacities[] = {1.0f, 0.93f, 0.88f};
        const SvgDocument* icons[] = {&artifactIcon, &mirrorIcon, &riftIcon};
        const int index = buttonKind - 7;
        const float halfWidth = bounds.getWidth() / 2.0f;

        // The ring is centred in the local bounds. Its radius comes from the width alone, 95 % of
        // half the width, and its jitter amplitude is 3 % of half the width.
        const auto ring = ShapeBuilders::wobblyEllipse (ringPoints[index], toggleRing, false,
                                                        {halfWidth, bounds.getHeight() / 2.0f},
                                                        0.95f * halfWidth, 0.0f, 0.03f * halfWidth);
        g.setColour (inkColour.withAlpha (on ? 1.0f : offOpacity));
        g.strokePath (ring, juce::PathStrokeType (strokeThickness));

        // For kind 7 the inset is 0.36 × halfWidth on each side: a 50 px toggle leaves a 32 px
        // icon.
        drawIcon (g, *icons[index], bounds.reduced (iconMargins[index] * halfWidth),
                  on ? onOpacities[index] : offOpacity);
    }
    else if (buttonKind == 10)
    {
        // Kind 10 is a text toggle: fixed text in the display typeface, as tall as the button and
        // left-aligned, dimmed when off.
        g.setColour (inkColour.withAlpha (on ? 1.0f : offOpacity));
        g.setFont (juce::Font (displayTypeface).withHeight (bounds.getHeight()));
        g.drawFittedText ("+DRy", button.getLocalBounds(), juce::Justification::centredLeft, 1);
    }
    else if (buttonKind == 11)
    {
        // Kind 11 swaps between a closed and an open lock instead of only dimming. The open lock
        // has its own hover and rest opacities. Any kind not handled here draws nothing.
        if (on)
            drawIcon (g, lockClosedIcon, bounds, 0.84f);
        else
            drawIcon (g, lockOpenIcon, bounds, shouldDrawButtonAsHighlighted ? 0.62f : 0.45f);
    }
}

void TolmLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>& tip,
                                  const juce::Rectangle<float>& body)
{
    // A plain white card: no rounded corners and no arrow. The framework's bubble outline with a
    // zero-wide arrow still runs a spike out to the tip, which the border would stroke as a line
    // to the control, so the card is the body's rectangle alone.
    juce::ignoreUnused (tip);
    juce::Path bubble;
    // The card is the body's rectangle shrunk by 0.1 px on each side, outlined with a 1 px black
    // line.
    bubble.addRectangle (body.reduced (0.1f));

    g.setColour (juce::Colours::white);
    g.fillPath (bubble);
    g.setColour (juce::Colours::black);
    g.strokePath (bubble, juce::PathStrokeType (1.0f));

    // The framework draws the value text with the tooltip colour.
    setColour (juce::TooltipWindow::textColourId, juce::Colours::black);
}

void TolmLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The whole menu area is painted with the ground colour first. The rounded shape then gets a
    // 1.1 px ink border at about 90 % opacity, with a 7 px corner radius.
    g.fillAll (groundColour);

    const juce::Rectangle<float> area (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height));
    g.setColour (groundColour);
    g.fillRoundedRectangle (area, 7.0f);
    g.setColour (withOpacity (inkColour, 0xe6));
    g.drawRoundedRectangle (area, 7.0f, 1.1f);
}

void TolmLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                         bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                         bool hasSubMenu, const juce::String& text,
                                         const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                         const juce::Colour*)
{
    // A separator is a 1 px line across the row, inset 5 px on each side, in the menu text colour
    // at about 30 %. For a 9 px row it removes round(4.5 − 0.5) = 4 rows above, so the line lands
    // on the middle row.
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        r.removeFromTop (juce::roundToInt (static_cast<float> (r.getHeight()) * 0.5f - 0.5f));
        g.setColour (withOpacity (findColour (juce::PopupMenu::textColourId), 0x4c));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto r = area.reduced (2);
    juce::Colour colour;

    // Only an active item shows the highlight. A highlighted disabled item falls through to the
    // plain ink colour, at half strength.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }
    else
    {
        // Disabled items halve the ink's alpha: 200 becomes 100. Enabled items keep it as it is.
        const auto ink = inkColour.brighter (0.1f);
        colour = ink.withAlpha (static_cast<juce::uint8> (
            juce::jmin (255, juce::roundToInt (ink.getAlpha() * (isActive ? 1.0f : 0.5f)))));
    }

    // The horizontal inset is the smaller of 5 px and a twentieth of the width: a 60 px row gets 3
    // px.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = juce::Font (serifTypeface);
    // The label font is 90 % of the reduced row height.
    font.setHeight (0.9f * static_cast<float> (r.getHeight()));

    // A square column of height/1.3 is always kept at the left for an icon or tick, so every label
    // starts at the same x: a 26 px row gives a 20 px column. Only an icon adds a further gap of
    // half that column.
    const float maxFontHeight = static_cast<float> (r.getHeight()) / 1.3f;
    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        // The tick is scaled to fit the icon column with a fifth of its width trimmed from each
        // side. It is always drawn in plain ink, whatever the item's text colour.
        const auto tick = getTickShape (1.0f);
        g.setColour (inkColour);
        g.fillPath (
            tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5.0f, 0.0f), true));
    }

    g.setColour (colour);

    if (hasSubMenu)
    {
        // The sub-menu arrow is 60 % of the popup font's ascent tall. Its column is cut from the
        // right of the text area, so the label cannot run under it. It is stroked as a 2 px
        // chevron around the row's vertical centre.
        const float arrowH = 0.6f * getPopupMenuFont().getAscent();
        const float x = static_cast<float> (r.removeFromRight (static_cast<int> (arrowH)).getX());
        const float halfH = static_cast<float> (r.getCentreY());

        juce::Path arrow;
        arrow.startNewSubPath (x, halfH - arrowH * 0.5f);
        arrow.lineTo (x + arrowH * 0.6f, halfH);
        arrow.lineTo (x, halfH + arrowH * 0.5f);
        g.strokePath (arrow, juce::PathStrokeType (2.0f));
    }

    // A 3 px gap is kept at the right edge of the text area.
    r.removeFromRight (3);
    g.setFont (font);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut uses 40 % of the row height less 4 px and is right-aligned in the same
        // rectangle as the label.
        g.setFont (juce::Font (serifTypeface).withHeight (0.4f * static_cast<float> (area.getHeight() - 4)));
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

//==============================================================================
void TolmLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float minSliderPos, float maxSliderPos,
                                        juce::Slider::SliderStyle, juce::Slider&)
{
    // Only slider kind 50 is drawn as a fader; any other linear slider draws nothing at all.
    if (sliderKind != 50)
        return;

    // The lower and upper outlines are built from the fader's bounds, the thumb position and its
    // limits. Both are rounded by 3 px at every vertex.
    const auto outlines = ShapeBuilders::faderOutlines (
        static_cast<float> (x), static_cast<float> (y), static_cast<float> (width),
        static_cast<float> (height), sliderPos, minSliderPos, maxSliderPos, faderSketch);
    const auto lower = outlines.lower.createPathWithRoundedCorners (3.0f);
    const auto upper = outlines.upper.createPathWithRoundedCorners (3.0f);

    // Both parts are laid on opaque ground first, so the translucent level and outline colours
    // below blend with the ground rather than with whatever lies behind the fader.
    g.setColour (groundColour);
    g.fillPath (lower);
    g.fillPath (upper);

    // Fader 1's level is a brighter, more saturated oxblood. Fader 2 uses straw at about 61 %, and
    // any other fader uses slate at 80 %.
    const juce::Colour level = faderIndex == 1
                                   ? oxbloodColour.brighter (0.3f).withMultipliedSaturation (1.25f)
                               : faderIndex == 2 ? withOpacity (strawColour, 0x9c)
                                                 : withOpacity (slateColour, 0xcc);
    g.setColour (level);
    g.fillPath (lower);
    g.setColour (inkColour.withAlpha (outlineAlpha));
    g.fillPath (upper);

    // The thumb is a circle 81 % of the track width, centred on the track and on sliderPos, which
    // is a pixel y. A 20 px wide fader gets a 16.2 px ground disc. On it sits an ink dot inset 20
    // % per side, so the dot is 9.72 px across.
    const float centreX = static_cast<float> (x) + static_cast<float> (width) / 2.0f;
    const float thumb = 0.81f * static_cast<float> (width);
    const juce::Rectangle<float> thumbArea (centreX - thumb / 2.0f, sliderPos - thumb / 2.0f, thumb, thumb);
    g.setColour (groundColour);
    g.fillEllipse (thumbArea);
    g.setColour (inkColour);
    g.fillEllipse (thumbArea.reduced (0.2f * thumb));
}
