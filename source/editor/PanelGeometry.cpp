#include "PanelGeometry.h"

namespace
{
// Each size's window, the margin round its panel, and how far the shadows of the large knobs
// sit inside their boxes.
struct KnownSize
{
    int width, height, margin, shadowInset;
};

constexpr KnownSize knownSizes[]{{792, 484, 12, 9}, {954, 583, 15, 11}, {1080, 660, 17, 13}};
constexpr KnownSize referenceSize{900, 550, 14, 10};

const KnownSize& knownSizeFor (int width, int height)
{
    for (const auto& size : knownSizes)
        if (size.width == width && size.height == height)
            return size;

    return referenceSize;
}

constexpr juce::Point<float> referenceCentre{451.72f, 232.71f};
constexpr std::array<float, PanelGeometry::numRings> referenceRadii{172.68f, 214.84f, 208.40f,
                                                                   300.47f, 307.98f, 343.27f};

// The sections' corners at 900 x 550, in drawing order.
// clang-format off
const std::vector<std::vector<juce::Point<float>>> referenceSections{
    /* corner box       */ { { 14, 14 }, { 88.21f, 14 }, { 88.21f, 189.39f }, { 14, 189.39f } },
    /* sparsity         */ { { 88.21f, 14 }, { 234.81f, 14.07f }, { 150.85f, 166.90f }, { 116.37f, 159.36f }, { 88.21f, 160.16f } },
    /* preDelay         */ { { 234.81f, 14.07f }, { 279.04f, 14 }, { 318.59f, 64.09f }, { 241.84f, 186.81f }, { 150.85f, 166.90f } },
    /* band piece 1     */ { { 318.59f, 64.09f }, { 344.71f, 97.18f }, { 283.03f, 195.81f }, { 241.84f, 186.81f } },
    /* mix              */ { { 14, 189.39f }, { 88.21f, 189.39f }, { 88.21f, 160.16f }, { 116.37f, 159.36f }, { 146.52f, 389.84f }, { 14, 372.61f } },
    /* gain             */ { { 116.37f, 159.36f }, { 241.84f, 186.81f }, { 260.71f, 331.05f }, { 146.52f, 389.84f } },
    /* band piece 2     */ { { 241.84f, 186.81f }, { 283.03f, 195.81f }, { 298.19f, 311.75f }, { 260.71f, 331.05f } },
    /* tone             */ { { 14, 372.61f }, { 146.52f, 389.84f }, { 166.40f, 536 }, { 14, 536 } },
    /* width            */ { { 146.52f, 389.84f }, { 184.58f, 370.25f }, { 348.39f, 514.85f }, { 340.64f, 536 }, { 166.40f, 536 } },
    /* pan              */ { { 184.58f, 370.25f }, { 260.71f, 331.05f }, { 377.84f, 434.45f }, { 348.39f, 514.85f } },
    /* band piece 3     */ { { 260.71f, 331.05f }, { 298.19f, 311.75f }, { 392.34f, 394.86f }, { 377.84f, 434.45f } },
    /* band piece 4     */ { { 392.34f, 394.86f }, { 546.40f, 377.12f }, { 569.51f, 412.38f }, { 377.84f, 434.45f } },
    /* duck             */ { { 377.84f, 434.45f }, { 569.51f, 412.38f }, { 650.56f, 536 }, { 340.64f, 536 } },
    /* right            */ { { 660.12f, 218.71f }, { 886, 218.71f }, { 886, 536 }, { 650.56f, 536 }, { 569.51f, 412.38f } },
    /* mode strip       */ { { 553.13f, 92.94f }, { 574.10f, 64.03f }, { 660.12f, 218.71f }, { 624.40f, 218.71f } },
    /* visualizer frame */ { { 574.10f, 64.03f }, { 610.40f, 14 }, { 886, 14 }, { 886, 218.71f }, { 660.12f, 218.71f } },
    /* preset band      */ { { 279.04f, 14 }, { 610.40f, 14 }, { 553.13f, 92.94f }, { 318.59f, 64.09f } },
};
// clang-format on

// A corner counts as on a ring when it lies this close to it at 900 x 550; the tabled corners are
// rounded to hundredths, and two of them sit half a pixel off their ring.
constexpr float ringTolerance = 0.6f;

PanelGeometry::Ring ringOf (juce::Point<float> corner)
{
    const auto distance = corner.getDistanceFrom (referenceCentre);

    for (int ring = 0; ring < PanelGeometry::numRings; ++ring)
        if (std::abs (distance - referenceRadii[(size_t)ring]) < ringTolerance)
            return (PanelGeometry::Ring)ring;

    return PanelGeometry::noRing;
}
} // namespace

