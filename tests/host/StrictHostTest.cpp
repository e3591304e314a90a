#include "HostExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The built VST3 bundle under what strict hosts and validators do: many instances, every common
// rate with block sizes that change on every call, automation and state changes racing the audio
// thread, re-preparation mid-stream and a long silent tail. Whatever the settings, a host must
// only ever receive finite samples within the output clamp.

namespace
{
// The engine's output clamp: about +9.5 dBFS.
constexpr float outputLimit = 3.0f;

// A strict host changes the block size on every call, among these.
constexpr int blockSizes[] = { 1, 7, 64, 511, 512, 4096 };
constexpr int numBlockSizes = (int) std::size (blockSizes);
constexpr int largestBlockSize = 4096;

constexpr double sampleRates[] = { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

// The three choice parameters that swap whole parts of the engine, each with three choices.
const int deviceIndex = hostParameterIndex ("mode");
const int driveModeIndex = hostParameterIndex ("driveMode");
const int modTypeIndex = hostParameterIndex ("modType");
constexpr int numChoices = 3;

float choiceValue (int choice)
{
    return (float) choice / (float) (numChoices - 1);
}

const char* const deviceNames[] = { "Artifact", "Mirror", "Rift" };

// ThreadSanitizer makes every shared access many times slower, and its step of the test command
// sets TOLM_RACE_CHECK=quick: the cases that race threads overlap for a quarter as many cycles of
// block sizes there. A race shows on the first accesses that are not ordered, so the shorter run
// still meets every hand-off many times.
int racingCycles (int usual)
{
    const auto* text = std::getenv ("TOLM_RACE_CHECK");
    return text != nullptr && std::strcmp (text, "quick") == 0 ? juce::jmax (1, usual / 4) : usual;
}

/** What a host would notice in the output of one run. */
struct OutputWatch
{
    /** Takes note of a block and returns its peak. */
    float check (const juce::AudioBuffer<float>& block, int numChannels) noexcept
    {
        auto blockPeak = 0.0f;

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const auto sample = block.getSample (channel, i);

                if (! std::isfinite (sample))
                {
                    if (nonFinite++ == 0)
                        firstNonFinite = samples + i;
                }
                else
                {
                    blockPeak = juce::jmax (blockPeak, std::abs (sample));
                }
            }

        peak = juce::jmax (peak, blockPeak);
        samples += block.getNumSamples();
        return blockPeak;
    }

    juce::int64 samples = 0;
    juce::int64 nonFinite = 0;
    juce::int64 firstNonFinite = -1;
    float peak = 0.0f;
};

void expectSane (const OutputWatch& watch)
{
    EXPECT_GT (watch.samples, 0);
    EXPECT_EQ (watch.nonFinite, 0) << "the first at sample frame " << watch.firstNonFinite << " of "
                                   << watch.samples;
    EXPECT_LE (watch.peak, outputLimit);
}

/** Plays noise and a tone through one hosted instance, block by block, as a host's audio callback
    does, and watches every output sample that comes back. */
class Player
{
public:
    Player (juce::AudioPluginInstance& instanceToPlay, int seed)
        : instance (instanceToPlay),
          numOutputs (instanceToPlay.getTotalNumOutputChannels()),
          buffer (juce::jmax (instanceToPlay.getTotalNumInputChannels(), numOutputs), largestBlockSize),
          random (seed)
    {
    }

    /** One block of the next size in the cycle of block sizes. */
    void playNext (float level = 0.5f)
    {
        play (blockSizes[nextSize], level);
        nextSize = (nextSize + 1) % numBlockSizes;
    }

    /** One block of the given size, the input at the given peak level; returns the output's peak. */
    float play (int numSamples, float level)
    {
        jassert (numSamples <= largestBlockSize);
        const auto numChannels = buffer.getNumChannels();
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, numSamples);

        // Output-only channels get the signal too: a host's buffer may hold anything there.
        for (int i = 0; i < numSamples; ++i)
        {
            const auto tone = (float) std::sin (phase);
            phase = std::fmod (phase + 0.0627, juce::MathConstants<double>::twoPi);

            for (int channel = 0; channel < numChannels; ++channel)
            {
                const auto noise = 2.0f * random.nextFloat() - 1.0f;
                block.setSample (channel, i, level * (0.5f * tone + 0.5f * noise));
            }
        }

