#include "../presets/PresetTestSupport.h"
#include "EditorTestSupport.h"

#include <BinaryData.h>

#include <optional>
#include <set>

// The options menu, menu results that come late, the 16 ms timer and the visualizer picture, driven
// through the window as a user and a host drive it.

namespace
{
juce::Component* openMenuWindow()
{
    return juce::ModalComponentManager::getInstance()->getModalComponent (0);
}

/** One tick of the window's timer. The test's own ticks replace the real timer, so each test
    sees the same sequence of ticks on every run. */
void tick (TolmAudioProcessorEditor& editor, int count = 1)
{
    for (int i = 0; i < count; ++i)
        static_cast<juce::Timer&> (editor).timerCallback();
}

struct OptionsItemState
{
    bool present = false, ticked = false;
};

OptionsItemState optionsItem (juce::PopupMenu& menu, int itemId)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID == itemId)
            return {true, it.getItem().isTicked};

    return {};
}

// What the view settings file on disk says, if there is one.
std::optional<ViewSettings> settingsOnDisk (const juce::File& file)
{
    if (!file.existsAsFile())
        return std::nullopt;

    if (auto xml = juce::XmlDocument::parse (file))
        return ViewSettingsFile::fromXml (*xml);

    return std::nullopt;
}

float brightnessOf (const juce::Image& image, int x, int y)
{
    const auto colour = image.getPixelAt (x, y); // un-premultiplied
    return (float)juce::jmax (colour.getRed(), colour.getGreen(), colour.getBlue()) / 255.0f;
}

juce::Image embedded (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

/** A picture drawn to another size in a cleared image, so the edge pixels that the resampler
    covers only in part come out the same every time. */
juce::Image drawnAtSize (const juce::Image& image, int width, int height,
                         juce::Graphics::ResamplingQuality quality)
{
    if (image.getWidth() == width && image.getHeight() == height)
        return image;

    juce::Image result (image.getFormat(), width, height, true);
    juce::Graphics g (result);
    g.setImageResamplingQuality (quality);
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float)width / (float)image.getWidth(),
                                                                 (float)height / (float)image.getHeight()));
    return result;
}

/** The picture each mode shows while the wet level rests at -96: built straight from the
    embedded mask and shade, drawn to the area's size as the window shows them. */
std::vector<bool> restPicture (int mode, int width, int height)
{
    struct Pictures
    {
        juce::Image mask, shade;
        juce::Graphics::ResamplingQuality shadeQuality;
    };

    const Pictures pictures[] = {
        {embedded (BinaryData::artifactMask_png, BinaryData::artifactMask_pngSize),
         embedded (BinaryData::artifactShade_png, BinaryData::artifactShade_pngSize),
         juce::Graphics::highResamplingQuality},
        {embedded (BinaryData::mirrorMask_png, BinaryData::mirrorMask_pngSize),
         embedded (BinaryData::mirrorShade_png, BinaryData::mirrorShade_pngSize),
         juce::Graphics::lowResamplingQuality},
        {embedded (BinaryData::riftMask_png, BinaryData::riftMask_pngSize),
         embedded (BinaryData::riftShade_png, BinaryData::riftShade_pngSize),
         juce::Graphics::mediumResamplingQuality},
    };

    const auto& p = pictures[mode];
    const auto mask = drawnAtSize (p.mask, width, height, juce::Graphics::highResamplingQuality);
    const auto shade = drawnAtSize (p.shade, width, height, p.shadeQuality);
    std::vector<bool> lit ((size_t)(width * height));

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const bool inMask = brightnessOf (mask, x, y) > 0.5f;
            const bool white = brightnessOf (shade, x, y) == 1.0f;
            const bool on = mode == 0 ? inMask : mode == 1 ? (white ? inMask : !inMask) : (white && inMask);
            lit[(size_t)(y * width + x)] = on;
        }
    }

    return lit;
}

/** How many pixels of the window's picture differ from the expected one; a lit pixel must be the
    opaque lit colour and an unlit one fully transparent. */
