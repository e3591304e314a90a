/*
 * Tests drive the editor window with a Mouse helper and check the processor's parameters, plus a
 * HostLog that records the host messages for one parameter index as a summary string. The slider
 * and choice tests are tables run as parameterized suites. sliderNamed maps a parameter id to the
 * editor's slider, and buttonsFor and shownChoiceOf map a choice id to its three buttons and to
 * the processor's shown value. The choice buttons follow a change only when the editor's timer
 * callback runs, so the tests call it by hand before they check toggle states. The preset tests
 * write files into the library and step through them with the preset bar.
 */
#include "../presets/PresetTestSupport.h"
#include "EditorTestSupport.h"

#include <thread>

// The controls as a musician and a host use them: dragging, double-clicking and clicking them,
// automating their parameters, asking which parameter sits under one, and reopening the window.

namespace
{
// A linear search over id and slider pairs, rebuilt on each call from the given editor, so the
// pointers always belong to that window.
juce::Slider& sliderNamed (TolmAudioProcessorEditor& e, const std::string& id)
{
    const std::pair<const char*, juce::Slider*> sliders[] = {
        {"reverbTime", &e.reverbTimeSlider},
        {"dryWet", &e.dryWetSlider},
        {"verbWidth", &e.verbWidthSlider},
        {"dryPan", &e.dryPanSlider},
        {"wetPan", &e.wetPanSlider},
        {"highTone", &e.highToneSlider},
        {"lowTone", &e.lowToneSlider},
        {"input", &e.inputSlider},
        {"output", &e.outputSlider},
        {"duckRatio", &e.duckRatioSlider},
        {"duckRel", &e.duckRelSlider},
        {"sparsity", &e.sparsitySlider},
        {"drive", &e.driveSlider},
        {"mod", &e.modSlider},
        {"preDelay", &e.preDelaySlider},
        {"artifactTension", &e.artifactTensionSlider},
        {"artifactVol", &e.artifactVolSlider},
        {"mirrorGlist", &e.mirrorGlistSlider},
        {"mirrorPur", &e.mirrorPurSlider},
        {"riftInstab", &e.riftInstabSlider},
        {"riftAttune", &e.riftAttuneSlider},
        {"artifactVol2", &e.artifactVol2Slider},
        {"mirrorPur2", &e.mirrorPur2Slider},
        {"riftAttune2", &e.riftAttune2Slider},
        {"driveMix", &e.driveMixSlider},
    };

    for (const auto& [name, slider] : sliders)
        if (id == name)
            return *slider;

    // An id missing from the table throws with the id as the message, so a misspelt case fails
    // instead of testing some other slider.
    throw std::invalid_argument (id);
}

// Each slider with the mode its window must show for it to have a size.
struct SliderCase
{
    // Must match both an entry in sliderNamed and a parameter id.
    const char* id;
    // The value given to setChoice ("mode") before the window opens: 1 for the mirror knobs, 2 for
    // the rift knobs, 0 for the rest.
    int mode;
};

// Printed by value, so the test names are the same on every build.
void PrintTo (const SliderCase& c, std::ostream* os)
{
    *os << c.id << " in mode " << c.mode;
}

// Each slider in sliderNamed appears once, so the ids also serve as unique test names.
const SliderCase sliderCases[] = {
    {"reverbTime", 0},      {"dryWet", 0},       {"verbWidth", 0},   {"dryPan", 0},      {"wetPan", 0},
    {"highTone", 0},        {"lowTone", 0},      {"input", 0},       {"output", 0},      {"duckRatio", 0},
    {"duckRel", 0},         {"sparsity", 0},     {"drive", 0},       {"mod", 0},         {"preDelay", 0},
    {"artifactTension", 0}, {"artifactVol", 0},  {"mirrorGlist", 1}, {"mirrorPur", 1},   {"riftInstab", 2},
    {"riftAttune", 2},      {"artifactVol2", 0}, {"mirrorPur2", 1},  {"riftAttune2", 2}, {"driveMix", 0},
};

class SliderDrag : public EditorFixture, public ::testing::WithParamInterface<SliderCase>
{
};

// The name is the id alone; the ids in sliderCases are unique, so no two instances collide.
std::string sliderCaseName (const ::testing::TestParamInfo<SliderCase>& info)
{
    return info.param.id;
}
} // namespace

