/*
 * The plugin's editor window. The constructor loads pictures and fonts, ties three radio groups to
 * choice parameters, picks one of the stored window sizes, attaches every slider to its parameter,
 * shows the controls and labels, and starts the timer last. resized places each child from
 * layoutTable by the column for the window size. It gives only the shown mode's knobs, fader and
 * caption the shared mode slots, then rescales the visualizer and recomputes the painting
 * geometry. Preset buttons act through presetBrowser, and each step ends in afterPresetStep, which
 * relabels, relays out and repaints. The processor's shownMode, shownDriveMode, shownModType,
 * uiSize and visOn are the state shared with it.
 */
#include "TolmAudioProcessorEditor.h"

#include <BinaryData.h>

namespace
{
// One child's rectangle in window pixels for one size.
struct Bounds
{
    int x, y, width, height;
};

// Where each child sits, for the four window sizes in this column order: 900 x 550 (a stored size
// we do not know), 792 x 484, 954 x 583 and 1080 x 660 (sizes 1, 2 and 3). The shown mode's two
// knobs, fader and fader label share one place whatever the mode.
enum Slot
{
    presetNameSlot,
    previousPresetSlot,
    nextPresetSlot,
    optionsSlot,
    reverbTimeSlot,
    dryWetSlot,
    mixLabelSlot,
    mixLockSlot,
    inputSlot,
    outputSlot,
    verbWidthSlot,
    verbWidthLabelSlot,
    dryPanSlot,
    wetPanSlot,
    highToneSlot,
    lowToneSlot,
    lowToneLabelSlot,
    highToneLabelSlot,
    duckRatioSlot,
    duckRelSlot,
    duckRatioLabelSlot,
    duckRelLabelSlot,
    sparsitySlot,
    sparsityLabelSlot,
    preDelaySlot,
    preDelayLabelSlot,
    deviceLabelASlot,
    deviceLabelBSlot,
    modeKnobASlot,
    modeKnobBSlot,
    modeFaderSlot,
    faderLabelSlot,
    driveSlot,
    modSlot,
    driveLabelSlot,
    modLabelSlot,
    driveMixSlot,
    driveSigSlot,
    driveMode0Slot,
    driveMode1Slot,
    driveMode2Slot,
    modType0Slot,
    modType1Slot,
    modType2Slot,
    mode0Slot,
    mode1Slot,
    mode2Slot,
    // numSlots must equal the number of layoutTable rows, which the static_assert checks. boundsOf
    // indexes rows by Slot, so the enum order must match the row order.
    numSlots
};

// clang-format off
constexpr Bounds layoutTable[][4] = {
    /* presetNameButton       */ { { 344, 32, 156, 30 }, { 302, 27, 137, 27 }, { 364, 34, 165, 32 }, { 412, 38, 187, 36 } },
    /* previousPresetButton   */ { { 500, 32, 24, 30 }, { 441, 27, 21, 27 }, { 530, 34, 25, 32 }, { 600, 38, 28, 36 } },
    /* nextPresetButton       */ { { 525, 32, 24, 30 }, { 462, 27, 21, 27 }, { 556, 34, 25, 32 }, { 630, 38, 28, 36 } },
    /* optionsButton          */ { { 525, 65, 23, 24 }, { 463, 57, 20, 21 }, { 557, 69, 24, 25 }, { 630, 78, 27, 29 } },
    /* reverbTimeSlider       */ { { 318, 99, 267, 267 }, { 280, 87, 236, 236 }, { 337, 105, 284, 284 }, { 382, 119, 320, 320 } },
    /* dryWetSlider           */ { { 52, 218, 119, 119 }, { 45, 191, 105, 105 }, { 55, 231, 127, 127 }, { 62, 261, 143, 143 } },
    /* mixLabel               */ { { 43, 346, 106, 17 }, { 38, 305, 94, 15 }, { 46, 367, 112, 18 }, { 52, 415, 127, 21 } },
    /* mixLockButton          */ { { 29, 348, 11, 11 }, { 25, 307, 10, 10 }, { 31, 369, 12, 12 }, { 35, 418, 13, 13 } },
    /* inputSlider            */ { { 216, 209, 41, 41 }, { 190, 184, 36, 36 }, { 229, 221, 44, 44 }, { 260, 251, 49, 49 } },
    /* outputSlider           */ { { 224, 270, 41, 41 }, { 197, 238, 36, 36 }, { 238, 287, 44, 44 }, { 269, 324, 49, 49 } },
    /* verbWidthSlider        */ { { 202, 407, 96, 96 }, { 177, 358, 85, 85 }, { 214, 432, 102, 102 }, { 243, 489, 115, 115 } },
    /* verbWidthLabel         */ { { 223, 513, 54, 12 }, { 195, 452, 48, 10 }, { 236, 545, 57, 12 }, { 268, 616, 64, 14 } },
    /* dryPanSlider           */ { { 267, 351, 41, 41 }, { 235, 309, 36, 36 }, { 283, 371, 43, 43 }, { 320, 420, 49, 49 } },
    /* wetPanSlider           */ { { 315, 393, 41, 41 }, { 277, 346, 36, 36 }, { 334, 416, 43, 43 }, { 378, 471, 49, 49 } },
    /* highToneSlider         */ { { 86, 455, 54, 54 }, { 76, 401, 47, 47 }, { 91, 482, 57, 57 }, { 103, 546, 65, 65 } },
    /* lowToneSlider          */ { { 33, 395, 54, 54 }, { 29, 347, 47, 47 }, { 35, 418, 57, 57 }, { 40, 474, 65, 65 } },
    /* lowToneLabel           */ { { 38, 456, 43, 10 }, { 33, 400, 38, 8 }, { 40, 482, 46, 10 }, { 46, 547, 52, 12 } },
    /* highToneLabel          */ { { 91, 516, 43, 10 }, { 80, 454, 38, 8 }, { 96, 546, 46, 10 }, { 109, 619, 52, 12 } },
    /* duckRatioSlider        */ { { 404, 416, 63, 63 }, { 356, 366, 55, 55 }, { 428, 440, 66, 66 }, { 485, 498, 75, 75 } },
    /* duckRelSlider          */ { { 490, 405, 63, 63 }, { 431, 357, 55, 55 }, { 519, 429, 66, 66 }, { 588, 485, 75, 75 } },
    /* duckRatioLabel         */ { { 400, 495, 71, 11 }, { 352, 435, 63, 10 }, { 424, 522, 76, 12 }, { 480, 592, 86, 14 } },
    /* duckRelLabel           */ { { 488, 495, 71, 11 }, { 430, 435, 63, 10 }, { 518, 522, 76, 12 }, { 586, 592, 86, 14 } },
    /* sparsitySlider         */ { { 133, 45, 91, 91 }, { 117, 40, 80, 80 }, { 141, 48, 96, 96 }, { 160, 54, 109, 109 } },
    /* sparsityLabel          */ { { 100, 27, 71, 11 }, { 88, 24, 62, 10 }, { 106, 29, 75, 12 }, { 121, 32, 85, 14 } },
    /* preDelaySlider         */ { { 240, 89, 59, 59 }, { 211, 78, 52, 52 }, { 255, 95, 63, 63 }, { 288, 107, 71, 71 } },
    /* preDelayLabel          */ { { 230, 71, 65, 10 }, { 202, 62, 57, 9 }, { 244, 76, 69, 11 }, { 276, 86, 78, 12 } },
    /* deviceLabelA           */ { { 621, 243, 111, 12 }, { 546, 213, 98, 11 }, { 657, 257, 118, 13 }, { 743, 290, 135, 15 } },
    /* deviceLabelB           */ { { 756, 243, 111, 12 }, { 665, 213, 98, 11 }, { 802, 257, 118, 13 }, { 907, 290, 135, 15 } },
    /* modeKnobA              */ { { 643, 256, 111, 111 }, { 566, 225, 98, 98 }, { 681, 271, 118, 118 }, { 770, 306, 135, 135 } },
    /* modeKnobB              */ { { 756, 256, 111, 111 }, { 665, 225, 98, 98 }, { 802, 271, 118, 118 }, { 907, 306, 135, 135 } },
    /* modeFader              */ { { 625, 273, 14, 79 }, { 551, 240, 12, 70 }, { 663, 290, 14, 84 }, { 750, 327, 15, 97 } },
    /* faderLabel             */ { { 611, 357, 42, 11 }, { 539, 314, 36, 10 }, { 649, 379, 42, 12 }, { 735, 430, 45, 13 } },
    /* driveSlider            */ { { 643, 386, 111, 111 }, { 566, 340, 98, 98 }, { 681, 408, 118, 118 }, { 770, 462, 135, 135 } },
    /* modSlider              */ { { 756, 386, 111, 111 }, { 665, 340, 98, 98 }, { 802, 408, 118, 118 }, { 907, 462, 135, 135 } },
    /* driveLabel             */ { { 621, 373, 111, 12 }, { 546, 328, 98, 11 }, { 657, 394, 118, 13 }, { 743, 446, 135, 15 } },
    /* modLabel               */ { { 756, 373, 111, 12 }, { 665, 328, 98, 11 }, { 802, 394, 118, 13 }, { 907, 446, 135, 15 } },
    /* driveMixSlider         */ { { 616, 411, 36, 30 }, { 543, 364, 32, 25 }, { 653, 437, 38, 30 }, { 739, 493, 43, 35 } },
    /* driveSigButton         */ { { 616, 455, 36, 12 }, { 543, 401, 32, 10 }, { 653, 481, 38, 12 }, { 739, 545, 43, 14 } },
    /* driveModeButtons0      */ { { 652, 496, 31, 16 }, { 574, 437, 27, 14 }, { 690, 526, 33, 17 }, { 781, 595, 37, 19 } },
    /* driveModeButtons1      */ { { 683, 496, 31, 16 }, { 601, 437, 27, 14 }, { 723, 526, 33, 17 }, { 818, 595, 37, 19 } },
    /* driveModeButtons2      */ { { 714, 496, 31, 16 }, { 628, 437, 27, 14 }, { 756, 526, 33, 17 }, { 855, 595, 37, 19 } },
    /* modTypeButtons0        */ { { 765, 496, 31, 16 }, { 673, 437, 27, 14 }, { 811, 526, 33, 17 }, { 918, 595, 37, 19 } },
    /* modTypeButtons1        */ { { 796, 496, 31, 16 }, { 700, 437, 27, 14 }, { 844, 526, 33, 17 }, { 955, 595, 37, 19 } },
    /* modTypeButtons2        */ { { 827, 496, 31, 16 }, { 727, 437, 27, 14 }, { 877, 526, 33, 17 }, { 992, 595, 37, 19 } },
    /* modeButtons0           */ { { 584, 71, 37, 37 }, { 515, 62, 33, 33 }, { 619, 75, 39, 39 }, { 701, 85, 44, 44 } },
    /* modeButtons1           */ { { 616, 113, 37, 37 }, { 542, 100, 33, 33 }, { 652, 120, 39, 39 }, { 738, 136, 44, 44 } },
    /* modeButtons2           */ { { 635, 163, 37, 37 }, { 560, 143, 33, 33 }, { 673, 172, 39, 39 }, { 762, 195, 44, 44 } },
};
// clang-format on

static_assert (std::size (layoutTable) == numSlots, "one row per slot");

// Window sizes 1, 2 and 3; anything else keeps the 900 x 550 of column 0.
constexpr Bounds sizeTable[] = {{0, 0, 792, 484}, {0, 0, 954, 583}, {0, 0, 1080, 660}};

// Sizes 1 to 3 index sizeTable as size - 1. Anything else, 0 included, is unknown.
bool isKnownSize (int size)
{
    return size >= 1 && size <= 3;
}

// Only an exact width and height match chooses a column. For example, 954 x 583 gives 2, while 900
// x 550 and any other size give 0.
int layoutColumn (int width, int height)
{
    for (int size = 1; size <= 3; ++size)
        if (sizeTable[size - 1].width == width && sizeTable[size - 1].height == height)
            return size;

    return 0;
}

// column must be 0..3. No check is made here, so it should come from layoutColumn.
juce::Rectangle<int> boundsOf (Slot slot, int column)
{
    const auto& b = layoutTable[slot][column];
    return {b.x, b.y, b.width, b.height};
}

// The embedded font's byte count is handed on as size_t.
juce::Typeface::Ptr typefaceFrom (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
}

// Choice parameter IDs shared by the radio-group setup, the click handler and the parameter tags
// in attachControls.
const char* const modeParameter = "mode";
const char* const driveModeParameter = "driveMode";
const char* const modTypeParameter = "modType";
} // namespace