int pixelsDifferentFrom (const juce::Image& picture, const std::vector<bool>& expected)
{
    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);
    int different = 0;

    for (int y = 0; y < picture.getHeight(); ++y)
    {
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto argb = data.getPixelColour (x, y).getARGB();
            const auto want = expected[(size_t)(y * picture.getWidth() + x)] ? 0xffa19d9du : 0u;
            different += argb != want ? 1 : 0;
        }
    }

    return different;
}

int countLit (const std::vector<bool>& picture)
{
    return (int)std::count (picture.begin(), picture.end(), true);
}
} // namespace

/** A window on screen with its real timer stopped, and the options menu opened by a click. */
struct EditorEvents : public EditorFixture
{
    std::unique_ptr<TolmAudioProcessorEditor> editor;
    std::unique_ptr<Mouse> mouse;

    void open()
    {
        editor = openEditor();
        editor->stopTimer();
        mouse = std::make_unique<Mouse> (*editor);
    }

    void close()
    {
        mouse.reset();
        editor.reset();
    }

    void TearDown() override
    {
        if (auto* menu = openMenuWindow())
            menu->exitModalState (0);

        dispatchPendingMessages();
        close();
    }

    juce::File settingsFile() const { return TolmDataFolder::viewSettings (data.root); }

    /** Opens a menu with a click on its button; the open menu window, or nothing. */
    juce::Component* clickToOpen (juce::Button& button)
    {
        mouse->click (mouse->centreOf (button));
        return openMenuWindow();
    }

    /** The menu finishes as the user's pick finishes it, and its result comes back through the
        message loop. */
    static void finish (juce::Component& menu, int result)
    {
        menu.exitModalState (result);
        dispatchPendingMessages();
    }

    void chooseFromOptions (int item)
    {
        auto* menu = clickToOpen (editor->optionsButton);
        ASSERT_NE (menu, nullptr);
        finish (*menu, item);
    }
};

//==============================================================================
TEST_F (EditorEvents, OptionsMenuOffersTheSizesTheSwitchAndTheManualWithTheCurrentOnesTicked)
{
    processor->uiSize = 3;
    open();
    ASSERT_NE (clickToOpen (editor->optionsButton), nullptr);

    const std::pair<int, bool> items[] = {{1, false}, {2, false}, {3, true}, {4, true}, {5, false}};

    for (const auto& [id, ticked] : items)
    {
        const auto item = optionsItem (editor->optionsMenu, id);
        EXPECT_TRUE (item.present) << id;
        EXPECT_EQ (item.ticked, ticked) << id;
    }
}

TEST_F (EditorEvents, PickingASizeResizesAndWritesTheSettingsOnlyWhenTheSizeChanges)
{
    struct Case
    {
        int startSize, pick, width, height;
        bool written;
    };

    const Case cases[] = {
        {2, 2, 954, 583, false}, // the current size
        {3, 3, 1080, 660, false}, {2, 3, 1080, 660, true},
        {3, 1, 792, 484, true},   {0, 2, 954, 583, true}, // a stored size we do not know, 900 x 550
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.startSize) + " -> " + juce::String (c.pick));
        settingsFile().deleteFile();
        processor->uiSize = c.startSize;
        open();
        const auto topLeft = editor->getPosition();

        chooseFromOptions (c.pick);

        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_EQ (editor->getPosition(), topLeft);
        EXPECT_EQ (settingsFile().existsAsFile(), c.written);

        if (c.written)
        {
            EXPECT_EQ (processor->uiSize.load(), c.pick);
            ASSERT_TRUE (settingsOnDisk (settingsFile()).has_value());
            EXPECT_EQ (settingsOnDisk (settingsFile())->uiSize, c.pick);
        }
        else
        {
            EXPECT_EQ (processor->uiSize.load(), c.startSize);
        }

        close();
    }
}

