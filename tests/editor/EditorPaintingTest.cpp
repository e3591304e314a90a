#include "EditorTestSupport.h"

#include "editor/PanelGeometry.h"

#include <cmath>

// The window's own painting, measured on rendered images: the panel's proportions at every size,
// the glow arcs, the captions and labels that follow values, hover and mode, and painting that
// keeps finished pixels giving exactly what painting everything again gives.

namespace
{
void tick (TolmAudioProcessorEditor& editor, int count = 1)
{
    for (int i = 0; i < count; ++i)
        static_cast<juce::Timer&> (editor).timerCallback();
}

juce::Image snapshot (juce::Component& window)
{
    return window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
}

/** The window's own painting, without the controls over it (painting that keeps nothing). */
juce::Image panelOf (TolmAudioProcessorEditor& editor)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    editor.paint (g);
    return image;
}

struct Difference
{
    int pixels = 0, largest = 0;
};

Difference differenceOf (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    Difference d;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto largest = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                             std::abs (p.getBlue() - q.getBlue()));
            d.pixels += largest > 0 ? 1 : 0;
            d.largest = juce::jmax (d.largest, largest);
        }

    return d;
}

Difference differenceOf (const juce::Image& a, const juce::Image& b)
{
    return differenceOf (a, b, a.getBounds());
}

float brightness (juce::Colour c)
{
    return (float)juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
}

/** The rows and columns that hold light ink (text over the dark panel) inside an area. */
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area, float threshold = 100.0f)
{
    juce::Rectangle<int> ink;
    bool found = false;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (brightness (image.getPixelAt (x, y)) > threshold)
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                ink = found ? ink.getUnion (pixel) : pixel;
                found = true;
            }

    return ink;
}

struct PaintingFixture : public EditorFixture
{
    std::unique_ptr<TolmAudioProcessorEditor> editor;
    std::unique_ptr<Mouse> mouse;

    /** A window on screen with its timer stopped; painting that keeps nothing lets a test paint
        the window's own layers (and rewrite its labels) with one call of paint. */
    void open (int uiSize = 3, bool keepPixels = false)
    {
        processor->uiSize = uiSize;
        editor = openEditor();
        editor->stopTimer();
        editor->setPaintCaching (keepPixels);
        mouse = std::make_unique<Mouse> (*editor);
        tick (*editor, 2); // the first visualizer pass
    }

    void TearDown() override
    {
        mouse.reset();
        editor.reset();
        dispatchPendingMessages();
    }

    void set (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    /** The mouse over a control, or far from every control, and a tick to notice it. */
    void hover (juce::Component* control)
    {
        mouse->moveTo (control != nullptr ? mouse->centreOf (*control) : juce::Point<float> (2.0f, 2.0f));
        tick (*editor);
    }
};
} // namespace

//==============================================================================
TEST (PanelGeometry, EverySizeIsTheMiddleLayoutScaled)
{
    // The panel is laid out at 900 x 550; the three sizes are that layout scaled, to within a
    // pixel (corners on the window's edge snap to its margin).
    struct Size
    {
        int width, height;
        float scale;
    };

    const auto reference = PanelGeometry::forWindow (900, 550);

    for (const auto size : {Size{792, 484, 0.88f}, Size{954, 583, 1.06f}, Size{1080, 660, 1.2f}})
    {
        SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height));
        const auto scaled = PanelGeometry::forWindow (size.width, size.height);
        EXPECT_FLOAT_EQ (scaled.scale, size.scale);
        EXPECT_LE (scaled.centre.getDistanceFrom (reference.centre * size.scale), 0.01f);

        for (size_t s = 0; s < reference.sections.size(); ++s)
        {
            ASSERT_EQ (scaled.sections[s].corners.size(), reference.sections[s].corners.size());

            for (size_t c = 0; c < reference.sections[s].corners.size(); ++c)
            {
                const auto expected = reference.sections[s].corners[c].position * size.scale;
                const auto actual = scaled.sections[s].corners[c].position;
                EXPECT_LE (std::abs (actual.x - expected.x), 1.0f) << "section " << s << " corner " << c;
                EXPECT_LE (std::abs (actual.y - expected.y), 1.0f) << "section " << s << " corner " << c;
                EXPECT_EQ (scaled.sections[s].corners[c].ring, reference.sections[s].corners[c].ring);
            }
        }

        EXPECT_LE (std::abs (scaled.makerPlate.getX() - reference.makerPlate.getX() * size.scale), 0.01f);
        EXPECT_LE (std::abs (scaled.inputCaption.getHeight() - reference.inputCaption.getHeight() * size.scale), 0.01f);
    }

    // The grid's rings: corners that lie on one are found on it.
    EXPECT_EQ (reference.sections[PanelGeometry::bandPiece1].corners[1].ring, PanelGeometry::innerRing);
    EXPECT_EQ (reference.sections[PanelGeometry::modeStrip].corners[1].ring, PanelGeometry::rightOrbitRing);
    EXPECT_EQ (reference.sections[PanelGeometry::cornerBox].corners[0].ring, PanelGeometry::noRing);
}

