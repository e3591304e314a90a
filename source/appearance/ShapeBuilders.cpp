/*
 * Builds repeatable hand-drawn outlines as JUCE paths: jittered ellipses, stars, polygons, cogs
 * and a pair of fader shapes. Most builders draw a clean template first. PathSampler flattens the
 * template once and resamples it at even spacing. Each point is then offset by entry (sequence,
 * offset + index) times an amplitude, closed with polygonThrough and rotated about the centre. The
 * builders share no state, so the same arguments always give the same path.
 */
#include "ShapeBuilders.h"

namespace ShapeBuilders
{
namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float pi = juce::MathConstants<float>::pi;

// The path is taken by value, so the rotation about the centre applies to this copy and the
// caller's path is left as it was.
juce::Path rotatedAbout (juce::Path path, juce::Point<float> centre, float rotation)
{
    path.applyTransform (juce::AffineTransform::rotation (rotation, centre.x, centre.y));
    return path;
}
} // namespace

float entry (const juce::Array<int>& sequence, int index)
{
    const int size = sequence.size();

    // An empty sequence yields 0, so every point it would move stays on its template.
    if (size == 0)
        return 0.0f;

    // The double modulo keeps negative indices in range: with size 5, index -1 gives ((-1) + 5) %
    // 5 = 4 and index 7 gives 2.
    const int wrapped = ((index % size) + size) % size;
    return static_cast<float> (sequence.getUnchecked (wrapped)) / 100.0f;
}

juce::Path wobblyEllipse (int pointCount, const juce::Array<int>& sequence, bool invert,
                          juce::Point<float> centre, float radius, float startAngle, float amplitude,
                          int sequenceOffset)
{
    juce::Path path;

    if (pointCount <= 0)
        return path;

    std::vector<juce::Point<float>> points (static_cast<size_t> (pointCount));
    std::vector<juce::Point<float>> tangents (static_cast<size_t> (pointCount));
    // Length of each Bezier control arm, shrinking as points are added: radius 50 with 8 points
    // gives 2.2 * 50 / 8 = 13.75 px.
    const float handle = 2.2f * radius / static_cast<float> (pointCount);

    for (int i = 0; i < pointCount; ++i)
    {
        const float angle = startAngle + static_cast<float> (i) * twoPi / static_cast<float> (pointCount);
        // The same d is added to x and y, so each point moves along the down-right diagonal, or
        // the up-left one when invert is set.
        float d = entry (sequence, sequenceOffset + i) * amplitude;

        if (invert)
            d = -d;

        const auto point = pointAt (centre, angle, radius) + juce::Point<float> (d, d);
        const auto fromCentre = point - centre;
        const float distance = fromCentre.getDistanceFromOrigin();

        // The tangent of the circle about the centre through the point, in the direction of
        // travel (clockwise on screen).
        const juce::Point<float> tangent = distance > 0.0f
                                               ? juce::Point<float> (-fromCentre.y, fromCentre.x) / distance
                                               : juce::Point<float> (std::cos (angle), std::sin (angle));

        points[static_cast<size_t> (i)] = point;
        // The tangent is a unit vector, so this scales it to the control-arm length.
        tangents[static_cast<size_t> (i)] = tangent * handle;
    }

    // points[0] exists here because pointCount > 0 was checked above.
    path.startNewSubPath (points[0]);

    for (int i = 0; i < pointCount; ++i)
    {
        const auto from = static_cast<size_t> (i);
        const auto to = static_cast<size_t> ((i + 1) % pointCount);
        // Leaving each point along its tangent and arriving against the next point's tangent makes
        // neighbouring curves share a tangent line at every joint. The last curve wraps round to
        // points[0], which ends the loop.
        path.cubicTo (points[from] + tangents[from], points[to] - tangents[to], points[to]);
    }

    return path;
}

juce::Path jaggedStar (int pointCount, int resampleCount, const juce::Array<int>& sequence,
                       juce::Point<float> centre, float radiusA, float radiusB, float turnB, float turnC,
                       float turnD, float evenAmplitude, float oddAmplitude, float rotation,
                       int sequenceOffset)
{
    if (pointCount <= 0 || resampleCount <= 0)
        return {};

    juce::Path outline;

    for (int i = 0; i < pointCount; ++i)
    {
        const float a = static_cast<float> (i) * twoPi / static_cast<float> (pointCount);
        // Angles are offset by turn * pi, so turnD = 0.1 turns by 0.1 pi radians. Only the first
        // p1 is drawn, to start the path; every spike then runs p2, p4, p3.
        const auto p1 = pointAt (centre, a, radiusA);
        const auto p2 = pointAt (centre, a + turnD * pi, radiusB);
        const auto p3 = pointAt (centre, a + turnB * pi, radiusA);
        const auto p4 = pointAt (centre, a + turnD * pi + turnC * pi, radiusB);

        if (i == 0)
            outline.startNewSubPath (p1);

        outline.lineTo (p2);
        outline.lineTo (p4);
        outline.lineTo (p3);
    }

    outline.closeSubPath();

    auto points = PathSampler (outline).resample (resampleCount);

    for (size_t j = 0; j < points.size(); ++j)
    {
        // Even and odd sample indices take separate amplitudes, so neighbouring points can jitter
        // by different amounts.
        const float amplitude = (j % 2 == 1) ? oddAmplitude : evenAmplitude;
        const float e = entry (sequence, sequenceOffset + static_cast<int> (j)) * amplitude;
        points[j] += juce::Point<float> (e, e);
    }

    return rotatedAbout (polygonThrough (points), centre, rotation);
}