// Property key that tags a control with its parameter ID. getControlParameterIndex reads it back.
const juce::Identifier TolmAudioProcessorEditor::assignedParameterProperty{"assigned_param_id"};

// Delegates to the full constructor with the default preset folder.
TolmAudioProcessorEditor::TolmAudioProcessorEditor (TolmAudioProcessor& owner,
                                                    juce::AudioProcessorValueTreeState& state)
    : TolmAudioProcessorEditor (owner, state, TolmDataFolder::presets())
{
}

TolmAudioProcessorEditor::TolmAudioProcessorEditor (TolmAudioProcessor& owner,
                                                    juce::AudioProcessorValueTreeState& state,
                                                    const juce::File& presetLibrary)
    : juce::AudioProcessorEditor (owner), PresetManager (state, presetLibrary),
      presetBrowser (*this, owner.currentPresetName, owner.currentPresetFolder), processorRef (owner),
      valueTreeState (state)
{
    // visOn is replaced from the processor a few lines below. forceFullRedraw starts true so the
    // first paint draws everything.
    visOn = true;
    visualizerTick = 0;
    forceFullRedraw = true;

    // Three translucent tints, each with alpha 0x26. tintColourB is derived from tintColourA, so
    // changing A moves both.
    darkColour = juce::Colour (0xff100e0e).withMultipliedSaturation (3.2f).withAlpha ((juce::uint8)0x26);
    tintColourA = juce::Colour (0xff9f9da8).withMultipliedSaturation (3.3f).darker (0.05f).withAlpha ((juce::uint8)0x26);
    tintColourB = tintColourA.darker (0.7f).withAlpha ((juce::uint8)0x26).withMultipliedSaturation (1.2f);

    loadSvgPictures();

    // The four typefaces are built from embedded font data, not looked up among installed fonts.
    displayTypeface = typefaceFrom (BinaryData::Tolmfont_ttf, BinaryData::Tolmfont_ttfSize);
    textTypeface = typefaceFrom (BinaryData::Tolmfontnormal_ttf, BinaryData::Tolmfontnormal_ttfSize);
    accentTypeface = typefaceFrom (BinaryData::Sarnexfont_ttf, BinaryData::Sarnexfont_ttfSize);
    serifTypeface = typefaceFrom (BinaryData::Tolmserif_otf, BinaryData::Tolmserif_otfSize);

    visOn = processorRef.visOn.load();

    // Only the mode group relays out on click, because the shown mode decides which controls get
    // the mode slots. Each call also records the current choice in the processor's matching
    // atomic.
    setUpRadioGroup (modeButtons, modeParameter, processorRef.shownMode, true);
    setUpRadioGroup (driveModeButtons, driveModeParameter, processorRef.shownDriveMode, false);
    setUpRadioGroup (modTypeButtons, modTypeParameter, processorRef.shownModType, false);

    // loadPictures sizes every shade map to visualizerWidth × visualizerHeight and points
    // currentShadeMap into the shown mode's map. That happens before computeNativeShadeMaps runs.
    loadPictures();
    computeNativeShadeMaps();

    uiSize = processorRef.uiSize.load();
    setResizable (false, false);

    // Only a known size (1 to 3) changes editorWidth and editorHeight; otherwise they keep the
    // values they had.
    if (isKnownSize (uiSize))
    {
        editorWidth = sizeTable[uiSize - 1].width;
        editorHeight = sizeTable[uiSize - 1].height;
    }

    // Sizes 1 and 2 get the small and medium pictures; every other value gets the large one.
    currentBackground = backgroundFor (uiSize);
    setSize (editorWidth, editorHeight);
    repaintWholeWindow();

    attachControls();
    showControls();
    showLabels();

    // Read after attachControls has given the reverb time slider its parameter's value.
    // setDialShape rebuilds the dial outlines only if this shape differs from the sketch's current
    // one.
    reverbTimeShape = Visualizer::reverbTimeShapeFor ((float) reverbTimeSlider.getValue());
    panelSketch.setDialShape (reverbTimeShape);
    setPaintCaching (true);

    // Started last, so no tick runs before the controls, pictures and sketch exist.
    startTimer (timerIntervalMs);
}