TEST_P (SliderDrag, DraggingUpRaisesTheParameterInsideOneGesture)
{
    const auto [id, mode] = GetParam();
    // The mode is set before the window opens, so the first layout already gives this slider its
    // bounds.
    setChoice ("mode", mode);
    auto& p = parameter (id);
    // Starting mid-range leaves room above, so an upward drag can raise the value past 0.55.
    p.setValueNotifyingHost (0.5f);

    const auto editor = openEditor();
    Mouse mouse (*editor);
    auto& slider = sliderNamed (*editor, id);
    // Checks that nothing overlaps the slider's centre, so the drag really lands on this slider.
    ASSERT_EQ (editor->getComponentAt (mouse.centreOf (slider).toInt()), &slider);

    // The log starts after the starting value is set and the window is open, so it holds only what
    // the drag sends.
    HostLog log (*processor, p.getParameterIndex());
    mouse.dragVertically (slider, -30.0f);

    EXPECT_GT (p.getValue(), 0.55f);
    EXPECT_EQ (log.summary(), "bce");
}

// One test per row of sliderCases, named by sliderCaseName.
INSTANTIATE_TEST_SUITE_P (Editor, SliderDrag, ::testing::ValuesIn (sliderCases), sliderCaseName);

TEST_F (EditorFixture, ShiftOrCtrlDragMovesAKnobTenTimesFiner)
{
    auto& p = parameter ("reverbTime");
    const auto editor = openEditor();
    Mouse mouse (*editor);

    // A drag of 50 pixels, plain and with each fine modifier, from the middle of the range.
    const std::pair<const char*, juce::ModifierKeys> drags[] = {
        {"plain", {}},
        {"shift", juce::ModifierKeys::shiftModifier},
        {"ctrl", juce::ModifierKeys::ctrlModifier},
    };
    // Each value is the change from 0.5 for one kind of drag.
    std::map<std::string, float> moved;

    for (const auto& [name, mods] : drags)
    {
        // Reset before each drag so every difference is measured from the same start.
        p.setValueNotifyingHost (0.5f);
        mouse.dragVertically (editor->reverbTimeSlider, -50.0f, mods);
        moved[name] = p.getValue() - 0.5f;
    }

    // A plain drag covers the full range in 250 pixels: 50 / 250 = 0.2, so the value ends near
    // 0.7; with a modifier, 50 / 2500 = 0.02.
    EXPECT_NEAR (moved["plain"], 50.0f / 250.0f, 0.01f);
    EXPECT_NEAR (moved["shift"], 50.0f / 2500.0f, 0.002f);
    EXPECT_NEAR (moved["ctrl"], 50.0f / 2500.0f, 0.002f);
}

TEST_F (EditorFixture, DoubleClickReturnsAKnobToItsDefaultInOneGesture)
{
    for (const auto* id : {"reverbTime", "duckRel", "input", "driveMix"})
    {
        SCOPED_TRACE (id);
        auto& p = parameter (id);
        p.setValueNotifyingHost (0.9f);

        // A fresh window for each id, opened after the value is set to 0.9.
        const auto editor = openEditor();
        Mouse mouse (*editor);
        // The log starts after the value is set, so it holds only the double-click's messages.
        HostLog log (*processor, p.getParameterIndex());
        mouse.doubleClick (sliderNamed (*editor, id));

        EXPECT_FLOAT_EQ (p.getValue(), p.getDefaultValue());
        // Each press opens and closes a gesture of its own; the return to the default is a third,
        // never one nested in another.
        EXPECT_EQ (log.summary(), "bebebce");
    }
}