// A pointCount of zero or less leaves points empty, and polygonThrough then returns an empty path.
juce::Path jitterPolygon (int pointCount, const juce::Array<int>& sequence, juce::Point<float> centre,
                          float radius, float rotation, float amplitude, int sequenceOffset)
{
    std::vector<juce::Point<float>> points;

    for (int i = 0; i < pointCount; ++i)
    {
        const float angle = static_cast<float> (i) * twoPi / static_cast<float> (pointCount);
        // Unlike the other builders, the jitter here changes the radius, so points move in and out
        // from the centre.
        points.push_back (pointAt (centre, angle, radius + entry (sequence, sequenceOffset + i) * amplitude));
    }

    return rotatedAbout (polygonThrough (points), centre, rotation);
}

juce::Path gearRing (int toothPointCount, int resampleCount, const juce::Array<float>& sectorWeights,
                     const juce::Array<int>& sequence, juce::Point<float> centre, float radius1,
                     float radius2, float rotation, float evenAmplitude, float oddAmplitude,
                     float quarterAmplitude, const juce::Array<int>& resampleSequence, bool flip,
                     int sequenceOffset)
{
    if (toothPointCount <= 0 || resampleCount <= 0 || sectorWeights.isEmpty())
        return {};

    // Sector k starts at 2 pi times the sum of the first k weights.
    std::vector<float> boundaries (1, 0.0f);
    // The weights are not normalised. If they sum to less than 1, the last sector runs on to 2 pi.
    float sum = 0.0f;

    for (auto weight : sectorWeights)
    {
        sum += weight;
        boundaries.push_back (twoPi * sum);
    }

    const float meanRadius = 0.5f * (radius1 + radius2);
    std::vector<juce::Point<float>> template_;

    for (int j = 0; j < toothPointCount; ++j)
    {
        const float t = static_cast<float> (j) * twoPi / static_cast<float> (toothPointCount);
        size_t k = 0;

        // The k + 2 bound stops k at the last sector, so any angle past the final boundary stays
        // in that sector.
        while (k + 2 < boundaries.size() && t >= boundaries[k + 1])
            ++k;

        float radius;

        // Points within this fixed angle after a sector starts sit at the mean radius, giving a
        // flank between the two levels.
        if (t - boundaries[k] < 0.0942478f)
            radius = meanRadius;
        else
            radius = ((k % 2 == 1) != flip) ? radius1 : radius2;

        radius += entry (sequence, sequenceOffset + j) * ((j % 2 == 1) ? oddAmplitude : evenAmplitude);
        template_.push_back (pointAt (centre, t, radius));
    }

    auto points = PathSampler (polygonThrough (template_)).resample (resampleCount);

    // Each quarter of the run leans its jitter along its own diagonal, so the sketch wanders
    // round the cog instead of shifting it as a whole.
    static constexpr float diagonals[4][2] = {{1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};

    for (size_t j = 0; j < points.size(); ++j)
    {
        // resample returns exactly resampleCount points, so j / resampleCount splits the run into
        // quarters. For example, 40 points with j = 25 gives 100 / 40 = 2, the third diagonal.
        const auto quarter = juce::jlimit<size_t> (0, 3, (4 * j) / static_cast<size_t> (resampleCount));
        const float d = entry (resampleSequence, sequenceOffset + static_cast<int> (j)) * quarterAmplitude;
        points[j] += juce::Point<float> (diagonals[quarter][0] * d, diagonals[quarter][1] * d);
    }

    return rotatedAbout (polygonThrough (points), centre, rotation);
}

FaderOutlines faderOutlines (float x, float y, float width, float height, float sliderPos, float minSliderPos,
                             float maxSliderPos, const juce::Array<int>& sequence)
{
    const float centreX = x + width / 2.0f;
    const float trackWidth = 0.45f * width;
    const float left = centreX - trackWidth / 2.0f;
    const float thumb = 0.81f * width;
    // The track overshoots the bounds by 2.5 % of the height at each end.
    const float top = y - 0.025f * height;
    const float bottom = y + 1.025f * height;

    // A five-sided shape: an end edge inset by 10 % of the track at each side, out to the full
    // track width at the side level, then in to an apex at the thumb's centre.
    auto outline = [&] (float end, float side)
    {
        juce::Path path;
        path.startNewSubPath (left + 0.1f * trackWidth, end);
        path.lineTo (left + 0.9f * trackWidth, end);
        path.lineTo (left + trackWidth, side);
        path.lineTo (centreX, sliderPos);
        path.lineTo (left, side);
        path.closeSubPath();
        return path;
    };

    // The side level sits one thumb length past sliderPos and is clamped to the track end, so the
    // flanks never cross it.
    const auto lowerTemplate = outline (bottom, juce::jmin (sliderPos + thumb, bottom));
    const auto upperTemplate = outline (top, juce::jmax (sliderPos - thumb, top));

    // The share of the sketch points follows the thumb over its travel, so the bottom position
    // gives the lower outline 5 of the 32 and the top position 27.
    const float travel = maxSliderPos - minSliderPos;
    // Zero or negative travel counts as 0. Halfway, risen is 0.5, which gives 5 + 11 = 16 points
    // to each outline.
    const float risen = travel > 0.0f ? juce::jlimit (0.0f, 1.0f, (maxSliderPos - sliderPos) / travel) : 0.0f;
    const int lowerCount = juce::roundToInt (5.0f + 22.0f * risen);
    const int upperCount = 32 - lowerCount;

    const float amplitude = 0.22f * trackWidth;
    // read is shared by both sketch calls, so the upper outline continues the sequence where the
    // lower one stopped; swapping the two calls below changes both shapes.
    int read = 0;

    auto sketch = [&] (const juce::Path& shape, int count)
    {
        auto points = PathSampler (shape).resample (count);

        // Only x is jittered, so the tapering sides wobble sideways while the ends keep their
        // heights.
        for (auto& point : points)
            point.x += entry (sequence, read++) * amplitude;

        return polygonThrough (points);
    };

    FaderOutlines result;
    result.lower = sketch (lowerTemplate, lowerCount);
    result.upper = sketch (upperTemplate, upperCount);
    return result;
}

//==============================================================================
PathSampler::PathSampler (const juce::Path& path)
{
    juce::PathFlatteningIterator iterator (path, {}, juce::Path::defaultToleranceForMeasurement);
    bool first = true;

    while (iterator.next())
    {
        // The first segment also stores its start point at length 0. This keeps lengths[i] equal
        // to the distance travelled to points[i], with both vectors the same size.
        if (first)
        {
            points.emplace_back (iterator.x1, iterator.y1);
            lengths.push_back (0.0f);
            first = false;
        }

        const juce::Point<float> to (iterator.x2, iterator.y2);
        lengths.push_back (lengths.back() + points.back().getDistanceFrom (to));
        points.push_back (to);
    }
}

juce::Point<float> PathSampler::pointAt (float distance) const
{
    // A sampler built from an empty path returns the origin for every distance.
    if (points.empty())
        return {};

    if (distance <= 0.0f)
        return points.front();

    if (distance >= lengths.back())
        return points.back();

    // Past the two clamps, the first length above distance has index 1 or more. For lengths {0,
    // 10, 25}, distance 15 gives index 2 and proportion 5 / 15.
    const auto after = std::upper_bound (lengths.begin(), lengths.end(), distance);
    const auto index = static_cast<size_t> (after - lengths.begin());
    const float segment = lengths[index] - lengths[index - 1];
    const float proportion = segment > 0.0f ? (distance - lengths[index - 1]) / segment : 0.0f;
    return points[index - 1] + (points[index] - points[index - 1]) * proportion;
}

std::vector<juce::Point<float>> PathSampler::resample (int count) const
{
    std::vector<juce::Point<float>> result;
    const float length = getLength();

    for (int j = 0; j < count; ++j)
        result.push_back (pointAt (static_cast<float> (j) * length / static_cast<float> (count)));

    return result;
}

juce::Path polygonThrough (const std::vector<juce::Point<float>>& points)
{
    auto path = polylineThrough (points);

    // An empty point list returns an empty path with no subpath to close.
    if (!points.empty())
        path.closeSubPath();

    return path;
}

juce::Path polylineThrough (const std::vector<juce::Point<float>>& points)
{
    juce::Path path;

    for (size_t i = 0; i < points.size(); ++i)
    {
        if (i == 0)
            path.startNewSubPath (points[i]);
        else
            path.lineTo (points[i]);
    }

    return path;
}
} // namespace ShapeBuilders