        instance.processBlock (block, midi);
        return watch.check (block, numOutputs);
    }

    /** Plays blocks of one size for about the given time at the given rate; returns the output's peak. */
    float playFor (double seconds, double sampleRate, int blockSize, float level)
    {
        auto peak = 0.0f;

        for (auto remaining = (juce::int64) (seconds * sampleRate); remaining > 0; remaining -= blockSize)
            peak = juce::jmax (peak, play (blockSize, level));

        return peak;
    }

    OutputWatch watch;

private:
    juce::AudioPluginInstance& instance;
    const int numOutputs; // the layout stays as it is while a player plays
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::Random random;
    double phase = 0.0;
    int nextSize = 0;
};

/** A host's audio thread: plays block after block of the size cycle until stopped, doing the
    given host work before each block. */
class AudioThread
{
public:
    explicit AudioThread (Player& player, std::function<void()> beforeEachBlock = {})
        : thread ([this, &player, beforeEachBlock]
                  {
                      while (keepPlaying.load())
                      {
                          if (beforeEachBlock)
                              beforeEachBlock();

                          player.playNext();
                          ++blocksPlayed;
                      }
                  })
    {
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        keepPlaying = false;

        if (thread.joinable())
            thread.join();
    }

    int getBlocksPlayed() const noexcept { return blocksPlayed.load(); }

    /** Repeats the host work on the calling thread until the audio thread has played that many
        more blocks, so that the two really overlap. */
    void overlap (int numBlocks, const std::function<void()>& hostWork) const
    {
        const auto target = getBlocksPlayed() + numBlocks;

        while (getBlocksPlayed() < target)
            hostWork();
    }

    void waitForBlocks (int numBlocks) const
    {
        overlap (numBlocks, [] { std::this_thread::yield(); });
    }

private:
    std::atomic<bool> keepPlaying { true };
    std::atomic<int> blocksPlayed { 0 };
    std::thread thread; // last, so that everything it uses exists before it starts
};

/** What a host automating everything does in one go, with the host-side bypass among the rest. */
void setEveryParameter (juce::AudioPluginInstance& instance, juce::Random& random, bool notifyingHost)
{
    for (auto* parameter : instance.getParameters())
    {
        const auto value = random.nextFloat();

        if (notifyingHost)
            parameter->setValueNotifyingHost (value);
        else
            parameter->setValue (value);
    }
}

/** Our parameters' normalised values, as the host sees them. */
std::vector<float> hostValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;

    for (int i = 0; i < expectedParameterCount; ++i)
        values.push_back (instance.getParameters()[i]->getValue());

    return values;
}

// Values cross the VST3 normalised interface as doubles, and a skewed range may move a raw value
// in its last bits on the way: equal to float precision.
constexpr float valueTolerance = 1.0e-6f;

bool sameValues (const std::vector<float>& a, const std::vector<float>& b)
{
    return std::equal (a.begin(), a.end(), b.begin(), b.end(),
                       [] (float x, float y) { return std::abs (x - y) <= valueTolerance; });
}

void expectSameValues (const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], valueTolerance) << expectedParameters[i].name;
}

const auto stereoLayout = makeLayout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());

/** After a storm of changes the instance must still obey the host: back at its defaults and fully
    dry, the output gain alone sets the level. */
void expectToObeyTheHostAgain (juce::AudioPluginInstance& instance, Player& player, double sampleRate)
{
    auto& parameters = instance.getParameters();
    for (auto* parameter : parameters)
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    parameters[hostParameterIndex ("dryWet")]->setValueNotifyingHost (0.0f);
    auto* outputGain = parameters[hostParameterIndex ("output")];

    auto peakAfterSettling = [&]
    {
        // The gain and mix glide for 20 ms; a tenth of a second covers that with room to spare.
        player.playFor (0.1, sampleRate, 512, 0.5f);
        return player.playFor (0.1, sampleRate, 512, 0.5f);
    };

    // -24 dB: the input's peak of 0.5 becomes at most 0.5 x 0.0631 x 1.00015 (the centred pan).
    outputGain->setValueNotifyingHost (0.0f);
    EXPECT_LT (peakAfterSettling(), 0.032f);

    // 0 dB: noise and tone together come close to their peak of 0.5 within a few thousand samples.
    outputGain->setValueNotifyingHost (0.5f);
    EXPECT_GT (peakAfterSettling(), 0.3f);
}

