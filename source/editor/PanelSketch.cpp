/*
 * Builds and keeps the pencil sketch of the panel from a PanelGeometry and the dial's four-value
 * shape. build copies both and runs buildStaticParts and then buildDialParts. buildStaticParts
 * makes everything the shape cannot move: outlines of sections with no side on the inner ring, the
 * ornaments, glow arcs, rivets and their strokes. buildDialParts makes the sections that do have
 * such a side, and the two well outlines. setDialShape reruns only buildDialParts. Every section
 * side passes through addSide, which jitters it from fixed table entries, so a rebuild with the
 * same inputs gives the same paths.
 */
#include "PanelSketch.h"

#include "JitterTables.h"
#include "ShapeBuilders.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// The element count comes from the array's type, so each JitterTables array is copied whole.
template <size_t n>
juce::Array<int> arrayOf (const int (&values)[n])
{
    return juce::Array<int> (values, (int)n);
}

// Entry i becomes fraction i, divided by 100; for example, 35 becomes 0.35. Indexing into the
// fractions therefore matches indexing into the table.
std::vector<float> fractionsOf (const juce::Array<int>& table)
{
    std::vector<float> fractions;

    for (const auto value : table)
        fractions.push_back ((float)value / 100.0f);

    return fractions;
}

/** The angle from a to b the short way round. */
float angleBetween (float a, float b)
{
    auto delta = b - a;

    // Wraps the difference into [-pi, pi]. For example, a = 3.0 and b = -3.0 give -6.0, which
    // becomes 0.283: a short step across the bottom instead of nearly a full turn.
    while (delta > pi)
        delta -= twoPi;

    while (delta < -pi)
        delta += twoPi;

    return delta;
}

// Lengths are measured at 900 x 550, so that a side has the same number of steps at every size.
constexpr float lineStepLength = 9.0f;
constexpr float arcStepLength = 8.0f;

// All of these are pixels at 900 x 550 and are multiplied by the geometry's scale where they are
// used.
constexpr float cornerRadius = 3.0f;
constexpr float pencilWidth = 0.74f;
constexpr float glowWidth = 5.5f;
constexpr float glowJitter = 1.6f;
constexpr float wellJitter = 2.2f;
// wellPoints is also the table start for the second well, so the two wells read different table
// entries.
constexpr int wellPoints = 60;
constexpr int glowPoints = 36;

// One point count per rivet, matched by index to the seven rivets in PanelGeometry.
constexpr std::array<int, 7> rivetPointCounts{11, 9, 13, 7, 9, 9, 9};
} // namespace

// Members are initialised in declaration order, and the header declares the tables before the
// fractions, so fractionsOf reads tables that are already filled.
PanelSketch::PanelSketch()
    : sketchTableA (arrayOf (JitterTables::sketchTableA)), sketchTableB (arrayOf (JitterTables::sketchTableB)),
      sketchTableC (arrayOf (JitterTables::sketchTableC)), sketchFractionsA (fractionsOf (sketchTableA)),
      sketchFractionsB (fractionsOf (sketchTableB)), sketchFractionsC (fractionsOf (sketchTableC))
{
}

// buildStaticParts must come first, because it recomputes followsDialShape, which buildDialParts
// reads to pick its sections.
void PanelSketch::build (const PanelGeometry& newGeometry, const std::array<float, 4>& dialShape)
{
    geometry = newGeometry;
    shape = dialShape;
    buildStaticParts();
    buildDialParts();
}

// Uses exact float comparison. A shape equal in all four values rebuilds nothing and returns
// false. Before any build, followsDialShape is all false, so only the wells are rebuilt.
bool PanelSketch::setDialShape (const std::array<float, 4>& dialShape)
{
    if (dialShape == shape)
        return false;

    shape = dialShape;
    buildDialParts();
    return true;
}

