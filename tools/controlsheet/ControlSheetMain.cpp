// tolm-control-sheet: draws every knob design at a few values, the three faders and every button
// and toggle state onto one PNG, so the controls can be looked at without a host. With --bench it
// times drawing each knob design instead.
//
//   tolm-control-sheet --out FILE [--knob-size PIXELS] [--kinds 1,4,18]
//   tolm-control-sheet --bench [--knob-size PIXELS] [--repeats N]

#include "TolmLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <ctime>
#include <iostream>

namespace
{
const juce::Colour sheetColour{0xff18141b};
const juce::Colour captionColour{0xffaba9a8};
// The designs that both the sheet and the bench go through; --kinds can only narrow this list, so
// a number outside it draws nothing.
constexpr int knobKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16, 17, 18, 19, 20, 21};
// One sheet column per value, five in all.
constexpr double sheetValues[] = {0.0, 0.25, 0.5, 0.75, 1.0};

// Returns the token after the first occurrence of the flag, or the fallback when the flag is
// absent or last. For example, "--knob-size" as the final argument gives "90" in main.
juce::String argumentAfter (const juce::StringArray& arguments, const juce::String& name,
                            const juce::String& fallback)
{
    const int index = arguments.indexOf (name);
    return index >= 0 && index + 1 < arguments.size() ? arguments[index + 1] : fallback;
}

/** A knob of the given design at a proportion of its range, drawn as the editor would. */
void drawKnob (juce::Graphics& g, TolmLookAndFeel& lookAndFeel, juce::Slider& slider, int kind,
               double proportion, juce::Rectangle<int> area)
{
    // The look-and-feel holds the design as shared state, so it is set before every draw. The
    // slider's value is set to the same proportion so the component passed in agrees with the
    // argument.
    lookAndFeel.sliderKind = kind;
    slider.setValue (proportion, juce::dontSendNotification);
    // The saved state restores the origin afterwards, so each knob's origin is set from the
    // sheet's origin, not from the previous knob's.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (area.getPosition());
    lookAndFeel.drawRotarySlider (g, 0, 0, area.getWidth(), area.getHeight(), static_cast<float> (proportion),
                                  0.0f, 0.0f, slider);
}