class StrictHost : public Vst3Host
{
protected:
    /** A new instance with the given layout, prepared at the given rate for blocks of the given
        size: by default the largest the cycle hands out. */
    std::unique_ptr<juce::AudioPluginInstance> createPrepared (double sampleRate,
                                                               const Layout& layout = stereoLayout,
                                                               int preparedBlockSize = largestBlockSize)
    {
        auto instance = createInstance (sampleRate, preparedBlockSize);

        if (instance != nullptr)
        {
            EXPECT_TRUE (instance->setBusesLayout (layout));
            instance->prepareToPlay (sampleRate, preparedBlockSize);
        }

        return instance;
    }

    /** Every rate with every device, for about the given time each, in blocks of the cycle. */
    void playEveryRateAndDevice (int preparedBlockSize, double seconds)
    {
        for (const auto sampleRate : sampleRates)
            for (int device = 0; device < numChoices; ++device)
            {
                SCOPED_TRACE (juce::String (sampleRate) + " Hz, " + deviceNames[device]);
                auto instance = createPrepared (sampleRate, stereoLayout, preparedBlockSize);
                ASSERT_NE (instance, nullptr);
                instance->getParameters()[deviceIndex]->setValueNotifyingHost (choiceValue (device));

                Player player (*instance, device);
                while (player.watch.samples < (juce::int64) (seconds * sampleRate))
                    player.playNext();

                expectSane (player.watch);
                // The dry part of the default mix alone keeps the output well above this.
                EXPECT_GT (player.watch.peak, 0.05f);
            }
    }
};
} // namespace

//==============================================================================
TEST_F (StrictHost, FiftyInstancesInARowEachProcessing)
{
    for (int round = 0; round < 50; ++round)
    {
        SCOPED_TRACE ("instance " + std::to_string (round));
        auto instance = createPrepared (44100.0);
        ASSERT_NE (instance, nullptr);

        Player player (*instance, round);
        for (int block = 0; block < numBlockSizes; ++block)
            player.playNext();

        instance->releaseResources();
        expectSane (player.watch);
    }
}

TEST_F (StrictHost, EightInstancesProcessingAtOnce)
{
    constexpr int numInstances = 8;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    std::vector<std::unique_ptr<Player>> players;

    for (int i = 0; i < numInstances; ++i)
    {
        instances.push_back (createPrepared (48000.0));
        ASSERT_NE (instances.back(), nullptr);

        // Each on another device, so that any state the instances share is exercised.
        instances.back()->getParameters()[deviceIndex]->setValueNotifyingHost (choiceValue (i % numChoices));
        players.push_back (std::make_unique<Player> (*instances.back(), i));
    }

    {
        std::vector<std::unique_ptr<AudioThread>> threads;
        for (auto& player : players)
            threads.push_back (std::make_unique<AudioThread> (*player));

        // Twenty cycles of the block sizes each, about two seconds of audio per instance.
        for (auto& thread : threads)
            thread->waitForBlocks (racingCycles (20) * numBlockSizes);
    }

    for (int i = 0; i < numInstances; ++i)
    {
        SCOPED_TRACE ("instance " + std::to_string (i));
        expectSane (players[(size_t) i]->watch);
    }

    players.clear();
    instances.clear();
}

//==============================================================================
TEST_F (StrictHost, EveryRateWithBlockSizesChangingOnEveryCall)
{
    // A second of audio per rate and device: a few dozen changes of block size.
    playEveryRateAndDevice (largestBlockSize, 1.0);
}

//==============================================================================
TEST_F (StrictHost, EveryParameterAutomatedFromTheAudioThreadAndTheMessageThreadAtOnce)
{
    auto instance = createPrepared (48000.0);
    ASSERT_NE (instance, nullptr);

    Player player (*instance, 7);
    juce::Random audioRandom (1), hostRandom (2);
    AudioThread audio (player, [&] { setEveryParameter (*instance, audioRandom, false); });

    // About twenty seconds of audio, every block with new values for every parameter from both sides.
    audio.overlap (racingCycles (200) * numBlockSizes, [&] { setEveryParameter (*instance, hostRandom, true); });
    audio.stop();

    expectToObeyTheHostAgain (*instance, player, 48000.0);
    expectSane (player.watch);
}

