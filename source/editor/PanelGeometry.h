#pragma once

#include "ShapeBuilders.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/**
    Where the painted panel's parts sit for one window size.

    The panel is drawn at 900 x 550 and every other size has the same proportions, so each
    position and radius here is the 900 x 550 figure times the size's scale (0.88, 1.06 or 1.2);
    angles stay. Corners that lie on the panel's edge snap to that edge, whose margin is a whole
    pixel count per size.

    The sections are laid out on a polar grid about the centre of the large dial: angles in
    radians, 0 straight up, increasing clockwise.
*/
struct PanelGeometry
{
    enum Ring
    {
        noRing = -1,
        innerRing,
        orbitRing,
        rightOrbitRing,
        widthRing,
        sparsityRing,
        mixRing,
        numRings
    };

    enum SectionIndex
    {
        cornerBox,
        sparsitySection,
        preDelaySection,
        bandPiece1,
        mixSection,
        gainSection,
        bandPiece2,
        toneSection,
        widthSection,
        panSection,
        bandPiece3,
        bandPiece4,
        duckSection,
        rightSection,
        modeStrip,
        visualizerFrame,
        presetBand,
        numSections
    };

    struct Corner
    {
        juce::Point<float> position;
        Ring ring = noRing;
    };

    struct Section
    {
        std::vector<Corner> corners;
    };

    /** The geometry of a window of this size (any size but the three known ones is 900 x 550). */
    static PanelGeometry forWindow (int width, int height);

    /** Each window size's scale against 900 x 550. */
    static float scaleFor (int width, int height);

    float scale = 1.0f;
    juce::Rectangle<float> panel;
    juce::Point<float> centre;
    std::array<float, numRings> ringRadius{};
    std::array<Section, numSections> sections;

    /** Spokes of the grid, in the order they are tabled. */
    static constexpr std::array<float, 7> spokes{-0.6683f, -1.3555f, -2.0462f, -2.7905f, 2.5613f, 1.5037f, 0.6277f};

    // Captions of the four small knobs: In, OuT, DRy over PAn, weT over PAn.
    juce::Rectangle<float> inputCaption, outputCaption, dryCaption, dryPanCaption, wetCaption, wetPanCaption;

    // The mode title runs along this arc; the fader caption's five letters down this column.
    float modeTitleRadius = 0.0f;
    juce::Rectangle<float> firstFaderLetter;
    float faderLetterStep = 0.0f;

    juce::Rectangle<float> makerPlate;
    juce::Rectangle<float> titlePlaqueArea;

    // The dial well, the glow arcs and the rivets.
    float wellRadiusA = 0.0f, wellRadiusB = 0.0f;
    juce::Point<float> wellOffsetB;
    float glowRadius = 0.0f;
    std::array<juce::Point<float>, 7> rivets{};
    float rivetUnit = 0.0f;

    /** The layout height of each painted label at this size, unrounded. */
    float mixLabelHeight = 0.0f, verbWidthLabelHeight = 0.0f, sparsityLabelHeight = 0.0f,
          toneLabelHeight = 0.0f, duckLabelHeight = 0.0f, knobLabelHeight = 0.0f, preDelayLabelHeight = 0.0f,
          faderLabelHeight = 0.0f;

    /** How far the shadows of the mode knobs, drive and mod sit inside those knobs' bounds. */
    int largeKnobShadowInset = 10;

    juce::Point<float> scaled (float x, float y) const noexcept { return {x * scale, y * scale}; }
    juce::Rectangle<float> scaled (float x, float y, float w, float h) const noexcept
    {
        return {x * scale, y * scale, w * scale, h * scale};
    }

    /** The point at an angle and radius about the dial's centre. */
    juce::Point<float> polar (float angle, float radius) const noexcept
    {
        return ShapeBuilders::pointAt (centre, angle, radius);
    }

    /** The angle of a point about the dial's centre. */
    float angleOf (juce::Point<float> p) const noexcept
    {
        return std::atan2 (p.x - centre.x, centre.y - p.y);
    }
};
