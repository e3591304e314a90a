// The window's own painting: everything that is not a control, in thirteen layers from the
// background picture up to the maker's plate. The controls draw themselves over it.
#include "TolmAudioProcessorEditor.h"

#include "ControlImageCache.h"

#include <cstring>

namespace
{
/** Sets a label's text, font and colour, touching it only when one of them really changes:
    a change repaints the label, and painting would otherwise never rest. */
void showOnLabel (juce::Label& label, const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    if (label.getText() != text)
        label.setText (text, juce::dontSendNotification);

    if (label.getFont() != font)
        label.setFont (font);

    if (label.findColour (juce::Label::textColourId) != colour)
        label.setColour (juce::Label::textColourId, colour);
}

/** Draws the part of a kept image that the context's clip reaches, with the image's origin at
    `origin`. Handing the framework only that part spares it clipping the whole image to the
    context's region, which costs more than the copy. */
void drawKeptPart (juce::Graphics& g, const juce::Image& image, juce::Point<int> origin)
{
    const auto area = (g.getClipBounds() - origin).getIntersection (image.getBounds());

    if (!area.isEmpty())
        g.drawImageAt (image.getClippedImage (area), area.getX() + origin.x, area.getY() + origin.y);
}

/** Copies the pixels of some window areas from one image to another of the same format, each
    image's origin lying at the given window position. */
void copyAreas (const juce::Image& source, juce::Point<int> sourceOrigin, juce::Image& destination,
                juce::Point<int> destinationOrigin, const juce::RectangleList<int>& areas)
{
    jassert (source.getFormat() == destination.getFormat());
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (destination, juce::Image::BitmapData::writeOnly);

    for (const auto& area : areas)
    {
        const auto clipped = area.getIntersection (source.getBounds() + sourceOrigin)
                                 .getIntersection (destination.getBounds() + destinationOrigin);
        const auto rowBytes = (size_t)(clipped.getWidth() * from.pixelStride);

        for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
            std::memcpy (to.getPixelPointer (clipped.getX() - destinationOrigin.x, y - destinationOrigin.y),
                         from.getPixelPointer (clipped.getX() - sourceOrigin.x, y - sourceOrigin.y), rowBytes);
    }
}

void drawCentred (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box)
{
    g.drawText (text, box, juce::Justification::centred, false);
}

/** Most paints are clipped to a small region; what lies wholly outside it costs nothing. */
bool reaches (const juce::Graphics& g, juce::Rectangle<float> area)
{
    return g.clipRegionIntersects (area.getSmallestIntegerContainer().expanded (1));
}

void fillIfReached (juce::Graphics& g, const juce::Path& path)
{
    if (reaches (g, path.getBounds()))
        g.fillPath (path);
}
} // namespace

std::pair<juce::Slider*, juce::Slider*> TolmAudioProcessorEditor::modeKnobs (int mode)
{
    switch (juce::jlimit (0, 2, mode))
    {
    case 0:
        return {&artifactVolSlider, &artifactTensionSlider};
    case 1:
        return {&mirrorPurSlider, &mirrorGlistSlider};
    default:
        return {&riftAttuneSlider, &riftInstabSlider};
    }
}

juce::Font TolmAudioProcessorEditor::displayFont (float height) const
{
    return juce::Font (displayTypeface).withHeight (height);
}

void TolmAudioProcessorEditor::computePaintingGeometry()
{
    panelSketch.build (PanelGeometry::forWindow (editorWidth, editorHeight), reverbTimeShape);
    const auto& geometry = panelSketch.getGeometry();

    mixShadowArea = dryWetSlider.getBounds();
    shadowAreas.clear();

    for (auto* control : std::initializer_list<juce::Component*>{
             &verbWidthSlider, &dryPanSlider, &wetPanSlider, &lowToneSlider, &highToneSlider, &inputSlider,
             &outputSlider, &duckRatioSlider, &duckRelSlider, &sparsitySlider, &preDelaySlider, &modeButtons[0],
             &modeButtons[1], &modeButtons[2]})
        shadowAreas.push_back (control->getBounds());

    // The shown mode's two knobs sit in the same places whatever the mode.
    const auto [knobA, knobB] = modeKnobs (processorRef.shownMode.load());

    for (auto* control : std::initializer_list<juce::Component*>{knobA, knobB, &driveSlider, &modSlider})
        shadowAreas.push_back (control->getBounds().reduced (geometry.largeKnobShadowInset));

    for (auto* label : {&mixLabel, &sparsityLabel, &highToneLabel, &lowToneLabel, &verbWidthLabel, &preDelayLabel,
                        &duckRatioLabel, &duckRelLabel, &deviceLabelA, &deviceLabelB, &modLabel, &driveLabel,
                        &faderLabels[0], &faderLabels[1], &faderLabels[2]})
    {
        // The layout's label boxes are only as tall as their text: a border would clip the letters.
        label->setBorderSize ({});
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
    }

    shownLabelInputs.reset();
    repaintWholeWindow();
}

