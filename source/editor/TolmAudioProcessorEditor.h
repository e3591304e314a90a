#pragma once

#include "KnobGestures.h"
#include "PanelSketch.h"
#include "RepaintRegions.h"
#include "TolmLookAndFeel.h"
#include "Visualizer.h"
#include "VisualizerBackdrops.h"
#include "presets/PresetBrowser.h"
#include "presets/PresetManager.h"
#include "processor/TolmAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

/**
    The plug-in's window: a fixed-size panel in one of four sizes, with every knob, fader and
    button bound to its parameter.

    Everything that has to outlive the window (size, visualizer switch, the shown choices, the
    current preset) lives in the processor; the editor reads it when it opens and writes it back
    as it changes, so a host can close and reopen the window at will.

    Member order matters: members die in reverse order, so the attachments go before the controls
    and the controls before the look-and-feel objects that draw them.
*/
class TolmAudioProcessorEditor : public juce::AudioProcessorEditor,
                                 public juce::Button::Listener,
                                 public juce::Timer,
                                 private PresetManager
{
public:
    TolmAudioProcessorEditor (TolmAudioProcessor& owner, juce::AudioProcessorValueTreeState& state);

    /** Opens the window on another preset library (tests and tools use their own). */
    TolmAudioProcessorEditor (TolmAudioProcessor& owner, juce::AudioProcessorValueTreeState& state,
                              const juce::File& presetLibrary);

    ~TolmAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    int getControlParameterIndex (juce::Component&) override;

    /** The component property that names the parameter a control is bound to. */
    static const juce::Identifier assignedParameterProperty;

    static constexpr int numLookAndFeels = 41;
    static constexpr int timerIntervalMs = 16;

    /** Options menu items. */
    enum OptionsItem
    {
        smallSizeItem = 1,
        mediumSizeItem = 2,
        largeSizeItem = 3,
        visualizerItem = 4,
        userManualItem = 5
    };

    /** Carries a menu's result back; the menu owns it and deletes it after the call. */
    class ModalManager : public juce::ModalComponentManager::Callback
    {
    public:
        explicit ModalManager (std::function<void (int)> handlerToCall) : handler (std::move (handlerToCall))
        {
        }

        void modalStateFinished (int result) override { handler (result); }

    private:
        std::function<void (int)> handler;

        JUCE_DECLARE_NON_COPYABLE (ModalManager)
    };

    /** The user manual, beside the preset library. */
    juce::File getUserManualFile() const;

    /** Opens a document with the desktop's default application. Tests put a stand-in here; an
        empty one opens nothing. */
    std::function<void (const juce::File&)> openDocument = [] (const juce::File& document)
    { document.startAsProcess(); };

    //==============================================================================
    // The controls are public so that tests and tools can drive them as a user would.

    std::array<TolmLookAndFeel, numLookAndFeels> lookAndFeels;
    KnobGestures knobGestures;

    juce::Slider reverbTimeSlider, dryWetSlider, verbWidthSlider, dryPanSlider, wetPanSlider, highToneSlider,
        lowToneSlider, inputSlider, outputSlider, duckRatioSlider, duckRelSlider, sparsitySlider, driveSlider,
        modSlider, preDelaySlider, artifactTensionSlider, artifactVolSlider, mirrorGlistSlider,
        mirrorPurSlider, riftInstabSlider, riftAttuneSlider, artifactVol2Slider, mirrorPur2Slider,
        riftAttune2Slider, driveMixSlider;

    std::array<juce::ToggleButton, 3> driveModeButtons, modTypeButtons, modeButtons;
    juce::ToggleButton driveSigButton, mixLockButton;

    juce::TextButton presetNameButton, previousPresetButton, nextPresetButton, optionsButton;

    /** The preset menu, its item paths and the current and next item IDs. */
    PresetBrowser presetBrowser;

    juce::PopupMenu optionsMenu;
    const std::array<juce::String, 3> sizeNames{"Small UI", "Medium UI", "Large UI"};
    int uiSize = 2;

    juce::Label mixLabel, sparsityLabel, highToneLabel, lowToneLabel, verbWidthLabel, preDelayLabel,
        duckRatioLabel, duckRelLabel, deviceLabelA, deviceLabelB, modLabel, driveLabel;
    std::array<juce::Label, 3> faderLabels;

    // Visualizer switch and its pacing.
    float lastReverbTime = 0.0f;
    bool visOn = true;
    int visualizerTick = 0;
    bool forceFullRedraw = true;

    // Pictures: the three backgrounds, and per mode the visualizer's mask and shade.
    juce::Image backgroundMedium, backgroundSmall, backgroundLarge, currentBackground, visualizerImage,
        currentMask;
    std::array<juce::Image, 3> masks, shades, scaledShades;

    // Per mode, one brightness per pixel of the native 374 x 245 shade, column by column.
    static constexpr int visualizerWidth = 374;
    static constexpr int visualizerHeight = 245;
    std::array<std::vector<float>, 3> shadeMaps;
    const float* currentShadeMap = nullptr;

    int editorWidth = 900;
    int editorHeight = 550;

    bool inputHovered = false, outputHovered = false, dryPanHovered = false, wetPanHovered = false;
    bool modeHovered = false;
    int hoveredModeIndex = 0;

    /** A control shown as if the mouse were over it (the snapshot tool's hover), besides the one
        the mouse is really over. */
    juce::Component* hoverShownOn = nullptr;
    bool isHovered (const juce::Component& control) const
    {
        return &control == hoverShownOn || control.isMouseOverOrDragging();
    }

    std::array<float, 4> reverbTimeShape = Visualizer::initialReverbTimeShape;

    // Painting colours.
    const juce::Colour captionColour{0xff93908f};
    const juce::Colour sketchColour{0xff4e4d52};
    const juce::Colour plateColour{0xff18141b};
    juce::Colour tintColourA, tintColourB;

    /** The sketched panel for the current size, with its pencil tables; rebuilt by `resized` and
        when the dial's shape moves, not on every paint. */
    PanelSketch panelSketch;

    // Where the soft shadows go: under the mix knob, and under the other knobs and mode buttons.
    juce::Rectangle<int> mixShadowArea;
    std::vector<juce::Rectangle<int>> shadowAreas;

    /** Painting keeps the finished window (the panel and the controls over it) and redraws only
        what has changed since; off, every paint draws everything again. Both give the same pixels. */
    void setPaintCaching (bool shouldCache);
    bool isPaintCaching() const noexcept { return paintCaching; }

    /** Draws the window's own layers (everything but the controls) into a context; the second
        form shows another picture in the visualizer's place. */
    void paintPanel (juce::Graphics&);
    void paintPanel (juce::Graphics&, const juce::Image& visualizerPicture);

    /** Repaints an area whose panel has changed (clipped to the window). */
    void repaintRegion (juce::Rectangle<int> region);

    /** One visualizer pass, as the timer runs it: the picture follows the wet level, and the
        window repaints the pixels that changed. */
    void runVisualizerPass();

    /** What each tick repaints of the modulation knob: the part of its inner area that its
        swaying gears can reach. */
    juce::Rectangle<int> modulationTickArea() const;
    int animationPhaseA = 0, animationPhaseB = 0, animationPhaseC = 0;

    const juce::Colour litColour{0xffa19d9d};
    juce::Colour darkColour;

    // The editor's own SVG pictures (ornaments and the title plaque).
    SvgDocument titlePlaque, cornerBottomLeft, cornerTopLeft, cornerBottomRight, cornerTopRight, vineCross,
        vineSprig1, vineSprig2, vineSprig3, vineSprig4;

    juce::Typeface::Ptr displayTypeface, textTypeface, accentTypeface, serifTypeface;

private:
    TolmAudioProcessor& processorRef;
    juce::AudioProcessorValueTreeState& valueTreeState;

    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;
    std::unique_ptr<juce::ButtonParameterAttachment> driveSigAttachment;

    //==============================================================================
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;

    std::unique_ptr<juce::SliderParameterAttachment> attachSlider (juce::AudioProcessorValueTreeState& state,
                                                                   const juce::String& parameterID,
                                                                   juce::Slider& slider);
    void setUpRadioGroup (std::array<juce::ToggleButton, 3>& buttons, const juce::String& parameterID,
                          std::atomic<int>& shownChoice, bool relayoutOnClick);
    void selectRadioChoice (const juce::String& parameterID, int choice, bool relayout);
    int currentChoice (const juce::String& parameterID) const;
    /** Moves the radio selection to the parameter's choice; true when it had to move. */
    bool followChoice (const juce::String& parameterID, std::array<juce::ToggleButton, 3>& buttons,
                       std::atomic<int>& shownChoice);

    void loadSvgPictures();
    void loadPictures();
    const juce::Image& backgroundFor (int size) const;
    void attachControls();
    void setUpSlider (juce::Slider&, int lookAndFeelIndex, juce::Slider::SliderStyle, int sliderKind,
                      bool onTop);
    void showControls();
    void showLabels();

    void updatePresetButtons();
    void showPresetName();
    void afterPresetStep();
    void showPresetMenu();
    void showOptionsMenu();
    void optionsMenuItemChosen (int result);
    void showSize (int newSize);

    void computePaintingGeometry();
    void showLabelTexts();

    // What the labels were last set from: the window's size, the mode, the mix in percent and
    // the hovered control with its value.
    struct LabelInputs
    {
        int width = 0, height = 0, mode = -1, mix = 0;
        const juce::Slider* hovered = nullptr;
        double hoveredValue = 0.0;

        bool operator== (const LabelInputs& other) const noexcept
        {
            return std::tie (width, height, mode, mix, hovered, hoveredValue)
                   == std::tie (other.width, other.height, other.mode, other.mix, other.hovered, other.hoveredValue);
        }
    };

    std::optional<LabelInputs> shownLabelInputs;
    void paintCaptions (juce::Graphics&);
    void paintOrnaments (juce::Graphics&);
    void paintMakerPlate (juce::Graphics&);
    juce::Font displayFont (float height) const;
    std::pair<juce::Slider*, juce::Slider*> modeKnobs (int mode);

    void computeNativeShadeMaps();
    void rescaleVisualizer();
    void showModeInVisualizer();
    void repaintWholeWindow();
    void panelChanged (const juce::RectangleList<int>& areas);

    VisualizerBackdrops visualizerBackdrops;
    Visualizer::LevelGroups visualizerGroups;
    void updatePanelImage();
    /** Paints the panel over some window areas into an image whose origin lies at targetOrigin
        in the window, with the given picture in the visualizer's place. */
    void paintPanelAreas (juce::Image& target, juce::Point<int> targetOrigin, const juce::RectangleList<int>& areas,
                          const juce::Image& visualizerPicture);

    // The finished panel at the window's size, and the finished window (the panel with the kept
    // controls over it), with the parts of each that are out of date.
    juce::Image panelImage, windowImage, panelScratch;

    // The window over the modulation knob with the knob's still layers drawn and with all of it
    // drawn, for its bounds and value, and whether what lies under it has changed since.
    juce::Image keptKnobStill, keptKnobWhole;
    juce::Rectangle<int> keptKnobBounds;
    double keptKnobValue = 0.0;
    bool keptKnobStale = true;
    void paintModulationKnob (juce::Graphics&);
    juce::RectangleList<int> stalePanel, staleWindow;
    bool paintCaching = true;
    void followHover (juce::Slider&, bool& hovered, RepaintRegions::Region);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolmAudioProcessorEditor)
};
