/*
 * Checks the editor window's fixed sizes, its background and where each child sits, against
 * hand-measured tables. One parameterised suite stores a uiSize on the processor and opens an
 * editor. It then checks the window's size, that it cannot be resized, and which embedded
 * background picture its own paint matches, using the mean channel difference over a strip of top
 * margin. A second suite pairs each of the four distinct sizes with each of three modes and
 * compares every named child's bounds with the placements table. Controls belonging to other modes
 * must have empty bounds yet stay visible children. A last test opens on mode 1 and checks toggle
 * states, label text and hit-testing at a knob's centre.
 */
#include "EditorTestSupport.h"

#include <BinaryData.h>

#include <array>
#include <map>

// The window's size, its background and where every child sits, at each size and in each mode.

namespace
{
// A child's expected bounds in editor coordinates, turned into a juce::Rectangle only when
// compared.
struct Box
{
    int x, y, width, height;
};

// Where each child must be, in the column order 900 x 550, 792 x 484, 954 x 583, 1080 x 660.
// shownIn is the mode whose controls these are, or -1 for every mode.
struct Placement
{
    // Key into the map from childrenByName. The value "faderLabels[*]" is not a key itself: the
    // layout test expands it into three indexed names.
    const char* name;
    // The value -2 marks the fader labels: label m gets the bounds only in mode m and is empty in
    // the others.
    int shownIn;
    // Indexed by WindowSize::column, not by uiSize. For example, uiSize 4 uses column 0.
    Box bounds[4];
};

// clang-format off
const Placement placements[] = {
    { "presetNameButton", -1, { { 344, 32, 156, 30 }, { 302, 27, 137, 27 }, { 364, 34, 165, 32 }, { 412, 38, 187, 36 } } },
    { "previousPresetButton", -1, { { 500, 32, 24, 30 }, { 441, 27, 21, 27 }, { 530, 34, 25, 32 }, { 600, 38, 28, 36 } } },
    { "nextPresetButton", -1, { { 525, 32, 24, 30 }, { 462, 27, 21, 27 }, { 556, 34, 25, 32 }, { 630, 38, 28, 36 } } },
    { "optionsButton", -1, { { 525, 65, 23, 24 }, { 463, 57, 20, 21 }, { 557, 69, 24, 25 }, { 630, 78, 27, 29 } } },
    { "reverbTimeSlider", -1, { { 318, 99, 267, 267 }, { 280, 87, 236, 236 }, { 337, 105, 284, 284 }, { 382, 119, 320, 320 } } },
    { "dryWetSlider", -1, { { 52, 218, 119, 119 }, { 45, 191, 105, 105 }, { 55, 231, 127, 127 }, { 62, 261, 143, 143 } } },
    { "mixLabel", -1, { { 43, 346, 106, 17 }, { 38, 305, 94, 15 }, { 46, 367, 112, 18 }, { 52, 415, 127, 21 } } },
    { "mixLockButton", -1, { { 29, 348, 11, 11 }, { 25, 307, 10, 10 }, { 31, 369, 12, 12 }, { 35, 418, 13, 13 } } },
    { "inputSlider", -1, { { 216, 209, 41, 41 }, { 190, 184, 36, 36 }, { 229, 221, 44, 44 }, { 260, 251, 49, 49 } } },
    { "outputSlider", -1, { { 224, 270, 41, 41 }, { 197, 238, 36, 36 }, { 238, 287, 44, 44 }, { 269, 324, 49, 49 } } },
    { "verbWidthSlider", -1, { { 202, 407, 96, 96 }, { 177, 358, 85, 85 }, { 214, 432, 102, 102 }, { 243, 489, 115, 115 } } },
    { "verbWidthLabel", -1, { { 223, 513, 54, 12 }, { 195, 452, 48, 10 }, { 236, 545, 57, 12 }, { 268, 616, 64, 14 } } },
    { "dryPanSlider", -1, { { 267, 351, 41, 41 }, { 235, 309, 36, 36 }, { 283, 371, 43, 43 }, { 320, 420, 49, 49 } } },
    { "wetPanSlider", -1, { { 315, 393, 41, 41 }, { 277, 346, 36, 36 }, { 334, 416, 43, 43 }, { 378, 471, 49, 49 } } },
    { "highToneSlider", -1, { { 86, 455, 54, 54 }, { 76, 401, 47, 47 }, { 91, 482, 57, 57 }, { 103, 546, 65, 65 } } },
    { "lowToneSlider", -1, { { 33, 395, 54, 54 }, { 29, 347, 47, 47 }, { 35, 418, 57, 57 }, { 40, 474, 65, 65 } } },
    { "lowToneLabel", -1, { { 38, 456, 43, 10 }, { 33, 400, 38, 8 }, { 40, 482, 46, 10 }, { 46, 547, 52, 12 } } },
    { "highToneLabel", -1, { { 91, 516, 43, 10 }, { 80, 454, 38, 8 }, { 96, 546, 46, 10 }, { 109, 619, 52, 12 } } },
    { "duckRatioSlider", -1, { { 404, 416, 63, 63 }, { 356, 366, 55, 55 }, { 428, 440, 66, 66 }, { 485, 498, 75, 75 } } },
    { "duckRelSlider", -1, { { 490, 405, 63, 63 }, { 431, 357, 55, 55 }, { 519, 429, 66, 66 }, { 588, 485, 75, 75 } } },
    { "duckRatioLabel", -1, { { 400, 495, 71, 11 }, { 352, 435, 63, 10 }, { 424, 522, 76, 12 }, { 480, 592, 86, 14 } } },
    { "duckRelLabel", -1, { { 488, 495, 71, 11 }, { 430, 435, 63, 10 }, { 518, 522, 76, 12 }, { 586, 592, 86, 14 } } },
    { "sparsitySlider", -1, { { 133, 45, 91, 91 }, { 117, 40, 80, 80 }, { 141, 48, 96, 96 }, { 160, 54, 109, 109 } } },
    { "sparsityLabel", -1, { { 100, 27, 71, 11 }, { 88, 24, 62, 10 }, { 106, 29, 75, 12 }, { 121, 32, 85, 14 } } },
    { "preDelaySlider", -1, { { 240, 89, 59, 59 }, { 211, 78, 52, 52 }, { 255, 95, 63, 63 }, { 288, 107, 71, 71 } } },
    { "preDelayLabel", -1, { { 230, 71, 65, 10 }, { 202, 62, 57, 9 }, { 244, 76, 69, 11 }, { 276, 86, 78, 12 } } },
    { "deviceLabelA", -1, { { 621, 243, 111, 12 }, { 546, 213, 98, 11 }, { 657, 257, 118, 13 }, { 743, 290, 135, 15 } } },
    { "deviceLabelB", -1, { { 756, 243, 111, 12 }, { 665, 213, 98, 11 }, { 802, 257, 118, 13 }, { 907, 290, 135, 15 } } },
    { "artifactVolSlider", 0, { { 643, 256, 111, 111 }, { 566, 225, 98, 98 }, { 681, 271, 118, 118 }, { 770, 306, 135, 135 } } },
    { "artifactTensionSlider", 0, { { 756, 256, 111, 111 }, { 665, 225, 98, 98 }, { 802, 271, 118, 118 }, { 907, 306, 135, 135 } } },
    { "mirrorPurSlider", 1, { { 643, 256, 111, 111 }, { 566, 225, 98, 98 }, { 681, 271, 118, 118 }, { 770, 306, 135, 135 } } },
    { "mirrorGlistSlider", 1, { { 756, 256, 111, 111 }, { 665, 225, 98, 98 }, { 802, 271, 118, 118 }, { 907, 306, 135, 135 } } },
    { "riftAttuneSlider", 2, { { 643, 256, 111, 111 }, { 566, 225, 98, 98 }, { 681, 271, 118, 118 }, { 770, 306, 135, 135 } } },
    { "riftInstabSlider", 2, { { 756, 256, 111, 111 }, { 665, 225, 98, 98 }, { 802, 271, 118, 118 }, { 907, 306, 135, 135 } } },
    { "artifactVol2Slider", 0, { { 625, 273, 14, 79 }, { 551, 240, 12, 70 }, { 663, 290, 14, 84 }, { 750, 327, 15, 97 } } },
    { "mirrorPur2Slider", 1, { { 625, 273, 14, 79 }, { 551, 240, 12, 70 }, { 663, 290, 14, 84 }, { 750, 327, 15, 97 } } },
    { "riftAttune2Slider", 2, { { 625, 273, 14, 79 }, { 551, 240, 12, 70 }, { 663, 290, 14, 84 }, { 750, 327, 15, 97 } } },
    { "faderLabels[*]", -2, { { 611, 357, 42, 11 }, { 539, 314, 36, 10 }, { 649, 379, 42, 12 }, { 735, 430, 45, 13 } } },
    { "driveSlider", -1, { { 643, 386, 111, 111 }, { 566, 340, 98, 98 }, { 681, 408, 118, 118 }, { 770, 462, 135, 135 } } },
    { "modSlider", -1, { { 756, 386, 111, 111 }, { 665, 340, 98, 98 }, { 802, 408, 118, 118 }, { 907, 462, 135, 135 } } },
    { "driveLabel", -1, { { 621, 373, 111, 12 }, { 546, 328, 98, 11 }, { 657, 394, 118, 13 }, { 743, 446, 135, 15 } } },
    { "modLabel", -1, { { 756, 373, 111, 12 }, { 665, 328, 98, 11 }, { 802, 394, 118, 13 }, { 907, 446, 135, 15 } } },
    { "driveMixSlider", -1, { { 616, 411, 36, 30 }, { 543, 364, 32, 25 }, { 653, 437, 38, 30 }, { 739, 493, 43, 35 } } },
    { "driveSigButton", -1, { { 616, 455, 36, 12 }, { 543, 401, 32, 10 }, { 653, 481, 38, 12 }, { 739, 545, 43, 14 } } },
    { "driveModeButtons[0]", -1, { { 652, 496, 31, 16 }, { 574, 437, 27, 14 }, { 690, 526, 33, 17 }, { 781, 595, 37, 19 } } },
    { "driveModeButtons[1]", -1, { { 683, 496, 31, 16 }, { 601, 437, 27, 14 }, { 723, 526, 33, 17 }, { 818, 595, 37, 19 } } },
    { "driveModeButtons[2]", -1, { { 714, 496, 31, 16 }, { 628, 437, 27, 14 }, { 756, 526, 33, 17 }, { 855, 595, 37, 19 } } },
    { "modTypeButtons[0]", -1, { { 765, 496, 31, 16 }, { 673, 437, 27, 14 }, { 811, 526, 33, 17 }, { 918, 595, 37, 19 } } },
    { "modTypeButtons[1]", -1, { { 796, 496, 31, 16 }, { 700, 437, 27, 14 }, { 844, 526, 33, 17 }, { 955, 595, 37, 19 } } },
    { "modTypeButtons[2]", -1, { { 827, 496, 31, 16 }, { 727, 437, 27, 14 }, { 877, 526, 33, 17 }, { 992, 595, 37, 19 } } },
    { "modeButtons[0]", -1, { { 584, 71, 37, 37 }, { 515, 62, 33, 33 }, { 619, 75, 39, 39 }, { 701, 85, 44, 44 } } },
    { "modeButtons[1]", -1, { { 616, 113, 37, 37 }, { 542, 100, 33, 33 }, { 652, 120, 39, 39 }, { 738, 136, 44, 44 } } },
    { "modeButtons[2]", -1, { { 635, 163, 37, 37 }, { 560, 143, 33, 33 }, { 673, 172, 39, 39 }, { 762, 195, 44, 44 } } },
};
// clang-format on

// Every child a placement names, looked up by that name.
std::map<std::string, juce::Component*> childrenByName (TolmAudioProcessorEditor& e)
{
    // The 43 singly named children. The loop below adds 12 array elements, for 55 keys in all.
    std::map<std::string, juce::Component*> children{
        {"presetNameButton", &e.presetNameButton},
        {"previousPresetButton", &e.previousPresetButton},
        {"nextPresetButton", &e.nextPresetButton},
        {"optionsButton", &e.optionsButton},
        {"reverbTimeSlider", &e.reverbTimeSlider},
        {"dryWetSlider", &e.dryWetSlider},
        {"mixLabel", &e.mixLabel},
        {"mixLockButton", &e.mixLockButton},
        {"inputSlider", &e.inputSlider},
        {"outputSlider", &e.outputSlider},
        {"verbWidthSlider", &e.verbWidthSlider},
        {"verbWidthLabel", &e.verbWidthLabel},
        {"dryPanSlider", &e.dryPanSlider},
        {"wetPanSlider", &e.wetPanSlider},
        {"highToneSlider", &e.highToneSlider},
        {"lowToneSlider", &e.lowToneSlider},
        {"lowToneLabel", &e.lowToneLabel},
        {"highToneLabel", &e.highToneLabel},
        {"duckRatioSlider", &e.duckRatioSlider},
        {"duckRelSlider", &e.duckRelSlider},
        {"duckRatioLabel", &e.duckRatioLabel},
        {"duckRelLabel", &e.duckRelLabel},
        {"sparsitySlider", &e.sparsitySlider},
        {"sparsityLabel", &e.sparsityLabel},
        {"preDelaySlider", &e.preDelaySlider},
        {"preDelayLabel", &e.preDelayLabel},
        {"deviceLabelA", &e.deviceLabelA},
        {"deviceLabelB", &e.deviceLabelB},
        {"artifactVolSlider", &e.artifactVolSlider},
        {"artifactTensionSlider", &e.artifactTensionSlider},
        {"mirrorPurSlider", &e.mirrorPurSlider},
        {"mirrorGlistSlider", &e.mirrorGlistSlider},
        {"riftAttuneSlider", &e.riftAttuneSlider},
        {"riftInstabSlider", &e.riftInstabSlider},
        {"artifactVol2Slider", &e.artifactVol2Slider},
        {"mirrorPur2Slider", &e.mirrorPur2Slider},
        {"riftAttune2Slider", &e.riftAttune2Slider},
        {"driveSlider", &e.driveSlider},
        {"modSlider", &e.modSlider},
        {"driveLabel", &e.driveLabel},
        {"modLabel", &e.modLabel},
        {"driveMixSlider", &e.driveMixSlider},
        {"driveSigButton", &e.driveSigButton},
    };

    // Exactly three elements of each array are mapped, matching the [0] to [2] names in
    // placements.
    for (int i = 0; i < 3; ++i)
    {
        // Builds suffixes such as "[2]", so the keys read exactly like the placement names.
        const auto index = "[" + std::to_string (i) + "]";
        children["driveModeButtons" + index] = &e.driveModeButtons[(size_t)i];
        children["modTypeButtons" + index] = &e.modTypeButtons[(size_t)i];
        children["modeButtons" + index] = &e.modeButtons[(size_t)i];
        children["faderLabels" + index] = &e.faderLabels[(size_t)i];
    }

    // 55 entries. The layout test counts one check per key, so adding a child here without a
    // placement, or the reverse, fails that count.
    return children;
}

// One stored uiSize value and what the editor must become for it.
struct WindowSize
{
    // column picks the bounds column in placements. Every size that falls back to 900 x 550 uses
    // column 0.
    int uiSize, width, height, column;
    // Key passed to embeddedBackground.
    const char* background;
};

// Printed by value, so the test names are the same on every build.
void PrintTo (const WindowSize& s, std::ostream* os)
{
    *os << "uiSize " << s.uiSize << ": " << s.width << " x " << s.height;
}

// uiSize 0 and 4 to 7 all expect 900 x 550 with the large picture. Only 1, 2 and 3 give the small,
// medium and the 1080 x 660 large windows.
const WindowSize windowSizes[] = {
    {0, 900, 550, 0, "large"},  {1, 792, 484, 1, "small"}, {2, 954, 583, 2, "medium"},
    {3, 1080, 660, 3, "large"}, {4, 900, 550, 0, "large"}, {5, 900, 550, 0, "large"},
    {6, 900, 550, 0, "large"},  {7, 900, 550, 0, "large"},
};

// Any name other than "small" or "medium" falls through to the large picture.
juce::Image embeddedBackground (const std::string& name)
{
    if (name == "small")
        return juce::ImageFileFormat::loadFrom (BinaryData::backgroundSmall_png,
                                                BinaryData::backgroundSmall_pngSize);
    if (name == "medium")
        return juce::ImageFileFormat::loadFrom (BinaryData::backgroundMedium_png,
                                                BinaryData::backgroundMedium_pngSize);
    return juce::ImageFileFormat::loadFrom (BinaryData::backgroundLarge_png,
                                            BinaryData::backgroundLarge_pngSize);
}

// Mean difference per colour channel between a painted window and a picture stretched over it,
// over an area of the window.
double meanDifference (const juce::Image& painted, const juce::Image& picture, juce::Rectangle<int> area)
{
    // The picture is rescaled only when its size differs from the painted image's. A picture of
    // exactly the window's size is compared unchanged, so a match gives 0.
    const auto stretched =
        picture.getWidth() == painted.getWidth() && picture.getHeight() == painted.getHeight()
            ? picture
            : picture.rescaled (painted.getWidth(), painted.getHeight(),
                                juce::Graphics::highResamplingQuality);
    // Sum of absolute red, green and blue differences over every pixel of the area. The area must
    // lie inside the painted image.
    double sum = 0.0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto a = painted.getPixelAt (x, y);
            const auto b = stretched.getPixelAt (x, y);
            sum += std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
                   std::abs (a.getBlue() - b.getBlue());
        }