//==============================================================================
void TolmAudioProcessorEditor::showLabelTexts()
{
    const auto& geometry = panelSketch.getGeometry();
    const auto textColour = captionColour.brighter (0.6f);

    static const char* const deviceNamesA[] = {"VOlATILItY", "PuRiTy", "aTtunemENT"};
    static const char* const deviceNamesB[] = {"tEnsiOn", "glISTER", "inSTaBILIty"};
    const auto mode = (size_t)juce::jlimit (0, 2, processorRef.shownMode.load());
    const auto [knobA, knobB] = modeKnobs ((int)mode);

    struct KnobLabel
    {
        juce::Label& label;
        juce::Slider& knob;
        const char* name;
        float height;
    };

    const KnobLabel knobLabels[]{
        {sparsityLabel, sparsitySlider, "SPArsIty", geometry.sparsityLabelHeight},
        {verbWidthLabel, verbWidthSlider, "widTh", geometry.verbWidthLabelHeight},
        {lowToneLabel, lowToneSlider, "DarK", geometry.toneLabelHeight},
        {highToneLabel, highToneSlider, "LighT", geometry.toneLabelHeight},
        {duckRatioLabel, duckRatioSlider, "DUcKINg", geometry.duckLabelHeight},
        {duckRelLabel, duckRelSlider, "REleASe", geometry.duckLabelHeight},
        {preDelayLabel, preDelaySlider, "P.dElay", geometry.preDelayLabelHeight},
        {driveLabel, driveSlider, "DrIve", geometry.knobLabelHeight},
        {modLabel, modSlider, "MoDuLaTiOn", geometry.knobLabelHeight},
        {deviceLabelA, *knobA, deviceNamesA[mode], geometry.knobLabelHeight},
        {deviceLabelB, *knobB, deviceNamesB[mode], geometry.knobLabelHeight},
    };

    const std::array<juce::Slider*, 3> faders{&artifactVol2Slider, &mirrorPur2Slider, &riftAttune2Slider};

    // What the labels show follows only these; painting runs on every tick, and setting a label
    // (even to what it shows) costs more than all the rest of a tick's paint.
    LabelInputs inputs{getWidth(), getHeight(), (int)mode, juce::roundToInt (dryWetSlider.getValue()), nullptr, 0.0};

    for (const auto& entry : knobLabels)
        if (inputs.hovered == nullptr && isHovered (entry.knob))
            inputs.hovered = &entry.knob;

    for (auto* fader : faders)
        if (inputs.hovered == nullptr && isHovered (*fader))
            inputs.hovered = fader;

    if (inputs.hovered != nullptr)
        inputs.hoveredValue = inputs.hovered->getValue();

    if (shownLabelInputs == inputs)
        return;

    shownLabelInputs = inputs;

    showOnLabel (mixLabel, "MIx: " + juce::String (inputs.mix) + "%", displayFont (0.7f * geometry.mixLabelHeight),
                 textColour);

    for (const auto& entry : knobLabels)
    {
        const auto text = &entry.knob == inputs.hovered ? entry.knob.getTextFromValue (entry.knob.getValue())
                                                        : juce::String (entry.name);
        showOnLabel (entry.label, text, displayFont (entry.height), textColour);
    }

    for (size_t i = 0; i < faders.size(); ++i)
    {
        auto& fader = *faders[i];
        showOnLabel (faderLabels[i], &fader == inputs.hovered ? fader.getTextFromValue (fader.getValue()) : "",
                     displayFont (geometry.faderLabelHeight), textColour);
    }
}

