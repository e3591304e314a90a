#pragma once

#include "PresetManager.h"
#include "processor/SharedString.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The preset menu and the previous and next steps, without any window.

    It builds the menu of the library's six category folders with an item ID for every preset
    file, knows which item is the current preset, and keeps three holders of the current preset
    in step: the PresetManager's name and folder, and the processor's copies that outlive the
    editor. The editor shows presetMenu, passes the chosen ID to menuItemChosen, calls
    previousPreset and nextPreset from its buttons, and after each call mirrors the processor's
    name onto its name button and the two enabled flags onto its arrow buttons.
*/
class PresetBrowser
{
public:
    static constexpr int dismissedItem = 0;
    static constexpr int defaultPresetItem = 2;
    static constexpr int firstPresetItem = 100;

    /** The category folders directly under the library root, in the order the menu offers them. */
    static const juce::StringArray& getCategoryNames();

    PresetBrowser (PresetManager& presetManager, SharedString& processorPresetName,
                   SharedString& processorPresetFolder);

    /** The preset steps of opening an editor: start from the processor's name and folder, find
        their item in a fresh menu and enable the buttons. */
    void openEditor();

    /** A new menu of the library; refreshes presetItemPaths, nextPresetItem and, when the current
        preset is listed, currentPresetItem: found by its file when the current item was chosen or
        stepped to (so presets of the same name and files that do not load keep their place),
        otherwise by its name and folder. */
    juce::PopupMenu buildPresetMenu();

    /** Adds the folder's preset files, then its sub-folders as nested submenus. At the library
        root only the six category folders are listed, in their fixed order. */
    void addFolderToMenu (juce::PopupMenu& menu, const juce::String& folderPath);

    /** Handles the ID chosen from presetMenu; 0 when the menu was dismissed. */
    void menuItemChosen (int itemId);

    void previousPreset();
    void nextPreset();

    /** The enabled states of the previous and next buttons, as last set by the rule that
        menuItemChosen, previousPreset, nextPreset and openEditor apply. */
    bool isPreviousEnabled() const noexcept { return previousEnabled; }
    bool isNextEnabled() const noexcept { return nextEnabled; }

    juce::PopupMenu presetMenu;
    juce::HashMap<int, juce::String> presetItemPaths;
    int currentPresetItem = defaultPresetItem;
    int nextPresetItem = firstPresetItem;

private:
    void addFolder (juce::PopupMenu& menu, const juce::File& folder, juce::StringArray& openFolders);
    void addPresetFiles (juce::PopupMenu& menu, const juce::File& folder, bool stripPrefixes);
    juce::Array<juce::File> listTopLevel (const juce::Array<juce::File>& listing) const;
    void stepTo (int item);
    void copyToProcessor();
    void updateButtons();

    PresetManager& presets;

    // The file behind currentPresetItem once an item has been chosen or stepped to; empty while
    // the current preset is known only by name.
    juce::String currentPresetPath;

    SharedString& processorName;
    SharedString& processorFolder;

    bool previousEnabled = false;
    bool nextEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
