// tolm-editor-bench: the share of one core that the open window takes on the message thread while
// audio plays (timer ticks, partial repaints and visualizer passes), and the cost of one pass.
//
//     tolm-editor-bench [seconds] [uiSize]
//
// The audio runs on a thread of its own in real time, so the wet level moves as it does in a host.
// The figure counts the message thread's own CPU time only; the X server's share of drawing the
// repainted regions on screen is not in it.

#include "editor/TolmAudioProcessorEditor.h"
#include "editor/Visualizer.h"
#include "processor/TolmAudioProcessor.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1.0e-9;
}

double wallSeconds()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

/** Plays noise through the processor in real time, one block per block's duration. */
class AudioPlayer
{
public:
    explicit AudioPlayer (TolmAudioProcessor& processorToPlay) : processor (processorToPlay)
    {
        processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~AudioPlayer()
    {
        running = false;
        thread.join();
        processor.releaseResources();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);
        const auto blockDuration = std::chrono::duration<double> ((double)blockSize / sampleRate);
        auto next = std::chrono::steady_clock::now();

        while (running)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, (random.nextFloat() * 2.0f - 1.0f) * 0.3f);

            processor.processBlock (buffer, midi);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
            std::this_thread::sleep_until (next);
        }
    }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    TolmAudioProcessor& processor;
    std::atomic<bool> running{true};
    std::thread thread;
};

/** Runs the message loop for a while; returns the message thread's CPU seconds and the wall time. */
std::pair<double, double> runMessageLoop (double seconds)
{
    const auto cpuStart = threadCpuSeconds();
    const auto wallStart = wallSeconds();

    while (wallSeconds() - wallStart < seconds)
        juce::dispatchNextMessageOnSystemQueue (false);

    return {threadCpuSeconds() - cpuStart, wallSeconds() - wallStart};
}

/** The mean time of one visualizer pass over the window's current picture, in microseconds. */
double passMicroseconds (TolmAudioProcessorEditor& editor, TolmAudioProcessor& processor, bool forced)
{
    auto picture = editor.visualizerImage.createCopy();
    const auto mode = processor.shownMode.load();
    const auto& engine = processor.engine;
    constexpr int passes = 2000;

    const auto start = wallSeconds();

    for (int i = 0; i < passes; ++i)
        Visualizer::runPass (
            picture, editor.currentMask, editor.currentShadeMap, mode,
            [&engine] { return engine.getWetLevel(); }, true, forced);

    return (wallSeconds() - start) / passes * 1.0e6;
}
/** The mean time of one pass over level groups, the level steady or moving between two values. */
double groupedPassMicroseconds (TolmAudioProcessorEditor& editor, int mode, float from, float to)
{
    auto picture = editor.visualizerImage.createCopy();
    Visualizer::LevelGroups groups;
    groups.build (editor.currentMask, editor.currentShadeMap);
    groups.runPass (picture, mode, [from] { return from; }, [] (int, int, bool) {});
    constexpr int passes = 2000;

    const auto start = wallSeconds();

    for (int i = 0; i < passes; ++i)
    {
        const auto level = i % 2 == 0 ? to : from;
        groups.runPass (picture, mode, [level] { return level; }, [] (int, int, bool) {});
    }

    return (wallSeconds() - start) / passes * 1.0e6;
}

/** The mean time of one piece of the window's work and the painting of the area it repaints, as
    the window system has that area painted, in microseconds. */
template <typename Work>
double paintMicroseconds (TolmAudioProcessorEditor& editor, juce::Rectangle<int> area, int count, Work&& work)
{
    work();
    editor.createComponentSnapshot (area, true, 1.0f); // glyphs and pictures cached first

    const auto start = wallSeconds();

    for (int i = 0; i < count; ++i)
    {
        work();
        editor.createComponentSnapshot (area, true, 1.0f);
    }

    return (wallSeconds() - start) / count * 1.0e6;
}