TEST_F (StrictHost, DeviceDriveModeAndModTypeSwitchedRapidly)
{
    auto instance = createPrepared (48000.0);
    ASSERT_NE (instance, nullptr);

    // Settings that keep each part of the engine busy: a fully wet, long, driven, modulated sound.
    auto& parameters = instance->getParameters();
    for (const auto& [id, value] : { std::pair { "dryWet", 1.0f }, { "reverbTime", 1.0f }, { "drive", 1.0f },
                                     { "mod", 1.0f }, { "preDelay", 0.1f } })
        parameters[hostParameterIndex (id)]->setValueNotifyingHost (value);

    // Both threads step through all 27 combinations of the three choices, each at its own pace.
    auto stepChoices = [&parameters] (int step, bool notifyingHost)
    {
        const auto slower = step / numChoices, slowest = slower / numChoices;

        for (const auto& [index, choice] : { std::pair { deviceIndex, step % numChoices },
                                             { driveModeIndex, slower % numChoices },
                                             { modTypeIndex, slowest % numChoices } })
        {
            if (notifyingHost)
                parameters[index]->setValueNotifyingHost (choiceValue (choice));
            else
                parameters[index]->setValue (choiceValue (choice));
        }
    };

    Player player (*instance, 11);
    int audioStep = 0, hostStep = 0;
    AudioThread audio (player, [&] { stepChoices (audioStep++, false); });
    audio.overlap (racingCycles (200) * numBlockSizes, [&] { stepChoices (hostStep += 5, true); });
    audio.stop();

    expectToObeyTheHostAgain (*instance, player, 48000.0);
    expectSane (player.watch);
}

//==============================================================================
TEST_F (StrictHost, StateSavedAndRestoredWhileAudioRuns)
{
    // A state worth restoring: another device, a long driven time, every choice moved.
    auto source = createInstance();
    ASSERT_NE (source, nullptr);
    for (const auto& [id, value] : { std::pair { "dryWet", 0.9f }, { "reverbTime", 1.0f }, { "mode", 1.0f },
                                     { "preDelay", 0.3f }, { "drive", 0.7f }, { "driveMode", 1.0f },
                                     { "driveSig", 1.0f }, { "modType", 0.5f }, { "input", 0.8f } })
        source->getParameters()[hostParameterIndex (id)]->setValueNotifyingHost (value);

    juce::MemoryBlock changedState, defaultState;
    source->getStateInformation (changedState);
    const auto changedValues = hostValues (*source);

    auto fresh = createInstance();
    ASSERT_NE (fresh, nullptr);
    fresh->getStateInformation (defaultState);
    const auto defaultValues = hostValues (*fresh);
    ASSERT_FALSE (sameValues (changedValues, defaultValues));

    auto instance = createPrepared (48000.0);
    ASSERT_NE (instance, nullptr);
    Player player (*instance, 3);
    AudioThread audio (player);

    // Each restore is in force at once, and the running instance saves its state in between.
    int rounds = 0, mismatches = 0;
    juce::MemoryBlock saved;
    audio.overlap (racingCycles (200) * numBlockSizes,
                   [&]
                   {
                       const auto changed = rounds++ % 2 == 0;
                       const auto& state = changed ? changedState : defaultState;
                       const auto& values = changed ? changedValues : defaultValues;
                       instance->setStateInformation (state.getData(), (int) state.getSize());
                       mismatches += sameValues (hostValues (*instance), values) ? 0 : 1;
                       instance->getStateInformation (saved);
                   });

    // The changed state restored into the running instance stays in force while audio goes on.
    instance->setStateInformation (changedState.getData(), (int) changedState.getSize());
    audio.waitForBlocks (2 * numBlockSizes);
    instance->getStateInformation (saved);
    audio.stop();

    EXPECT_EQ (mismatches, 0) << "of " << rounds << " restores";
    expectSameValues (hostValues (*instance), changedValues);

    // What the running instance saved brings another instance to the same values.
    fresh->setStateInformation (saved.getData(), (int) saved.getSize());
    expectSameValues (hostValues (*fresh), changedValues);

    expectSane (player.watch);
}