int writeSheet (const juce::File& file, int knobSize, const juce::Array<int>& onlyKinds)
{
    TolmLookAndFeel lookAndFeel;
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0);
    slider.setLookAndFeel (&lookAndFeel);

    // Adds 16 pixels of space around each knob: 90-pixel knobs get 106-pixel cells.
    const int cell = knobSize + 16;
    const int captionWidth = 90;
    const int columns = static_cast<int> (std::size (sheetValues));
    struct Row
    {
        int kind, ringVariant;
    };
    juce::Array<Row> rows;

    for (auto kind : knobKinds)
    {
        if (!onlyKinds.isEmpty() && !onlyKinds.contains (kind))
            continue;

        // Each design gets a row with ring variant 1. Design 4 also gets rows for variants 2 to 4,
        // so the full list makes 21 rows.
        rows.add ({kind, 1});

        if (kind == 4)
            for (int variant = 2; variant <= 4; ++variant)
                rows.add ({4, variant});
    }

    // Two blocks side by side, each a caption column plus five cells, with 20 pixels at each side:
    // 1280 pixels for 90-pixel knobs.
    const int width = 2 * (captionWidth + columns * cell) + 40;
    const int buttonsHeight = 420;
    // Rows are split into two blocks, rounding up: 21 rows give 11 in the left block and 10 in the
    // right.
    const int rowsPerColumn = (rows.size() + 1) / 2;
    // 60 pixels for the title, then the knob rows, then a fixed 420 for faders, buttons and
    // toggles: 60 + 11 * 106 + 420 = 1646 for the full list.
    const int height = 60 + rowsPerColumn * cell + buttonsHeight;

    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (sheetColour);
    g.setColour (captionColour);
    g.setFont (14.0f);
    g.drawText ("Knob designs at 0, 0.25, 0.5, 0.75 and 1", 20, 10, width - 40, 30,
                juce::Justification::centredLeft);

    for (int row = 0; row < rows.size(); ++row)
    {
        // With 11 rows per block, row 11 goes to block 1, at the top of the right block.
        const int block = row / rowsPerColumn;
        const int x0 = 20 + block * (captionWidth + columns * cell);
        const int y0 = 50 + (row % rowsPerColumn) * cell;
        const auto& r = rows.getReference (row);
        // Set for every row and put back to 1 after the loop, so the faders and buttons are drawn
        // with the default ring.
        lookAndFeel.ringVariant = r.ringVariant;

        g.setColour (captionColour);
        g.setFont (13.0f);
        g.drawText ("kind " + juce::String (r.kind) +
                        (r.kind == 4 ? " ring " + juce::String (r.ringVariant) : ""),
                    x0, y0, captionWidth - 6, cell, juce::Justification::centredLeft);

        for (int c = 0; c < columns; ++c)
            drawKnob (
                g, lookAndFeel, slider, r.kind, sheetValues[c],
                {x0 + captionWidth + c * cell, y0 + 8, knobSize, r.kind == 21 ? knobSize / 2 : knobSize});
    }

    lookAndFeel.ringVariant = 1;

    // The three faders at bottom, middle and top.
    int y = 60 + rowsPerColumn * cell;
    g.setColour (captionColour);
    g.drawText ("Faders 1-3 at 0, 0.5, 1; text buttons idle, hovered, pressed; toggles off, hovered, on", 20,
                y - 10, width - 40, 24, juce::Justification::centredLeft);
    y += 20;

    {
        juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        fader.setRange (0.0, 1.0);
        // Faders are drawn through a component snapshot, so the look-and-feel's state must be set
        // and attached before painting; faderIndex picks one of the three.
        lookAndFeel.sliderKind = 50;
        fader.setLookAndFeel (&lookAndFeel);
        fader.setBounds (0, 0, 34, 170);
        int x = 20;

        for (int index = 1; index <= 3; ++index)
        {
            lookAndFeel.faderIndex = index;

            for (double value : {0.0, 0.5, 1.0})
            {
                fader.setValue (value, juce::dontSendNotification);
                // The snapshot paints the fader off screen at its 34 x 170 bounds.
                const auto snapshot = fader.createComponentSnapshot (fader.getLocalBounds());
                g.drawImageAt (snapshot, x, y);
                // Each step is 34 pixels of fader plus 10 of gap, with 16 more between fader
                // designs, so the faders end at 464, before the buttons start at 520.
                x += 44;
            }

            x += 16;
        }

        // Every component given this look-and-feel is detached from it before it goes out of
        // scope.
        fader.setLookAndFeel (nullptr);
    }

    // Text buttons: idle, hovered and pressed are drawn straight through the look-and-feel.
    {
        juce::TextButton button ("Hall of the Long Winter");
        button.setLookAndFeel (&lookAndFeel);
        int x = 520;
        // Button design 1 is wide and carries text; designs 2 to 4 are 34-pixel squares without
        // text.
        const int sizes[][2] = {{260, 34}, {34, 34}, {34, 34}, {34, 34}};

        for (int kind = 1; kind <= 4; ++kind)
        {
            lookAndFeel.buttonKind = kind;
            button.setButtonText (kind == 1 ? "Hall of the Long Winter" : "");
            button.setSize (sizes[kind - 1][0], sizes[kind - 1][1]);
            int yy = y;

            // State 0 is idle, 1 is highlighted, and 2 is highlighted and pressed.
            for (int state = 0; state < 3; ++state)
            {
                // Each state gets its own transparent picture, so the sheet colour shows around
                // the button's shape.
                juce::Image picture (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
                juce::Graphics bg (picture);
                lookAndFeel.drawButtonBackground (bg, button, {}, state >= 1, state == 2);
                lookAndFeel.drawButtonText (bg, button, state >= 1, state == 2);
                g.drawImageAt (picture, x, yy);
                yy += button.getHeight() + 10;
            }

            x += button.getWidth() + 16;
        }
    }

    // Toggles: off, hovered (off) and on.
    {
        juce::ToggleButton toggle;
        toggle.setLookAndFeel (&lookAndFeel);
        int x = 20;
        // Each button column is 3 * (34 + 10) = 132 pixels tall, so toggles at y + 200 stay clear
        // of it, and their three 60-pixel rows end within the 420 reserved.
        const int toggleY = y + 200;

        for (int kind = 1; kind <= 11; ++kind)
        {
            lookAndFeel.buttonKind = kind;
            // Design 10 is drawn wider than the rest.
            toggle.setSize (kind == 10 ? 70 : 48, 48);
            int yy = toggleY;

            for (int state = 0; state < 3; ++state)
            {
                // Only state 2 is on; state 1 is off and highlighted; no state is drawn pressed.
                toggle.setToggleState (state == 2, juce::dontSendNotification);
                juce::Image picture (juce::Image::ARGB, toggle.getWidth(), toggle.getHeight(), true);
                juce::Graphics tg (picture);
                lookAndFeel.drawToggleButton (tg, toggle, state == 1, false);
                g.drawImageAt (picture, x, yy);
                yy += 60;
            }

            x += toggle.getWidth() + 14;
        }

        toggle.setLookAndFeel (nullptr);
    }

    slider.setLookAndFeel (nullptr);

    // The stream writes at the end of an existing file, so the old one is removed first.
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::cerr << "tolm-control-sheet: cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}

/** Processor time of this thread: on a shared, loaded machine the wall clock also counts the
    time other programs ran. */
double threadSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1.0e-9 * static_cast<double> (now.tv_nsec);
}