//==============================================================================
void TolmAudioProcessorEditor::paint (juce::Graphics& g)
{
    showLabelTexts();

    if (!paintCaching || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        paintPanel (g);
        return;
    }

    updatePanelImage();
    drawKeptPart (g, windowImage, {});
}

void TolmAudioProcessorEditor::updatePanelImage()
{
    if (windowImage.getWidth() != getWidth() || windowImage.getHeight() != getHeight())
    {
        const auto width = juce::jmax (1, getWidth()), height = juce::jmax (1, getHeight());
        windowImage = juce::Image (juce::Image::ARGB, width, height, true);
        panelImage = juce::Image (juce::Image::ARGB, width, height, true);
        stalePanel = getLocalBounds();
    }

    // First the panel where it has changed, then the window (the panel with the kept controls
    // over it) wherever the panel or a control has changed.
    if (!stalePanel.isEmpty())
    {
        paintPanelAreas (panelImage, {}, stalePanel, visualizerImage);
        staleWindow.add (stalePanel);
        stalePanel.clear();
    }

    if (staleWindow.isEmpty())
        return;

    // A control is drawn again whole or not at all: drawn through part of its area, its pixels at
    // the cut could differ by a level from the ones it gives drawn whole.
    // Controls whose boxes overlap are drawn again together. A round control draws nothing in the
    // corners of its box, so a change that reaches only those corners leaves it as it is.
    std::vector<juce::Component*> redrawn;

    const auto inkReached = [this] (juce::Component& control, const juce::RectangleList<int>& areas)
    {
        const auto bounds = control.getBounds();
        const auto* slider = dynamic_cast<juce::Slider*> (&control);
        const auto round = (slider != nullptr && slider->isRotary())
                           || std::any_of (modeButtons.begin(), modeButtons.end(),
                                           [&control] (const juce::ToggleButton& b) { return &b == &control; });
        const auto centre = bounds.toFloat().getCentre();
        const auto reach = 0.5f * (float)juce::jmin (bounds.getWidth(), bounds.getHeight()) + 2.0f;

        for (const auto& area : areas)
            if (area.intersects (bounds)
                && (!round || area.toFloat().getConstrainedPoint (centre).getDistanceFrom (centre) <= reach))
                return true;

        return false;
    };

    for (bool grown = true; grown;)
    {
        grown = false;

        for (auto* child : getChildren())
        {
            if (child->isVisible() && !child->getBounds().isEmpty()
                && dynamic_cast<ControlImageCache*> (child->getCachedComponentImage()) != nullptr
                && std::find (redrawn.begin(), redrawn.end(), child) == redrawn.end()
                && inkReached (*child, staleWindow))
            {
                redrawn.push_back (child);
                staleWindow.add (child->getBounds());
                grown = true;
            }
        }
    }

    // In the framework's order, as it paints children.
    std::sort (redrawn.begin(), redrawn.end(),
               [this] (juce::Component* a, juce::Component* b) { return getIndexOfChildComponent (a) < getIndexOfChildComponent (b); });

    // The panel is opaque: under the controls the window is the panel, copied as it is.
    copyAreas (panelImage, {}, windowImage, {}, staleWindow);
    juce::Graphics g (windowImage);
    g.reduceClipRegion (staleWindow);
    staleWindow.clear();

    // The redrawn controls, drawn as the framework draws children: in order, each clipped to its
    // bounds, from the window's origin, so that their pixels here are the ones painting gives.
    for (auto* child : redrawn)
    {
        juce::Graphics::ScopedSaveState state (g);

        if (g.reduceClipRegion (child->getBounds()))
        {
            g.setOrigin (child->getPosition());

            if (child == &modSlider)
                paintModulationKnob (g);
            else
                child->paintEntireComponent (g, false);
        }
    }
}