//==============================================================================
TEST_F (PaintingFixture, KeptPixelsAreExactlyWhatPaintingEverythingAgainGives)
{
    // The window keeps its finished panel and controls between paints. After each change, what
    // it shows must be what painting everything again shows, pixel for pixel.
    open (3, true);

    processor->setPlayConfigDetails (2, 2, 48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (7);

    const auto play = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * 0.5f);

            processor->processBlock (buffer, midi);
        }
    };

    struct Step
    {
        const char* what;
        std::function<void()> change;
    };

    const Step steps[]{
        {"as opened", [] {}},
        {"reverb time moved", [&] { set ("reverbTime", 0.85f); }},
        {"audio lights the visualizer", [&] { play (40); }},
        {"audio fades", [&] { play (200); }},
        {"mix moved", [&] { set ("dryWet", 73.0f); }},
        {"modulation knob sways", [&] { tick (*editor, 37); }},
        {"modulation moved", [&] { set ("mod", 0.8f); }},
        {"input hovered", [&] { editor->hoverShownOn = &editor->inputSlider; }},
        {"input left", [&] { editor->hoverShownOn = nullptr; }},
        {"mode switched by the host", [&] { set ("mode", 2.0f); }},
        {"Mirror button hovered", [&] { editor->hoverShownOn = &editor->modeButtons[1]; }},
        {"nothing hovered", [&] { editor->hoverShownOn = nullptr; }},
        {"reverb time back to zero", [&] { set ("reverbTime", 0.0f); play (20); }},
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        snapshot (*editor); // everything kept before the change

        step.change();
        // Two ticks: the visualizer passes on every second one.
        tick (*editor, 2);
        const auto kept = snapshot (*editor);

        editor->setPaintCaching (false);
        const auto painted = snapshot (*editor);
        editor->setPaintCaching (true);

        // Pixels on the edge of a redrawn area must not come out a level apart either (the
        // framework computes a cut shape's coverage from the clip's edge).
        const auto difference = differenceOf (kept, painted);
        EXPECT_EQ (difference.pixels, 0) << "largest difference " << difference.largest;
    }

    processor->releaseResources();
}

//==============================================================================
TEST_F (PaintingFixture, ModulationKnobTicksRedrawOnlyWhereItsGearsSwayYetMatchAWholePaint)
{
    // Each tick redraws the modulation knob only where its inner gears can reach. Through a
    // whole swing of the three waves, at full depth (the widest sway) and at every size, the
    // window must still be what painting everything gives.
    for (const auto uiSize : {1, 2, 3})
    {
        SCOPED_TRACE ("size " + juce::String (uiSize));
        open (uiSize, true);
        set ("mod", 1.0f);
        snapshot (*editor);

        for (int step = 0; step < 10; ++step)
        {
            tick (*editor, 21); // the waves' half periods are 70, 85 and 100 ticks
            const auto kept = snapshot (*editor);

            editor->setPaintCaching (false);
            const auto painted = snapshot (*editor);
            editor->setPaintCaching (true);

            const auto difference = differenceOf (kept, painted, editor->modSlider.getBounds());
            EXPECT_EQ (difference.pixels, 0) << "after " << 21 * (step + 1) << " ticks, largest difference "
                                             << difference.largest;
        }

        TearDown();
    }
}

//==============================================================================
TEST_F (PaintingFixture, GlowArcsFollowTheReverbTime)
{
    open (3);
    const std::array<std::array<float, 4>, 2> expected{
        {{0.11f, 0.075f, 0.035f, 0.015f}, {0.21f, 0.14f, 0.1f, 0.05f}}};
    const auto glow = editor->sketchColour.brighter (0.9f);

    const auto withoutArcs = [this]
    {
        const auto arcs = editor->panelSketch.glowArcs;

        for (auto& arc : editor->panelSketch.glowArcs)
            arc.clear();

        const auto image = panelOf (*editor);
        editor->panelSketch.glowArcs = arcs;
        return image;
    };

    set ("reverbTime", 0.0f);
    tick (*editor);
    EXPECT_EQ (differenceOf (panelOf (*editor), withoutArcs()).pixels, 0) << "arcs visible at reverbTime 0";

    for (size_t row = 0; row < 2; ++row)
    {
        const auto v = row == 0 ? 0.3f : 1.0f;
        set ("reverbTime", v);
        tick (*editor);
        const auto with = panelOf (*editor);
        const auto without = withoutArcs();

        for (int arc = 0; arc < PanelSketch::numGlowArcs; ++arc)
        {
            // Along the middle of the arc's stroke every pixel is covered: there the painted
            // colour is the colour under it moved towards the glow by the arc's opacity.
            double sum = 0.0;
            int count = 0;
            const auto& line = editor->panelSketch.glowLines[(size_t)arc];
            const auto length = line.getLength();

            for (int i = 3; i <= 17; ++i)
            {
                const auto p = line.getPointAlongPath (length * (float)i / 20.0f).toInt();
                const auto a = with.getPixelAt (p.x, p.y), b = without.getPixelAt (p.x, p.y);
                const auto span = (double)glow.getGreen() - b.getGreen();

                if (std::abs (span) > 40.0)
                {
                    sum += ((double)a.getGreen() - b.getGreen()) / span;
                    ++count;
                }
            }

            ASSERT_GT (count, 8);
            EXPECT_NEAR (sum / count, expected[row][(size_t)arc], 0.012) << "arc " << arc << " at " << v;
        }
    }
}