TEST_F (EditorEvents, TogglingTheVisualizerTwiceWritesTwiceAndEndsWhereItBegan)
{
    open();
    ASSERT_TRUE (processor->visOn.load());

    for (const bool expected : {false, true})
    {
        settingsFile().deleteFile();
        chooseFromOptions (TolmAudioProcessorEditor::visualizerItem);

        EXPECT_EQ (processor->visOn.load(), expected);
        const auto written = settingsOnDisk (settingsFile());
        ASSERT_TRUE (written.has_value());
        EXPECT_EQ (written->visOn, expected);

        // The tick mark follows the next time the menu opens.
        auto* menu = clickToOpen (editor->optionsButton);
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (optionsItem (editor->optionsMenu, TolmAudioProcessorEditor::visualizerItem).ticked,
                   expected);
        finish (*menu, 0);
    }

    // The switch lives in the processor: the next window opens with it.
    close();
    processor->visOn = false;
    open();
    auto* menu = clickToOpen (editor->optionsButton);
    ASSERT_NE (menu, nullptr);
    EXPECT_FALSE (optionsItem (editor->optionsMenu, TolmAudioProcessorEditor::visualizerItem).ticked);
}

TEST_F (EditorEvents, ADismissedMenuChangesNothing)
{
    writeFile (library().getChildFile ("Venues/01 Cave.tolm"), presetDocument ({{"dryWet", "11"}}));
    open();
    const auto presetName = editor->presetNameButton.getButtonText();
    const auto mix = parameter ("dryWet").getValue();

    for (auto* button : {&editor->optionsButton, &editor->presetNameButton})
    {
        auto* menu = clickToOpen (*button);
        ASSERT_NE (menu, nullptr);
        finish (*menu, 0);

        EXPECT_EQ (editor->getWidth(), 954);
        EXPECT_EQ (processor->uiSize.load(), 2);
        EXPECT_TRUE (processor->visOn.load());
        EXPECT_FALSE (settingsFile().existsAsFile());
        EXPECT_FALSE (data.viewSettings().getUserFile().existsAsFile());
        EXPECT_EQ (editor->presetNameButton.getButtonText(), presetName);
        EXPECT_EQ (processor->currentPresetName.get(), presetName);
        EXPECT_EQ (parameter ("dryWet").getValue(), mix);
    }
}

TEST_F (EditorEvents, AResultThatArrivesAfterTheWindowClosedIsIgnored)
{
    writeFile (library().getChildFile ("Venues/01 Cave.tolm"), presetDocument ({{"dryWet", "11"}}));
    const auto mix = parameter ("dryWet").getValue();
    const auto presetName = processor->currentPresetName.get();

    struct Case
    {
        const char* menu;
        int item;
    };

    const Case cases[] = {{"options", TolmAudioProcessorEditor::visualizerItem},
                          {"options", TolmAudioProcessorEditor::largeSizeItem},
                          {"preset", 100}};

    // The user picks an item, and the host closes the window before the pick is delivered.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.menu) + " " + juce::String (c.item));
        open();
        auto* menu = clickToOpen (juce::String (c.menu) == "options" ? editor->optionsButton
                                                                     : editor->presetNameButton);
        ASSERT_NE (menu, nullptr);

        menu->exitModalState (c.item);
        close();
        dispatchPendingMessages();

        EXPECT_TRUE (processor->visOn.load());
        EXPECT_EQ (processor->uiSize.load(), 2);
        EXPECT_FALSE (settingsFile().existsAsFile());
        EXPECT_EQ (parameter ("dryWet").getValue(), mix);
        EXPECT_EQ (processor->currentPresetName.get(), presetName);
    }
}

TEST_F (EditorEvents, UserManualOpensTheInstalledFileAndNothingWhenItIsMissing)
{
    const auto manual = data.root.getChildFile ("Tolm - User Manual.pdf");

    struct Case
    {
        bool installed, withOpener;
        int expectedOpens;
    };

    const Case cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int)c.installed) + juce::String ((int)c.withOpener));

        if (c.installed)
            ASSERT_TRUE (manual.replaceWithText ("%PDF-1.4\n"));
        else
            manual.deleteFile();

        open();
        juce::Array<juce::File> opened;

        if (c.withOpener)
            editor->openDocument = [&opened] (const juce::File& f) { opened.add (f); };
        else
            editor->openDocument = nullptr;

        chooseFromOptions (TolmAudioProcessorEditor::userManualItem);

        ASSERT_EQ (opened.size(), c.expectedOpens);

        if (c.expectedOpens > 0)
        {
            EXPECT_EQ (opened[0], manual);
        }

        EXPECT_FALSE (settingsFile().existsAsFile());
        close();
    }
}