void TolmAudioProcessorEditor::paintModulationKnob (juce::Graphics& g)
{
    // The knob is drawn again on every tick, but only its swaying gears move, inside an area of
    // their own. Two pictures of the window over the knob are kept: with its still layers drawn
    // (those under the gears), and with the whole knob drawn. A tick starts from the whole knob,
    // puts the still layers back where the gears go and draws the gears and what lies over them
    // there alone.
    auto& style = lookAndFeels[14];
    const auto bounds = modSlider.getBounds().getIntersection (getLocalBounds());
    const auto value = modSlider.getValue();

    if (style.sliderKind != 18 || bounds.isEmpty())
    {
        modSlider.paintEntireComponent (g, false);
        return;
    }

    const auto drawLayers = [&] (TolmLookAndFeel::KnobLayers layers)
    {
        style.knobLayers = layers;
        modSlider.paintEntireComponent (g, false);
        style.knobLayers = TolmLookAndFeel::KnobLayers::all;
    };

    if (keptKnobStale || keptKnobBounds != bounds || keptKnobValue != value)
    {
        drawLayers (TolmLookAndFeel::KnobLayers::still);
        keptKnobStill = windowImage.getClippedImage (bounds).createCopy();
        drawLayers (TolmLookAndFeel::KnobLayers::moving);
        keptKnobWhole = windowImage.getClippedImage (bounds).createCopy();
        keptKnobBounds = bounds;
        keptKnobValue = value;
        keptKnobStale = false;
        return;
    }

    // The gears are drawn a little beyond their area, so that no pixel inside it lies on the
    // clip's edge (where the framework computes a cut shape's coverage differently); the ring
    // beyond is then put back as the whole knob has it.
    constexpr int margin = 2;
    const auto swaying = TolmLookAndFeel::swayingGearsArea (modSlider.getLocalBounds()) + modSlider.getPosition();
    const auto drawn = swaying.expanded (margin).getIntersection (bounds);
    juce::RectangleList<int> ring (drawn);
    ring.subtract (swaying);

    copyAreas (keptKnobWhole, bounds.getPosition(), windowImage, {}, bounds);
    copyAreas (keptKnobStill, bounds.getPosition(), windowImage, {}, drawn);
    {
        juce::Graphics::ScopedSaveState state (g);

        if (g.reduceClipRegion (drawn - modSlider.getPosition()))
            drawLayers (TolmLookAndFeel::KnobLayers::moving);
    }
    copyAreas (keptKnobWhole, bounds.getPosition(), windowImage, {}, ring);
}

void TolmAudioProcessorEditor::paintPanelAreas (juce::Image& target, juce::Point<int> targetOrigin,
                                                const juce::RectangleList<int>& areas,
                                                const juce::Image& visualizerPicture)
{
    // Where a clip's edge cuts a shape, the framework works out the cut pixels' coverage from
    // the edge, a level or two off from what painting the whole window gives them. So the panel
    // is painted a little beyond the areas, and only the areas are kept: their pixels are then
    // the ones a paint of the whole window gives.
    constexpr int margin = 2;
    juce::RectangleList<int> grown;

    for (const auto& area : areas)
        grown.add (area.expanded (margin));

    grown.clipTo (getLocalBounds());

    if (panelScratch.getBounds() != getLocalBounds())
        panelScratch = juce::Image (juce::Image::ARGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);

    {
        juce::Graphics g (panelScratch);
        g.reduceClipRegion (grown);

        // The panel starts black where there is no background to cover what was there before.
        if (!currentBackground.isValid())
            g.fillAll (juce::Colours::black);

        paintPanel (g, visualizerPicture);
    }

    copyAreas (panelScratch, {}, target, targetOrigin, areas);
}

void TolmAudioProcessorEditor::setPaintCaching (bool shouldCache)
{
    paintCaching = shouldCache;

    for (auto* child : getChildren())
    {
        if (dynamic_cast<juce::Label*> (child) != nullptr)
            continue;

        if (shouldCache)
            child->setCachedComponentImage (new ControlImageCache (
                *child,
                [this, child] (juce::Graphics& g)
                {
                    updatePanelImage();
                    drawKeptPart (g, windowImage, -child->getPosition());
                },
                [this, child] (juce::Rectangle<int> area)
                {
                    staleWindow.add (area.getIntersection (getLocalBounds()));

                    // A control below the modulation knob that looks different now changes
                    // what lies under the knob. (Controls drawn again only because they overlap
                    // a redrawn one look the same, and are not told.)
                    if (child != &modSlider && area.intersects (keptKnobBounds)
                        && getIndexOfChildComponent (child) < getIndexOfChildComponent (&modSlider))
                        keptKnobStale = true;
                }));
        else
            child->setCachedComponentImage (nullptr);
    }

    repaintWholeWindow();
}