void printPaintCosts (TolmAudioProcessorEditor& editor)
{
    using R = RepaintRegions::Region;
    const auto w = editor.getWidth(), h = editor.getHeight();
    const auto region = [w, h] (R r) { return RepaintRegions::regionFor (r, w, h); };
    const auto nothing = [] {};

    // A full paint from nothing kept (as after a change of mode or size), and once everything is
    // kept (as when the window is uncovered).
    const auto fullFromScratch =
        paintMicroseconds (editor, editor.getLocalBounds(), 20, [&] { editor.repaintRegion (editor.getLocalBounds()); });
    const auto fullKept = paintMicroseconds (editor, editor.getLocalBounds(), 20, nothing);

    editor.setPaintCaching (false);
    const auto fullUncached = paintMicroseconds (editor, editor.getLocalBounds(), 20, nothing);
    editor.setPaintCaching (true);

    // What a tick repaints: the modulation knob every tick, the visualizer every second tick, a
    // hovered knob's caption while the mouse is over it; the dial only when the reverb time moves.
    const auto modArea = editor.modulationTickArea();
    const auto modKnob = paintMicroseconds (editor, modArea, 200,
                                            [&] { editor.modSlider.repaint (modArea - editor.modSlider.getPosition()); });

    const auto visualizerArea = Visualizer::repaintRegionFor (w, h);
    const auto visualizer = paintMicroseconds (editor, visualizerArea, 100, [&] { editor.runVisualizerPass(); });

    editor.inputHovered = true;
    const auto hoveredKnob = paintMicroseconds (editor, region (R::inputHover), 200,
                                                [&] { editor.repaintRegion (region (R::inputHover)); });
    editor.inputHovered = false;

    const auto dial = paintMicroseconds (editor, region (R::centralDial), 20,
                                         [&] { editor.repaintRegion (region (R::centralDial)); });

    std::cout << "full paint, nothing kept:            " << fullFromScratch / 1000.0 << " ms\n";
    std::cout << "full paint, panel and controls kept: " << fullKept / 1000.0 << " ms\n";
    std::cout << "full paint, keeping switched off:    " << fullUncached / 1000.0 << " ms\n";
    std::cout << "tick: modulation knob:               " << modKnob << " us\n";
    std::cout << "tick: visualizer pass, whole region: " << visualizer << " us\n";
    std::cout << "tick: hovered input knob's caption:  " << hoveredKnob << " us\n";
    std::cout << "reverb time moved: dial region:      " << dial << " us\n";
    std::cout << "one tick (mod knob, visualizer, hovered knob): " << modKnob + visualizer + hoveredKnob
              << " us\n";
}
} // namespace

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? juce::jmax (1.0, std::atof (argv[1])) : 20.0;
    const auto uiSize = argc > 2 ? std::atoi (argv[2]) : 2;

    juce::ScopedJuceInitialiser_GUI gui;

    // A data folder of its own: the bench never reads or writes this machine's settings.
    const auto dataRoot = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("tolm-editor-bench", {}, false);
    dataRoot.createDirectory();

    {
        // On the heap, as a host keeps it: the engine's buffers are too large for a stack.
        auto processorOwner = std::make_unique<TolmAudioProcessor> (ViewSettingsFile (
            TolmDataFolder::viewSettings (dataRoot), dataRoot.getChildFile ("user/ViewSettings.xml")));
        auto& processor = *processorOwner;
        processor.uiSize = uiSize;
        processor.visOn = true;

        AudioPlayer player (processor);
        const auto idle = runMessageLoop (1.0); // the message loop alone, no window
        const auto idleShare = idle.first / idle.second;

        auto editor = std::make_unique<TolmAudioProcessorEditor> (processor, processor.parameters,
                                                                  TolmDataFolder::presets (dataRoot));
        editor->addToDesktop (0);
        editor->setVisible (true);
        runMessageLoop (1.0); // the first full paint, which is not the idle cost

        const auto open = runMessageLoop (seconds);
        const auto share = open.first / open.second;

        // The same with the visualizer switched off (ticks and the other regions' repaints), and
        // with the timer stopped (what remains is the window itself).
        editor->visOn = false;
        const auto withoutPass = runMessageLoop (seconds / 2.0);
        editor->stopTimer();
        const auto withoutTimer = runMessageLoop (seconds / 2.0);

        std::cout << std::fixed << std::setprecision (3);
        std::cout << "window " << editor->getWidth() << " x " << editor->getHeight() << ", audio playing, "
                  << open.second << " s\n";
        std::cout << "message thread, visualizer on:       " << share * 100.0 << " % of one core\n";
        std::cout << "message thread, visualizer off:      " << withoutPass.first / withoutPass.second * 100.0
                  << " % of one core\n";
        std::cout << "message thread, timer stopped:       "
                  << withoutTimer.first / withoutTimer.second * 100.0 << " % of one core\n";
        std::cout << "message thread without a window:     " << idleShare * 100.0 << " % of one core\n";
        std::cout << "wet level at the end: " << processor.engine.getWetLevel() << "\n";
        std::cout << "one visualizer pass walking every pixel of " << editor->currentMask.getWidth() << " x "
                  << editor->currentMask.getHeight() << ": " << passMicroseconds (*editor, processor, false)
                  << " us (forced: " << passMicroseconds (*editor, processor, true) << " us)\n";

        const auto mode = processor.shownMode.load();
        std::cout << "one pass over level groups, level steady: "
                  << groupedPassMicroseconds (*editor, mode, 0.35f, 0.35f)
                  << " us; level moving 0.30 <-> 0.40: " << groupedPassMicroseconds (*editor, mode, 0.3f, 0.4f)
                  << " us\n";

        printPaintCosts (*editor);

        editor->removeFromDesktop();
        editor.reset();
    }

    dataRoot.deleteRecursively();
    return 0;
}