//==============================================================================
TEST_F (EditorEvents, RestPicturesOfEachModeAtNativeAndScaledSize)
{
    struct Size
    {
        int uiSize, width, height;
    };

    const Size sizes[] = {{3, 374, 245}, {0, 312, 205}}; // 1080 x 660 native; 900 x 550 scaled

    for (const auto& size : sizes)
    {
        for (int mode = 0; mode < 3; ++mode)
        {
            SCOPED_TRACE (juce::String (size.uiSize) + " mode " + juce::String (mode));
            processor->uiSize = size.uiSize;
            setChoice ("mode", mode);
            open();
            ASSERT_EQ (processor->engine.getWetLevel(), -96.0f);

            tick (*editor);

            const auto& picture = editor->visualizerImage;
            ASSERT_EQ (picture.getWidth(), size.width);
            ASSERT_EQ (picture.getHeight(), size.height);

            const auto expected = restPicture (mode, size.width, size.height);
            EXPECT_GT (countLit (expected), 0);
            EXPECT_EQ (pixelsDifferentFrom (picture, expected), 0);
            close();
        }
    }
}

TEST_F (EditorEvents, PassesOverLevelGroupsGiveWhatTheWalkOverEveryPixelGives)
{
    // The window's passes visit only the pixels whose threshold the level has crossed. Over a
    // run of levels (steady, drifting, jumping, and landing exactly on thresholds) the picture
    // must come out as the walk over every pixel leaves it, with every changed pixel reported.
    juce::Random random (11);
    std::vector<float> levels{-96.0f, -96.0f, 0.5f, 0.5f, 1.0f, 0.0f, 128.0f / 255.0f, 127.0f / 255.0f};

    for (int i = 0; i < 40; ++i)
        levels.push_back (levels.back() + 0.03f * (random.nextFloat() - 0.5f));

    for (int i = 0; i < 40; ++i)
        levels.push_back (i % 5 == 0 ? (float)random.nextInt (256) / 255.0f : random.nextFloat() * 1.2f - 0.1f);

    for (const auto uiSize : {3, 1})
    {
        for (int mode = 0; mode < 3; ++mode)
        {
            SCOPED_TRACE (juce::String (uiSize) + " mode " + juce::String (mode));
            processor->uiSize = uiSize;
            setChoice ("mode", mode);
            open();
            tick (*editor); // the first, forced, pass

            const auto& mask = editor->currentMask;
            const auto* map = editor->currentShadeMap;
            auto walked = editor->visualizerImage.createCopy();
            auto grouped = editor->visualizerImage.createCopy();
            Visualizer::LevelGroups groups;
            groups.build (mask, map);

            for (size_t step = 0; step < levels.size(); ++step)
            {
                const auto level = levels[step];
                const auto before = grouped.createCopy();
                Visualizer::runPass (walked, mask, map, mode, [level] { return level; }, true, false);

                std::set<std::pair<int, int>> reported;
                groups.runPass (grouped, mode, [level] { return level; },
                                [&reported] (int x, int y, bool) { reported.insert ({x, y}); });

                std::set<std::pair<int, int>> changed;
                int different = 0;

                for (int y = 0; y < grouped.getHeight(); ++y)
                    for (int x = 0; x < grouped.getWidth(); ++x)
                    {
                        const auto pixel = grouped.getPixelAt (x, y).getARGB();
                        different += pixel != walked.getPixelAt (x, y).getARGB() ? 1 : 0;

                        if (pixel != before.getPixelAt (x, y).getARGB())
                            changed.insert ({x, y});
                    }

                ASSERT_EQ (different, 0) << "level " << level << " at step " << step;
                ASSERT_EQ (reported, changed) << "level " << level << " at step " << step;

                // Halfway, the picture is rewritten behind the groups' back, as a forced pass
                // does: forgetting their sides brings them back in step.
                if (step == levels.size() / 2)
                {
                    Visualizer::runPass (walked, mask, map, mode, [] { return -96.0f; }, false, true);
                    Visualizer::runPass (grouped, mask, map, mode, [] { return -96.0f; }, false, true);
                    groups.forgetSides();
                }
            }

            close();
        }
    }
}