void TolmAudioProcessorEditor::paintPanel (juce::Graphics& g)
{
    paintPanel (g, visualizerImage);
}

void TolmAudioProcessorEditor::paintPanel (juce::Graphics& g, const juce::Image& picture)
{
    const auto& sketch = panelSketch;
    const auto& geometry = sketch.getGeometry();
    const auto& outlines = sketch.outlines;

    // 1. The background of this size; a window of a size we do not know stretches the large one.
    if (currentBackground.isValid())
    {
        if (currentBackground.getBounds() == getLocalBounds())
            g.drawImageAt (currentBackground, 0, 0);
        else
            g.drawImage (currentBackground, getLocalBounds().toFloat());
    }

    // 3. The visualizer picture inside its sketched frame.
    {
        const auto area = Visualizer::areaFor (editorWidth, editorHeight);
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (outlines[PanelGeometry::visualizerFrame]);
        g.drawImageAt (picture, juce::roundToInt (area.getX()), juce::roundToInt (area.getY()));
    }

    // 4. Tints.
    g.setColour (tintColourA);

    for (auto section : {PanelGeometry::sparsitySection, PanelGeometry::mixSection, PanelGeometry::toneSection,
                         PanelGeometry::widthSection})
        fillIfReached (g, outlines[(size_t)section]);

    g.setColour (tintColourB);

    for (auto section : {PanelGeometry::gainSection, PanelGeometry::panSection, PanelGeometry::duckSection,
                         PanelGeometry::preDelaySection})
        fillIfReached (g, outlines[(size_t)section]);

    // 5. Pencil lines.
    const auto pencilColour = sketchColour.brighter (1.4f);
    g.setColour (pencilColour);

    for (const auto& stroke : sketch.pencilStrokes)
        fillIfReached (g, stroke);

    // 6. The dial's well: two outlines, darker where they overlap.
    if (reaches (g, sketch.wellA.getBounds().getUnion (sketch.wellB.getBounds())))
    {
        g.setColour (juce::Colour (0xff272930).withMultipliedSaturation (1.28f));
        g.fillPath (sketch.wellA);
        g.fillPath (sketch.wellB);
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (sketch.wellA);
            g.setColour (juce::Colour (0xff120f17));
            g.fillPath (sketch.wellB);
        }
        g.setColour (pencilColour);
        g.fillPath (sketch.wellStrokes);
    }

    // 7. Soft shadows under the knobs and buttons.
    const juce::Colour shadow (0x00120f17);
    const auto shadowUnder = [&g, shadow] (juce::Rectangle<int> area, float grow, juce::uint8 alpha)
    {
        const auto ellipse = area.toFloat().expanded (grow);

        if (reaches (g, ellipse))
        {
            g.setColour (shadow.withAlpha (alpha));
            g.fillEllipse (ellipse);
        }
    };

    const auto scale = geometry.scale;
    const std::array<std::pair<float, juce::uint8>, 4> mixRims{{{10.0f, 0x1a}, {7.5f, 0x4c}, {5.0f, 0x99}, {2.5f, 0xff}}};
    const std::array<std::pair<float, juce::uint8>, 4> rims{{{5.0f, 0x12}, {3.3f, 0x40}, {1.7f, 0x80}, {0.2f, 0xff}}};

    for (const auto& [grow, alpha] : mixRims)
        shadowUnder (mixShadowArea, grow * scale, alpha);

    for (const auto& [grow, alpha] : rims)
        for (const auto& area : shadowAreas)
            shadowUnder (area, grow * scale, alpha);

    // 8. Glow arcs, brighter the longer the reverberation.
    const auto glowColour = sketchColour.brighter (0.9f);
    const auto v = (float)reverbTimeSlider.getValue();

    for (int arc = 0; arc < PanelSketch::numGlowArcs; ++arc)
    {
        const auto opacity = PanelSketch::glowOpacity (arc, v);

        if (opacity > 0.0f)
        {
            g.setColour (glowColour.withAlpha (opacity));
            fillIfReached (g, sketch.glowArcs[(size_t)arc]);
        }
    }

    // 9. The title plaque fills the corner box.
    if (titlePlaque.drawable != nullptr && reaches (g, geometry.titlePlaqueArea))
        titlePlaque.drawable->drawWithin (g, geometry.titlePlaqueArea, juce::RectanglePlacement::stretchToFit, 1.0f);

    // 10. Captions, the mode title and the fader caption.
    paintCaptions (g);

    // 11. Ornaments.
    paintOrnaments (g);

    // 12. Rivets.
    g.setColour (plateColour);

    for (const auto& rivet : sketch.rivets)
        fillIfReached (g, rivet);

    g.setColour (sketchColour.brighter (1.1f));

    for (const auto& rivet : sketch.rivets)
        if (reaches (g, rivet.getBounds()))
            g.strokePath (rivet, juce::PathStrokeType (0.74f * scale));

    // 13. The maker's plate.
    paintMakerPlate (g);
}

