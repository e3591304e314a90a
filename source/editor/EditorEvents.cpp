// The editor's events: the options menu, the 16 ms timer and the visualizer's upkeep.

#include "TolmAudioProcessorEditor.h"

namespace
{
// Window sizes 1, 2 and 3 of the options menu.
constexpr int sizeWidths[] = {792, 954, 1080};
constexpr int sizeHeights[] = {484, 583, 660};

bool isSizeItem (int item)
{
    return item >= TolmAudioProcessorEditor::smallSizeItem && item <= TolmAudioProcessorEditor::largeSizeItem;
}
} // namespace

//==============================================================================
juce::File TolmAudioProcessorEditor::getUserManualFile() const
{
    return presetRoot.getSiblingFile ("Tolm - User Manual.pdf");
}

void TolmAudioProcessorEditor::showOptionsMenu()
{
    optionsMenu.clear();

    for (int item = smallSizeItem; item <= largeSizeItem; ++item)
        optionsMenu.addItem (item, sizeNames[(size_t)(item - smallSizeItem)], true, uiSize == item);

    optionsMenu.addSeparator();
    optionsMenu.addItem (visualizerItem, "Visualizer On", true, visOn);
    optionsMenu.addSeparator();
    optionsMenu.addItem (userManualItem, "User Manual", true, false);

    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth (5 * optionsButton.getWidth())
                             .withMaximumNumColumns (1)
                             .withStandardItemHeight (juce::roundToInt (0.85 * optionsButton.getHeight()))
                             .withTargetComponent (&optionsButton);

    // A choice can arrive after the host has closed the window; it then has nothing to act on.
    optionsMenu.showMenuAsync (
        options, new ModalManager (
                     [safeThis = juce::Component::SafePointer<TolmAudioProcessorEditor> (this)] (int result)
                     {
                         if (safeThis != nullptr)
                             safeThis->optionsMenuItemChosen (result);
                     }));
}

void TolmAudioProcessorEditor::optionsMenuItemChosen (int result)
{
    if (isSizeItem (result))
    {
        // The settings file is shared by every instance on the machine: touch it only on a change.
        if (result != uiSize)
            showSize (result);
    }
    else if (result == visualizerItem)
    {
        forceFullRedraw = true;
        visOn = !visOn;
        processorRef.visOn = visOn;
        processorRef.saveViewSettings();
    }
    else if (result == userManualItem)
    {
        const auto manual = getUserManualFile();

        if (manual.existsAsFile() && openDocument != nullptr)
            openDocument (manual);
    }
}

void TolmAudioProcessorEditor::showSize (int newSize)
{
    uiSize = newSize;
    processorRef.uiSize = newSize;
    processorRef.saveViewSettings();

    showModeInVisualizer();

    editorWidth = sizeWidths[newSize - 1];
    editorHeight = sizeHeights[newSize - 1];
    currentBackground = backgroundFor (newSize);
    setSize (editorWidth, editorHeight);
    repaintWholeWindow();
}

//==============================================================================
void TolmAudioProcessorEditor::timerCallback()
{
    if (visualizerTick == 0 && (forceFullRedraw || visOn))
        runVisualizerPass();

    visualizerTick = (visualizerTick + 1) % 2;

    Visualizer::advanceAnimationPhases (animationPhaseA, animationPhaseB, animationPhaseC);
    auto& modStyle = lookAndFeels[14];
    modStyle.animationPhaseA = (float)animationPhaseA;
    modStyle.animationPhaseB = (float)animationPhaseB;
    modStyle.animationPhaseC = (float)animationPhaseC;
    // Only the knob's swaying gears move: it draws itself again where they can reach.
    modSlider.repaint (modulationTickArea() - modSlider.getPosition());

    const auto reverbTime = (float)reverbTimeSlider.getValue();

    if (reverbTime != lastReverbTime)
    {
        reverbTimeShape = Visualizer::reverbTimeShapeFor (reverbTime);
        panelSketch.setDialShape (reverbTimeShape);
        lastReverbTime = reverbTime;
        repaintRegion (RepaintRegions::regionFor (RepaintRegions::centralDial, editorWidth, editorHeight));
    }

    if (followChoice ("mode", modeButtons, processorRef.shownMode))
    {
        forceFullRedraw = true;
        showModeInVisualizer();
        resized();
        repaintWholeWindow();
    }

    followChoice ("driveMode", driveModeButtons, processorRef.shownDriveMode);
    followChoice ("modType", modTypeButtons, processorRef.shownModType);

    followHover (inputSlider, inputHovered, RepaintRegions::inputHover);
    followHover (outputSlider, outputHovered, RepaintRegions::outputHover);
    followHover (dryPanSlider, dryPanHovered, RepaintRegions::dryPanHover);
    followHover (wetPanSlider, wetPanHovered, RepaintRegions::wetPanHover);

    const auto wasHovered = modeHovered;
    const auto previousIndex = hoveredModeIndex;
    modeHovered = false;

    for (int i = 0; i < 3; ++i)
    {
        if (isHovered (modeButtons[(size_t)i]))
        {
            modeHovered = true;
            hoveredModeIndex = i;
            break;
        }
    }

    // The buttons redraw themselves as the mouse comes and goes; the title beside them changes
    // only when the hovered mode does.
    if (modeHovered != wasHovered || (modeHovered && hoveredModeIndex != previousIndex))
        repaintRegion (RepaintRegions::regionFor (RepaintRegions::modeButtons, editorWidth, editorHeight));
}