TEST_F (EditorEvents, HostAutomationOfTheModeRelaysOutInOneTickAndRedrawsAllOnTheNextEvenTick)
{
    // With the visualizer off, only a forced pass changes the picture.
    processor->visOn = false;
    processor->uiSize = 3;
    open();

    tick (*editor); // even tick: the first, forced, pass
    const auto artifact = restPicture (0, 374, 245);
    const auto mirror = restPicture (1, 374, 245);
    ASSERT_EQ (pixelsDifferentFrom (editor->visualizerImage, artifact), 0);
    ASSERT_GT (pixelsDifferentFrom (editor->visualizerImage, mirror), 0);

    setChoice ("mode", 1);
    tick (*editor); // odd tick: relayout, no pass

    EXPECT_EQ (processor->shownMode.load(), 1);
    EXPECT_TRUE (editor->modeButtons[1].getToggleState());
    EXPECT_FALSE (editor->modeButtons[0].getToggleState());
    EXPECT_EQ (editor->mirrorPurSlider.getBounds(), juce::Rectangle<int> (770, 306, 135, 135));
    EXPECT_TRUE (editor->artifactVolSlider.getBounds().isEmpty());
    EXPECT_EQ (pixelsDifferentFrom (editor->visualizerImage, artifact), 0);

    tick (*editor); // even tick: the whole picture in the new mode
    EXPECT_EQ (pixelsDifferentFrom (editor->visualizerImage, mirror), 0);

    // Nothing forces the next passes, and with the visualizer off the picture stays.
    setChoice ("mode", 1);
    tick (*editor, 4);
    EXPECT_EQ (pixelsDifferentFrom (editor->visualizerImage, mirror), 0);
}

TEST_F (EditorEvents, ModulationKnobCountersWrapAt170200And140)
{
    open();
    auto* style = dynamic_cast<TolmLookAndFeel*> (&editor->modSlider.getLookAndFeel());
    ASSERT_NE (style, nullptr);

    struct Counter
    {
        const float* value;
        float top;
        juce::Array<int> wraps{};
    };

    Counter counters[] = {{&style->animationPhaseA, 170.0f},
                          {&style->animationPhaseB, 200.0f},
                          {&style->animationPhaseC, 140.0f}};
    std::array<float, 3> previous{0.0f, 0.0f, 0.0f};

    for (int t = 1; t <= 402; ++t)
    {
        tick (*editor);

        for (size_t i = 0; i < 3; ++i)
        {
            const auto value = *counters[i].value;

            if (value == 0.0f)
            {
                EXPECT_EQ (previous[i], counters[i].top) << "counter " << i << " at tick " << t;
                counters[i].wraps.add (t);
            }
            else
            {
                EXPECT_EQ (value, previous[i] + 1.0f) << "counter " << i << " at tick " << t;
            }

            previous[i] = value;
        }
    }

    EXPECT_EQ (counters[0].wraps, juce::Array<int> ({171, 342}));
    EXPECT_EQ (counters[1].wraps, juce::Array<int> ({201, 402}));
    EXPECT_EQ (counters[2].wraps, juce::Array<int> ({141, 282}));
}

TEST_F (EditorEvents, CentralDialDecorationFollowsTheReverberationWithinOneTick)
{
    struct Case
    {
        float reverbTime;
        std::array<float, 4> shape;
    };

    const Case cases[] = {
        {0.0f, {-7.0f, 3.0f, -0.06283185f, 0.009424778f}},
        {0.5f, {0.0f, 7.0f, 0.0f, 0.03769911f}},
        {1.0f, {7.0f, 3.0f, 0.06283185f, 0.009424778f}},
    };

    open();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reverbTime);
        auto& reverbTime = parameter ("reverbTime");
        reverbTime.setValueNotifyingHost (reverbTime.convertTo0to1 (c.reverbTime));
        dispatchPendingMessages(); // the slider's attachment follows the parameter asynchronously
        tick (*editor);

        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR (editor->reverbTimeShape[i], c.shape[i], 1.0e-5f) << i;
    }
}
