/*
 * Tests for TolmLookAndFeel: its default selectors and palette, the typefaces and 23 icon
 * documents it holds, and the slider layout sums for knobs and faders. They also check its popup
 * menu colours and window flags, and the fixed jitter and sector weight tables the drawing code
 * reads. Most tests make their own object. The menu test runs on the message thread and pumps
 * pending messages, so the menu window is gone before the look-and-feel it draws with is
 * destroyed. Tables of member pointers let one loop check many Array members and report each by
 * name.
 */
#include "TolmLookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// The framework's own step of its message loop; the tests run on the message thread and need it
// to let a dismissed menu window go away before its look-and-feel does.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Runs queued messages until the queue is empty, capped at 1000, so a message that keeps reposting
// itself cannot stall the test.
void dispatchPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// Counts only exact ARGB matches, so anti-aliased pixels next to a colour are not included.
int pixelsOfColour (const juce::Image& image, juce::Colour colour)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getARGB() == colour.getARGB() ? 1 : 0;

    return count;
}
} // namespace

TEST (TolmLookAndFeel, DefaultObjectHasSelectorsOneAndThePalette)
{
    const TolmLookAndFeel lookAndFeel;

    EXPECT_EQ (lookAndFeel.sliderKind, 1);
    EXPECT_EQ (lookAndFeel.buttonKind, 1);
    EXPECT_EQ (lookAndFeel.faderIndex, 1);
    EXPECT_EQ (lookAndFeel.ringVariant, 1);
    EXPECT_FLOAT_EQ (lookAndFeel.strokeThickness, 1.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.outlineAlpha, 0.65f);
    // The three phases are checked through their sum.
    EXPECT_FLOAT_EQ (lookAndFeel.animationPhaseA + lookAndFeel.animationPhaseB + lookAndFeel.animationPhaseC,
                     0.0f);

    // Pairs each palette member with the ARGB value the drawing code expects.
    const std::pair<juce::Colour, juce::uint32> palette[] = {
        {lookAndFeel.inkColour, 0xffaba9a8},      {lookAndFeel.groundColour, 0xff18141b},
        {lookAndFeel.strawColour, 0xffdad39d},    {lookAndFeel.oxbloodColour, 0xff552931},
        {lookAndFeel.slateColour, 0xff647c92},    {lookAndFeel.dustyRoseColour, 0xffab9198},
        {lookAndFeel.deepTealColour, 0xff425953}, {lookAndFeel.pewterColour, 0xff89888b},
    };
    for (const auto& [colour, argb] : palette)
        EXPECT_EQ (colour.getARGB(), argb);
}

TEST (TolmLookAndFeel, OwnsItsTypefacesAndAllTwentyThreeIcons)
{
    TolmLookAndFeel lookAndFeel;
    ASSERT_NE (lookAndFeel.displayTypeface, nullptr);
    ASSERT_NE (lookAndFeel.serifTypeface, nullptr);
    // Different names show that the two members hold two separate faces, not one face loaded
    // twice.
    EXPECT_NE (lookAndFeel.displayTypeface->getName(), lookAndFeel.serifTypeface->getName());

    const SvgDocument* icons[] = {
        &lookAndFeel.dialGlyph1,   &lookAndFeel.dialGlyph2,     &lookAndFeel.dialGlyph3,
        &lookAndFeel.dialGlyph4,   &lookAndFeel.dialGlyph5,     &lookAndFeel.dialGlyph6,
        &lookAndFeel.dialGlyph7,   &lookAndFeel.dialGlyph8,     &lookAndFeel.dialGlyph9,
        &lookAndFeel.shredIcon,    &lookAndFeel.pressIcon,      &lookAndFeel.rendIcon,
        &lookAndFeel.orbitalIcon,  &lookAndFeel.turbidIcon,     &lookAndFeel.etceteraIcon,
        &lookAndFeel.artifactIcon, &lookAndFeel.mirrorIcon,     &lookAndFeel.riftIcon,
        &lookAndFeel.previousIcon, &lookAndFeel.nextIcon,       &lookAndFeel.optionsIcon,
        &lookAndFeel.lockOpenIcon, &lookAndFeel.lockClosedIcon,
    };
    for (const auto* icon : icons)
    {
        ASSERT_NE (icon->xml, nullptr);
        ASSERT_NE (icon->drawable, nullptr);
        // Only trimmed here, with no comma replacement, so the attribute must already use spaces.
        EXPECT_EQ (icon->xml->getStringAttribute ("viewBox").trim(), "0 0 55 55");
    }

    // The value bubble: the display face at 13 pixels, above the control.
    juce::Slider slider;
    // The slider is never shown and serves only as the argument the two popup queries take.
    const auto bubbleFont = lookAndFeel.getSliderPopupFont (slider);
    EXPECT_EQ (bubbleFont.getTypefacePtr()->getName(), lookAndFeel.displayTypeface->getName());
    EXPECT_FLOAT_EQ (bubbleFont.getHeight(), 13.0f);
    EXPECT_EQ (lookAndFeel.getSliderPopupPlacement (slider), juce::BubbleComponent::above);
}