int bench (int knobSize, int repeats)
{
    TolmLookAndFeel lookAndFeel;
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0);
    // One image serves every draw and is never cleared, since only the time counts, not the
    // picture.
    juce::Image image (juce::Image::ARGB, knobSize, knobSize, true);

    std::cout << "knob design  processor microseconds per draw (" << knobSize << " px, mean over " << repeats
              << " draws at values spread over the range)\n";

    for (auto kind : knobKinds)
    {
        lookAndFeel.sliderKind = kind;
        // The Graphics is made before the clock starts, so its setup is not timed.
        juce::Graphics g (image);
        const double start = threadSeconds();

        for (int i = 0; i < repeats; ++i)
        {
            // The proportion sweeps from 0 to 1 in 101 steps and starts over: i = 100 gives 1.0
            // and i = 101 gives 0 again, so the default 300 draws cover nearly three sweeps.
            const float proportion = static_cast<float> (i % 101) / 100.0f;
            // A new animation phase on each draw, as happens over time in the editor.
            lookAndFeel.animationPhaseA = static_cast<float> (i);
            lookAndFeel.drawRotarySlider (g, 0, 0, knobSize, knobSize, proportion, 0.0f, 0.0f, slider);
        }

        // The mean per draw, printed with one decimal place.
        const double microseconds = (threadSeconds() - start) * 1.0e6;
        std::cout << "  " << kind << "\t" << juce::String (microseconds / repeats, 1) << "\n";
    }

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (argv[i]);

    const juce::ScopedJuceInitialiser_GUI framework;
    // Clamped to 8..400; a value that is not a number reads as 0 and becomes 8.
    const int knobSize = juce::jlimit (8, 400, argumentAfter (arguments, "--knob-size", "90").getIntValue());

    // --bench wins over --out. Repeats are at least 1, so the mean never divides by zero.
    if (arguments.contains ("--bench"))
        return bench (knobSize, juce::jmax (1, argumentAfter (arguments, "--repeats", "300").getIntValue()));

    const auto out = argumentAfter (arguments, "--out", {});

    if (out.isEmpty())
    {
        std::cerr << "usage: tolm-control-sheet --out FILE [--knob-size PIXELS] [--kinds 1,4,18]\n"
                     "       tolm-control-sheet --bench [--knob-size PIXELS] [--repeats N]\n";
        return 2;
    }

    juce::Array<int> onlyKinds;

    // A comma-separated list with empty pieces skipped, so "1,,4" gives {1, 4}. A piece that is
    // not a number becomes 0, which matches no design.
    for (auto kind : juce::StringArray::fromTokens (argumentAfter (arguments, "--kinds", {}), ",", {}))
        if (kind.trim().isNotEmpty())
            onlyKinds.add (kind.getIntValue());

    // A relative path is resolved from the working directory.
    return writeSheet (juce::File::getCurrentWorkingDirectory().getChildFile (out), knobSize, onlyKinds);
}