void TolmAudioProcessorEditor::runVisualizerPass()
{
    const auto& engine = processorRef.engine;
    const auto level = [&engine] { return engine.getWetLevel(); };
    const auto mode = juce::jlimit (0, 2, processorRef.shownMode.load());
    const auto forced = std::exchange (forceFullRedraw, false);

    // A forced pass (or one with the visualizer off, which only a forced one is) rewrites every
    // pixel; the others need only visit the pixels whose threshold the level has crossed.
    const auto pass = [&] (auto&& pixelChanged)
    {
        if (forced || !visOn)
        {
            Visualizer::runPass (visualizerImage, currentMask, currentShadeMap, mode, level, visOn, forced,
                                 pixelChanged);
            visualizerGroups.forgetSides();
            return;
        }

        if (!visualizerGroups.isBuilt())
            visualizerGroups.build (currentMask, currentShadeMap);

        visualizerGroups.runPass (visualizerImage, mode, level, pixelChanged);
    };

    // Without a kept panel at this size there is nothing to mend pixel by pixel: the picture's
    // frame is painted again (its sketched edge wanders a pixel or two beyond the tabled area).
    if (!paintCaching || panelImage.getBounds() != getLocalBounds()
        || !panelImage.getBounds().contains (visualizerBackdrops.getPictureBounds()))
    {
        pass ([] (int, int, bool) {});
        repaintRegion (panelSketch.outlines[PanelGeometry::visualizerFrame].getBounds().getSmallestIntegerContainer().expanded (1));
        return;
    }

    visualizerBackdrops.update ([this] (juce::Image& target, juce::Point<int> origin,
                                        const juce::RectangleList<int>& areas, const juce::Image& picture)
                                { paintPanelAreas (target, origin, areas, picture); },
                                litColour);

    VisualizerBackdrops::PixelCopier copier (visualizerBackdrops, panelImage);
    pass (copier);

    // The kept panel is already right: only the window (the panel with the controls over it)
    // has to follow, where pixels flipped.
    const auto changed = copier.changedAreas();
    staleWindow.add (changed);
    keptKnobStale = keptKnobStale || changed.intersectsRectangle (keptKnobBounds);

    for (const auto& area : changed)
        repaint (area);
}

juce::Rectangle<int> TolmAudioProcessorEditor::modulationTickArea() const
{
    const auto inside = RepaintRegions::regionFor (RepaintRegions::modKnobInside, editorWidth, editorHeight);
    const auto swaying = TolmLookAndFeel::swayingGearsArea (modSlider.getLocalBounds()) + modSlider.getPosition();
    return inside.getIntersection (swaying);
}

void TolmAudioProcessorEditor::followHover (juce::Slider& slider, bool& hovered,
                                            RepaintRegions::Region region)
{
    // The value is written taller than the caption it replaces, and reaches a little above and
    // below the caption's box.
    const auto box = RepaintRegions::regionFor (region, editorWidth, editorHeight);
    const auto area = box.expanded (0, juce::roundToInt (0.25f * (float)box.getHeight()) + 1);

    if (isHovered (slider))
    {
        repaintRegion (area);
        hovered = true;
    }
    else if (hovered)
    {
        repaintRegion (area);
        hovered = false;
    }
}

void TolmAudioProcessorEditor::repaintRegion (juce::Rectangle<int> region)
{
    panelChanged (juce::RectangleList<int> (region));
}

void TolmAudioProcessorEditor::panelChanged (const juce::RectangleList<int>& areas)
{
    // What the panel shows there has changed: the kept window is redrawn there, panel and
    // controls, before it is next copied.
    auto clipped = areas;
    clipped.clipTo (getLocalBounds());

    if (clipped.isEmpty())
        return;

    stalePanel.add (clipped);
    visualizerBackdrops.panelChanged (clipped);
    keptKnobStale = keptKnobStale || clipped.intersectsRectangle (keptKnobBounds);
    repaint (clipped.getBounds());
}

void TolmAudioProcessorEditor::repaintWholeWindow()
{
    repaintRegion (getLocalBounds());
}

//==============================================================================
void TolmAudioProcessorEditor::showModeInVisualizer()
{
    const auto mode = (size_t)juce::jlimit (0, 2, processorRef.shownMode.load());
    currentMask = masks[mode];
    currentShadeMap = shadeMaps[mode].data();
    visualizerGroups.clear();
    forceFullRedraw = true;
}

void TolmAudioProcessorEditor::computeNativeShadeMaps()
{
    visualizerGroups.clear();

    for (size_t mode = 0; mode < shadeMaps.size(); ++mode)
        Visualizer::computeShadeMap (shades[mode], currentMask.getWidth(), currentMask.getHeight(),
                                     shadeMaps[mode].data());
}

void TolmAudioProcessorEditor::rescaleVisualizer()
{
    visualizerGroups.clear();
    const auto size = Visualizer::imageSizeFor (editorWidth, editorHeight);
    const auto rescale = [size] (const juce::Image& image, juce::Graphics::ResamplingQuality quality)
    { return Visualizer::rescaled (image, size.getWidth(), size.getHeight(), quality); };

    visualizerImage = rescale (visualizerImage, juce::Graphics::highResamplingQuality);
    currentMask = rescale (currentMask, juce::Graphics::highResamplingQuality);

    for (size_t mode = 0; mode < shades.size(); ++mode)
        scaledShades[mode] = rescale (shades[mode], Visualizer::shadeQualityFor ((int)mode));

    for (size_t mode = 0; mode < shadeMaps.size(); ++mode)
        Visualizer::computeShadeMap (scaledShades[mode], currentMask.getWidth(), currentMask.getHeight(),
                                     shadeMaps[mode].data());

    const auto area = Visualizer::areaFor (editorWidth, editorHeight);
    visualizerBackdrops.setPictureBounds ({juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
                                           visualizerImage.getWidth(), visualizerImage.getHeight()});
}