namespace
{
struct LayoutCase
{
    const char* name;
    int sliderKind;
    juce::Slider::SliderStyle style;
    juce::Slider::TextEntryBoxPosition textBox;
    int textBoxWidth, textBoxHeight, width, height;
    // The last two fields are the expected results. In the first fader case the text box takes 16
    // of 200 pixels, leaving 184. A tenth of 184, truncated, is 18, so the slider starts at y 18
    // with a height of 184 - 2*18 = 148.
    juce::Rectangle<int> sliderBounds, textBoxBounds;
};

// clang-format off
const LayoutCase layoutCases[] = {
    // Knobs: the text box below is raised by 2% of the height (truncated), the knob keeps its area.
    { "knob, text below", 1, juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow, 60, 20, 100, 100,
      { 0, 0, 100, 80 }, { 20, 78, 60, 20 } },
    { "knob, text below, fraction truncated", 2, juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow,
      50, 14, 90, 75, { 0, 0, 90, 61 }, { 20, 59, 50, 14 } },
    { "knob, text left", 21, juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxLeft, 50, 20, 120, 60,
      { 50, 0, 70, 60 }, { 0, 20, 50, 20 } },
    { "knob, no text", 4, juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox, 0, 0, 64, 64,
      { 0, 0, 64, 64 }, {} },
    // A linear slider that is not a fader: no thumb indent.
    { "linear, not a fader", 1, juce::Slider::LinearVertical, juce::Slider::TextBoxBelow, 40, 16, 40, 200,
      { 0, 0, 40, 184 }, { 0, 180, 40, 16 } },
    // Faders: a tenth of the slider height (truncated) comes off the top and the bottom.
    { "fader, text below", 50, juce::Slider::LinearVertical, juce::Slider::TextBoxBelow, 40, 16, 40, 200,
      { 0, 18, 40, 148 }, { 0, 180, 40, 16 } },
    { "fader, text above", 50, juce::Slider::LinearVertical, juce::Slider::TextBoxAbove, 30, 20, 30, 100,
      { 0, 28, 30, 64 }, { 0, 0, 30, 20 } },
    { "fader, no text", 50, juce::Slider::LinearVertical, juce::Slider::NoTextBox, 0, 0, 30, 110,
      { 0, 11, 30, 88 }, {} },
    { "fader, text box wider than the fader", 50, juce::Slider::LinearVertical, juce::Slider::TextBoxBelow, 60, 10,
      30, 50, { 0, 4, 30, 32 }, { 0, 39, 30, 10 } },
};
// clang-format on
} // namespace

TEST (TolmLookAndFeel, SliderLayoutForKnobsAndFaders)
{
    for (const auto& layoutCase : layoutCases)
    {
        SCOPED_TRACE (layoutCase.name);
        // A new object for each case, so one case's sliderKind cannot carry into the next.
        TolmLookAndFeel lookAndFeel;
        lookAndFeel.sliderKind = layoutCase.sliderKind;

        juce::Slider slider (layoutCase.style, layoutCase.textBox);
        slider.setTextBoxStyle (layoutCase.textBox, false, layoutCase.textBoxWidth, layoutCase.textBoxHeight);
        // The size must be set before getSliderLayout, which works from the slider's current
        // bounds.
        slider.setSize (layoutCase.width, layoutCase.height);

        const auto layout = lookAndFeel.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, layoutCase.sliderBounds) << layout.sliderBounds.toString();
        EXPECT_EQ (layout.textBoxBounds, layoutCase.textBoxBounds) << layout.textBoxBounds.toString();
    }
}