void TolmAudioProcessorEditor::paintCaptions (juce::Graphics& g)
{
    const auto& geometry = panelSketch.getGeometry();
    g.setColour (captionColour.brighter (0.6f));

    struct SmallKnobCaption
    {
        juce::Slider& knob;
        bool hovered;
        RepaintRegions::Region region;
        std::array<std::pair<const char*, juce::Rectangle<float>>, 2> captions; // a second, if any
    };

    const SmallKnobCaption smallKnobs[]{
        {inputSlider, inputHovered, RepaintRegions::inputHover, {{{"In", geometry.inputCaption}, {}}}},
        {outputSlider, outputHovered, RepaintRegions::outputHover, {{{"OuT", geometry.outputCaption}, {}}}},
        {dryPanSlider, dryPanHovered, RepaintRegions::dryPanHover,
         {{{"DRy", geometry.dryCaption}, {"PAn", geometry.dryPanCaption}}}},
        {wetPanSlider, wetPanHovered, RepaintRegions::wetPanHover,
         {{{"weT", geometry.wetCaption}, {"PAn", geometry.wetPanCaption}}}},
    };

    for (const auto& knob : smallKnobs)
    {
        const auto captionHeight = knob.captions.front().second.getHeight();

        if (knob.hovered)
        {
            // The value takes the place of the caption, larger, in the box the timer repaints;
            // a long value is narrowed to fit the box's width, never made shorter.
            const auto box = RepaintRegions::regionFor (knob.region, editorWidth, editorHeight).toFloat();
            const auto text = knob.knob.getTextFromValue (knob.knob.getValue());
            auto font = displayFont (1.2f * captionHeight);
            const auto width = font.getStringWidthFloat (text);

            if (width > box.getWidth())
                font.setHorizontalScale (box.getWidth() / width);

            g.setFont (font);
            drawCentred (g, text, box);
        }
        else
        {
            g.setFont (displayFont (captionHeight));

            for (const auto& [text, box] : knob.captions)
                if (text != nullptr)
                    drawCentred (g, text, box);
        }
    }

    // The mode title: one upright letter per box along an arc beside the mode buttons.
    struct Title
    {
        const char* word;
        float side, firstAngle, step;
    };

    static const Title titles[]{{"dEVICE", 11.87f, 0.7865f, 0.11169f},
                                {"ARTIFaCT", 11.05f, 0.7616f, 0.08689f},
                                {"MIRROr", 11.87f, 0.7865f, 0.11169f},
                                {"RifT", 13.10f, 0.8311f, 0.15637f}};
    const auto& title = titles[modeHovered ? 1 + juce::jlimit (0, 2, hoveredModeIndex) : 0];
    const auto side = title.side * geometry.scale;
    g.setFont (displayFont (side));
    const juce::String word (title.word);

    for (int i = 0; i < word.length(); ++i)
    {
        const auto centre = geometry.polar (title.firstAngle + title.step * (float)i, geometry.modeTitleRadius);
        drawCentred (g, juce::String::charToString (word[i]),
                     juce::Rectangle<float> (side, side).withCentre (centre));
    }

    // The fader caption runs down a column beside the shown mode's fader.
    static const char* const faderWords[] = {"widTh", "FOCUS", "SHADE"};
    const juce::String faderWord (faderWords[juce::jlimit (0, 2, processorRef.shownMode.load())]);
    g.setFont (displayFont (geometry.firstFaderLetter.getHeight()));

    for (int k = 0; k < faderWord.length(); ++k)
        drawCentred (g, juce::String::charToString (faderWord[k]),
                     geometry.firstFaderLetter.translated (0.0f, geometry.faderLetterStep * (float)k));
}

