// The eighteen knob designs. Every knob is rebuilt from its paths at each repaint; the sketched
// irregularity comes only from the object's constant jitter sequences.

#include "ShapeBuilders.h"
#include "TolmLookAndFeel.h"

using namespace ShapeBuilders;

namespace
{
// Angles throughout are in radians.
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

using Point = juce::Point<float>;

// Carries the look-and-feel, the graphics context, the knob's centre, its size and its value into
// each design. Every design draws through fill and stroke so that design 18 can collect its shapes
// by setting keep. The struct holds references only, so it can be copied cheaply, as design18 does
// to make its collecting copy.
struct Knob
{
    const TolmLookAndFeel& lf;
    juce::Graphics& g;
    Point centre;
    // The size is the smaller side of the slider's bounds less 2 px, and every design scales its
    // measurements by it.
    float size;  // S
    // The value is clamped to 0..1 before any design sees it.
    float value; // sliderPos, 0..1

    // While set, shapes are kept here (with the swaying gear a fill names) instead of being drawn.
    std::vector<TolmLookAndFeel::KeptShape>* keep = nullptr;

    // Darkens the ground by dividing each colour channel by 1.05 and truncating, while the alpha
    // is kept. For example a channel of 200 becomes 190.
    juce::Colour darkFill() const
    {
        const auto c = lf.groundColour;
        auto scale = [] (juce::uint8 channel) { return static_cast<juce::uint8> (channel / 1.05f); };
        return juce::Colour (scale (c.getRed()), scale (c.getGreen()), scale (c.getBlue()), c.getAlpha());
    }

    juce::PathStrokeType rimStroke() const
    {
        // The rim stroke has butt ends, while the value stroke below has rounded ends. The value
        // arc is an open path, so its two ends show as rounded caps.
        return {lf.strokeThickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt};
    }

    juce::PathStrokeType valueStroke() const
    {
        return {lf.strokeThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded};
    }

    // In collecting mode the path and colour are appended in drawing order, with the gear index;
    // −1 marks a shape that never moves. Otherwise the path is filled at once.
    void fill (const juce::Path& path, juce::Colour colour, int swayingGear = -1) const
    {
        if (keep != nullptr)
        {
            keep->push_back ({colour, path, swayingGear});
            return;
        }

        g.setColour (colour);
        g.fillPath (path);
    }