//==============================================================================
void PanelSketch::addSide (std::vector<juce::Point<float>>& points, const PanelGeometry::Corner& from,
                           const PanelGeometry::Corner& to, int stepsOverride)
{
    // Appends the side's division points from `from` towards `to`, leaving out `to` itself. There
    // are `steps` points: the first sits exactly on the start corner, and each later one is pushed
    // by table fraction times amplitude. The push is radial on a ring arc and along the normal on
    // a straight side.
    const auto scale = geometry.scale;

    // A side is jittered the same way whichever section draws it: it is always walked from the
    // same end, and the table is entered where the side's own position says.
    const auto key = [scale] (juce::Point<float> p)
    { return std::make_pair (juce::roundToInt (p.x / scale * 10.0f), juce::roundToInt (p.y / scale * 10.0f)); };
    // The key is the position at 900 x 550 in rounded tenths of a pixel, so a corner has the same
    // key at every scale. Pairs compare by x first. For example, a side from (50, 10) to (20, 40)
    // has keys (500, 100) and (200, 400), so it is walked from (20, 40).
    const auto reversed = key (to.position) < key (from.position);
    const auto& a = reversed ? to : from;
    const auto& b = reversed ? from : to;
    const auto ka = key (a.position), kb = key (b.position);
    // Mixes both end keys into a start in 0..996. Unsigned arithmetic wraps rather than
    // overflowing. The keys are taken after ordering, so a side shared by two sections gets the
    // same start and the same pushes from both.
    const auto tableStart = (int)(((unsigned)(ka.first * 31 + ka.second) * 2654435761u
                                   ^ (unsigned)(kb.first * 17 + kb.second) * 40503u)
                                  % 997u);

    // A side follows a ring only when both of its corners lie on the same ring. Sides on the inner
    // ring take table B and the dial shape's first two values as amplitudes.
    const auto onArc = a.ring != PanelGeometry::noRing && a.ring == b.ring;
    const auto aroundDial = onArc && a.ring == PanelGeometry::innerRing;

    const auto angleA = geometry.angleOf (a.position), radiusA = a.position.getDistanceFrom (geometry.centre);
    // The short-way sweep keeps an arc side from ever running more than half way round the centre.
    const auto sweep = angleBetween (angleA, geometry.angleOf (b.position));
    const auto radiusB = b.position.getDistanceFrom (geometry.centre);

    // Arc length is estimated as sweep times mean radius, taken back to 900 x 550. For example, a
    // sweep of 0.5 with radii 240 and 252 at scale 1.2 gives 0.5 · 246 / 1.2 = 102.5, and 102.5 /
    // 8 rounds to 13 steps. Arcs get at least 4 steps and lines at least 3. A positive
    // stepsOverride wins over both.
    const auto referenceLength = onArc ? std::abs (sweep) * 0.5f * (radiusA + radiusB) / scale
                                       : a.position.getDistanceFrom (b.position) / scale;
    const auto steps = stepsOverride > 0 ? stepsOverride
                                         : juce::jmax (onArc ? 4 : 3,
                                                       juce::roundToInt (referenceLength
                                                                         / (onArc ? arcStepLength : lineStepLength)));

    const auto& fractions = aroundDial ? sketchFractionsB : sketchFractionsA;
    const std::array<float, 2> amplitudes =
        aroundDial ? std::array<float, 2>{shape[0] * scale, shape[1] * scale}
                   : std::array<float, 2>{sketchAmplitudes[0] * scale, sketchAmplitudes[1] * scale};

    const auto direction = b.position - a.position;
    const auto length = direction.getDistanceFromOrigin();
    // The unit normal is the direction turned a quarter. A zero-length side gets a zero normal
    // instead of dividing by zero, so all its points stay at a.
    const juce::Point<float> normal = length > 0.0f ? juce::Point<float> (-direction.y, direction.x) / length
                                                    : juce::Point<float>();

    std::vector<juce::Point<float>> side;

    // The amplitude alternates with the step's parity; for example, most sides get +7, -3, +7 …
    // times the scale. Entry j == 0 is unpushed so the side starts exactly on its corner.
    for (int j = 0; j < steps; ++j)
    {
        const auto t = (float)j / (float)steps;
        const auto push = j == 0 ? 0.0f
                                 : fractions[(size_t)(tableStart + j) % fractions.size()]
                                       * amplitudes[(size_t)(j % 2)];

        if (onArc)
            side.push_back (geometry.polar (angleA + sweep * t, radiusA + (radiusB - radiusA) * t + push));
        else
            side.push_back (a.position + direction * t + normal * push);
    }

    // The far corner is added unpushed, so both ends of every side are exact and neighbouring
    // sections meet there.
    side.push_back (b.position);

    // Restores the caller's from-to order after walking from the canonical end.
    if (reversed)
        std::reverse (side.begin(), side.end());

    // The side's last point is the next side's first.
    points.insert (points.end(), side.begin(), side.end() - 1);
}

// True when any two consecutive corners, the last wrapping to the first, both lie on the inner
// ring. That is the same condition addSide uses to take the dial's amplitudes. No corners gives
// false.
bool PanelSketch::sideAroundDial (int section) const
{
    const auto& corners = geometry.sections[(size_t)section].corners;

    for (size_t i = 0; i < corners.size(); ++i)
        if (corners[i].ring == PanelGeometry::innerRing
            && corners[(i + 1) % corners.size()].ring == PanelGeometry::innerRing)
            return true;

    return false;
}