TEST_F (StrictHost, FactoryPresetsRestoredIntoARunningInstance)
{
    const juce::File presetFolder (TOLM_PRESETS_FOLDER);
    auto presetFiles = presetFolder.findChildFiles (juce::File::findFiles, true, "*.tolm");
    ASSERT_FALSE (presetFiles.isEmpty());
    presetFiles.sort();

    // A host only has the normalised values: each preset's raw values go in through the
    // parameters' own text parsing (numbers) or their steps (choices), and out as a saved state.
    auto source = createInstance();
    ASSERT_NE (source, nullptr);
    std::vector<juce::MemoryBlock> states;
    std::vector<std::vector<float>> values;

    for (const auto& file : presetFiles)
    {
        SCOPED_TRACE (file.getFileName());
        const auto preset = juce::parseXML (file);
        ASSERT_NE (preset, nullptr);
        const auto* params = preset->getChildByName ("Params");
        ASSERT_NE (params, nullptr);

        for (const auto* param : params->getChildWithTagNameIterator ("PARAM"))
        {
            const auto index = hostParameterIndex (param->getStringAttribute ("id"));
            ASSERT_GE (index, 0) << param->getStringAttribute ("id");
            auto* parameter = source->getParameters()[index];
            const auto raw = param->getStringAttribute ("value");
            const auto lastChoice = (float) (parameter->getNumSteps() - 1);
            const auto value = expectedParameters[index].isChoice ? raw.getFloatValue() / lastChoice
                                                                  : parameter->getValueForText (raw);
            parameter->setValueNotifyingHost (value);
        }

        states.emplace_back();
        source->getStateInformation (states.back());
        values.push_back (hostValues (*source));
    }

    // The default preset holds every default: the way in keeps the values.
    const auto defaultPreset = presetFiles.indexOf (presetFolder.getChildFile ("Default.tolm"));
    ASSERT_GE (defaultPreset, 0);
    auto fresh = createInstance();
    ASSERT_NE (fresh, nullptr);
    expectSameValues (values[(size_t) defaultPreset], hostValues (*fresh));

    auto instance = createPrepared (48000.0);
    ASSERT_NE (instance, nullptr);
    Player player (*instance, 17);
    AudioThread audio (player);

    // Each preset plays for at least a whole cycle of block sizes before the next one arrives.
    int mismatches = 0;
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < states.size(); ++i)
        {
            instance->setStateInformation (states[i].getData(), (int) states[i].getSize());
            audio.waitForBlocks (numBlockSizes);
            mismatches += sameValues (hostValues (*instance), values[i]) ? 0 : 1;
        }

    audio.stop();

    EXPECT_EQ (mismatches, 0) << "of " << 3 * states.size() << " restores";
    expectSane (player.watch);
}

//==============================================================================
TEST_F (StrictHost, EveryLayoutReprepareWithANewRateMidStream)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto monoToStereo = makeLayout (mono, juce::AudioChannelSet::stereo());

    for (const auto& layout : { makeLayout (mono, mono), monoToStereo, stereoLayout })
    {
        SCOPED_TRACE (std::to_string (layout.getMainInputChannels()) + " in, "
                      + std::to_string (layout.getMainOutputChannels()) + " out");
        auto instance = createPrepared (44100.0, layout);
        ASSERT_NE (instance, nullptr);
        ASSERT_EQ (instance->getTotalNumOutputChannels(), layout.getMainOutputChannels());

        Player player (*instance, 5);
        AudioThread audio (player);

        // The host serialises prepare with its audio callback; the audio thread never stops asking.
        for (const auto sampleRate : { 96000.0, 22050.0, 192000.0 })
        {
            audio.waitForBlocks (10 * numBlockSizes);
            instance->prepareToPlay (sampleRate, largestBlockSize);
        }

        audio.waitForBlocks (10 * numBlockSizes);
        audio.stop();

        EXPECT_EQ (instance->getSampleRate(), 192000.0);
        // Still playing at the last rate: the dry part of the default mix alone stays well above this.
        EXPECT_GT (player.playFor (0.1, 192000.0, 512, 0.5f), 0.05f);
        expectSane (player.watch);
    }
}