    void stroke (const juce::Path& path, juce::Colour colour, const juce::PathStrokeType& type) const
    {
        // As the framework strokes: the outline at the context's pixel scale, then filled.
        juce::Path outline;
        // Because the outline goes through fill, strokes are collected too, always as non-moving
        // shapes. A collected outline is tied to the pixel scale it was made at.
        type.createStrokedPath (outline, path, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
        fill (outline, colour);
    }

    void stroke (const juce::Path& path, juce::Colour colour, float width) const
    {
        // This overload uses curved joins and the stroke type's default end caps.
        stroke (path, colour, juce::PathStrokeType (width, juce::PathStrokeType::curved));
    }

    void disc (Point at, float diameter, juce::Colour colour) const
    {
        // A negative diameter is clamped to zero, which gives an empty disc instead of a flipped
        // ellipse.
        diameter = juce::jmax (0.0f, diameter);
        juce::Path ellipse;
        ellipse.addEllipse (at.x - diameter / 2.0f, at.y - diameter / 2.0f, diameter, diameter);
        fill (ellipse, colour);
    }

    /** An 11-point hub that turns with the value. */
    void hub (const juce::Array<int>& sequence, float radius, float angle, juce::Colour colour) const
    {
        // The hub's jitter amplitude is 0.5 % of the knob size; a negative radius is clamped to
        // zero.
        fill (wobblyEllipse (11, sequence, false, centre, juce::jmax (0.0f, radius), angle, 0.005f * size),
              colour);
    }
};

/** Angle of an outline's start, folded into 0 .. 2 pi. */
float wrapAngle (float angle)
{
    // For example −1 becomes 2π − 1 ≈ 5.28, and 7 becomes 7 − 2π ≈ 0.72.
    angle = std::fmod (angle, twoPi);
    return angle < 0.0f ? angle + twoPi : angle;
}

/** The point of a closed outline that starts at startAngle lying at an angle about the centre.
    The distance along the outline is taken as the same fraction of its measured length as the
    angle is of a turn: a spiky outline is much longer than its circle, and reading it at
    angle * radius would land far short of the angle meant. */
Point outlinePointAt (const PathSampler& outline, float startAngle, float angle)
{
    // The offset from the start is wrapped and taken as a fraction of a turn, then of the measured
    // length. An angle half a turn past the start, on a 300 px outline, lands 150 px along it.
    // Start angles a whole turn apart, such as π and −π, give the same points.
    return outline.pointAt (wrapAngle (angle - startAngle) / twoPi * outline.getLength());
}

/** The part of an outline (starting at startAngle) that runs clockwise from fromAngle through
    sweep radians (anticlockwise for a negative sweep), one point per 0.01 rad. */
juce::Path arcAlong (const PathSampler& outline, float startAngle, float fromAngle, float sweep)
{
    std::vector<Point> points;
    // There is one point per hundredth of a radian: a sweep of π gives 314 points. The last point
    // lies at (steps − 1)/100, just short of the full sweep.
    const int steps = juce::roundToInt (100.0f * std::abs (sweep));
    const float direction = sweep < 0.0f ? -1.0f : 1.0f;

    for (int k = 0; k < steps; ++k)
        points.push_back (
            outlinePointAt (outline, startAngle, fromAngle + direction * static_cast<float> (k) / 100.0f));

    return polylineThrough (points);
}

//==============================================================================
// The three layers designs 1, 3, 7, 8, 9 and 13-20 share.

struct DiscGeometry
{
    // When passed to standardKnob, radius and amplitude are fractions of the knob size, which
    // standardKnob turns into pixels. valueArcAndMarks reads only startAngle and markUnit.
    // markUnit stays a fraction of the size and is scaled there. startAngle must equal the start
    // angle the outlines were built with, or the marks drift off the value.
    float radius, amplitude, startAngle, markUnit;
};

// Both fills go down before either rim is stroked, so the second fill cannot cover the first
// outline's rim.
void baseDisc (const Knob& k, const juce::Path& first, const juce::Path* second)
{
    k.fill (first, k.darkFill());

    if (second != nullptr)
        k.fill (*second, k.darkFill());

    const auto rim = k.lf.inkColour.withAlpha (k.lf.outlineAlpha);
    k.stroke (first, rim, k.rimStroke());

    if (second != nullptr)
        k.stroke (*second, rim, k.rimStroke());
}

void valueArcAndMarks (const Knob& k, const juce::Path& first, const juce::Path* second,
                       const DiscGeometry& d)
{
    // The arc runs from π through value × 2π. valueAngle is where it ends, since π + sweep and
    // sweep − π are the same direction. At value 0 the value mark sits on the start mark, and at
    // 0.5 it is half a turn away.
    const float sweep = k.value * twoPi;
    const float valueAngle = sweep - pi;

    const PathSampler firstOutline (first);
    // The second outline gets its own arc, so the value traces both sketched rims.
    k.stroke (arcAlong (firstOutline, d.startAngle, pi, sweep), k.lf.inkColour, k.valueStroke());

    if (second != nullptr)
    {
        const PathSampler secondOutline (*second);
        k.stroke (arcAlong (secondOutline, d.startAngle, pi, sweep), k.lf.inkColour, k.valueStroke());
    }

    // Each mark first punches a ground disc 4u across, then an ink dot 2u across. At size 100 and
    // markUnit 0.03, u is 3: a 12 px gap around a 6 px dot. The value dot is drawn last, so it
    // stays on top when the two marks coincide at value 0.
    const float u = d.markUnit * k.size;
    const auto valuePoint = outlinePointAt (firstOutline, d.startAngle, valueAngle);
    const auto startPoint = outlinePointAt (firstOutline, d.startAngle, pi);

    k.disc (valuePoint, 4.0f * u, k.lf.groundColour);
    k.disc (startPoint, 4.0f * u, k.lf.groundColour);
    k.disc (startPoint, 2.0f * u, k.lf.inkColour.withAlpha (static_cast<juce::uint8> (0x59)));
    k.disc (valuePoint, 2.0f * u, k.lf.inkColour);
}

template <typename Decoration>
void standardKnob (const Knob& k, const juce::Array<int>& discSequence, const DiscGeometry& d,
                   Decoration&& decorate)
{
    // Both outlines use the same sequence, radius, start angle and point count (24), and differ
    // only in the boolean argument. At size 100 and radius 0.475 they lie about 47.5 px from the
    // centre.
    const float radius = juce::jmax (0.0f, d.radius * k.size);
    const DiscGeometry scaled{radius, d.amplitude * k.size, d.startAngle, d.markUnit};
    const auto first =
        wobblyEllipse (24, discSequence, false, k.centre, radius, d.startAngle, scaled.amplitude);
    const auto second =
        wobblyEllipse (24, discSequence, true, k.centre, radius, d.startAngle, scaled.amplitude);

    baseDisc (k, first, &second);
    // The decorations lie inside the rim, under the value arc and its marks, so the value always
    // reads on top.
    decorate();
    valueArcAndMarks (k, first, &second, scaled);
}

//==============================================================================
void design1 (const Knob& k)
{
    const float v = k.value;
    standardKnob (
        k, k.lf.knob1Disc, {0.475f, 0.025f, v * pi - pi, 0.03f},
        [&]
        {
            static constexpr float radii[] = {0.33f, 0.28f, 0.22f, 0.145f, 0.075f};
            // Each triangle's turn is rate × v − rate/2 − 30°(t + 1). At v = 0.5 the rate terms
            // cancel and the five triangles sit 30° apart. Away from the centre they spread, since
            // the outer ones turn faster.
            static constexpr float rates[] = {5.9831853f, 5.5831857f, 5.1831856f, 4.7831855f, 4.3831854f};
            const float diameter = 0.95f * k.size;
            const float amplitude = 0.006f * k.size;
            // read runs across all five triangles, 12 entries each, so the x jitter uses entries 0
            // to 59 and the y jitter uses 150 to 209.
            int read = 0;

            for (int t = 0; t < 5; ++t)
            {
                const float turn = rates[t] * v - rates[t] / 2.0f -
                                   juce::degreesToRadians (30.0f * static_cast<float> (t + 1));
                std::vector<Point> points;

                // Each side is drawn through four jittered points, so the triangle looks sketched.
                for (int corner = 0; corner < 3; ++corner)
                {
                    const auto from = pointAt (k.centre, turn + static_cast<float> (corner) * twoPi / 3.0f,
                                               radii[t] * diameter);
                    const auto to = pointAt (k.centre, turn + static_cast<float> (corner + 1) * twoPi / 3.0f,
                                             radii[t] * diameter);

                    for (int step = 0; step < 4; ++step, ++read)
                    {
                        const auto p = from + (to - from) * (static_cast<float> (step) / 4.0f);
                        points.push_back (p + Point (entry (k.lf.knob1Triangles, read) * amplitude,
                                                     entry (k.lf.knob1Triangles, read + 150) * amplitude));
                    }
                }

                const auto triangle = polygonThrough (points);
                // The triangles go from largest to smallest, with alpha rising from 0x14 to 0x54
                // in steps of 0x10. The smaller ones lie on top and read darker.
                k.fill (triangle, k.lf.inkColour.withAlpha (static_cast<juce::uint8> (0x14 + 0x10 * t)));
                k.stroke (triangle, k.lf.inkColour.withAlpha (k.lf.outlineAlpha), k.rimStroke());
            }
        });
}

//==============================================================================
void design2 (const Knob& k)
{
    const float S = k.size;
    const float v = k.value;
    const float r0 = juce::jmax (0.0f, 0.34f * S);
    // The value maps to a ±160° range, so its two ends fall exactly on the first and last of the
    // nine glyph angles, −160° + 40°i.
    const float a = 5.5850534f * v - 2.7925267f;

    static constexpr float pq[2][9][2] = {{{0.45f, 0.5f},
                                           {0.54f, 0.36f},
                                           {0.54f, 0.38f},
                                           {0.51f, 0.47f},
                                           {0.52f, 0.41f},
                                           {0.47f, 0.53f},
                                           {0.5f, 0.49f},
                                           {0.41f, 0.29f},
                                           {0.58f, 0.36f}},
                                          {{-0.52f, -0.46f},
                                           {-0.5f, -0.5f},
                                           {-0.49f, -0.48f},
                                           {-0.57f, -0.43f},
                                           {-0.44f, -0.53f},
                                           {-0.56f, -0.39f},
                                           {-0.57f, -0.35f},
                                           {-0.45f, -0.39f},
                                           {-0.52f, -0.48f}}};

    juce::Path sketches[4];

    for (int loop = 0; loop < 2; ++loop)
    {
        // The loop is a wobbly ellipse whose displacements are radial and value-dependent.
        Point points[9], handles[9];
        const float handle = 2.2f * r0 / 9.0f;

        for (int i = 0; i < 9; ++i)
        {
            const float angle = pi + juce::degreesToRadians (40.0f * static_cast<float> (i));
            // Each of the nine points moves off radius r0 by (base + slope × v) × 0.03S. The first
            // loop's table is positive and the second negative, so one loop lies outside r0 and
            // the other inside it. At S = 100, point 0 of the first loop goes from 35.35 px at v =
            // 0 to 36.85 px at v = 1.
            const float radius = juce::jmax (0.0f, r0 + (pq[loop][i][0] + pq[loop][i][1] * v) * 0.03f * S);
            points[i] = pointAt (k.centre, angle, radius);
            // Each control point is offset along its own point's ray by 2.2 r0/9, before and after
            // the point.
            handles[i] = Point (std::cos (angle), std::sin (angle)) * handle;
        }

        juce::Path ring;
        ring.startNewSubPath (points[0]);

        for (int i = 0; i < 9; ++i)
            ring.cubicTo (points[i] + handles[i], points[(i + 1) % 9] - handles[(i + 1) % 9],
                          points[(i + 1) % 9]);

        const auto resampled = PathSampler (ring).resample (80);

        for (int pass = 0; pass < 2; ++pass)
        {
            auto jittered = resampled;
            // Each of the four sketches (two loops, two passes) starts 80 entries further into the
            // sequence, so no two sketches share jitter.
            const int offset = 80 * (2 * loop + pass);

            for (size_t j = 0; j < jittered.size(); ++j)
            {
                const float d = entry (k.lf.knob2Sketch, offset + static_cast<int> (j)) * 0.04f * S;
                // The first pass moves each point along one diagonal and the second along the
                // other, so the two strokes of a loop cross each other.
                jittered[j] += Point (d, pass == 0 ? d : -d);
            }

            sketches[2 * loop + pass] = polygonThrough (jittered).createPathWithRoundedCorners (3.0f);
        }
    }

    // Only the first pass of each loop is filled; all four sketches are stroked on top.
    k.fill (sketches[0], k.darkFill());
    k.fill (sketches[2], k.darkFill());

    for (auto& sketch : sketches)
        k.stroke (sketch, k.lf.inkColour, k.lf.strokeThickness);

    const float hubRadius = 0.19f * S;
    juce::Path hubDisc;
    hubDisc.addEllipse (k.centre.x - hubRadius, k.centre.y - hubRadius, 2.0f * hubRadius, 2.0f * hubRadius);
    k.fill (hubDisc, k.lf.groundColour);
    k.stroke (hubDisc, k.lf.inkColour, 1.6f);

    // Each web line runs from a point 0.15S out toward the value to one of nine points on a 0.15S
    // circle at the glyph angles, so the web's knot leans toward the value.
    const auto webCentre = pointAt (k.centre, a, 0.15f * S);
    juce::Path web;

    for (int i = 0; i < 9; ++i)
    {
        web.startNewSubPath (webCentre);
        web.lineTo (
            pointAt (k.centre, juce::degreesToRadians (-160.0f + 40.0f * static_cast<float> (i)), 0.15f * S));
    }

    k.stroke (web, k.lf.inkColour, 0.6f);

    const SvgDocument* glyphs[] = {&k.lf.dialGlyph1, &k.lf.dialGlyph2, &k.lf.dialGlyph3,
                                   &k.lf.dialGlyph4, &k.lf.dialGlyph5, &k.lf.dialGlyph6,
                                   &k.lf.dialGlyph7, &k.lf.dialGlyph8, &k.lf.dialGlyph9};
    const float side = 0.066f * S;

    for (int i = 0; i < 9; ++i)
    {
        const float angle = juce::degreesToRadians (-160.0f + 40.0f * static_cast<float> (i));
        const auto at = pointAt (k.centre, angle, 0.7f * r0);
        const juce::Rectangle<float> box (at.x - side / 2.0f, at.y - side / 2.0f, side, side);
        // The glyphs are drawn straight to the context, not through fill. A glyph is at full
        // opacity only while the value is within 0.2 rad, about 11°, of it; all others sit at 0.7.
        glyphs[i]->drawable->drawWithin (k.g, box, juce::RectanglePlacement::centred,
                                         std::abs (a - angle) < 0.2f ? 1.0f : 0.7f);
    }

    const float markDiameter = 0.32f * r0;
    // The mark sits on the glyph circle at the value angle. It is 0.32 r0 across, so it circles
    // the glyph the value points at.
    const auto markCentre = pointAt (k.centre, a, 0.7f * r0);
    juce::Path mark;
    mark.addEllipse (markCentre.x - markDiameter / 2.0f, markCentre.y - markDiameter / 2.0f, markDiameter,
                     markDiameter);
    k.fill (mark, k.lf.inkColour.withAlpha (static_cast<juce::uint8> (0x33)));
    k.stroke (mark, k.lf.inkColour.withAlpha (static_cast<juce::uint8> (0x66)), 1.0f);
}

//==============================================================================
void design3 (const Knob& k)
{
    const float v = k.value;
    standardKnob (
        k, k.lf.knob3Disc, {0.44f, 0.03f, v * pi, 0.05f},
        [&]
        {
            static constexpr float fractions[7][2] = {{0.82f, 0.12f}, {0.72f, 0.14f}, {0.56f, 0.24f},
                                                      {0.39f, 0.33f}, {0.30f, 0.35f}, {0.23f, 0.31f},
                                                      {0.17f, 0.30f}};
            static constexpr juce::uint8 opacities[] = {0x0f, 0x21, 0x33, 0x47, 0x59, 0x70, 0x85, 0x99};
            const float discRadius = 0.44f * k.size;
            juce::Path bands[7];

            for (int b = 0; b < 7; ++b)
            {
                // Band radii are fractions of the disc radius that grow with the value. The outer
                // band goes from 0.82 to 0.94 of it, the inner from 0.17 to 0.47, so the core
                // swells most. Even bands turn by vπ, odd bands by −vπ/2. Each band has 32 points
                // and reads its own 32 entries.
                const float radius = juce::jmax (0.0f, (fractions[b][0] + fractions[b][1] * v) * discRadius);
                bands[b] = jitterPolygon (32, k.lf.knob3Bands, k.centre, radius,
                                          v * pi * (b % 2 == 0 ? 1.0f : -0.5f), 0.025f * k.size, 32 * b)
                               .createPathWithRoundedCorners (4.0f);
            }

            // The outer band is laid on ground first; the innermost takes the last two washes, so the
            // core is the brightest.
            k.fill (bands[0], k.lf.groundColour);

            // The washes rise from 0x0f to 0x99, and each lands on every band already laid, so the
            // colour deepens toward the core.
            for (int b = 0; b < 8; ++b)
                k.fill (bands[juce::jmin (b, 6)], k.lf.inkColour.withAlpha (opacities[b]));
        });
}

//==============================================================================
void design4 (const Knob& k)
{
    const auto& lf = k.lf;
    const float S = k.size;
    const float m = 0.02f * S;
    // The margin m is 2 % of the size, and the disc fills the rest. The value maps to ±144°. At S
    // = 100 the disc radius is 48 px and the inner ring radius is (96 − 36)/2 = 30 px.
    const float D = juce::jmax (S - 2.0f * m, 0.0f);
    const float a = 5.0265484f * k.value - 2.5132742f;

    // Ring variants 1 to 3 pick their own disc sequence; any other value falls back to the fourth.
    const auto& discSequence = lf.ringVariant == 1   ? lf.knob4Disc1
                               : lf.ringVariant == 2 ? lf.knob4Disc2
                               : lf.ringVariant == 3 ? lf.knob4Disc3
                                                     : lf.knob4Disc4;
    const float discRadius = D / 2.0f;
    const float ringRadius = juce::jmax (0.0f, (D - 0.36f * S) / 2.0f);

    const auto disc = wobblyEllipse (15, discSequence, false, k.centre, discRadius, 0.0f, m);
    const auto ring = wobblyEllipse (120, lf.knob4Ring, true, k.centre, ringRadius, 0.0f, 0.04f * S);
    const auto hub =
        wobblyEllipse (11, lf.knob4Hub, false, k.centre, juce::jmax (0.0f, 0.1f * S), a, 0.001f * S);

    const PathSampler discOutline (disc), ringOutline (ring);

    k.fill (disc, k.darkFill());
    const auto rim = lf.inkColour.withAlpha (lf.outlineAlpha);
    k.stroke (disc, rim, 1.0f);
    k.stroke (ring, rim, 1.0f);

    // Both arcs start at angle 0 and sweep a. A value below the centre gives a negative sweep,
    // which runs the other way, so the arc grows out from the middle in either direction.
    k.stroke (arcAlong (discOutline, 0.0f, 0.0f, a), lf.inkColour, k.valueStroke());
    k.stroke (arcAlong (ringOutline, 0.0f, 0.0f, a), lf.inkColour, k.valueStroke());

    k.fill (hub, lf.inkColour);

    juce::Path pointer;
    pointer.startNewSubPath (k.centre);
    // The pointer reaches the sketched rim at the value angle, not the ideal circle.
    pointer.lineTo (outlinePointAt (discOutline, 0.0f, a));
    k.stroke (pointer, lf.inkColour, 1.0f);
}

//==============================================================================
// Designs 5 (highTone) and 6 (lowTone): a 288-degree scale with a star that grows spikier away
// from the centre position.
void toneDesign (const Knob& k, bool boostsOnTheLeft, const juce::Array<int>& discSequence,
                 const juce::Array<int>& starSequence)
{
    const auto& lf = k.lf;
    const float S = k.size;
    // The value maps to ±144°, the same sweep as design 4.
    const float a = 5.0265484f * k.value - 2.5132742f;
    const float radius = juce::jmax (0.0f, 0.46f * S);

    const auto disc = wobblyEllipse (30, discSequence, false, k.centre, radius, 0.0f, 0.015f * S);
    k.fill (disc, k.darkFill());
    // The rim uses a fixed alpha of 0x57 instead of the shared outline alpha.
    k.stroke (disc, lf.inkColour.withAlpha (static_cast<juce::uint8> (0x57)), k.rimStroke());

    const PathSampler outline (disc);
    k.stroke (arcAlong (outline, 0.0f, 0.0f, a), lf.inkColour, k.valueStroke());

    // Seven scale dots from end to end, and the value dot on its dark ring: eight marks.
    const float u = 0.03f * S;

    for (int i = 0; i < 7; ++i)
    {
        // Seven dots, 48° apart, from −144° to +144°; the fourth lands on the centre position, 0°.
        const float angle = -2.5132742f + static_cast<float> (i) * 5.0265484f / 6.0f;
        k.disc (outlinePointAt (outline, 0.0f, angle), u, lf.inkColour.withAlpha (lf.outlineAlpha));
    }

    const auto valuePoint = outlinePointAt (outline, 0.0f, a);
    k.disc (valuePoint, 3.0f * u, lf.groundColour);
    k.disc (valuePoint, 1.6f * u, lf.inkColour);

    // distance is 0 at the centre and 1 at either end. Which side boosts depends on the flag.
    const float distance = std::abs (a) / 2.5132742f;
    const bool boosting = boostsOnTheLeft ? a < 0.0f : a > 0.0f;
    // A boosting star grows from 5 up to 31 corners. Cutting grows to 15, or to 18 when the boost
    // is on the left. For design 5 at v = 1: 31 corners, inner corners pulled in by 0.18, and
    // jitter scale 0.36. At v = 0.5 the star has 5 even corners and no rounding.
    const int corners =
        5 + juce::roundToInt ((boosting ? 26.0f : (boostsOnTheLeft ? 13.0f : 10.0f)) * distance);
    const float deformation = (boosting ? 0.18f : 0.3f) * distance;
    const float sequenceScale = boosting ? 0.36f : 0.16f;
    const float starRadius = 0.28f * S;

    std::vector<Point> points;

    for (int i = 0; i < corners; ++i)
    {
        // Every second corner is pulled in by the deformation; each is pushed along its ray by
        // its sequence entry, more the further the value is from the centre.
        const float angle = static_cast<float> (i) * twoPi / static_cast<float> (corners);
        const float pull = (i % 2 == 1) ? 1.0f - deformation : 1.0f;
        const float push = 1.0f + entry (starSequence, i) * sequenceScale * distance;
        points.push_back (pointAt (k.centre, angle, juce::jmax (0.0f, starRadius * pull * push)));
    }

    auto star = polygonThrough (points);

    // Only the cutting side is rounded, with a radius of 10 px × distance, so it softens as it
    // turns while the boost stays sharp.
    if (!boosting)
        star = star.createPathWithRoundedCorners (10.0f * distance);

    static constexpr float scales[] = {1.0f, 0.8f, 0.65f, 0.5f, 0.3f};
    static constexpr juce::uint8 opacities[] = {0x1a, 0x40, 0x66, 0x8c, 0xd9};

    // Five copies are scaled about the centre, from full size to 30 %, with rising opacity. Each
    // smaller copy lands on the larger ones, so the core is the densest.
    for (int i = 0; i < 5; ++i)
    {
        auto copy = star;
        copy.applyTransform (juce::AffineTransform::scale (scales[i], scales[i], k.centre.x, k.centre.y));
        k.fill (copy, lf.inkColour.withAlpha (opacities[i]));
    }
}

//==============================================================================
void design7 (const Knob& k)
{
    const auto& lf = k.lf;
    const float S = k.size;
    const float v = k.value;
    const float radius = juce::jmax (0.0f, 0.45f * S);
    const float valueAngle = v * twoPi - pi;

    // The second outline gets busier and wilder as the ratio rises.
    const auto first = wobblyEllipse (24, lf.knob7Disc, false, k.centre, radius, pi, 0.01f * S);
    // The second outline goes from 6 points and 0.02S jitter at v = 0 to 50 points and 0.05S at v
    // = 1. Its start angle of −π is a whole turn from the π the arc uses, so the arc still matches
    // it.
    const auto second = wobblyEllipse (juce::roundToInt (6.0f + 44.0f * v), lf.knob7Rim, true, k.centre,
                                       radius, -pi, (0.02f + 0.03f * v) * S);

    baseDisc (k, first, &second);

    // The inner slate shape grows from 0.18S to 0.32S and turns with the value angle, as the hub
    // does.
    const auto inner = wobblyEllipse (24, lf.knob7Disc, true, k.centre,
                                      juce::jmax (0.0f, (0.18f + 0.14f * v) * S), valueAngle, 0.01f * S, 7);
    k.fill (inner, lf.slateColour.withAlpha (static_cast<juce::uint8> (0x66)));
    k.stroke (inner, lf.slateColour, k.rimStroke());
    k.hub (lf.knob7Hub, 0.08f * S, valueAngle, lf.inkColour.withAlpha (static_cast<juce::uint8> (0x99)));

    // These values repeat the first outline's radius, jitter and start angle, as valueArcAndMarks
    // needs to place the marks on it.
    valueArcAndMarks (k, first, &second, {radius, 0.01f * S, pi, 0.035f});
}

void design8 (const Knob& k)
{
    const auto& lf = k.lf;
    const float S = k.size;
    const float v = k.value;
    const float radius = juce::jmax (0.0f, 0.45f * S);
    const float valueAngle = v * twoPi - pi;

    const auto outline = wobblyEllipse (24, lf.knob8Disc, false, k.centre, radius, pi, 0.01f * S);
    baseDisc (k, outline, nullptr);

    // Three loops that swell and roughen with the value, the smaller over the larger.
    static constexpr int counts[] = {21, 26, 23};
    // The offsets are the running totals of the point counts (0, 21, 21 + 26), so each loop reads
    // its own entries.
    static constexpr int offsets[] = {0, 21, 47};
    static constexpr float sizes[3][2] = {{0.2f, 0.17f}, {0.14f, 0.13f}, {0.08f, 0.09f}};
    static constexpr juce::uint8 opacities[] = {0x4c, 0x80, 0xb2};

    for (int i = 0; i < 3; ++i)
    {
        // Loop radii grow with the value: the largest from 0.2S to 0.37S, the smallest from 0.08S
        // to 0.17S. All turn by half the value angle, and their jitter grows from 0.01S to 0.04S.
        const float loopRadius = juce::jmax (0.0f, (sizes[i][0] + sizes[i][1] * v) * S);
        const auto loop = wobblyEllipse (counts[i], lf.knob8Loops, i % 2 == 1, k.centre, loopRadius,
                                         valueAngle * 0.5f, (0.01f + 0.03f * v) * S, offsets[i]);
        k.fill (loop, lf.slateColour.withAlpha (opacities[i]));
    }

    k.hub (lf.knob8Hub, 0.05f * S, valueAngle, lf.inkColour);
    valueArcAndMarks (k, outline, nullptr, {radius, 0.01f * S, pi, 0.035f});
}

//==============================================================================
void design9 (const Knob& k)
{
    const auto& lf = k.lf;
    const float v = k.value;
    standardKnob (
        k, lf.knob9Disc, {0.45f, 0.03f, v * pi, 0.035f},
        [&]
        {
            // K0 scales each dot's opacity and K1 its size. Both are piecewise linear and meet at
            // v = 0.5, where each is −50. At v = 0, K0 = −100 and K1 = 40; at v = 1, K0 = −70 and
            // K1 = −30.
            const int K0 = juce::roundToInt (v < 0.5f ? 100.0f * v - 100.0f : -30.0f - 40.0f * v);
            const int K1 = juce::roundToInt (v < 0.5f ? 40.0f - 180.0f * v : 40.0f * v - 70.0f);
            const auto dotColour = juce::Colour (static_cast<juce::uint8> (lf.inkColour.getRed() / 1.05f),
                                                 static_cast<juce::uint8> (lf.inkColour.getGreen() / 1.05f),
                                                 static_cast<juce::uint8> (lf.inkColour.getBlue() / 1.05f));

            for (int i = 0; i < 300; ++i)
            {
                const int A = lf.knob9DotsA[i];
                // A dot's B entry decides its group: outward dots spread and turn one way as the
                // value rises, and inward dots draw in and turn the other way, each by up to 0.2π.
                const bool outward = lf.knob9DotsB[i] >= 51;
                const float d = outward ? 1.0f : -1.0f;
                const float f = outward ? 0.5f + 0.25f * v : 0.62f - 0.12f * v;
                const float angle = twoPi * static_cast<float> (i) / 300.0f + d * 0.2f * pi * v;
                const float distance = static_cast<float> (A) / 100.0f * f * 0.54f * k.size;
                const float diameter =
                    (0.07f - 0.04f * v) * k.size * static_cast<float> (100 + (A * K1) / 100) / 100.0f;
                // Even-indexed dots fade with the value and are gone at v = 1, which thins the
                // field.
                const float m = (i % 2 == 0) ? 1.0f - v : 1.0f;
                const float opacity =
                    juce::jlimit (0.0f, 1.0f, m * static_cast<float> (100 + (A * K0) / 100) / 100.0f);
                // The dot colour is the ink darkened like darkFill, made opaque and then given the
                // computed alpha.
                k.disc (pointAt (k.centre, angle, distance), diameter, dotColour.withAlpha (opacity));
            }
        });
}

//==============================================================================
constexpr DiscGeometry accentDisc (float value)
{
    // Shared by designs 13 to 20: a smaller disc than the earlier designs, with the start angle
    // turning from 0 to π with the value.
    return {0.36f, 0.024f, value * pi, 0.03f};
}

void design13 (const Knob& k)
{
    standardKnob (
        k, k.lf.knob13Disc, accentDisc (k.value),
        [&]
        {
            // The star turns by vπ with the value and sits inside the 0.36S disc.
            const auto star = jaggedStar (7, 84, k.lf.knob13Star, k.centre, 0.3f * k.size, 0.12f * k.size,
                                          0.06f, 0.55f, 0.14f, 0.01f * k.size, 0.02f * k.size, k.value * pi);
            k.fill (star, k.lf.strawColour.withAlpha (static_cast<juce::uint8> (0xc2)));
            k.stroke (star, k.lf.groundColour.withAlpha (static_cast<juce::uint8> (0xe6)), k.rimStroke());
        });
}

void design14 (const Knob& k)
{
    const auto& lf = k.lf;
    standardKnob (k, lf.knob14Disc, accentDisc (k.value),
                  [&]
                  {
                      const float S = k.size;
                      const float v = k.value;
                      static constexpr int polygonCounts[] = {40, 37, 43};
                      // The polygon offsets are running totals of the point counts (0, 40, 40 +
                      // 37). The star offsets step by 42, the star's second count.
                      static constexpr int polygonOffsets[] = {0, 40, 77};
                      static constexpr float polygonRadii[] = {0.46f, 0.40f, 0.34f};
                      static constexpr juce::uint8 polygonOpacities[] = {0x33, 0x80, 0xff};
                      static constexpr juce::uint8 starOpacities[] = {0x3d, 0xa3, 0xd6};

                      for (int i = 0; i < 3; ++i)
                      {
                          const auto polygon = jitterPolygon (
                              polygonCounts[i], lf.knob14Polygons, k.centre, polygonRadii[i] * 0.62f * S,
                              v * pi * (i % 2 == 0 ? 1.0f : -1.0f), 0.012f * S, polygonOffsets[i]);
                          // The ground polygons grow more opaque toward the centre. Each is laid
                          // over the previous ring's star and hides the part it covers.
                          k.fill (polygon, lf.groundColour.withAlpha (polygonOpacities[i]));

                          const float outer = (0.3f - 0.05f * static_cast<float> (i)) * S;
                          const auto star =
                              jaggedStar (21, 42, lf.knob14Stars, k.centre, outer, outer * 0.72f,
                                          2.0f / 21.0f - 0.02f, 0.02f, 1.0f / 21.0f, 0.008f * S, 0.015f * S,
                                          v * twoPi * (i == 1 ? -0.5f : 0.5f), 42 * i);
                          k.stroke (star, lf.slateColour.withAlpha (starOpacities[i]), k.rimStroke());
                      }
                  });
}

void design15 (const Knob& k)
{
    const auto& lf = k.lf;
    standardKnob (
        k, lf.knob15Disc, accentDisc (k.value),
        [&]
        {
            const float base = 0.62f * k.size;
            static constexpr int counts[] = {13, 9, 5};
            // The offsets are running totals of each star's second count, 3 × counts: 0, 39, 39 +
            // 27.
            static constexpr int offsets[] = {0, 39, 66};
            static constexpr float factors[] = {0.5f, 0.34f, 0.2f};
            const juce::Colour fills[] = {lf.strawColour.withAlpha (static_cast<juce::uint8> (0x73)),
                                          lf.strawColour.withAlpha (static_cast<juce::uint8> (0x85)),
                                          lf.groundColour.withAlpha (static_cast<juce::uint8> (0xcc))};

            for (int i = 0; i < 3; ++i)
            {
                // Outer radii are 0.31S, about 0.21S and about 0.12S, with inner radii at 55 %;
                // the middle star turns against the others.
                const float outer = factors[i] * base;
                const auto star =
                    jaggedStar (counts[i], 3 * counts[i], lf.knob15Stars, k.centre, outer, outer * 0.55f,
                                2.0f / static_cast<float> (counts[i]) - 0.03f, 0.03f,
                                1.0f / static_cast<float> (counts[i]), 0.006f * k.size, 0.012f * k.size,
                                k.value * pi * (i == 1 ? -1.0f : 1.0f), offsets[i]);
                k.fill (star, fills[i]);
                // The innermost star gets an ink rim; the two outer ones get a translucent ground
                // rim.
                k.stroke (star,
                          i == 2 ? lf.inkColour : lf.groundColour.withAlpha (static_cast<juce::uint8> (0xcc)),
                          k.rimStroke());
            }
        });
}

void design16 (const Knob& k)
{
    const auto& lf = k.lf;
    standardKnob (k, lf.knob16Disc, accentDisc (k.value),
                  [&]
                  {
                      const auto star = jaggedStar (9, 54, lf.knob16Star, k.centre, 0.31f * k.size,
                                                    0.15f * k.size, 2.0f / 9.0f - 0.02f, 0.02f, 1.0f / 9.0f,
                                                    0.008f * k.size, 0.016f * k.size, k.value * pi);
                      k.fill (star, lf.oxbloodColour.brighter (0.34f).withMultipliedSaturation (1.3f));
                      // A ground halo twice the stroke width goes down first, then the ink rim on
                      // top, which sets the star apart from the disc.
                      k.stroke (star, lf.groundColour.withAlpha (static_cast<juce::uint8> (0xcc)),
                                2.0f * lf.strokeThickness);
                      k.stroke (star, lf.inkColour, k.rimStroke());
                  });
}

void design17 (const Knob& k)
{
    const auto& lf = k.lf;
    standardKnob (k, lf.knob17Disc, accentDisc (k.value),
                  [&]
                  {
                      const float S = k.size;
                      const float v = k.value;
                      const juce::Colour fills[] = {
                          lf.deepTealColour.withAlpha (static_cast<juce::uint8> (0xb2)), lf.groundColour,
                          lf.inkColour.withAlpha (static_cast<juce::uint8> (0x80))};

                      for (int i = 0; i < 6; ++i)
                      {
                          // Six gears shrink from 0.32S to 0.095S, each 0.035S deep. They turn in
                          // alternate directions, each 20 % faster than the last, so the innermost
                          // turns by 2vπ.
                          const float outer = (0.32f - 0.045f * static_cast<float> (i)) * S;
                          const float turn =
                              v * pi * (i % 2 == 0 ? 1.0f : -1.0f) * (1.0f + 0.2f * static_cast<float> (i));
                          const auto gear = gearRing (60, 90, lf.sectorWeights8, lf.knob17Gears, k.centre,
                                                      outer, outer - 0.035f * S, turn, 0.004f * S, 0.008f * S,
                                                      0.006f * S, lf.knob17Resample, i % 2 == 1, 10 * i);
                          // The three fills repeat every three gears.
                          k.fill (gear, fills[i % 3]);
                      }

                      k.hub (lf.knob17Hub, 0.05f * S, v * twoPi - pi, lf.inkColour);
                  });
}

/** A triangle wave between -1 and +1 that rises over the first half of its period. */
float triangleWave (float ticks, float half)
{
    // The absolute value makes negative ticks mirror positive ones. With half = 85: ticks 0 gives
    // −1, 42.5 gives 0, 85 gives +1, 127.5 gives 0 again, and 170 gives −1.
    const float t = std::fmod (std::abs (ticks), 2.0f * half);
    return t < half ? -1.0f + 2.0f * t / half : 1.0f - 2.0f * (t - half) / half;
}

/** The modulation knob's shapes for its size and value, the three inner gears unmoved. */
void keepDesign18 (const Knob& k)
{
    const auto& lf = k.lf;
    standardKnob (k, lf.knob18Disc, accentDisc (k.value),
                  [&]
                  {
                      const float S = k.size;
                      const float v = k.value;
                      // The first two fills are fixed translucent colours rather than theme
                      // colours.
                      const juce::Colour fills[] = {
                          juce::Colour (0x733b393c), juce::Colour (0x993b393c), lf.groundColour,
                          lf.dustyRoseColour.withAlpha (static_cast<juce::uint8> (0xcc)),
                          lf.strawColour.withAlpha (static_cast<juce::uint8> (0x99))};

                      for (int i = 0; i < 5; ++i)
                      {
                          // Five gears shrink from 0.33S to 0.11S and turn by ±vπ/2 in alternate
                          // directions.
                          const float outer = (0.33f - 0.055f * static_cast<float> (i)) * S;
                          const auto gear =
                              gearRing (84, 105, lf.sectorWeights21, lf.knob18Gears, k.centre, outer,
                                        outer - 0.04f * S, v * pi * (i % 2 == 0 ? 0.5f : -0.5f), 0.004f * S,
                                        0.008f * S, 0.006f * S, lf.knob18Resample, i % 2 == 1, 17 * i);
                          // The outer two gears are stored as still. The inner three get gear
                          // indices 0 to 2, which design18 uses to pick each gear's wave.
                          k.fill (gear, fills[i], i >= 2 ? i - 2 : -1);
                      }
                  });
}

void design18 (const Knob& k)
{
    // Between ticks only the inner gears move, so the shapes are built once for a size and value
    // and filled again each tick. Filling a kept outline gives the very pixels that building and
    // stroking it again would.
    auto& kept = k.lf.keptModulationKnob;
    // The key holds everything the kept paths depend on: centre, size, value and the pixel scale
    // the strokes were outlined at. A change to any of them, or an empty store, rebuilds the list.
    const std::array<float, 5> madeFor{k.centre.x, k.centre.y, k.size, k.value,
                                       k.g.getInternalContext().getPhysicalPixelScaleFactor()};

    if (kept.shapes.empty() || kept.madeFor != madeFor)
    {
        kept.shapes.clear();
        kept.madeFor = madeFor;
        // A copy of the knob with keep set runs the design, so every fill and stroke is recorded
        // in drawing order instead of drawn.
        Knob keeper = k;
        keeper.keep = &kept.shapes;
        keepDesign18 (keeper);
    }

    const auto& lf = k.lf;
    const float S = k.size;
    const float v = k.value;
    // The sway is zero at value 0 and ramps to its full 0.023S by value 0.1; at S = 100 and v ≥
    // 0.1 that is 2.3 px. The swing angle grows to 0.16 rad at v = 1.
    const float displacement = 0.023f * S * juce::jmin (1.0f, v / 0.1f);
    const float rotation = 0.16f * v;
    const float waves[] = {triangleWave (lf.animationPhaseA, 85.0f), triangleWave (lf.animationPhaseB, 100.0f),
                           triangleWave (lf.animationPhaseC, 70.0f)};

    // Everything from the first moving gear onward counts as the moving layer. That includes the
    // value arc and marks recorded after the gears, so they are repainted with the gears and stay
    // on top.
    const auto firstSwaying = std::find_if (kept.shapes.begin(), kept.shapes.end(),
                                            [] (const auto& shape) { return shape.swayingGear >= 0; });
    const auto layers = lf.knobLayers;
    // The moving layer starts at the first moving gear, the still layer stops there, and any other
    // setting draws the whole list.
    const auto from = layers == TolmLookAndFeel::KnobLayers::moving ? firstSwaying : kept.shapes.begin();
    const auto to = layers == TolmLookAndFeel::KnobLayers::still ? firstSwaying : kept.shapes.end();

    for (auto it = from; it != to; ++it)
    {
        const auto& shape = *it;

        if (shape.swayingGear < 0)
        {
            k.fill (shape.path, shape.colour);
            continue;
        }

        // The three inner gears sway with the three waves.
        const auto i = shape.swayingGear + 2;
        const float w = waves[shape.swayingGear];
        // Gear 3 swings opposite in x and gear 4 opposite in y; the others move 0.6 as far in y as
        // in x.
        const float dx = w * displacement * (i == 3 ? -1.0f : 1.0f);
        const float dy = w * displacement * (i == 4 ? -1.0f : 0.6f);
        auto gear = shape.path;
        // Each gear turns about the knob's centre and is then shifted.
        gear.applyTransform (
            juce::AffineTransform::rotation (w * rotation, k.centre.x, k.centre.y).translated (dx, dy));
        k.fill (gear, shape.colour);
    }
}

void design19 (const Knob& k)
{
    const auto& lf = k.lf;
    standardKnob (
        k, lf.knob19Disc, accentDisc (k.value),
        [&]
        {
            const float S = k.size;
            const float v = k.value;
            // The tension heats the colour: brighter and more saturated as the value rises.
            const juce::Colour heat[] = {
                lf.oxbloodColour.brighter (0.2f + 0.5f * v).withMultipliedSaturation (1.0f + 0.4f * v),
                lf.oxbloodColour.brighter (0.5f + 0.7f * v).withMultipliedSaturation (1.1f + 0.6f * v)};
            static constexpr int counts[] = {24, 20};
            static constexpr int offsets[] = {0, 24};

            for (int i = 0; i < 2; ++i)
            {
                const auto shape =
                    jitterPolygon (counts[i], lf.knob19Shapes, k.centre,
                                   (0.29f - 0.1f * static_cast<float> (i)) * S,
                                   v * pi * (i == 0 ? 1.0f : -1.5f), (0.01f + 0.03f * v) * S, offsets[i])
                        .createPathWithRoundedCorners (3.0f);
                k.fill (shape, heat[i]);
            }

            const auto core =
                jitterPolygon (20, lf.knob19Shapes, k.centre, 0.09f * S, v * twoPi, 0.01f * S, 44);
            k.fill (core, lf.groundColour.withAlpha (static_cast<juce::uint8> (0xcc)));
            k.disc (k.centre, 0.05f * S, lf.inkColour);
        });
}

void design20 (const Knob& k)
{
    const auto& lf = k.lf;
    standardKnob (k, lf.knob20Disc, accentDisc (k.value),
                  [&]
                  {
                      const float S = k.size;
                      const float v = k.value;
                      const auto slate = lf.slateColour;
                      auto scaled = [&] (float factor)
                      {
                          return juce::Colour (static_cast<juce::uint8> (slate.getRed() * factor),
                                               static_cast<juce::uint8> (slate.getGreen() * factor),
                                               static_cast<juce::uint8> (slate.getBlue() * factor));
                      };
                      const juce::Colour shades[] = {slate.brighter (0.2f).withMultipliedSaturation (1.1f),
                                                     scaled (0.7692308f).withMultipliedSaturation (1.3f),
                                                     scaled (0.6666667f).withMultipliedSaturation (1.1f),
                                                     scaled (0.25f)};

                      // Two shaky ellipses, then two shapes whose outlines grow restless with the value.
                      for (int i = 0; i < 2; ++i)
                      {
                          const auto ellipse = wobblyEllipse (16, lf.knob20Shapes, i == 1, k.centre,
                                                              (0.3f - 0.06f * static_cast<float> (i)) * S,
                                                              v * pi, (0.01f + 0.02f * v) * S, 16 * i);
                          k.fill (ellipse, shades[i]);
                      }

                      for (int i = 0; i < 2; ++i)
                      {
                          const auto shape = jitterPolygon (
                              16, lf.knob20Shapes, k.centre, (0.17f - 0.06f * static_cast<float> (i)) * S,
                              -v * twoPi * (i == 0 ? 1.0f : -1.0f), (0.01f + 0.05f * v) * S, 32 + 16 * i);
                          k.fill (shape, shades[2 + i]);
                          k.stroke (shape, lf.inkColour.withAlpha (static_cast<juce::uint8> (0xb2)),
                                    k.rimStroke());
                      }
                  });
}

void design21 (const Knob& k, int x, int y, int width, int height, juce::Slider& slider)
{
    // Each line is 80 % of the top half's integer height: a 41 px box gives 16 px text. The value
    // line takes whatever height is left below.
    const float lineHeight = 0.8f * static_cast<float> (height / 2);
    k.g.setColour (k.lf.inkColour);
    k.g.setFont (juce::Font (k.lf.displayTypeface).withHeight (lineHeight));
    k.g.drawText ("MIx", x, y, width, height / 2, juce::Justification::centredLeft, false);
    // The second line shows the slider's current value in its own text format.
    k.g.drawText (slider.getTextFromValue (slider.getValue()), x, y + height / 2, width, height - height / 2,
                  juce::Justification::centredLeft, false);
}
} // namespace

juce::Rectangle<int> TolmLookAndFeel::swayingGearsArea (juce::Rectangle<int> knobBounds)
{
    // The knob's centre and size as drawRotarySlider takes them. The inner gears' teeth reach
    // less than 0.24 S from the centre and the sway moves them at most 0.023 S along each axis
    // (turning about the centre moves nothing outward); a margin covers their soft edges.
    const auto centre = juce::Point<float> (static_cast<float> (knobBounds.getX() + knobBounds.getWidth() / 2),
                                            static_cast<float> (knobBounds.getY() + knobBounds.getHeight() / 2));
    // For a 100 × 80 box, size is 78 and the reach is 25.4 px, so the square is 50.8 px wide
    // before it is rounded out to whole pixels.
    const auto size = static_cast<float> (juce::jmin (knobBounds.getWidth(), knobBounds.getHeight())) - 2.0f;
    const auto reach = 0.3f * juce::jmax (0.0f, size) + 2.0f;
    return juce::Rectangle<float> (centre.x - reach, centre.y - reach, 2.0f * reach, 2.0f * reach)
        .getSmallestIntegerContainer();
}

void TolmLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float, float, juce::Slider& slider)
{
    // The slider's rotary angles are ignored: every design has a sweep of its own.
    const Knob knob{*this,
                    g,
                    {static_cast<float> (x + width / 2), static_cast<float> (y + height / 2)},
                    static_cast<float> (juce::jmin (width, height)) - 2.0f,
                    juce::jlimit (0.0f, 1.0f, sliderPos)};

    // The case numbers are the slider kinds; each design sets its own sweep and layout.
    switch (sliderKind)
    {
    case 1:
        design1 (knob);
        break;
    case 2:
        design2 (knob);
        break;
    case 3:
        design3 (knob);
        break;
    case 4:
        design4 (knob);
        break;
    case 5:
        toneDesign (knob, false, knob5Disc, knob5Star);
        break;
    case 6:
        toneDesign (knob, true, knob6Disc, knob6Star);
        break;
    case 7:
        design7 (knob);
        break;
    case 8:
        design8 (knob);
        break;
    case 9:
        design9 (knob);
        break;
    case 13:
        design13 (knob);
        break;
    case 14:
        design14 (knob);
        break;
    case 15:
        design15 (knob);
        break;
    case 16:
        design16 (knob);
        break;
    case 17:
        design17 (knob);
        break;
    case 18:
        design18 (knob);
        break;
    case 19:
        design19 (knob);
        break;
    case 20:
        design20 (knob);
        break;
    case 21:
        design21 (knob, x, y, width, height, slider);
        break;
    default:
        break; // 10-12 and anything unknown draw nothing
    }
}