//==============================================================================
TEST_F (PaintingFixture, HoveredSmallKnobShowsItsValueLargerInPlaceOfItsCaption)
{
    open (3);
    const auto region = RepaintRegions::regionFor (RepaintRegions::inputHover, editor->getWidth(), editor->getHeight())
                            .expanded (0, 4);
    const auto before = panelOf (*editor);
    const auto caption = inkBounds (before, region);
    ASSERT_FALSE (caption.isEmpty());

    hover (&editor->inputSlider);
    ASSERT_TRUE (editor->inputHovered);
    const auto hovered = panelOf (*editor);
    const auto value = inkBounds (hovered, region);
    ASSERT_FALSE (value.isEmpty());

    // The value's text is wider than "In", and stands 1.2 times as tall as the same text written
    // at the caption's height.
    EXPECT_GT (value.getWidth(), caption.getWidth() + 8);
    const auto text = editor->inputSlider.getTextFromValue (editor->inputSlider.getValue());
    juce::Image plain (juce::Image::RGB, 240, 60, true);
    {
        juce::Graphics g (plain);
        g.setColour (editor->captionColour.brighter (0.6f));
        g.setFont (juce::Font (editor->displayTypeface).withHeight (editor->panelSketch.getGeometry().inputCaption.getHeight()));
        g.drawText (text, plain.getBounds(), juce::Justification::centred, false);
    }
    const auto plainInk = inkBounds (plain, plain.getBounds());
    const auto ratio = (double)value.getHeight() / (double)plainInk.getHeight();
    EXPECT_NEAR (ratio, 1.2, 0.13) << value.toString() << " against " << plainInk.toString();

    hover (nullptr);
    EXPECT_FALSE (editor->inputHovered);
    EXPECT_EQ (differenceOf (panelOf (*editor), before).pixels, 0) << "the caption comes back";
}

TEST_F (PaintingFixture, ModeTitleSpellsTheHoveredMode)
{
    // The title's letters run along an arc about the dial's centre; each word spans its own angles.
    open (3);
    const auto& geometry = editor->panelSketch.getGeometry();

    // The title's pixels: light pixels near the arc that are not light in every picture (the
    // pencil line of the ring nearby is).
    std::vector<juce::Image> pictures;

    const auto angularSpan = [&] (const juce::Image& image)
    {
        const auto lightEverywhere = [&] (int x, int y)
        {
            for (const auto& picture : pictures)
                if (brightness (picture.getPixelAt (x, y)) <= 100.0f)
                    return false;

            return true;
        };

        auto lowest = 10.0f, highest = -10.0f;
        const auto r = geometry.modeTitleRadius;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const juce::Point<float> p ((float)x + 0.5f, (float)y + 0.5f);
                const auto distance = p.getDistanceFrom (geometry.centre);

                if (std::abs (distance - r) < 5.0f * geometry.scale && brightness (image.getPixelAt (x, y)) > 100.0f
                    && !lightEverywhere (x, y))
                {
                    const auto angle = geometry.angleOf (p);

                    if (angle > 0.5f && angle < 1.6f)
                    {
                        lowest = juce::jmin (lowest, angle);
                        highest = juce::jmax (highest, angle);
                    }
                }
            }

        return juce::Range<float> (lowest, highest);
    };

    const auto device = panelOf (*editor);
    std::array<juce::Image, 3> titles;

    for (int mode = 0; mode < 3; ++mode)
    {
        hover (&editor->modeButtons[(size_t)mode]);
        ASSERT_TRUE (editor->modeHovered);
        ASSERT_EQ (editor->hoveredModeIndex, mode);
        titles[(size_t)mode] = panelOf (*editor);
    }

    pictures = {device, titles[0], titles[1], titles[2]};
    const auto deviceSpan = angularSpan (device);
    std::array<juce::Range<float>, 3> spans;

    for (size_t mode = 0; mode < 3; ++mode)
        spans[mode] = angularSpan (titles[mode]);

    // "ARTIFaCT" (eight letters) reaches furthest both ways, "RifT" least; "MIRROr" and "dEVICE"
    // share their boxes but not their letters.
    EXPECT_LT (spans[0].getStart(), deviceSpan.getStart() - 0.01f);
    EXPECT_GT (spans[0].getEnd(), deviceSpan.getEnd() + 0.005f);
    EXPECT_GT (spans[2].getStart(), deviceSpan.getStart() + 0.02f);
    EXPECT_LT (spans[2].getEnd(), deviceSpan.getEnd() - 0.02f);
    EXPECT_NEAR (spans[1].getStart(), deviceSpan.getStart(), 0.04f);
    EXPECT_GT (differenceOf (titles[1], device).pixels, 30);

    hover (nullptr);
    EXPECT_FALSE (editor->modeHovered);
    EXPECT_EQ (differenceOf (panelOf (*editor), device).pixels, 0) << "\"dEVICE\" comes back";
}