float PanelGeometry::scaleFor (int width, int height)
{
    return (float)knownSizeFor (width, height).width / (float)referenceSize.width;
}

PanelGeometry PanelGeometry::forWindow (int width, int height)
{
    PanelGeometry g;
    const auto& size = knownSizeFor (width, height);
    g.scale = scaleFor (width, height);
    g.panel = juce::Rectangle<int> (size.margin, size.margin, size.width - 2 * size.margin,
                                    size.height - 2 * size.margin)
                  .toFloat();
    g.centre = g.scaled (referenceCentre.x, referenceCentre.y);

    for (size_t ring = 0; ring < referenceRadii.size(); ++ring)
        g.ringRadius[ring] = referenceRadii[ring] * g.scale;

    // Corners on the panel's edge stay on it exactly, so the outlines close on the window's margin.
    const auto place = [&g] (juce::Point<float> p)
    {
        auto placed = g.scaled (p.x, p.y);

        if (p.x == 14.0f)
            placed.x = g.panel.getX();
        else if (p.x == 886.0f)
            placed.x = g.panel.getRight();

        if (p.y == 14.0f)
            placed.y = g.panel.getY();
        else if (p.y == 536.0f)
            placed.y = g.panel.getBottom();

        return placed;
    };

    for (size_t s = 0; s < referenceSections.size(); ++s)
        for (const auto corner : referenceSections[s])
            g.sections[s].corners.push_back ({place (corner), ringOf (corner)});

    g.inputCaption = g.scaled (187.30f, 224.08f, 22.55f, 9.84f);
    g.outputCaption = g.scaled (191.20f, 284.67f, 22.55f, 9.84f);
    g.dryCaption = g.scaled (238.30f, 360.34f, 21.73f, 9.84f);
    g.dryPanCaption = g.scaled (238.30f, 371.82f, 21.73f, 9.84f);
    g.wetCaption = g.scaled (323.52f, 439.74f, 21.73f, 9.84f);
    g.wetPanCaption = g.scaled (323.52f, 450.40f, 21.73f, 9.84f);

    g.modeTitleRadius = 166.72f * g.scale;
    g.firstFaderLetter = g.scaled (607.92f, 278.04f, 8.96f, 9.51f);
    g.faderLetterStep = 14.852f * g.scale;

    g.makerPlate = g.scaled (770.90f, 527.53f, 90.69f, 14.11f);
    g.titlePlaqueArea = juce::Rectangle<float>::leftTopRightBottom (g.panel.getX(), g.panel.getY(),
                                                                    88.21f * g.scale, 189.39f * g.scale);

    // The well stays inside the inner ring and clear of the preset band's lower edge above it.
    g.wellRadiusA = 149.0f * g.scale;
    g.wellRadiusB = 141.0f * g.scale;
    g.wellOffsetB = g.scaled (3.0f, 5.0f);

    // The glow runs along the middle of the band between the inner ring and the orbit ring, so
    // that it stays inside the square the timer repaints when the reverberation time moves.
    g.glowRadius = 194.0f * g.scale;

    const std::array<juce::Point<float>, 7> rivetPoints{{{318.59f, 64.09f},
                                                         {241.84f, 186.81f},
                                                         {260.71f, 331.05f},
                                                         {377.84f, 434.45f},
                                                         {569.51f, 412.38f},
                                                         {660.12f, 218.71f},
                                                         {574.10f, 64.03f}}};

    for (size_t i = 0; i < rivetPoints.size(); ++i)
        g.rivets[i] = g.scaled (rivetPoints[i].x, rivetPoints[i].y);

    g.rivetUnit = 190.83f * g.scale;

    g.mixLabelHeight = 17.23f * g.scale;
    g.verbWidthLabelHeight = 11.71f * g.scale;
    g.sparsityLabelHeight = 11.38f * g.scale;
    g.toneLabelHeight = 9.72f * g.scale;
    g.duckLabelHeight = 11.34f * g.scale;
    g.knobLabelHeight = 12.21f * g.scale;
    g.preDelayLabelHeight = 10.15f * g.scale;
    g.faderLabelHeight = 10.93f * g.scale;

    g.largeKnobShadowInset = size.shadowInset;
    return g;
}