TEST_F (EditorFixture, ValueBubbleShowsWhileAKnobIsDragged)
{
    const auto editor = openEditor();
    Mouse mouse (*editor);

    // Counts only the visible BubbleComponent children placed directly on the editor.
    const auto visibleBubbles = [&editor]
    {
        int count = 0;
        for (auto* child : editor->getChildren())
            count += dynamic_cast<juce::BubbleComponent*> (child) != nullptr && child->isVisible() ? 1 : 0;
        return count;
    };

    EXPECT_EQ (visibleBubbles(), 0);

    const auto start = mouse.centreOf (editor->driveSlider);
    mouse.moveTo (start);
    mouse.press (start);
    // The value bubble is counted while the button is still held; the release afterwards leaves no
    // press open for the next test.
    mouse.dragTo (start.translated (0.0f, -20.0f));
    EXPECT_EQ (visibleBubbles(), 1);
    mouse.release (start.translated (0.0f, -20.0f));
}

//==============================================================================
namespace
{
struct ChoiceCase
{
    // One of mode, driveMode or modType.
    const char* id;
    // The index of the button to click, from 0 to 2.
    int choice;
};

void PrintTo (const ChoiceCase& c, std::ostream* os)
{
    *os << c.id << " " << c.choice;
}

const ChoiceCase choiceCases[] = {
    {"mode", 0},      {"mode", 1},    {"mode", 2},    {"driveMode", 0}, {"driveMode", 1},
    {"driveMode", 2}, {"modType", 0}, {"modType", 1}, {"modType", 2},
};

class ChoiceClick : public EditorFixture, public ::testing::WithParamInterface<ChoiceCase>
{
};

std::string choiceCaseName (const ::testing::TestParamInfo<ChoiceCase>& info)
{
    // The id followed by the choice, for example "mode2", which is unique for each row.
    return std::string (info.param.id) + std::to_string (info.param.choice);
}

std::array<juce::ToggleButton, 3>& buttonsFor (TolmAudioProcessorEditor& e, const std::string& id)
{
    // Any id other than mode or driveMode gets the modType buttons; shownChoiceOf below falls back
    // the same way.
    return id == "mode" ? e.modeButtons : (id == "driveMode" ? e.driveModeButtons : e.modTypeButtons);
}

std::atomic<int>& shownChoiceOf (TolmAudioProcessor& p, const std::string& id)
{
    return id == "mode" ? p.shownMode : (id == "driveMode" ? p.shownDriveMode : p.shownModType);
}
} // namespace

TEST_P (ChoiceClick, ClickSetsTheChoiceWithoutAGestureAndTheSelectionFollows)
{
    const auto [id, choice] = GetParam();
    // Starts on a different choice so the click must change it: choice 2 starts from 0, choice 0
    // from 1.
    setChoice (id, (choice + 1) % 3);

    const auto editor = openEditor();
    Mouse mouse (*editor);
    auto& buttons = buttonsFor (*editor, id);
    HostLog log (*processor, parameter (id).getParameterIndex());

    mouse.click (mouse.centreOf (buttons[(size_t)choice]));

    EXPECT_EQ (choiceOf (id), choice);
    // A one-letter summary, where a drag's summary has three letters.
    EXPECT_EQ (log.summary(), "c");

    // Calls the timer callback directly, so this one tick updates the toggle states and the
    // processor's shown choice.
    static_cast<juce::Timer&> (*editor).timerCallback();

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (buttons[(size_t)i].getToggleState(), i == choice) << i;

    EXPECT_EQ (shownChoiceOf (*processor, id).load(), choice);

    // id is a const char*, so it is turned into a string to compare contents, not pointers.
    if (std::string (id) == "mode")
    {
        // The mode's own knob now has its place, and the others have none.
        juce::Slider* firstKnobs[] = {&editor->artifactVolSlider, &editor->mirrorPurSlider,
                                      &editor->riftAttuneSlider};
        // The knobs are listed in mode order, so knob m is the one that belongs to mode m.
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ (firstKnobs[m]->getBounds().isEmpty(), m != choice) << m;
    }
}

INSTANTIATE_TEST_SUITE_P (Editor, ChoiceClick, ::testing::ValuesIn (choiceCases), choiceCaseName);

