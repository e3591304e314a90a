#include "PresetBrowser.h"

#include "Utf8Text.h"

#include <algorithm>
#include <filesystem>

namespace
{
// The folder of a preset restored from a state that did not say where it came from.
const juce::String unknownFolder { "n/a" };

// Menu results that are not presets. No item carries ID 1; the editor passes it only to refresh
// the buttons.
constexpr int refreshOnlyItem = 1;

// Files in the first seven folders of each menu level are shown without their number prefix.
constexpr int foldersWithPrefixedNames = 7;

const juce::String defaultPresetName { "Default" };
const juce::String defaultPresetFolder { "Presets" };

juce::String resolvedPath (const juce::File& folder)
{
    std::error_code error;
    const auto path = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    return error ? folder.getFullPathName() : juce::String (path.string());
}

void sortByPathIgnoringCase (juce::Array<juce::File>& files)
{
    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
                      { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
}
} // namespace

const juce::StringArray& PresetBrowser::getCategoryNames()
{
    static const juce::StringArray names { "Venues", "Rooms", "Contraptions", "Wilds", "Visions", "The Unknown" };
    return names;
}

PresetBrowser::PresetBrowser (PresetManager& presetManager, SharedString& processorPresetName,
                              SharedString& processorPresetFolder)
    : presets (presetManager), processorName (processorPresetName), processorFolder (processorPresetFolder)
{
}

void PresetBrowser::openEditor()
{
    currentPresetItem = defaultPresetItem;

    // The processor already holds a display name. Running the prefix rule over it a second time
    // would cut the start off names such as "12 Monkeys" and lose the current item.
    presets.presetName = processorName.get();
    presets.presetFolder = processorFolder.get();
    currentPresetPath.clear();

    presetMenu = buildPresetMenu();
    updateButtons();
}

juce::PopupMenu PresetBrowser::buildPresetMenu()
{
    juce::PopupMenu menu;

    if (presets.getDefaultPresetFile().existsAsFile())
    {
        menu.addItem (defaultPresetItem, "Reset to Default", true, false);
        menu.addSeparator();
    }

    nextPresetItem = firstPresetItem;
    addFolderToMenu (menu, presets.presetRoot.getFullPathName());

    // Names need not be unique, and a file that did not load leaves the name of the one before:
    // the item itself is what Previous and Next step from.
    if (currentPresetPath.isNotEmpty())
        for (int item = firstPresetItem; item < nextPresetItem; ++item)
            if (presetItemPaths[item] == currentPresetPath)
            {
                currentPresetItem = item;
                break;
            }

    return menu;
}

void PresetBrowser::addFolderToMenu (juce::PopupMenu& menu, const juce::String& folderPath)
{
    // Only the library is ever listed: an empty path would otherwise stand for the file system's
    // root and walk the whole disk.
    if (folderPath.isEmpty() || ! juce::File::isAbsolutePath (folderPath))
        return;

    const juce::File folder (folderPath);

    if (folder != presets.presetRoot && ! folder.isAChildOf (presets.presetRoot))
        return;

    juce::StringArray openFolders { resolvedPath (folder) };
    addFolder (menu, folder, openFolders);
}

void PresetBrowser::addFolder (juce::PopupMenu& menu, const juce::File& folder, juce::StringArray& openFolders)
{
    auto subFolders = folder.findChildFiles (juce::File::findDirectories, false, "*");

    if (folder.getFullPathName() == presets.presetRoot.getFullPathName())
        subFolders = listTopLevel (subFolders);

    for (int position = 0; position < subFolders.size(); ++position)
    {
        const auto& subFolder = subFolders.getReference (position);

        // A symbolic link back to a folder that is being listed would nest menus without end.
        const auto realPath = resolvedPath (subFolder);

        if (openFolders.contains (realPath))
            continue;

        juce::PopupMenu subMenu;
        addPresetFiles (subMenu, subFolder, position < foldersWithPrefixedNames);

        openFolders.add (realPath);
        addFolder (subMenu, subFolder, openFolders);
        openFolders.removeString (realPath);

        menu.addSubMenu (Utf8Text::makeValid (subFolder.getFileName()), subMenu, true);
    }
}

juce::Array<juce::File> PresetBrowser::listTopLevel (const juce::Array<juce::File>& listing) const
{
    // The categories in their fixed order, whatever order the directory listing has. A missing
    // category leaves no gap for another folder to fill: only these six are ever offered.
    juce::Array<juce::File> categories;

    for (const auto& name : getCategoryNames())
        for (const auto& folder : listing)
            if (folder.getFileName() == name)
            {
                categories.add (folder);
                break;
            }

    return categories;
}

void PresetBrowser::addPresetFiles (juce::PopupMenu& menu, const juce::File& folder, bool stripPrefixes)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.tolm;*.xml");
    sortByPathIgnoringCase (files);

    const auto folderName = Utf8Text::makeValid (folder.getFileName());

    for (const auto& file : files)
    {
        auto text = Utf8Text::makeValid (file.getFileNameWithoutExtension());

        if (stripPrefixes)
            text = PresetManager::stripNumberPrefix (text);

        if (text == presets.presetName
            && (folderName == presets.presetFolder || presets.presetFolder == unknownFolder))
        {
            currentPresetItem = nextPresetItem;

            // From now on only presets of this folder match the name.
            if (presets.presetFolder == unknownFolder)
                presets.presetFolder = folderName;
        }

        menu.addItem (nextPresetItem, text, true, false);
        presetItemPaths.set (nextPresetItem, file.getFullPathName());
        ++nextPresetItem;
    }
}

void PresetBrowser::menuItemChosen (int itemId)
{
    if (itemId == dismissedItem)
        return;

    if (itemId == defaultPresetItem)
    {
        const auto defaultFile = presets.getDefaultPresetFile();

        if (defaultFile.existsAsFile())
            presets.loadPreset (defaultFile);

        processorName = defaultPresetName;
        processorFolder = defaultPresetFolder;
        currentPresetItem = defaultPresetItem;
        currentPresetPath.clear();
    }
    else if (itemId != refreshOnlyItem)
    {
        currentPresetPath = presetItemPaths[itemId];
        presets.loadPreset (juce::File (currentPresetPath));
        copyToProcessor();
        currentPresetItem = itemId;
    }

    updateButtons();
}

void PresetBrowser::previousPreset()
{
    presetMenu = buildPresetMenu();

    if (currentPresetItem > firstPresetItem)
        stepTo (currentPresetItem - 1);

    updateButtons();
}

void PresetBrowser::nextPreset()
{
    presetMenu = buildPresetMenu();

    if (currentPresetItem != dismissedItem && currentPresetItem < nextPresetItem - 1)
        stepTo (currentPresetItem == defaultPresetItem ? firstPresetItem : currentPresetItem + 1);

    updateButtons();
}

void PresetBrowser::stepTo (int item)
{
    currentPresetItem = item;
    currentPresetPath = presetItemPaths[item];

    const juce::File file (currentPresetPath);

    if (file.existsAsFile())
        presets.loadPreset (file);

    // Also when nothing was loaded, so the processor always names what the editor shows.
    copyToProcessor();
}

void PresetBrowser::copyToProcessor()
{
    processorName = presets.presetName;
    processorFolder = presets.presetFolder;
}

void PresetBrowser::updateButtons()
{
    previousEnabled = currentPresetItem != defaultPresetItem && currentPresetItem != firstPresetItem;
    nextEnabled = nextPresetItem != currentPresetItem + 1;
}