TEST (TolmLookAndFeel, PopupMenusGetTheMenuColoursAndNoDropShadow)
{
    const juce::LookAndFeel_V4 framework;
    const TolmLookAndFeel ours;
    // The expected highlight colour is first shown to differ from the framework default, so a
    // match later must come from TolmLookAndFeel.
    EXPECT_NE (framework.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xff423f46u);

    const struct
    {
        juce::uint32 background, text, highlightedText, highlightedBackground;
    } expected{0xff18141b, 0xffa4a1a0, 0xffb7b5b4, 0xff423f46};

    TolmLookAndFeel lookAndFeel;
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addItem (1, "Small UI");
    menu.addItem (2, "Medium UI");
    menu.addItem (3, "Large UI");
    // An empty desktop here means component 0 below can only be the menu window.
    ASSERT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetScreenArea ({200, 200, 10, 10})
                            .withMinimumWidth (240)
                            .withInitiallySelectedItem (2));

    // The window exists straight after showMenuAsync returns, so it can be inspected before any
    // message is dispatched.
    ASSERT_EQ (juce::Desktop::getInstance().getNumComponents(), 1);
    auto* window = juce::Desktop::getInstance().getComponent (0);
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    EXPECT_EQ (peer->getStyleFlags() & juce::ComponentPeer::windowHasDropShadow, 0);
    // The window takes its look-and-feel from the menu, which is why the colour lookups below
    // reach TolmLookAndFeel.
    EXPECT_EQ (&window->getLookAndFeel(), &lookAndFeel);

    EXPECT_EQ (window->findColour (juce::PopupMenu::backgroundColourId).getARGB(), expected.background);
    EXPECT_EQ (window->findColour (juce::PopupMenu::textColourId).getARGB(), expected.text);
    EXPECT_EQ (window->findColour (juce::PopupMenu::highlightedTextColourId).getARGB(),
               expected.highlightedText);
    EXPECT_EQ (window->findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(),
               expected.highlightedBackground);

    // What the window shows: the dark ground, and the highlighted item on its own colour.
    const auto picture = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    const auto area = picture.getWidth() * picture.getHeight();
    EXPECT_GT (pixelsOfColour (picture, juce::Colour (expected.background)), area / 4);
    // Item 2 was chosen as the initially selected item, so it is expected to appear on the
    // highlight colour over at least a tenth of the window.
    EXPECT_GT (pixelsOfColour (picture, juce::Colour (expected.highlightedBackground)), area / 10);

    juce::PopupMenu::dismissAllActiveMenus();
    // Dismissal only queues the window's removal. Pumping messages lets the window go before
    // lookAndFeel leaves scope.
    dispatchPendingMessages();
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);

    // The framework's own look would have asked for a shadow: the flag is ours.
    juce::LookAndFeel_V4 shadowed;
    // Shows that the framework's own flags include the shadow, so the shadow's absence above comes
    // from TolmLookAndFeel.
    EXPECT_NE (shadowed.getMenuWindowFlags() & juce::ComponentPeer::windowHasDropShadow, 0);
}

namespace
{
struct SequenceCase
{
    const char* name;
    // A pointer to a member, so one table entry can read the same list from any object, as the
    // identical-jitter test does with two objects.
    const juce::Array<int> TolmLookAndFeel::*sequence;
    // lowest and highest are inclusive, and both must actually occur in the list.
    int length, lowest, highest;
};

// The sequences whose length and range the designs fix.
const SequenceCase sequenceCases[] = {
    {"knob1Triangles", &TolmLookAndFeel::knob1Triangles, 300, -100, 99},
    {"knob2Sketch", &TolmLookAndFeel::knob2Sketch, 500, -25, 24},
    {"knob4Disc1", &TolmLookAndFeel::knob4Disc1, 15, -99, 99},
    {"knob4Ring", &TolmLookAndFeel::knob4Ring, 120, -99, 99},
    {"knob4Hub", &TolmLookAndFeel::knob4Hub, 11, -99, 99},
    {"knob5Disc", &TolmLookAndFeel::knob5Disc, 30, -99, 99},
    {"knob5Star", &TolmLookAndFeel::knob5Star, 31, -99, 99},
    {"knob6Star", &TolmLookAndFeel::knob6Star, 31, -99, 99},
    {"knob7Rim", &TolmLookAndFeel::knob7Rim, 50, -99, 99},
    {"knob9DotsA", &TolmLookAndFeel::knob9DotsA, 300, 0, 99},
    {"knob9DotsB", &TolmLookAndFeel::knob9DotsB, 300, 0, 99},
    {"sectorSource21", &TolmLookAndFeel::sectorSource21, 21, 21, 90},
    {"toggleRing", &TolmLookAndFeel::toggleRing, 50, -99, 89},
    {"faderSketch", &TolmLookAndFeel::faderSketch, 100, -99, 99},
    {"buttonFrame", &TolmLookAndFeel::buttonFrame, 100, -30, 28},
};
} // namespace