    // Dividing by three channels times the pixel count gives a mean from 0 to 255 per channel. At
    // 900 x 550 the margin strip is 270 x 6, so 1620 pixels and 4860 channel samples.
    return sum / (3.0 * area.getWidth() * area.getHeight());
}

// Empty body: it only joins the editor fixture to the WindowSize parameter.
class WindowSizes : public EditorFixture, public ::testing::WithParamInterface<WindowSize>
{
};

// Names the tests by uiSize, since several uiSize values share a width and height.
std::string sizeName (const ::testing::TestParamInfo<WindowSize>& info)
{
    return "uiSize" + std::to_string (info.param.uiSize);
}
} // namespace

TEST_P (WindowSizes, StoredSizeGivesTheWindowItsSizeAndBackground)
{
    const auto expected = GetParam();
    // Stored before openEditor, so the window opens at that size.
    processor->uiSize = expected.uiSize;
    const auto editor = openEditor();

    EXPECT_EQ (editor->getWidth(), expected.width);
    EXPECT_EQ (editor->getHeight(), expected.height);
    // The sizes are fixed: no resizing and no resize corner.
    EXPECT_FALSE (editor->isResizable());
    EXPECT_EQ (editor->resizableCorner, nullptr);

    // The editor's own painting, without its children: the background of its size, and clearly
    // not either of the other two. The panel covers most of the window, so the comparison looks at
    // the bare margin above it, between the corner ornaments.
    juce::Image painted (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
    {
        // The Graphics is scoped so it is gone before the image's pixels are read.
        juce::Graphics g (painted);
        editor->paint (g);
    }

    // A strip six rows high, starting a quarter of the way across and 3/10 of the width wide. At
    // 1080 x 660 this is x 270 to 593.
    const juce::Rectangle<int> bareMargin (expected.width / 4, 0, expected.width * 3 / 10, 6);
    // One mean difference per embedded picture, each stretched to the window when needed.
    std::map<std::string, double> differences;
    for (const auto* name : {"small", "medium", "large"})
        differences[name] = meanDifference (painted, embeddedBackground (name), bareMargin);

    // The pictures are dark textures of one kind: at a pixel they differ by about one level in
    // 255 on average, which is more than a hundred times what stretching one of them costs.
    for (const auto& [name, difference] : differences)
    {
        // Labels any failure with the picture it was compared against.
        SCOPED_TRACE (name);

        // The matching picture must be exact for columns 1 to 3. Column 0 is allowed 0.05. Each
        // other picture must differ by at least 0.5.
        if (name == expected.background)
            EXPECT_LE (difference, expected.column != 0 ? 0.0 : 0.05);
        else
            EXPECT_GE (difference, 0.5);
    }
}

// Eight tests, one per row of windowSizes.
INSTANTIATE_TEST_SUITE_P (Editor, WindowSizes, ::testing::ValuesIn (windowSizes), sizeName);

//==============================================================================
namespace
{
// One window size paired with the mode chosen before opening.
struct LayoutCase
{
    WindowSize size;
    int mode;
};

// Extends the size's printout with the mode, keeping the printed names stable.
void PrintTo (const LayoutCase& c, std::ostream* os)
{
    PrintTo (c.size, os);
    *os << ", mode " << c.mode;
}

// Empty body: it only joins the editor fixture to the LayoutCase parameter.
class Layout : public EditorFixture, public ::testing::WithParamInterface<LayoutCase>
{
};

// Only uiSize 0 to 3 are used, because 4 to 7 repeat column 0. Four sizes times three modes give
// 12 cases.
std::vector<LayoutCase> layoutCases()
{
    std::vector<LayoutCase> cases;

    for (const auto& size : windowSizes)
        if (size.uiSize <= 3)
            for (int mode = 0; mode < 3; ++mode)
                cases.push_back ({size, mode});

    return cases;
}

// Names the tests by width, height and mode. The four sizes differ, so the names are unique.
std::string layoutName (const ::testing::TestParamInfo<LayoutCase>& info)
{
    static const char* const modes[] = {"Artifact", "Mirror", "Rift"};
    return std::to_string (info.param.size.width) + "x" + std::to_string (info.param.size.height) + "_" +
           modes[info.param.mode];
}
} // namespace

TEST_P (Layout, EveryChildHasItsBoundsAndTheOtherModesControlsHaveNone)
{
    const auto [size, mode] = GetParam();
    processor->uiSize = size.uiSize;
    // The mode is set before the editor opens, so the first layout already reflects it.
    setChoice ("mode", mode);
    const auto editor = openEditor();
    auto children = childrenByName (*editor);

    // Counts the children checked, so the count can be compared with the map's size at the end.
    int checked = 0;

    for (const auto& placement : placements)
    {
        std::vector<std::pair<std::string, int>> entries;

        // The fader-label placement turns into three entries whose shown-in mode is their own
        // index.
        if (placement.shownIn == -2) // one fader label per mode
            for (int m = 0; m < 3; ++m)
                entries.emplace_back ("faderLabels[" + std::to_string (m) + "]", m);
        else
            entries.emplace_back (placement.name, placement.shownIn);

        for (const auto& [name, shownIn] : entries)
        {
            SCOPED_TRACE (name);
            // std::map::at throws for a name missing from the map, which fails the test rather
            // than skipping it.
            auto* child = children.at (name);
            const auto& b = placement.bounds[size.column];
            // Shown in every mode, or in the current one, means the table's bounds; otherwise an
            // empty rectangle. For example, in mode 2 at column 3, mirrorPurSlider expects 0,0,0,0
            // and riftAttuneSlider expects 770,306,135,135.
            const auto expected = shownIn == -1 || shownIn == mode
                                      ? juce::Rectangle<int> (b.x, b.y, b.width, b.height)
                                      : juce::Rectangle<int>();

            EXPECT_EQ (child->getBounds(), expected);
            // Hidden controls only shrink: they stay visible children.
            EXPECT_EQ (child->getParentComponent(), editor.get());
            // Visible despite empty bounds, so showing a mode only resizes and never toggles
            // visibility.
            EXPECT_TRUE (child->isVisible());
            ++checked;
        }
    }

    // Each map key must have been visited once; with the current tables, 55 of 55.
    EXPECT_EQ (checked, (int)children.size());
}

// Twelve tests, named by layoutName.
INSTANTIATE_TEST_SUITE_P (Editor, Layout, ::testing::ValuesIn (layoutCases()), layoutName);

//==============================================================================
TEST_F (EditorFixture, OpenedOnMirrorShowsTheMirrorKnobsFaderAndNames)
{
    // The mode is chosen before opening. The expected bounds below are the 954 x 583 column, so
    // they depend on the size the fixture opens with.
    setChoice ("mode", 1);
    const auto editor = openEditor();

    // The processor reports the mode the editor opened on.
    EXPECT_EQ (processor->shownMode.load(), 1);
    EXPECT_TRUE (editor->modeButtons[1].getToggleState());
    EXPECT_FALSE (editor->modeButtons[0].getToggleState());
    // The Mirror knobs and fader take the places the other modes' controls use in that column.
    EXPECT_EQ (editor->mirrorPurSlider.getBounds(), juce::Rectangle<int> (681, 271, 118, 118));
    EXPECT_EQ (editor->mirrorGlistSlider.getBounds(), juce::Rectangle<int> (802, 271, 118, 118));
    EXPECT_EQ (editor->mirrorPur2Slider.getBounds(), juce::Rectangle<int> (663, 290, 14, 84));

    for (auto* hidden :
         {&editor->artifactVolSlider, &editor->artifactTensionSlider, &editor->artifactVol2Slider,
          &editor->riftAttuneSlider, &editor->riftInstabSlider, &editor->riftAttune2Slider})
        EXPECT_TRUE (hidden->getBounds().isEmpty());

    // The device labels take the Mirror spellings, mixed case as written.
    EXPECT_EQ (editor->deviceLabelA.getText(), "PuRiTy");
    EXPECT_EQ (editor->deviceLabelB.getText(), "glISTER");

    // What the window shows at the Mirror knob's place is that knob.
    Mouse mouse (*editor);
    // Hit-testing at the knob's centre must land on the knob, so no empty-bounded control or label
    // covers it there.
    EXPECT_EQ (editor->getComponentAt (mouse.centreOf (editor->mirrorPurSlider).toInt()),
               &editor->mirrorPurSlider);
}