juce::Path PanelSketch::sectionOutline (int section)
{
    // Walks the corners in order and closes the polygon with the side from the last corner back to
    // the first.
    const auto& corners = geometry.sections[(size_t)section].corners;
    const auto count = corners.size();
    std::vector<juce::Point<float>> points;

    for (size_t i = 0; i < count; ++i)
    {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % count];
        const auto referenceLength = a.position.getDistanceFrom (b.position) / geometry.scale;
        // The corner box uses fixed step counts: 7 on sides shorter than 100 px at 900 x 550, 20
        // on longer ones. Every other section passes 0, so addSide derives the count from length.
        const auto steps = section == PanelGeometry::cornerBox ? (referenceLength < 100.0f ? 7 : 20) : 0;
        addSide (points, a, b, steps);
    }

    // A side effect: divisionPoints keeps the points of the most recent build of this section.
    divisionPoints[(size_t)section] = points;
    const auto outline = ShapeBuilders::polygonThrough (points);

    // Rounding is 3 px at 900 x 550, scaled. The corner box keeps its sharp polygon.
    return section == PanelGeometry::cornerBox ? outline
                                               : outline.createPathWithRoundedCorners (cornerRadius * geometry.scale);
}

void PanelSketch::buildStaticParts()
{
    const auto scale = geometry.scale;

    // The sections with a side round the dial are built with the dial's parts.
    for (int s = 0; s < PanelGeometry::numSections; ++s)
    {
        // Recomputed on each build because the corners come from the new geometry. Dial-following
        // sections are left for buildDialParts.
        followsDialShape[(size_t)s] = sideAroundDial (s);

        if (!followsDialShape[(size_t)s])
            outlines[(size_t)s] = sectionOutline (s);
    }

    // Two small pencil marks near the top of the orbit ring, just inside the spokes that bound the
    // preset band: four little diamonds on the left, a pentagon on the right.
    ornamentQuads.clear();
    const auto orbit = geometry.ringRadius[PanelGeometry::orbitRing];

    for (int k = 0; k < 4; ++k)
    {
        // Diamonds start 0.045 rad past the first spoke and sit 0.032 rad apart, 7 px (scaled)
        // inside the orbit ring.
        const auto angle = PanelGeometry::spokes[0] + 0.045f + 0.032f * (float)k;
        const auto centre = geometry.polar (angle, orbit - 7.0f * scale);
        // Table C entries 0..3 set the diamond sizes, and entries 4..19 set the corner reaches.
        // For example, k = 2 and c = 3 read entry 15. The two ranges never overlap.
        const auto size = (2.4f + 0.5f * sketchFractionsC[(size_t)k]) * scale;
        std::vector<juce::Point<float>> diamond;

        for (int c = 0; c < 4; ++c)
        {
            // The corners are a quarter turn apart starting at the diamond's own angle, so each
            // diamond leans with its position on the ring.
            const auto cornerAngle = angle + (float)c * pi * 0.5f;
            const auto reach = size * (1.0f + 0.25f * sketchFractionsC[(size_t)(4 + 4 * k + c)]);
            diamond.push_back (ShapeBuilders::pointAt (centre, cornerAngle, reach));
        }

        ornamentQuads.addPath (ShapeBuilders::polygonThrough (diamond));
    }

    const auto pentagonCentre =
        geometry.polar (PanelGeometry::spokes[6] - 0.07f, geometry.ringRadius[PanelGeometry::rightOrbitRing] - 9.0f * scale);
    ornamentPentagon = ShapeBuilders::jitterPolygon (5, sketchTableC, pentagonCentre, 4.5f * scale, 0.2f,
                                                     0.8f * scale, 30);

    // The glow arcs run between neighbouring spokes round the left and the bottom of the dial.
    const auto spans = glowSpans();

    for (size_t arc = 0; arc < spans.size(); ++arc)
    {
        const auto [from, to] = spans[arc];
        std::vector<juce::Point<float>> points;

        for (int i = 0; i <= glowPoints; ++i)
        {
            const auto t = (float)i / (float)glowPoints;
            // The end points are unpushed so each arc starts and ends exactly on its spokes. Arc n
            // reads table B from entry 100 + 40n, wrapping by table size, so the arcs take
            // separate runs of entries.
            const auto push = (i == 0 || i == glowPoints)
                                  ? 0.0f
                                  : sketchFractionsB[(size_t)(100 + 40 * (int)arc + i) % sketchFractionsB.size()]
                                        * glowJitter * scale;
            points.push_back (geometry.polar (from + (to - from) * t, geometry.glowRadius + push));
        }

        // glowLines keeps the rounded centre line. glowArcs holds it stroked with mitered joins
        // and butt ends, ready to fill.
        glowLines[arc] = ShapeBuilders::polylineThrough (points).createPathWithRoundedCorners (cornerRadius * scale);
        glowArcs[arc].clear();
        juce::PathStrokeType (glowWidth * scale, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (glowArcs[arc], glowLines[arc]);
    }

    const auto unit = geometry.rivetUnit;

    // Each rivet gets its own point count and a table start of 7 × i, so no two rivets have the
    // same outline.
    for (size_t i = 0; i < geometry.rivets.size(); ++i)
        rivets[i] = ShapeBuilders::jitterPolygon (rivetPointCounts[i], sketchTableA, geometry.rivets[i],
                                                  0.025f * unit, 0.0f, 0.007f * unit, 7 * (int)i)
                        .createPathWithRoundedCorners (0.01f * unit);

    // Pencil lines are kept as filled stroke outlines, 0.74 px at 900 x 550.
    const juce::PathStrokeType pencil (pencilWidth * scale);

    for (int s = 0; s < PanelGeometry::numSections; ++s)
        if (!followsDialShape[(size_t)s])
            pencil.createStrokedPath (pencilStrokes[(size_t)s], outlines[(size_t)s]);

    // The two slots after the sections hold the diamonds and the pentagon.
    pencil.createStrokedPath (pencilStrokes[PanelGeometry::numSections], ornamentQuads);
    pencil.createStrokedPath (pencilStrokes[PanelGeometry::numSections + 1], ornamentPentagon);
}

void PanelSketch::buildDialParts()
{
    const auto scale = geometry.scale;
    const juce::PathStrokeType pencil (pencilWidth * scale);

    for (int s = 0; s < PanelGeometry::numSections; ++s)
    {
        // Sections not on the inner ring already got their outline and stroke in buildStaticParts.
        if (!followsDialShape[(size_t)s])
            continue;

        outlines[(size_t)s] = sectionOutline (s);
        pencil.createStrokedPath (pencilStrokes[(size_t)s], outlines[(size_t)s]);
    }

    // The well's two outlines turn with the dial's shape, so the sketch around the dial moves as
    // the reverberation time does.
    wellA = ShapeBuilders::jitterPolygon (wellPoints, sketchTableC, geometry.centre, geometry.wellRadiusA, shape[2],
                                          wellJitter * scale, 0)
                .createPathWithRoundedCorners (cornerRadius * scale);
    // The second well is offset from the centre and starts wellPoints entries further into table
    // C, so its jitter differs from the first well's.
    wellB = ShapeBuilders::jitterPolygon (wellPoints, sketchTableC, geometry.centre + geometry.wellOffsetB,
                                          geometry.wellRadiusB, shape[3], wellJitter * scale, wellPoints)
                .createPathWithRoundedCorners (cornerRadius * scale);

    // Both well strokes are gathered into one path so they can be filled in a single call.
    wellStrokes.clear();
    juce::Path stroke;
    pencil.createStrokedPath (stroke, wellA);
    wellStrokes.addPath (stroke);
    pencil.createStrokedPath (stroke, wellB);
    wellStrokes.addPath (stroke);
}

//==============================================================================
float PanelSketch::glowOpacity (int arc, float v) noexcept
{
    // Opacity rises linearly from 0 to peak by v = 0.3, then by rise more until v = 1. For
    // example, arc 0 at v = 0.65 gives 0.11 + 0.1 · 0.35 / 0.7 = 0.16. The arc index and v are
    // both clamped first.
    static constexpr std::array<std::pair<float, float>, numGlowArcs> peakAndRise{
        {{0.11f, 0.1f}, {0.075f, 0.065f}, {0.035f, 0.065f}, {0.015f, 0.035f}}};
    const auto [peak, rise] = peakAndRise[(size_t)juce::jlimit (0, numGlowArcs - 1, arc)];
    v = juce::jlimit (0.0f, 1.0f, v);

    return v < 0.3f ? peak * v / 0.3f : peak + rise * (v - 0.3f) / 0.7f;
}

std::array<std::pair<float, float>, PanelSketch::numGlowArcs> PanelSketch::glowSpans()
{
    const auto& s = PanelGeometry::spokes;
    // Each span runs from a spoke to a lower angle. The last span ends at s[4] - 2π, so
    // interpolation crosses the bottom instead of going the long way round: -2.7905 to -3.7219,
    // about 0.93 rad.
    return {{{s[0], s[1]}, {s[1], s[2]}, {s[2], s[3]}, {s[3], s[4] - twoPi}}};
}