void TolmAudioProcessorEditor::paintOrnaments (juce::Graphics& g)
{
    const auto& geometry = panelSketch.getGeometry();
    const auto panel = geometry.panel;
    const auto h = (float)editorHeight;
    const auto s = 0.15f * h;
    const auto push = 0.008f * h;

    const auto draw = [&g] (const SvgDocument& picture, juce::Rectangle<float> area,
                            juce::RectanglePlacement placement, float opacity)
    {
        if (picture.drawable == nullptr || !reaches (g, area))
            return;

        // A translucent picture is drawn through a layer as large as the clip; clipped to the
        // picture's own area first, the layer stays small. The pictures have no ink outside
        // their areas, so nothing of them is lost.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area.getSmallestIntegerContainer().expanded (1));
        picture.drawable->drawWithin (g, area, placement, opacity);
    };

    const auto stretch = juce::RectanglePlacement::stretchToFit;
    const auto fit = juce::RectanglePlacement::centred;

    draw (cornerBottomLeft, {panel.getX() - push, panel.getBottom() - s + push, s, s}, stretch, 1.0f);
    draw (cornerTopLeft, {panel.getX() - push, panel.getY() - push, s, s}, stretch, 1.0f);
    draw (cornerBottomRight,
          juce::Rectangle<float> (0.03f * h, 0.95f * s)
              .withPosition (panel.getRight() + push - 0.03f * h, panel.getBottom() + 0.003f * h - 0.95f * s),
          stretch, 1.0f);
    draw (cornerTopRight, {panel.getRight() - s + push, panel.getY() - push, s, s}, stretch, 1.0f);

    // Vine pieces at corners of the layout, each sized by a reference box of its own.
    struct Vine
    {
        const SvgDocument& picture;
        juce::Point<float> corner, reference;
        float left, top, width, height;
        juce::RectanglePlacement placement;
    };

    const Vine vines[]{
        {vineCross, {146.52f, 389.84f}, {152.40f, 163.39f}, -0.4f, -0.212f, 0.6f, 0.46f, stretch},
        {vineSprig1, {88.21f, 160.16f}, {265.04f, 229.68f}, 0.0f, -0.02f, 0.21f, 0.212f, stretch},
        {vineSprig2, {184.58f, 370.25f}, {265.04f, 146.16f}, -0.05f, -0.05f, 0.135f, 0.21f, fit},
        {vineSprig3, {348.39f, 514.85f}, {265.04f, 146.16f}, -0.1f, -0.13f, 0.15f, 0.24f, fit},
        {vineSprig4, {150.85f, 166.90f}, {190.83f, 146.16f}, -0.1f, -0.17f, 0.25f, 0.21f, fit},
    };

    for (const auto& vine : vines)
    {
        const auto corner = geometry.scaled (vine.corner.x, vine.corner.y);
        const auto w = vine.reference.x * geometry.scale, hh = vine.reference.y * geometry.scale;
        draw (vine.picture, {corner.x + vine.left * w, corner.y + vine.top * hh, vine.width * w, vine.height * hh},
              vine.placement, 0.85f);
    }
}

void TolmAudioProcessorEditor::paintMakerPlate (juce::Graphics& g)
{
    const auto plate = panelSketch.getGeometry().makerPlate;

    if (!reaches (g, plate.expanded (0.1f * plate.getWidth())))
        return;

    const std::array<std::pair<float, juce::uint8>, 6> layers{
        {{0.1f, 0x0d}, {0.078f, 0x26}, {0.05f, 0x47}, {0.035f, 0x73}, {0.02f, 0xa6}, {0.0f, 0xff}}};

    for (const auto& [grow, alpha] : layers)
    {
        g.setColour (juce::Colour (0x00130f18).withAlpha (alpha));
        g.fillRect (plate.expanded (grow * plate.getWidth()));
    }

    g.setColour (captionColour);
    g.setFont (juce::Font (accentTypeface).withHeight (0.9f * plate.getHeight()));
    g.drawFittedText ("orvale", plate.toNearestInt(), juce::Justification::centred, 1);
}
