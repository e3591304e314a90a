#pragma once

#include "PanelGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/**
    The pencil-sketched outlines of the painted panel, built from the panel's geometry and three
    constant painting tables, so the sketch is the same on every paint and never flickers.

    Each side of a section is cut into a fixed number of steps (the same at every size) and each
    division point is pushed off the side by a table entry times an amplitude; sides shared by two
    sections are jittered alike, so the tints of neighbours meet without a gap. The arcs around the
    large dial take their amplitudes from the dial's decoration shape, which follows the
    reverberation time; `setDialShape` rebuilds only what depends on it.

    Everything is built when the size or the shape changes and kept, ready to fill: the pencil
    strokes and glow arcs are stored already stroked.
*/
class PanelSketch
{
public:
    PanelSketch();

    /** Builds every outline for a window's geometry and the dial's current shape. */
    void build (const PanelGeometry&, const std::array<float, 4>& dialShape);

    /** Rebuilds the outlines that follow the dial's shape; true when anything moved. */
    bool setDialShape (const std::array<float, 4>& dialShape);

    const PanelGeometry& getGeometry() const noexcept { return geometry; }

    static constexpr int numGlowArcs = 4;

    /** Section outlines, corners rounded (the corner box keeps its sharp corners). */
    std::array<juce::Path, PanelGeometry::numSections> outlines;

    /** Each section outline, and the two small ornaments after them, as a filled pencil stroke. */
    std::array<juce::Path, PanelGeometry::numSections + 2> pencilStrokes;
    juce::Path ornamentQuads, ornamentPentagon;

    juce::Path wellA, wellB, wellStrokes;

    /** The glow arcs' centre lines, and the same arcs stroked. */
    std::array<juce::Path, numGlowArcs> glowLines, glowArcs;

    std::array<juce::Path, 7> rivets;

    /** Each section outline's division points, as last computed. */
    std::array<std::vector<juce::Point<float>>, PanelGeometry::numSections> divisionPoints;

    // The painting tables: entry / 100 of an amplitude moves a point.
    juce::Array<int> sketchTableA, sketchTableB, sketchTableC;
    std::vector<float> sketchFractionsA, sketchFractionsB, sketchFractionsC;

    /** The amplitudes most sides alternate between, in pixels at 900 x 550. */
    const std::array<float, 2> sketchAmplitudes{7.0f, -3.0f};

    /** Opacity of each glow arc for a reverbTime knob value v (0..1). */
    static float glowOpacity (int arc, float v) noexcept;

    /** The glow arcs' spans, from one spoke to the next, clockwise round the left and bottom. */
    static std::array<std::pair<float, float>, numGlowArcs> glowSpans();

private:
    juce::Path sectionOutline (int section);
    bool sideAroundDial (int section) const;
    void addSide (std::vector<juce::Point<float>>& points, const PanelGeometry::Corner& from,
                  const PanelGeometry::Corner& to, int stepsOverride);
    void buildStaticParts();
    void buildDialParts();

    PanelGeometry geometry;
    std::array<float, 4> shape{};
    std::array<bool, PanelGeometry::numSections> followsDialShape{};
};