TolmAudioProcessorEditor::~TolmAudioProcessorEditor()
{
    // The timer base would only stop after every member is gone; a tick has nothing to do in a
    // half-destroyed window.
    stopTimer();

    // Detaches the editor from the buttons it registered with in showControls.
    mixLockButton.removeListener (this);
    presetNameButton.removeListener (this);
    optionsButton.removeListener (this);
    previousPresetButton.removeListener (this);
    nextPresetButton.removeListener (this);

    // Both menus point at lookAndFeels[0], so the pointers are cleared before the editor's members
    // are destroyed.
    optionsMenu.setLookAndFeel (nullptr);
    presetBrowser.presetMenu.setLookAndFeel (nullptr);
}

//==============================================================================
void TolmAudioProcessorEditor::loadSvgPictures()
{
    // Each picture is parsed from embedded SVG data: the title plaque, four corners and five vine
    // pieces.
    titlePlaque = SvgDocument::fromData (BinaryData::titlePlaque_svg, BinaryData::titlePlaque_svgSize);
    cornerBottomLeft =
        SvgDocument::fromData (BinaryData::cornerBottomLeft_svg, BinaryData::cornerBottomLeft_svgSize);
    cornerTopLeft = SvgDocument::fromData (BinaryData::cornerTopLeft_svg, BinaryData::cornerTopLeft_svgSize);
    cornerBottomRight =
        SvgDocument::fromData (BinaryData::cornerBottomRight_svg, BinaryData::cornerBottomRight_svgSize);
    cornerTopRight =
        SvgDocument::fromData (BinaryData::cornerTopRight_svg, BinaryData::cornerTopRight_svgSize);
    vineCross = SvgDocument::fromData (BinaryData::vineCross_svg, BinaryData::vineCross_svgSize);
    vineSprig1 = SvgDocument::fromData (BinaryData::vineSprig1_svg, BinaryData::vineSprig1_svgSize);
    vineSprig2 = SvgDocument::fromData (BinaryData::vineSprig2_svg, BinaryData::vineSprig2_svgSize);
    vineSprig3 = SvgDocument::fromData (BinaryData::vineSprig3_svg, BinaryData::vineSprig3_svgSize);
    vineSprig4 = SvgDocument::fromData (BinaryData::vineSprig4_svg, BinaryData::vineSprig4_svgSize);
}

