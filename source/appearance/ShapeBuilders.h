#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/**
    The hand-drawn outlines every knob, toggle and fader is built from. Each builder reads a
    constant jitter sequence: entry v moves a point by v / 100 of an amplitude in pixels, so the
    same inputs always give the same outline. Angles are in radians, 0 at twelve o'clock,
    increasing clockwise. A sequence shorter than the points it serves is read round again.
*/
namespace ShapeBuilders
{
/** The point at angle t and radius r about a centre (0 at twelve o'clock, clockwise). */
inline juce::Point<float> pointAt (juce::Point<float> centre, float angle, float radius)
{
    return {centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle)};
}

/** Entry i of a sequence as a fraction (entry / 100), read round when i runs past its end. */
float entry (const juce::Array<int>& sequence, int index);

/** A closed smooth loop of n points about a circle, each pushed along the diagonal. */
juce::Path wobblyEllipse (int pointCount, const juce::Array<int>& sequence, bool invert,
                          juce::Point<float> centre, float radius, float startAngle, float amplitude,
                          int sequenceOffset = 0);

/** A jagged star: a template polyline between two radii, resampled and jittered. */
juce::Path jaggedStar (int pointCount, int resampleCount, const juce::Array<int>& sequence,
                       juce::Point<float> centre, float radiusA, float radiusB, float turnB, float turnC,
                       float turnD, float evenAmplitude, float oddAmplitude, float rotation,
                       int sequenceOffset = 0);

/** A closed polyline whose point i lies at angle i * 2 pi / n and a jittered radius. */
juce::Path jitterPolygon (int pointCount, const juce::Array<int>& sequence, juce::Point<float> centre,
                          float radius, float rotation, float amplitude, int sequenceOffset = 0);

/** An irregular cog whose sectors alternate between two radii. */
juce::Path gearRing (int toothPointCount, int resampleCount, const juce::Array<float>& sectorWeights,
                     const juce::Array<int>& sequence, juce::Point<float> centre, float radius1,
                     float radius2, float rotation, float evenAmplitude, float oddAmplitude,
                     float quarterAmplitude, const juce::Array<int>& resampleSequence, bool flip,
                     int sequenceOffset = 0);

/**
    A path flattened once, so that many points at given distances along it cost a look-up each
    instead of walking the whole path again.
*/
class PathSampler
{
public:
    explicit PathSampler (const juce::Path& path);

    float getLength() const noexcept { return lengths.empty() ? 0.0f : lengths.back(); }

    /** The point at a distance along the path, clamped to its ends. */
    juce::Point<float> pointAt (float distance) const;

    /** count points at distances j * length / count, j = 0 .. count - 1. */
    std::vector<juce::Point<float>> resample (int count) const;

private:
    std::vector<juce::Point<float>> points;
    std::vector<float> lengths;
};

/** The two tapering outlines of a vertical fader that meet at its thumb, before their corners
    are rounded: the lower one holds more of the 32 sketch points the higher the thumb stands. */
struct FaderOutlines
{
    juce::Path lower, upper;
};

FaderOutlines faderOutlines (float x, float y, float width, float height, float sliderPos, float minSliderPos,
                             float maxSliderPos, const juce::Array<int>& sequence);

/** A closed polyline through the points. */
juce::Path polygonThrough (const std::vector<juce::Point<float>>& points);

/** An open polyline through the points. */
juce::Path polylineThrough (const std::vector<juce::Point<float>>& points);
} // namespace ShapeBuilders