TEST_F (PaintingFixture, LabelsFollowTheMixTheModeAndTheHover)
{
    open (3);
    const auto& geometry = editor->panelSketch.getGeometry();

    for (const auto& [value, text] : {std::pair<float, const char*>{0.0f, "MIx: 0%"}, {37.4f, "MIx: 37%"},
                                      {100.0f, "MIx: 100%"}})
    {
        set ("dryWet", value);
        panelOf (*editor);
        EXPECT_EQ (editor->mixLabel.getText(), juce::String (text));
    }

    EXPECT_NEAR (editor->mixLabel.getFont().getHeight(), 0.7f * 17.23f * 1.2f, 0.01f);

    // Each mode names its own two knobs and writes its own word down the fader's column.
    const std::array<std::pair<const char*, const char*>, 3> deviceNames{
        {{"VOlATILItY", "tEnsiOn"}, {"PuRiTy", "glISTER"}, {"aTtunemENT", "inSTaBILIty"}}};
    const auto column = geometry.firstFaderLetter.withHeight (geometry.faderLetterStep * 5.0f)
                            .getSmallestIntegerContainer();
    std::array<juce::Image, 3> columns;

    for (int mode = 0; mode < 3; ++mode)
    {
        set ("mode", (float)mode);
        tick (*editor);
        const auto panel = panelOf (*editor);
        columns[(size_t)mode] = panel.getClippedImage (column).createCopy();
        EXPECT_EQ (editor->deviceLabelA.getText(), juce::String (deviceNames[(size_t)mode].first));
        EXPECT_EQ (editor->deviceLabelB.getText(), juce::String (deviceNames[(size_t)mode].second));
        EXPECT_FALSE (inkBounds (panel, column).isEmpty());
    }

    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            EXPECT_GT (differenceOf (columns[(size_t)a], columns[(size_t)b]).pixels, 20) << a << " and " << b;

    // A hovered knob's label shows its value; leaving it brings the name back.
    hover (&editor->sparsitySlider);
    panelOf (*editor);
    EXPECT_EQ (editor->sparsityLabel.getText(),
               editor->sparsitySlider.getTextFromValue (editor->sparsitySlider.getValue()));
    hover (nullptr);
    panelOf (*editor);
    EXPECT_EQ (editor->sparsityLabel.getText(), juce::String ("SPArsIty"));
}

TEST_F (PaintingFixture, TheSameStatePaintsTheSameImage)
{
    // Nothing random is drawn: twice the same window, and a second window, give one image.
    open (2, true);
    const auto first = snapshot (*editor);
    editor->setPaintCaching (false);
    EXPECT_EQ (differenceOf (first, snapshot (*editor)).pixels, 0);
    EXPECT_EQ (differenceOf (first, snapshot (*editor)).pixels, 0);

    auto second = openEditor();
    second->stopTimer();
    tick (*second, 2);
    EXPECT_EQ (differenceOf (first, snapshot (*second)).pixels, 0);
}

TEST_F (PaintingFixture, WithoutABackgroundTheRestStillPaints)
{
    open (2);
    editor->currentBackground = {};
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), false);
    image.clear (image.getBounds(), juce::Colours::red);
    {
        juce::Graphics g (image);
        editor->paintPanel (g);
    }

    // The bare margin keeps what was under the window; the panel's tints and lines are there.
    EXPECT_EQ (image.getPixelAt (editor->getWidth() / 2, 2), juce::Colours::red);
    const auto& geometry = editor->panelSketch.getGeometry();
    const auto insideTone = geometry.sections[PanelGeometry::toneSection].corners[3].position.translated (20.0f, -20.0f);
    EXPECT_NE (image.getPixelAt ((int)insideTone.x, (int)insideTone.y), juce::Colours::red);
}