void TolmAudioProcessorEditor::loadPictures()
{
    // getFromMemory keeps decoded images in JUCE's image cache, so opening another editor reuses
    // them instead of decoding again.
    const auto picture = [] (const char* data, int size)
    { return juce::ImageCache::getFromMemory (data, size); };

    backgroundMedium = picture (BinaryData::backgroundMedium_png, BinaryData::backgroundMedium_pngSize);
    backgroundSmall = picture (BinaryData::backgroundSmall_png, BinaryData::backgroundSmall_pngSize);
    backgroundLarge = picture (BinaryData::backgroundLarge_png, BinaryData::backgroundLarge_pngSize);
    // Masks and shades are indexed by mode: 0, 1 and 2 in the same order as the mode buttons.
    masks[0] = picture (BinaryData::artifactMask_png, BinaryData::artifactMask_pngSize);
    shades[0] = picture (BinaryData::artifactShade_png, BinaryData::artifactShade_pngSize);
    masks[1] = picture (BinaryData::mirrorMask_png, BinaryData::mirrorMask_pngSize);
    shades[1] = picture (BinaryData::mirrorShade_png, BinaryData::mirrorShade_pngSize);
    masks[2] = picture (BinaryData::riftMask_png, BinaryData::riftMask_pngSize);
    shades[2] = picture (BinaryData::riftShade_png, BinaryData::riftShade_pngSize);

    currentBackground = backgroundFor (processorRef.uiSize.load());
    // Starts as a cleared 100 x 100 ARGB image.
    visualizerImage = juce::Image (juce::Image::ARGB, 100, 100, true);

    for (auto& map : shadeMaps)
        map.assign ((size_t)(visualizerWidth * visualizerHeight), 0.0f);

    // An out-of-range stored mode is clamped to 0 or 2.
    const auto mode = juce::jlimit (0, 2, processorRef.shownMode.load());
    currentMask = masks[(size_t)mode];
    // This raw pointer into the vector's data stays valid only while that map is not resized or
    // reassigned.
    currentShadeMap = shadeMaps[(size_t)mode].data();
}