TEST_F (EditorFixture, HostAutomationFromAnotherThreadReachesTheControls)
{
    const auto editor = openEditor();

    // As a host's automation arrives: on a thread of its own.
    std::thread host (
        [this]
        {
            parameter ("drive").setValueNotifyingHost (0.8f);
            parameter ("driveSig").setValueNotifyingHost (1.0f);
            parameter ("riftAttune2").setValueNotifyingHost (0.25f);
            setChoice ("driveMode", 2);
        });
    // Joining first means all four changes are made before the message loop runs.
    host.join();

    // The attachments pass the change on through the message loop.
    dispatchPendingMessages();

    // Comparing proportions of length keeps the check independent of each slider's range and skew.
    EXPECT_NEAR (editor->driveSlider.valueToProportionOfLength (editor->driveSlider.getValue()), 0.8, 1.0e-4);
    EXPECT_NEAR (editor->riftAttune2Slider.valueToProportionOfLength (editor->riftAttune2Slider.getValue()),
                 0.25, 1.0e-4);
    EXPECT_TRUE (editor->driveSigButton.getToggleState());

    // The choice buttons follow on the next tick of the window's timer.
    EXPECT_FALSE (editor->driveModeButtons[2].getToggleState());
    static_cast<juce::Timer&> (*editor).timerCallback();
    EXPECT_TRUE (editor->driveModeButtons[2].getToggleState());
}

TEST_F (EditorFixture, DriveSignalSwitchSetsItsParameter)
{
    const auto editor = openEditor();
    Mouse mouse (*editor);

    // Each click flips the switch: 0 to 1, then back to 0.
    mouse.click (mouse.centreOf (editor->driveSigButton));
    EXPECT_EQ (choiceOf ("driveSig"), 1);
    mouse.click (mouse.centreOf (editor->driveSigButton));
    EXPECT_EQ (choiceOf ("driveSig"), 0);
}

TEST_F (EditorFixture, HostFindsTheParameterUnderAControl)
{
    const auto editor = openEditor();
    const auto indexOf = [this] (const char* id) { return parameter (id).getParameterIndex(); };

    // Controls bound to a parameter give its index; the preset bar, options, mix lock, label and
    // the window itself give -1.
    const std::pair<juce::Component*, int> cases[] = {
        {&editor->modeButtons[1], indexOf ("mode")},
        {&editor->driveModeButtons[0], indexOf ("driveMode")},
        {&editor->modTypeButtons[2], indexOf ("modType")},
        {&editor->driveSigButton, indexOf ("driveSig")},
        {&editor->reverbTimeSlider, indexOf ("reverbTime")},
        {&editor->riftAttune2Slider, indexOf ("riftAttune2")},
        {&editor->presetNameButton, -1},
        {&editor->optionsButton, -1},
        {&editor->mixLockButton, -1},
        {&editor->mixLabel, -1},
        {editor.get(), -1},
    };

    for (const auto& [component, expected] : cases)
        EXPECT_EQ (editor->getControlParameterIndex (*component), expected);

    // The mode parameter holds index 2 in the parameter order.
    EXPECT_EQ (indexOf ("mode"), 2);

    // A part inside a control answers for the control.
    juce::Component part;
    // A bare child shows that the lookup climbs from a child up to the control that owns it.
    editor->dryPanSlider.addChildComponent (part);
    EXPECT_EQ (editor->getControlParameterIndex (part), indexOf ("dryPan"));
    // Removed so the slider holds no pointer to the local component once it is destroyed.
    editor->dryPanSlider.removeChildComponent (&part);
}

TEST_F (EditorFixture, ReopenedWindowKeepsSizeChoicesAndVisualizerSwitch)
{
    // uiSize 3 gives a 1080 x 660 window.
    processor->uiSize = 3;
    processor->visOn = false;

    {
        const auto editor = openEditor();
        Mouse mouse (*editor);
        mouse.click (mouse.centreOf (editor->modeButtons[2]));
        mouse.click (mouse.centreOf (editor->driveModeButtons[1]));
        mouse.click (mouse.centreOf (editor->modTypeButtons[2]));
        // The tick runs before the first window closes, so the clicked choices reach the
        // processor's shown values.
        static_cast<juce::Timer&> (*editor).timerCallback();
    }

    const auto editor = openEditor();
    EXPECT_EQ (editor->getBounds().getWidth(), 1080);
    EXPECT_EQ (editor->getBounds().getHeight(), 660);
    EXPECT_FALSE (editor->visOn);
    EXPECT_TRUE (editor->modeButtons[2].getToggleState());
    EXPECT_TRUE (editor->driveModeButtons[1].getToggleState());
    EXPECT_TRUE (editor->modTypeButtons[2].getToggleState());
    // In mode 2 the rift knob takes the slot at 770, 306.
    EXPECT_EQ (editor->riftAttuneSlider.getBounds(), juce::Rectangle<int> (770, 306, 135, 135));
    EXPECT_EQ (editor->deviceLabelA.getText(), "aTtunemENT");
}

