#pragma once

#include "../TestDataFolder.h"
#include "editor/TolmAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace juce
{
// The framework's own step of its message loop, for tests that run on the message thread.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

inline void dispatchPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** A processor with a data folder of its own (view settings and preset library), and editors on it. */
struct EditorFixture : public ::testing::Test
{
    TestDataFolder data;
    std::unique_ptr<TolmAudioProcessor> processor =
        std::make_unique<TolmAudioProcessor> (data.viewSettings());

    juce::File library() const { return TolmDataFolder::presets (data.root); }

    std::unique_ptr<TolmAudioProcessorEditor> openEditor()
    {
        return std::make_unique<TolmAudioProcessorEditor> (*processor, processor->parameters, library());
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        return *processor->parameters.getParameter (id);
    }

    void setChoice (const juce::String& id, int choice)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 ((float)choice));
    }

    int choiceOf (const juce::String& id)
    {
        auto& p = parameter (id);
        return juce::roundToInt (p.convertFrom0to1 (p.getValue()));
    }
};

/** Drives a window with mouse events as the windowing system delivers them, through its peer. */
class Mouse
{
public:
    explicit Mouse (juce::Component& windowToUse) : window (windowToUse)
    {
        window.addToDesktop (0);
        window.setVisible (true);
        peer = window.getPeer();
    }

    ~Mouse() { window.removeFromDesktop(); }

    void moveTo (juce::Point<float> position, juce::ModifierKeys mods = {}) { send (position, mods); }

    void press (juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        send (position, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void dragTo (juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        send (position, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void release (juce::Point<float> position, juce::ModifierKeys mods = {}) { send (position, mods); }

    void click (juce::Point<float> position)
    {
        moveTo (position);
        press (position);
        release (position);
    }

    /** A vertical drag from the centre of a component, in steps of a few pixels; negative is up. */
    void dragVertically (juce::Component& component, float distance, juce::ModifierKeys mods = {})
    {
        const auto start = centreOf (component);
        moveTo (start, mods);
        press (start, mods);

        constexpr int steps = 6;
        for (int i = 1; i <= steps; ++i)
            dragTo (start.translated (0.0f, distance * (float)i / (float)steps), mods);

        release (start.translated (0.0f, distance), mods);
    }

    void doubleClick (juce::Component& component)
    {
        const auto position = centreOf (component);
        moveTo (position);
        press (position);
        release (position);
        press (position);
        release (position);
    }

    /** Where a component's centre is in the window. */
    juce::Point<float> centreOf (juce::Component& component) const
    {
        return window.getLocalPoint (&component, component.getLocalBounds().getCentre()).toFloat();
    }

    juce::Component& window;
    juce::ComponentPeer* peer = nullptr;

private:
    void send (juce::Point<float> position, juce::ModifierKeys mods)
    {
        // Events a few milliseconds apart, so two presses in a row make a double-click.
        time += 30;
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time);
    }

    juce::int64 time = juce::Time::currentTimeMillis();
};

/** What a host hears from the processor about one parameter: 'b' and 'e' for the begin and end of
    a gesture, 'c' for each change. */
struct HostLog : public juce::AudioProcessorListener
{
    HostLog (juce::AudioProcessor& processorToWatch, int parameterIndexToWatch)
        : processor (processorToWatch), index (parameterIndexToWatch)
    {
        processor.addListener (this);
    }

    ~HostLog() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float) override { note (i, 'c'); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override { note (i, 'b'); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override { note (i, 'e'); }

    /** The events with runs of changes shown once: "bce" is one gesture around some changes. */
    std::string summary() const
    {
        std::string s;

        for (auto event : events)
            if (!(event == 'c' && !s.empty() && s.back() == 'c'))
                s += event;

        return s;
    }

    juce::AudioProcessor& processor;
    const int index;
    std::string events;

private:
    void note (int i, char event)
    {
        if (i == index)
            events += event;
    }
};