//==============================================================================
TEST_F (StrictHost, SilentInputForTheTailLengthEndsInSilence)
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;

    for (int device = 0; device < numChoices; ++device)
    {
        SCOPED_TRACE (deviceNames[device]);
        auto instance = createPrepared (sampleRate, stereoLayout, blockSize);
        ASSERT_NE (instance, nullptr);
        instance->getParameters()[deviceIndex]->setValueNotifyingHost (choiceValue (device));

        Player player (*instance, device);
        player.playFor (2.0, sampleRate, blockSize, 0.5f);
        player.playFor (instance->getTailLengthSeconds() - 0.1, sampleRate, blockSize, 0.0f);

        // What is left in the last tenth of a second of the tail.
        const auto endPeak = player.playFor (0.1, sampleRate, blockSize, 0.0f);
        const auto endDb = juce::Decibels::gainToDecibels (endPeak, -400.0f);
        const auto name = std::string (deviceNames[device]);
        RecordProperty ("tailEndDb" + name, juce::String (endDb, 1).toStdString());
        std::cout << "[ measured ] " << name << ": " << endDb << " dBFS at the end of the tail\n";

        expectSane (player.watch);
        // Ninety decibels under full scale: inaudible at any level a mix is listened to.
        EXPECT_LT (endDb, -90.0f);
    }
}

//==============================================================================
namespace juce
{
// The framework's own step of its message loop: the host's event loop, which also carries the
// plug-in window's timers and repaints.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Bytes the C library has handed out and not yet had back, for the plug-in and the host alike.
size_t bytesInUse()
{
    return mallinfo2().uordblks;
}
} // namespace

TEST_F (StrictHost, EditorOpenedAndClosedFiftyTimesWhileAudioPlays)
{
    auto instance = createPrepared (48000.0);
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    Player player (*instance, 15);
    AudioThread audio (player);

    // A host window around the plug-in's own, on screen while a few blocks play, then closed.
    const auto openWindow = [&instance, &audio]
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (instance->createEditorIfNeeded());

        if (window != nullptr)
        {
            window->addToDesktop (0);
            window->setVisible (true);
            audio.overlap (3, [] { juce::dispatchNextMessageOnSystemQueue (true); });
        }

        return window;
    };

    // The window of the plug-in's own editor, in one of its four sizes.
    {
        const auto window = openWindow();
        ASSERT_NE (window, nullptr);
        const auto size = std::make_pair (window->getWidth(), window->getHeight());
        const std::pair<int, int> editorSizes[] = { { 792, 484 }, { 954, 583 }, { 1080, 660 }, { 900, 550 } };
        EXPECT_NE (std::find (std::begin (editorSizes), std::end (editorSizes), size), std::end (editorSizes))
            << size.first << " x " << size.second;
    }

    const auto before = (juce::int64) bytesInUse();
    juce::int64 oneWindow = 0;

    for (int round = 0; round < 50; ++round)
    {
        SCOPED_TRACE ("window " + std::to_string (round));
        auto window = openWindow();
        ASSERT_NE (window, nullptr);

        if (round == 0)
            oneWindow = (juce::int64) bytesInUse() - before;

        window.reset();
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
    }

    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }

    const auto after = (juce::int64) bytesInUse();
    audio.stop();

    // Fifty windows left behind would hold fifty times what one open window holds; allow a
    // fraction of one for what the host's own loop keeps.
    std::cout << "[ measured ] one open window " << oneWindow << " bytes, 50 closed windows left "
              << after - before << " bytes\n";
    EXPECT_GT (oneWindow, 100000);
    EXPECT_LT (after - before, oneWindow / 2);

    instance->releaseResources();
    expectSane (player.watch);
}

//==============================================================================
// Last in the file: in a run of the whole executable, a crash here leaves the other results standing.
TEST_F (StrictHost, BlocksLargerThanPreparedAtEveryRate)
{
    // Prepared for 512 samples, then handed blocks of up to eight times that.
    playEveryRateAndDevice (512, 0.25);
}