const juce::Image& TolmAudioProcessorEditor::backgroundFor (int size) const
{
    // Size 0, the unknown 900 x 550 layout, falls through to the large picture like size 3.
    if (size == 1)
        return backgroundSmall;

    if (size == 2)
        return backgroundMedium;

    return backgroundLarge;
}

//==============================================================================
void TolmAudioProcessorEditor::setUpRadioGroup (std::array<juce::ToggleButton, 3>& buttons,
                                                const juce::String& parameterID,
                                                std::atomic<int>& shownChoice, bool relayoutOnClick)
{
    // Each button captures its own choice number and the parameter ID by value, so a click writes
    // exactly that choice.
    for (int choice = 0; choice < 3; ++choice)
        buttons[(size_t)choice].onClick = [this, parameterID, choice, relayoutOnClick]
        { selectRadioChoice (parameterID, choice, relayoutOnClick); };

    // The toggle is set without notification so no onClick fires during setup. shownChoice records
    // the choice so followChoice sees no change until the parameter moves.
    const auto index = currentChoice (parameterID);
    buttons[(size_t)index].setToggleState (true, juce::dontSendNotification);
    shownChoice = index;
}

void TolmAudioProcessorEditor::selectRadioChoice (const juce::String& parameterID, int choice, bool relayout)
{
    // A click on a choice is a single step, not a drag: no gesture around it.
    if (auto* parameter = valueTreeState.getParameter (parameterID))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float)choice));

    // resized is called right away so the mode controls' slots follow the click, followed by a
    // full repaint.
    if (relayout)
    {
        resized();
        repaintWholeWindow();
    }
}

int TolmAudioProcessorEditor::currentChoice (const juce::String& parameterID) const
{
    // Denormalises, rounds and clamps to 0..2. An unknown parameter gives 0.
    if (auto* parameter = valueTreeState.getParameter (parameterID))
        return juce::jlimit (0, 2, juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue())));

    return 0;
}

bool TolmAudioProcessorEditor::followChoice (const juce::String& parameterID,
                                             std::array<juce::ToggleButton, 3>& buttons,
                                             std::atomic<int>& shownChoice)
{
    // Follows a parameter changed from elsewhere, such as host automation. The result is true only
    // when the shown choice actually changes.
    const auto index = currentChoice (parameterID);

    if (index == shownChoice.load())
        return false;

    // Set without notification, so following the parameter never fires onClick and never writes
    // the value back.
    buttons[(size_t)index].setToggleState (true, juce::dontSendNotification);
    shownChoice = index;
    return true;
}

//==============================================================================
std::unique_ptr<juce::SliderParameterAttachment>
TolmAudioProcessorEditor::attachSlider (juce::AudioProcessorValueTreeState& state,
                                        const juce::String& parameterID, juce::Slider& slider)
{
    // The tag is set before attaching so getControlParameterIndex can find the parameter for this
    // slider. parameterID must name an existing parameter, because the lookup result is
    // dereferenced.
    slider.getProperties().set (assignedParameterProperty, parameterID);
    return std::make_unique<juce::SliderParameterAttachment> (*state.getParameter (parameterID), slider,
                                                              state.undoManager);
}

void TolmAudioProcessorEditor::attachControls()
{
    const std::initializer_list<std::pair<const char*, juce::Slider*>> bindings{
        {"reverbTime", &reverbTimeSlider},
        {"dryWet", &dryWetSlider},
        {"input", &inputSlider},
        {"output", &outputSlider},
        {"lowTone", &lowToneSlider},
        {"highTone", &highToneSlider},
        {"verbWidth", &verbWidthSlider},
        {"dryPan", &dryPanSlider},
        {"wetPan", &wetPanSlider},
        {"sparsity", &sparsitySlider},
        {"duckRatio", &duckRatioSlider},
        {"duckRel", &duckRelSlider},
        {"drive", &driveSlider},
        {"mod", &modSlider},
        {"artifactVol", &artifactVolSlider},
        {"artifactVol2", &artifactVol2Slider},
        {"artifactTension", &artifactTensionSlider},
        {"mirrorPur", &mirrorPurSlider},
        {"mirrorPur2", &mirrorPur2Slider},
        {"mirrorGlist", &mirrorGlistSlider},
        {"riftAttune", &riftAttuneSlider},
        {"riftAttune2", &riftAttune2Slider},
        {"riftInstab", &riftInstabSlider},
        {"preDelay", &preDelaySlider},
        {"driveMix", &driveMixSlider},
    };

    // Every binding keeps its attachment for the editor's lifetime in sliderAttachments and gets
    // knobGestures with the parameter's default in the slider's range.
    for (const auto& [parameterID, slider] : bindings)
    {
        sliderAttachments.push_back (attachSlider (valueTreeState, parameterID, *slider));

        // The attachment has given the slider its parameter's range, so the default lands in it.
        auto* parameter = valueTreeState.getParameter (parameterID);
        knobGestures.addTo (*slider, parameter->convertFrom0to1 (parameter->getDefaultValue()), *this);
    }

    // The button is tagged whatever happens, but the attachment is made only when a driveSig
    // parameter exists.
    driveSigButton.getProperties().set (assignedParameterProperty, "driveSig");

    if (auto* driveSig = valueTreeState.getParameter ("driveSig"))
        driveSigAttachment = std::make_unique<juce::ButtonParameterAttachment> (*driveSig, driveSigButton,
                                                                                valueTreeState.undoManager);

    // Radio buttons are tagged with their group's parameter ID but get no attachment; their writes
    // go through selectRadioChoice.
    for (auto* group : {&modeButtons, &driveModeButtons, &modTypeButtons})
    {
        const auto* parameterID = group == &modeButtons        ? modeParameter
                                  : group == &driveModeButtons ? driveModeParameter
                                                               : modTypeParameter;

        for (auto& button : *group)
            button.getProperties().set (assignedParameterProperty, parameterID);
    }
}