TEST (TolmLookAndFeel, JitterSequencesSpreadEvenlyOverTheirRanges)
{
    const TolmLookAndFeel lookAndFeel;

    for (const auto& sequenceCase : sequenceCases)
    {
        SCOPED_TRACE (sequenceCase.name);
        const auto& sequence = lookAndFeel.*sequenceCase.sequence;
        ASSERT_EQ (sequence.size(), sequenceCase.length);

        // Both ends are reached, nothing lies outside, and each quarter of the range holds its
        // share of the entries (within one entry either way, plus what one value of the range
        // holds on average, as a range need not split into equal quarters).
        int quarters[4]{}, valuesInQuarter[4]{};
        // For knob1Triangles, -100 to 99 gives a span of 200. quarterOf maps -100 to 0 and 99 to
        // 199*4/200 = 3, and each quarter holds 50 values. perValue is 300/200 = 1.5, so each
        // quarter must hold 75 entries, give or take 2.5.
        const auto span = sequenceCase.highest - sequenceCase.lowest + 1;
        const auto quarterOf = [&] (int value) { return (value - sequenceCase.lowest) * 4 / span; };
        for (int value = sequenceCase.lowest; value <= sequenceCase.highest; ++value)
            ++valuesInQuarter[quarterOf (value)];
        for (auto entry : sequence)
        {
            ASSERT_GE (entry, sequenceCase.lowest);
            ASSERT_LE (entry, sequenceCase.highest);
            ++quarters[quarterOf (entry)];
        }
        EXPECT_EQ (*std::min_element (sequence.begin(), sequence.end()), sequenceCase.lowest);
        EXPECT_EQ (*std::max_element (sequence.begin(), sequence.end()), sequenceCase.highest);
        const auto perValue = static_cast<double> (sequenceCase.length) / span;
        for (int q = 0; q < 4; ++q)
            EXPECT_NEAR (quarters[q], valuesInQuarter[q] * perValue, 1.0 + perValue) << "quarter " << q;

        // Not sorted, not a ramp: neighbouring entries wander.
        int rises = 0;
        for (int i = 1; i < sequence.size(); ++i)
            rises += sequence[i] > sequence[i - 1] ? 1 : 0;
        EXPECT_GT (rises, sequence.size() / 4);
        EXPECT_LT (rises, sequence.size() * 3 / 4);
    }

    // The four rims of knob design 4 wobble differently.
    const juce::Array<int>* rims[] = {&lookAndFeel.knob4Disc1, &lookAndFeel.knob4Disc2,
                                      &lookAndFeel.knob4Disc3, &lookAndFeel.knob4Disc4};
    // Compares all six pairs of the four rim lists.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE (*rims[a], *rims[b]);
}

