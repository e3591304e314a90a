#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The parts of the window that the editor's timer repaints, for each window size. They follow the
    painting: each covers what a changing value redraws there (the visualizer's region lives with
    the visualizer), so a tick never repaints the whole window.
*/
namespace RepaintRegions
{
enum Region
{
    modKnobInside,
    centralDial,
    inputHover,
    outputHover,
    dryPanHover,
    wetPanHover,
    modeButtons,
    numRegions
};

/** Regions per window size, in this column order: 900 x 550 (an unknown stored size), 792 x 484,
    954 x 583, 1080 x 660. */
inline juce::Rectangle<int> regionFor (Region region, int windowWidth, int windowHeight)
{
    struct Box
    {
        int x, y, width, height;
    };

    // clang-format off
    static constexpr Box table[numRegions][4] = {
        /* modKnobInside */ { { 766, 396, 91, 91 }, { 674, 349, 80, 80 }, { 813, 419, 96, 96 }, { 920, 475, 109, 109 } },
        /* centralDial   */ { { 237, 18, 430, 430 }, { 208, 15, 379, 379 }, { 251, 19, 455, 455 }, { 284, 22, 515, 515 } },
        /* inputHover    */ { { 170, 224, 45, 10 }, { 151, 198, 38, 9 }, { 179, 238, 48, 11 }, { 205, 269, 53, 12 } },
        /* outputHover   */ { { 174, 285, 45, 10 }, { 154, 251, 38, 9 }, { 184, 303, 48, 11 }, { 209, 342, 53, 12 } },
        /* dryPanHover   */ { { 212, 360, 74, 22 }, { 187, 318, 65, 19 }, { 226, 381, 77, 23 }, { 255, 431, 88, 26 } },
        /* wetPanHover   */ { { 315, 440, 39, 22 }, { 277, 387, 34, 19 }, { 334, 465, 41, 23 }, { 378, 527, 47, 26 } },
        /* modeButtons   */ { { 553, 64, 106, 154 }, { 486, 56, 94, 136 }, { 586, 68, 113, 163 }, { 663, 77, 128, 185 } },
    };
    // clang-format on

    const int column = windowWidth == 792 && windowHeight == 484    ? 1
                       : windowWidth == 954 && windowHeight == 583  ? 2
                       : windowWidth == 1080 && windowHeight == 660 ? 3
                                                                    : 0;
    const auto& box = table[region][column];
    return {box.x, box.y, box.width, box.height};
}
} // namespace RepaintRegions