void TolmAudioProcessorEditor::setUpSlider (juce::Slider& slider, int lookAndFeelIndex,
                                            juce::Slider::SliderStyle sliderStyle, int sliderKind, bool onTop)
{
    // sliderKind is stored on the look-and-feel object, not on the slider. Each slider in
    // showControls gets its own index so these settings stay separate.
    auto& style = lookAndFeels[(size_t)lookAndFeelIndex];
    style.sliderKind = sliderKind;
    slider.setLookAndFeel (&style);
    slider.setSliderStyle (sliderStyle);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    if (onTop)
        slider.setAlwaysOnTop (true);

    // Hovering does not repaint the slider itself.
    slider.setRepaintsOnMouseActivity (false);
    addAndMakeVisible (slider);
}

void TolmAudioProcessorEditor::showControls()
{
    using Style = juce::Slider::SliderStyle;
    constexpr auto knob = Style::RotaryVerticalDrag;

    setUpSlider (reverbTimeSlider, 2, knob, 2, false);
    // Recorded right after the slider is set up, from the value its attachment already gave it.
    lastReverbTime = (float)reverbTimeSlider.getValue();
    setUpSlider (dryWetSlider, 1, knob, 1, false);
    // Extra look-and-feel fields like ringVariant and faderIndex are set on that entry before the
    // slider is bound to it.
    lookAndFeels[8].ringVariant = 1;
    setUpSlider (inputSlider, 8, knob, 4, true);
    lookAndFeels[9].ringVariant = 2;
    setUpSlider (outputSlider, 9, knob, 4, true);
    setUpSlider (verbWidthSlider, 3, knob, 3, false);
    lookAndFeels[4].ringVariant = 3;
    setUpSlider (dryPanSlider, 4, knob, 4, false);
    lookAndFeels[5].ringVariant = 4;
    setUpSlider (wetPanSlider, 5, knob, 4, false);
    setUpSlider (highToneSlider, 6, knob, 5, false);
    setUpSlider (lowToneSlider, 7, knob, 6, false);
    setUpSlider (duckRatioSlider, 10, knob, 7, true);
    setUpSlider (duckRelSlider, 11, knob, 8, true);
    setUpSlider (sparsitySlider, 13, knob, 9, true);
    setUpSlider (artifactVolSlider, 16, knob, 16, true);
    setUpSlider (artifactTensionSlider, 17, knob, 19, true);
    setUpSlider (mirrorPurSlider, 19, knob, 13, true);
    setUpSlider (mirrorGlistSlider, 18, knob, 15, true);
    setUpSlider (riftAttuneSlider, 21, knob, 14, true);
    setUpSlider (riftInstabSlider, 20, knob, 20, true);
    lookAndFeels[33].faderIndex = 1;
    setUpSlider (artifactVol2Slider, 33, Style::LinearVertical, 50, true);
    lookAndFeels[34].faderIndex = 2;
    setUpSlider (mirrorPur2Slider, 34, Style::LinearVertical, 50, true);
    lookAndFeels[35].faderIndex = 3;
    setUpSlider (riftAttune2Slider, 35, Style::LinearVertical, 50, true);
    setUpSlider (driveSlider, 15, knob, 17, false);
    setUpSlider (driveMixSlider, 32, knob, 21, true);
    setUpSlider (modSlider, 14, knob, 18, true);
    setUpSlider (preDelaySlider, 12, knob, 8, true);

    // Uses three consecutive look-and-feels with consecutive button kinds; for example,
    // modeButtons gets entries 28, 29 and 30 with kinds 7, 8 and 9. A non-zero group ID makes JUCE
    // turn off the other two buttons when one is toggled on.
    const auto showRadioGroup = [this] (std::array<juce::ToggleButton, 3>& buttons, int firstLookAndFeel,
                                        int firstButtonKind, int groupId)
    {
        for (size_t i = 0; i < buttons.size(); ++i)
            lookAndFeels[(size_t)firstLookAndFeel + i].buttonKind = firstButtonKind + (int)i;

        for (size_t i = 0; i < buttons.size(); ++i)
            buttons[i].setLookAndFeel (&lookAndFeels[(size_t)firstLookAndFeel + i]);

        for (auto& button : buttons)
            button.setRadioGroupId (groupId);

        for (auto& button : buttons)
            addAndMakeVisible (button);
    };

    showRadioGroup (driveModeButtons, 22, 1, 1);
    showRadioGroup (modTypeButtons, 25, 4, 2);
    showRadioGroup (modeButtons, 28, 7, 3);

    lookAndFeels[31].buttonKind = 10;
    driveSigButton.setLookAndFeel (&lookAndFeels[31]);
    addAndMakeVisible (driveSigButton);

    lookAndFeels[40].buttonKind = 11;
    mixLockButton.setLookAndFeel (&lookAndFeels[40]);
    mixLockButton.addListener (this);
    // The lock button starts from keepMix, and clicks copy its state back into keepMix in
    // buttonClicked.
    mixLockButton.setToggleState (keepMix, juce::sendNotification);
    addAndMakeVisible (mixLockButton);

    presetNameButton.addListener (this);
    previousPresetButton.addListener (this);
    nextPresetButton.addListener (this);

    // The button shows the processor's current preset name, set only when it differs.
    if (presetNameButton.getButtonText() != processorRef.currentPresetName.get())
        presetNameButton.setButtonText (processorRef.currentPresetName.get());

    lookAndFeels[36].buttonKind = 1;
    presetNameButton.setLookAndFeel (&lookAndFeels[36]);
    addAndMakeVisible (presetNameButton);

    // updatePresetButtons runs after openEditor and reads the browser's previous and next
    // availability.
    presetBrowser.openEditor();
    updatePresetButtons();

    lookAndFeels[37].buttonKind = 2;
    previousPresetButton.setLookAndFeel (&lookAndFeels[37]);
    addAndMakeVisible (previousPresetButton);
    lookAndFeels[38].buttonKind = 3;
    nextPresetButton.setLookAndFeel (&lookAndFeels[38]);
    addAndMakeVisible (nextPresetButton);

    lookAndFeels[39].buttonKind = 4;
    optionsButton.setLookAndFeel (&lookAndFeels[39]);
    optionsButton.addListener (this);
    addAndMakeVisible (optionsButton);

    // Both popup menus draw with look-and-feel 0.
    optionsMenu.setLookAndFeel (&lookAndFeels[0]);
    presetBrowser.presetMenu.setLookAndFeel (&lookAndFeels[0]);
}