TEST (TolmLookAndFeel, SectorWeightsAreFractionsOfTheirLists)
{
    const TolmLookAndFeel lookAndFeel;

    // These eight values add up to 411, so each weight must be its value divided by that total.
    const int eight[] = {82, 53, 40, 99, 39, 45, 26, 27};
    ASSERT_EQ (lookAndFeel.sectorWeights8.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (lookAndFeel.sectorWeights8[i], static_cast<float> (eight[i]) / 411.0f);

    ASSERT_EQ (lookAndFeel.sectorWeights21.size(), 21);
    for (const auto* weights : {&lookAndFeel.sectorWeights8, &lookAndFeel.sectorWeights21})
    {
        float sum = 0.0f;
        for (auto weight : *weights)
        {
            EXPECT_GT (weight, 0.0f);
            sum += weight;
        }
        // The float sum is allowed a 1e-6 error.
        EXPECT_NEAR (sum, 1.0f, 1.0e-6f);
    }
    // The 21 weights are checked by the ratio of the first two, which must match the ratio of the
    // first two source values, as weights made by dividing by one common total would.
    EXPECT_FLOAT_EQ (lookAndFeel.sectorWeights21[0] / lookAndFeel.sectorWeights21[1],
                     static_cast<float> (lookAndFeel.sectorSource21[0]) /
                         static_cast<float> (lookAndFeel.sectorSource21[1]));
}

TEST (TolmLookAndFeel, TwoObjectsHoldIdenticalJitter)
{
    // No randomness anywhere: a second object, made after the first has been changed by use,
    // holds the same lists, so every control of a kind looks the same in every window.
    auto first = std::make_unique<TolmLookAndFeel>();
    // Changing the first object before the second is built shows that the lists don't depend on
    // earlier use or on state shared between objects.
    first->ringVariant = 3;
    first->animationPhaseA = 40.0f;
    const TolmLookAndFeel second;

    for (const auto& sequenceCase : sequenceCases)
        EXPECT_EQ ((*first).*sequenceCase.sequence, second.*sequenceCase.sequence) << sequenceCase.name;

    // Every jitter list, including those without fixed length or range limits, must be non-empty
    // and the same in both objects.
    const juce::Array<int> TolmLookAndFeel::*everyList[] = {
        &TolmLookAndFeel::knob1Disc,      &TolmLookAndFeel::knob1Triangles, &TolmLookAndFeel::knob2Sketch,
        &TolmLookAndFeel::knob3Disc,      &TolmLookAndFeel::knob3Bands,     &TolmLookAndFeel::knob4Disc1,
        &TolmLookAndFeel::knob4Disc2,     &TolmLookAndFeel::knob4Disc3,     &TolmLookAndFeel::knob4Disc4,
        &TolmLookAndFeel::knob4Ring,      &TolmLookAndFeel::knob4Hub,       &TolmLookAndFeel::knob5Disc,
        &TolmLookAndFeel::knob5Star,      &TolmLookAndFeel::knob6Disc,      &TolmLookAndFeel::knob6Star,
        &TolmLookAndFeel::knob7Disc,      &TolmLookAndFeel::knob7Rim,       &TolmLookAndFeel::knob7Hub,
        &TolmLookAndFeel::knob8Disc,      &TolmLookAndFeel::knob8Hub,       &TolmLookAndFeel::knob8Loops,
        &TolmLookAndFeel::knob9Disc,      &TolmLookAndFeel::knob9DotsA,     &TolmLookAndFeel::knob9DotsB,
        &TolmLookAndFeel::knob13Disc,     &TolmLookAndFeel::knob13Star,     &TolmLookAndFeel::knob14Disc,
        &TolmLookAndFeel::knob14Stars,    &TolmLookAndFeel::knob14Polygons, &TolmLookAndFeel::knob15Disc,
        &TolmLookAndFeel::knob15Stars,    &TolmLookAndFeel::knob16Disc,     &TolmLookAndFeel::knob16Star,
        &TolmLookAndFeel::knob17Disc,     &TolmLookAndFeel::knob17Gears,    &TolmLookAndFeel::knob17Resample,
        &TolmLookAndFeel::knob17Hub,      &TolmLookAndFeel::knob18Disc,     &TolmLookAndFeel::knob18Gears,
        &TolmLookAndFeel::knob18Resample, &TolmLookAndFeel::knob19Disc,     &TolmLookAndFeel::knob19Shapes,
        &TolmLookAndFeel::knob20Disc,     &TolmLookAndFeel::knob20Shapes,   &TolmLookAndFeel::sectorSource8,
        &TolmLookAndFeel::sectorSource21, &TolmLookAndFeel::toggleRing,     &TolmLookAndFeel::faderSketch,
        &TolmLookAndFeel::buttonFrame,
    };
    for (auto list : everyList)
    {
        EXPECT_FALSE (((*first).*list).isEmpty());
        EXPECT_EQ ((*first).*list, second.*list);
    }
    // The derived weights must match as well, not only the source lists they come from.
    EXPECT_EQ (first->sectorWeights8, second.sectorWeights8);
    EXPECT_EQ (first->sectorWeights21, second.sectorWeights21);
}