//==============================================================================
namespace
{
void writePreset (const juce::File& file, const char* mix)
{
    // Every preset sets reverbTime to 0.25, so only the mix tells the presets apart.
    writeFile (file, presetDocument ({{"dryWet", mix}, {"reverbTime", "0.25"}}));
}
} // namespace

TEST_F (EditorFixture, PresetBarStepsThroughTheLibraryAndShowsTheName)
{
    // Default sits at the top of the library, with Cave and Hall inside Venues.
    writePreset (library().getChildFile ("Default.tolm"), "40");
    writePreset (library().getChildFile ("Venues/01 Cave.tolm"), "11");
    writePreset (library().getChildFile ("Venues/02 Hall.tolm"), "22");

    const auto editor = openEditor();
    Mouse mouse (*editor);

    struct Expected
    {
        const char* name;
        bool previous, next;
        float mix;
    };

    // Checks, all at once, the bar's text, the processor's name, both step buttons and the raw
    // mix.
    const auto expect = [&] (const Expected& e)
    {
        EXPECT_EQ (editor->presetNameButton.getButtonText(), e.name);
        EXPECT_EQ (processor->currentPresetName.get(), e.name);
        EXPECT_EQ (editor->previousPresetButton.isEnabled(), e.previous);
        EXPECT_EQ (editor->nextPresetButton.isEnabled(), e.next);
        EXPECT_FLOAT_EQ (rawValue (*processor, "dryWet"), e.mix);
    };

    // The window opens on Default, with only next enabled.
    expect ({"Default", false, true, 40.0f});
    mouse.click (mouse.centreOf (editor->nextPresetButton));
    expect ({"Cave", false, true, 11.0f});
    mouse.click (mouse.centreOf (editor->nextPresetButton));
    // Hall is last, so next is disabled and previous enabled.
    expect ({"Hall", true, false, 22.0f});
    mouse.click (mouse.centreOf (editor->previousPresetButton));
    expect ({"Cave", false, true, 11.0f});

    // With the mix locked, stepping keeps the mix the musician set.
    mouse.click (mouse.centreOf (editor->mixLockButton));
    EXPECT_TRUE (editor->mixLockButton.getToggleState());
    // convertTo0to1 turns 63 in the parameter's own range into the normalised value the host sets.
    parameter ("dryWet").setValueNotifyingHost (parameter ("dryWet").convertTo0to1 (63.0f));
    mouse.click (mouse.centreOf (editor->nextPresetButton));
    // Hall would load 22, but the locked mix stays at 63 while the rest of the preset loads.
    expect ({"Hall", true, false, 63.0f});
    EXPECT_FLOAT_EQ (rawValue (*processor, "reverbTime"), 0.25f);
}

TEST_F (EditorFixture, WindowOpensOnTheProcessorsPreset)
{
    writePreset (library().getChildFile ("Venues/01 Cave.tolm"), "11");
    writePreset (library().getChildFile ("Venues/02 Hall.tolm"), "22");
    // The name and folder are set before the window opens, so the window starts from them and not
    // from Default.
    processor->currentPresetName = "Hall";
    processor->currentPresetFolder = "Venues";

    const auto editor = openEditor();
    EXPECT_EQ (editor->presetNameButton.getButtonText(), "Hall");
    // Hall is last in Venues, so only previous is enabled.
    EXPECT_TRUE (editor->previousPresetButton.isEnabled());
    EXPECT_FALSE (editor->nextPresetButton.isEnabled());
}