void TolmAudioProcessorEditor::showLabels()
{
    static const char* const deviceNamesA[] = {"VOlATILItY", "PuRiTy", "aTtunemENT"};
    static const char* const deviceNamesB[] = {"tEnsiOn", "glISTER", "inSTaBILIty"};
    // The two device captions change with the mode, so the shown mode is clamped to 0..2 to index
    // them.
    const auto mode = (size_t)juce::jlimit (0, 2, processorRef.shownMode.load());

    const std::initializer_list<std::pair<juce::Label*, const char*>> labels{
        {&mixLabel, "MIx"},
        {&sparsityLabel, "SPArsIty"},
        {&verbWidthLabel, "widTh"},
        {&lowToneLabel, "DarK"},
        {&highToneLabel, "LighT"},
        {&duckRatioLabel, "DUcKINg"},
        {&duckRelLabel, "REleASe"},
        {&driveLabel, "DrIve"},
        {&modLabel, "MoDuLaTiOn"},
        {&preDelayLabel, "P.dElay"},
        {&faderLabels[0], ""},
        {&faderLabels[1], ""},
        {&faderLabels[2], ""},
        {&deviceLabelA, deviceNamesA[mode]},
        {&deviceLabelB, deviceNamesB[mode]},
    };

    // Text is shown exactly as written, mixed case included. The three fader labels start empty.
    for (const auto& [label, text] : labels)
    {
        label->setText (text, juce::sendNotification);
        addAndMakeVisible (label);
    }
}

//==============================================================================
void TolmAudioProcessorEditor::updatePresetButtons()
{
    // The arrows are disabled whenever presetBrowser reports no previous or next preset.
    previousPresetButton.setEnabled (presetBrowser.isPreviousEnabled());
    nextPresetButton.setEnabled (presetBrowser.isNextEnabled());
}

void TolmAudioProcessorEditor::showPresetName()
{
    const auto name = processorRef.currentPresetName.get();

    // Compared first so an unchanged name causes no repaint.
    if (presetNameButton.getButtonText() != name)
    {
        presetNameButton.setButtonText (name);
        presetNameButton.repaint();
    }
}

void TolmAudioProcessorEditor::afterPresetStep()
{
    showPresetName();
    // resized re-reads the processor's shown mode and re-places every child after a preset step.
    resized();
    updatePresetButtons();
    repaintWholeWindow();
}

void TolmAudioProcessorEditor::showPresetMenu()
{
    auto& menu = presetBrowser.presetMenu;
    // The menu is rebuilt on every open, and its look-and-feel is set again after the new menu is
    // assigned.
    menu.clear();
    menu = presetBrowser.buildPresetMenu();
    menu.setLookAndFeel (&lookAndFeels[0]);

    // Item height is three quarters of the button height; for example, a 36 px button gives 27 px
    // items. The menu is never narrower than the button.
    const auto options = juce::PopupMenu::Options()
                             .withStandardItemHeight (juce::roundToInt (0.75 * presetNameButton.getHeight()))
                             .withMaximumNumColumns (1)
                             .withMinimumWidth (presetNameButton.getWidth())
                             .withTargetComponent (&presetNameButton);

    // The host may close the window while the menu is open; a late choice then finds no editor.
    menu.showMenuAsync (options, new ModalManager (
                                     [safeThis = juce::Component::SafePointer<TolmAudioProcessorEditor> (this)] (int result)
                                     {
                                         // The SafePointer becomes null if the editor is gone. A
                                         // dismissed menu changes nothing.
                                         if (safeThis == nullptr || result == PresetBrowser::dismissedItem)
                                             return;

                                         safeThis->presetBrowser.menuItemChosen (result);
                                         safeThis->afterPresetStep();
                                     }));
}

void TolmAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // Every handled button ends in a preset-button update and a full-window repaint. The mix lock
    // only stores keepMix.
    if (button == &presetNameButton)
    {
        showPresetMenu();
    }
    else if (button == &previousPresetButton)
    {
        presetBrowser.previousPreset();
        afterPresetStep();
    }
    else if (button == &nextPresetButton)
    {
        presetBrowser.nextPreset();
        afterPresetStep();
    }
    else if (button == &optionsButton)
    {
        showOptionsMenu();
    }
    else if (button == &mixLockButton)
    {
        keepMix = mixLockButton.getToggleState();
    }

    updatePresetButtons();
    repaintWholeWindow();
}

//==============================================================================
void TolmAudioProcessorEditor::resized()
{
    // The column comes from editorWidth and editorHeight, not from the component's current bounds.
    const auto column = layoutColumn (editorWidth, editorHeight);
    const auto place = [column] (juce::Component& component, Slot slot)
    { component.setBounds (boundsOf (slot, column)); };

    place (presetNameButton, presetNameSlot);
    place (previousPresetButton, previousPresetSlot);
    place (nextPresetButton, nextPresetSlot);
    place (optionsButton, optionsSlot);
    place (reverbTimeSlider, reverbTimeSlot);
    place (dryWetSlider, dryWetSlot);
    place (mixLabel, mixLabelSlot);
    place (mixLockButton, mixLockSlot);
    place (inputSlider, inputSlot);
    place (outputSlider, outputSlot);
    place (verbWidthSlider, verbWidthSlot);
    place (verbWidthLabel, verbWidthLabelSlot);
    place (dryPanSlider, dryPanSlot);
    place (wetPanSlider, wetPanSlot);
    place (highToneSlider, highToneSlot);
    place (lowToneSlider, lowToneSlot);
    place (lowToneLabel, lowToneLabelSlot);
    place (highToneLabel, highToneLabelSlot);
    place (duckRatioSlider, duckRatioSlot);
    place (duckRelSlider, duckRelSlot);
    place (duckRatioLabel, duckRatioLabelSlot);
    place (duckRelLabel, duckRelLabelSlot);
    place (sparsitySlider, sparsitySlot);
    place (sparsityLabel, sparsityLabelSlot);
    place (preDelaySlider, preDelaySlot);
    place (preDelayLabel, preDelayLabelSlot);
    place (deviceLabelA, deviceLabelASlot);
    place (deviceLabelB, deviceLabelBSlot);
    place (driveSlider, driveSlot);
    place (modSlider, modSlot);
    place (driveLabel, driveLabelSlot);
    place (modLabel, modLabelSlot);
    place (driveMixSlider, driveMixSlot);
    place (driveSigButton, driveSigSlot);

    // Button i of each group goes to the i-th of that group's three consecutive slots.
    for (int i = 0; i < 3; ++i)
    {
        place (driveModeButtons[(size_t)i], (Slot)(driveMode0Slot + i));
        place (modTypeButtons[(size_t)i], (Slot)(modType0Slot + i));
        place (modeButtons[(size_t)i], (Slot)(mode0Slot + i));
    }

    // The controls of the modes not shown stay children, at zero size.
    struct ModeControls
    {
        juce::Slider *knobA, *knobB, *fader;
    };

    const ModeControls modeControls[]{{&artifactVolSlider, &artifactTensionSlider, &artifactVol2Slider},
                                      {&mirrorPurSlider, &mirrorGlistSlider, &mirrorPur2Slider},
                                      {&riftAttuneSlider, &riftInstabSlider, &riftAttune2Slider}};
    // The three knobs, fader and caption of only the shown mode share one set of slots. A shown
    // mode outside 0..2 matches none, so all are zero-sized.
    const auto shownMode = processorRef.shownMode.load();

    for (int mode = 0; mode < 3; ++mode)
    {
        const auto& controls = modeControls[mode];
        auto& faderLabel = faderLabels[(size_t)mode];

        if (mode == shownMode)
        {
            place (*controls.knobA, modeKnobASlot);
            place (*controls.knobB, modeKnobBSlot);
            place (*controls.fader, modeFaderSlot);
            place (faderLabel, faderLabelSlot);
        }
        else
        {
            // Zero bounds hide these controls without removing them as children.
            for (juce::Component* component :
                 {(juce::Component*)controls.knobA, (juce::Component*)controls.knobB,
                  (juce::Component*)controls.fader, (juce::Component*)&faderLabel})
                component->setBounds ({});
        }
    }

    // Runs after every child has been placed for the new layout.
    rescaleVisualizer();
    computePaintingGeometry();
}

int TolmAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    // Reads the component's tag, falling back to its direct parent's tag only, one level up.
    auto parameterID = component.getProperties()[assignedParameterProperty].toString();

    if (parameterID.isEmpty())
        if (auto* parent = component.getParentComponent())
            parameterID = parent->getProperties()[assignedParameterProperty].toString();

    // -1 means no tag was found, or the tagged ID names no parameter.
    if (parameterID.isEmpty())
        return -1;

    if (auto* parameter = valueTreeState.getParameter (parameterID))
        return parameter->getParameterIndex();

    return -1;
}
