/*
 * Builds a small temporary library and drives PresetBrowser through it: the menu it builds, with
 * categories in fixed order, files sorted within each folder, consecutive item ids from 100, and
 * presetItemPaths mapping id to file; the current item found by name and folder; Previous and Next
 * with their button states; and menu choices. Each preset's dryWet value marks it, so loadedMarker
 * tells which file the processor actually loaded. Helpers flatten a PopupMenu into plain entries,
 * items or a named sub-menu, so expectations compare values. buildPresetMenu and openEditor fill
 * currentPresetItem and nextPresetItem, which the tests read back.
 */
#include "PresetTestSupport.h"
#include "presets/PresetBrowser.h"
#include "presets/Utf8Text.h"

#include <map>

namespace
{
// A preset whose mix names it, so a test can tell which file was loaded.
void writeMarkedPreset (const juce::File& file, int mix)
{
    // The mix doubles as the marker: writing 91 stores dryWet "91", and loadedMarker rounds it
    // back to 91 after a load.
    const auto value = juce::String (mix);
    writeFile (file, presetDocument ({ { "dryWet", value.toRawUTF8() }, { "mode", "1" } }));
}

// One top-level menu entry reduced to comparable fields; isSubMenu records only whether the entry
// opens a sub-menu.
struct MenuEntry
{
    juce::String text;
    int itemId = 0;
    bool isSeparator = false;
    bool isSubMenu = false;
};

std::vector<MenuEntry> topLevelEntries (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;

    // The iterator is built without its recursive flag, so only the menu's own entries are
    // visited.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.text, item.itemID, item.isSeparator, item.subMenu != nullptr });
    }

    return entries;
}

std::vector<std::pair<int, juce::String>> itemsOf (const juce::PopupMenu& subMenu)
{
    std::vector<std::pair<int, juce::String>> items;

    // Sub-menu entries are skipped, so the result holds only the files directly in this folder, as
    // pairs of item id and shown text.
    for (juce::PopupMenu::MenuItemIterator it (subMenu); it.next();)
        if (it.getItem().subMenu == nullptr)
            items.emplace_back (it.getItem().itemID, it.getItem().text);

    return items;
}

const juce::PopupMenu* subMenuNamed (const juce::PopupMenu& menu, const juce::String& name)
{
    // The first entry whose text matches is used; if none matches, the result is nullptr.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == name)
            return it.getItem().subMenu.get();

    return nullptr;
}

int countPresetItems (const juce::PopupMenu& menu)
{
    int count = 0;

    // Here the iterator recurses into every sub-menu; ids below firstPresetItem, such as the
    // default entry, are not counted.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID >= PresetBrowser::firstPresetItem)
            ++count;

    return count;
}

class PresetBrowserTest : public ProcessorFixture
{
protected:
    // The categories are created out of menu order, with a folder that is not a category among them.
    void SetUp() override
    {
        // Eleven presets fall in the six categories, so they take ids 100 to 110: Venues Cave,
        // Hall and Room; Rooms Cave, Booth and Small/Closet; Contraptions Spring and Gears; then
        // Rift, Mirror and Void.
        const auto root = libraryRoot();
        // The default marks itself with 40 and sets no mode.
        writeFile (root.getChildFile ("Default.tolm"), presetDocument ({ { "dryWet", "40" } }));

        writeMarkedPreset (root.getChildFile ("The Unknown/01 Void.tolm"), 91);
        // Extras is not a category, so Stray must never appear in the menu.
        writeMarkedPreset (root.getChildFile ("Extras/01 Stray.tolm"), 99);
        writeMarkedPreset (root.getChildFile ("Venues/02 Hall.tolm"), 2);
        writeMarkedPreset (root.getChildFile ("Venues/01 Cave.tolm"), 1);
        // An .xml file is listed like a .tolm one, and "10" sorts after "02".
        writeMarkedPreset (root.getChildFile ("Venues/10 Room.xml"), 10);
        // A text file in a category must be left out of the menu.
        writeFile (root.getChildFile ("Venues/notes.txt"), "not a preset");
        writeMarkedPreset (root.getChildFile ("Visions/01 Mirror.tolm"), 81);
        writeMarkedPreset (root.getChildFile ("Rooms/02 Booth.tolm"), 22);
        writeMarkedPreset (root.getChildFile ("Rooms/01 Cave.tolm"), 21);
        writeMarkedPreset (root.getChildFile ("Rooms/Small/01 Closet.tolm"), 23);
        // These two names have no number prefix, so they are shown whole, and only their letter
        // case differs in sorting.
        writeMarkedPreset (root.getChildFile ("Contraptions/B Gears.tolm"), 32);
        writeMarkedPreset (root.getChildFile ("Contraptions/a Spring.tolm"), 31);
        writeMarkedPreset (root.getChildFile ("Wilds/01 Rift.tolm"), 41);
    }

    int loadedMarker() { return juce::roundToInt (rawValue (processor, "dryWet")); }

    void expectButtons (bool previousEnabled, bool nextEnabled)
    {
        EXPECT_EQ (browser.isPreviousEnabled(), previousEnabled);
        EXPECT_EQ (browser.isNextEnabled(), nextEnabled);
    }

    // The browser holds this manager, so presets must be declared, and thus built, before browser.
    PresetManager presets { processor.parameters, libraryRoot() };
    PresetBrowser browser { presets, processor.currentPresetName, processor.currentPresetFolder };
};
} // namespace

TEST_F (PresetBrowserTest, CategoriesInFixedOrderWithoutOtherFolders)
{
    const auto entries = topLevelEntries (browser.buildPresetMenu());

    // The eight entries are Reset to Default, a separator, and the six categories; Extras adds
    // nothing.
    ASSERT_EQ (entries.size(), 8u);
    EXPECT_EQ (entries[0].text, "Reset to Default");
    EXPECT_EQ (entries[0].itemId, PresetBrowser::defaultPresetItem);
    EXPECT_TRUE (entries[1].isSeparator);

    const juce::StringArray expected { "Venues", "Rooms", "Contraptions", "Wilds", "Visions", "The Unknown" };

    for (int i = 0; i < expected.size(); ++i)
    {
        // The offset of 2 skips the reset entry and its separator.
        EXPECT_EQ (entries[(size_t) i + 2].text, expected[i]);
        EXPECT_TRUE (entries[(size_t) i + 2].isSubMenu);
    }
}

TEST_F (PresetBrowserTest, FilesSortedByPathWithConsecutiveIds)
{
    const auto menu = browser.buildPresetMenu();

    using Items = std::vector<std::pair<int, juce::String>>;
    // Prefixes are hidden in the shown text, and ids run on across the categories in menu order.
    EXPECT_EQ (itemsOf (*subMenuNamed (menu, "Venues")), (Items { { 100, "Cave" }, { 101, "Hall" }, { 102, "Room" } }));

    // A category's own files come before its sub-folders' files.
    const auto* rooms = subMenuNamed (menu, "Rooms");
    EXPECT_EQ (itemsOf (*rooms), (Items { { 103, "Cave" }, { 104, "Booth" } }));
    EXPECT_EQ (itemsOf (*subMenuNamed (*rooms, "Small")), (Items { { 105, "Closet" } }));

    // Letter case does not decide the order.
    EXPECT_EQ (itemsOf (*subMenuNamed (menu, "Contraptions")), (Items { { 106, "a Spring" }, { 107, "B Gears" } }));

    // Eleven presets take 100 to 110, so the next free id is 111.
    EXPECT_EQ (browser.nextPresetItem, 111);
    // Item 102 maps to the .xml file by its full path, which is what a later load reads.
    EXPECT_EQ (browser.presetItemPaths[102], libraryRoot().getChildFile ("Venues/10 Room.xml").getFullPathName());
}

TEST_F (PresetBrowserTest, RebuildingGivesTheSameIds)
{
    browser.buildPresetMenu();
    std::map<int, juce::String> first;

    // HashMap iteration order is not fixed, so the pairs are copied into a std::map, whose key
    // order makes the two builds comparable.
    for (juce::HashMap<int, juce::String>::Iterator it (browser.presetItemPaths); it.next();)
        first[it.getKey()] = it.getValue();

    browser.buildPresetMenu();
    std::map<int, juce::String> second;

    for (juce::HashMap<int, juce::String>::Iterator it (browser.presetItemPaths); it.next();)
        second[it.getKey()] = it.getValue();

    EXPECT_EQ (first, second);
    // A rebuild numbers from 100 again instead of continuing from 111.
    EXPECT_EQ (browser.nextPresetItem, 111);
}

TEST_F (PresetBrowserTest, PrefixesHiddenOnlyInTheFirstSevenFoldersOfALevel)
{
    // Eight sub-folders of Wilds, each holding a file named "05 Moss", so one level has more than
    // seven folders.
    for (int i = 0; i < 8; ++i)
        writeMarkedPreset (libraryRoot().getChildFile ("Wilds/Shelf " + juce::String (i) + "/05 Moss.tolm"), 50 + i);

    const auto menu = browser.buildPresetMenu();
    const auto* wilds = subMenuNamed (menu, "Wilds");

    // Which folder comes eighth depends on the directory listing, so only the counts are fixed.
    int stripped = 0, kept = 0;

    for (juce::PopupMenu::MenuItemIterator it (*wilds); it.next();)
        if (it.getItem().subMenu != nullptr)
            for (const auto& item : itemsOf (*it.getItem().subMenu))
            {
                stripped += item.second == "Moss" ? 1 : 0;
                kept += item.second == "05 Moss" ? 1 : 0;
            }

    EXPECT_EQ (stripped, 7);
    EXPECT_EQ (kept, 1);
}

TEST_F (PresetBrowserTest, MissingCategoryListsNothingElse)
{
    // Removing two categories checks that the remaining ones keep their order and that no other
    // folder moves in to fill the gaps.
    libraryRoot().getChildFile ("Visions").deleteRecursively();
    libraryRoot().getChildFile ("Venues").deleteRecursively();

    const auto menu = browser.buildPresetMenu();
    juce::StringArray subMenus;

    for (const auto& entry : topLevelEntries (menu))
        if (entry.isSubMenu)
            subMenus.add (entry.text);

    EXPECT_EQ (subMenus, juce::StringArray ({ "Rooms", "Contraptions", "Wilds", "The Unknown" }));

    // Every listed path has to lie inside the library root.
    for (juce::HashMap<int, juce::String>::Iterator it (browser.presetItemPaths); it.next();)
        EXPECT_TRUE (juce::File (it.getValue()).isAChildOf (libraryRoot())) << it.getValue();

    // Ids stay consecutive: the next free id is 100 plus the number of listed presets.
    EXPECT_EQ (browser.nextPresetItem, 100 + countPresetItems (menu));
}

TEST_F (PresetBrowserTest, LibraryWithoutCategoriesOrRoot)
{
    for (const auto& name : PresetBrowser::getCategoryNames())
        libraryRoot().getChildFile (name).deleteRecursively();

    auto entries = topLevelEntries (browser.buildPresetMenu());
    ASSERT_EQ (entries.size(), 2u); // "Reset to Default" and its separator; Extras stays out
    EXPECT_EQ (browser.nextPresetItem, 100);

    libraryRoot().deleteRecursively();
    // With the root itself gone, even the reset entry is left out.
    EXPECT_TRUE (topLevelEntries (browser.buildPresetMenu()).empty());
    // The counter stays at 100 when nothing is listed.
    EXPECT_EQ (browser.nextPresetItem, 100);
}

TEST_F (PresetBrowserTest, OnlyFoldersOfTheLibraryAreListed)
{
    juce::PopupMenu menu;
    // An empty path, the filesystem root and the fixture's temporary folder must each add no items
    // to the menu.
    browser.addFolderToMenu (menu, {});
    browser.addFolderToMenu (menu, "/");
    browser.addFolderToMenu (menu, temporary.folder.getFullPathName());
    EXPECT_EQ (menu.getNumItems(), 0);
}

TEST_F (PresetBrowserTest, LinkBackToAnOpenFolderIsNotFollowed)
{
    const auto loop = libraryRoot().getChildFile ("Rooms/Small/Back");
    // Rooms/Small/Back links to Rooms, making a loop in the folder tree.
    ASSERT_TRUE (libraryRoot().getChildFile ("Rooms").createSymbolicLink (loop, true));

    const auto menu = browser.buildPresetMenu();

    // The count stays at eleven, so the linked folder's contents are not listed a second time.
    EXPECT_EQ (countPresetItems (menu), 11);
    EXPECT_EQ (browser.nextPresetItem, 111);
}

TEST_F (PresetBrowserTest, CurrentItemFoundByNameAndFolder)
{
    // Cave exists in both Venues (100) and Rooms (103), so the folder is what picks between them.
    presets.presetName = "Hall";
    presets.presetFolder = "Venues";
    browser.buildPresetMenu();
    EXPECT_EQ (browser.currentPresetItem, 101);

    presets.presetName = "Cave";
    presets.presetFolder = "Rooms";
    browser.buildPresetMenu();
    EXPECT_EQ (browser.currentPresetItem, 103);
}

TEST_F (PresetBrowserTest, UnknownFolderAdoptsTheFirstMatch)
{
    processor.currentPresetName = "Cave";
    // No category is named "n/a", so the folder cannot help the lookup.
    processor.currentPresetFolder = "n/a";

    browser.openEditor();

    // The first Cave in menu order is Venues' item 100, and the manager takes Venues as its
    // folder, while the processor's stored folder keeps "n/a".
    EXPECT_EQ (browser.currentPresetItem, 100);
    EXPECT_EQ (presets.presetFolder, "Venues");
    EXPECT_EQ (processor.currentPresetFolder.get(), "n/a");
    // At item 100, Previous is off even though the default comes before it in the menu.
    expectButtons (false, true);
}

TEST_F (PresetBrowserTest, FreshEditorStartsAtTheDefault)
{
    browser.openEditor();

    EXPECT_EQ (browser.currentPresetItem, PresetBrowser::defaultPresetItem);
    expectButtons (false, true);
}

TEST_F (PresetBrowserTest, StepsThroughTheLibraryAndStopsAtItsEnds)
{
    browser.openEditor();

    // Next from the default goes to the first preset, Venues' Cave, marker 1.
    browser.nextPreset();
    EXPECT_EQ (browser.currentPresetItem, 100);
    EXPECT_EQ (loadedMarker(), 1);
    EXPECT_EQ (processor.currentPresetName.get(), "Cave");
    EXPECT_EQ (processor.currentPresetFolder.get(), "Venues");
    expectButtons (false, true);

    // Previous at 100 stays at 100 and does not go back to the default.
    browser.previousPreset();
    EXPECT_EQ (browser.currentPresetItem, 100);
    EXPECT_EQ (loadedMarker(), 1);
    expectButtons (false, true);

    browser.nextPreset();
    browser.nextPreset();
    EXPECT_EQ (browser.currentPresetItem, 102);
    EXPECT_EQ (loadedMarker(), 10);
    EXPECT_EQ (processor.currentPresetName.get(), "Room");
    expectButtons (true, true);

    browser.previousPreset();
    EXPECT_EQ (browser.currentPresetItem, 101);
    EXPECT_EQ (loadedMarker(), 2);

    // The last item: Next stays where it is and its button is off.
    browser.menuItemChosen (110);
    EXPECT_EQ (loadedMarker(), 91);
    expectButtons (true, false);

    browser.nextPreset();
    EXPECT_EQ (browser.currentPresetItem, 110);
    EXPECT_EQ (loadedMarker(), 91);
    EXPECT_EQ (processor.currentPresetName.get(), "Void");
    expectButtons (true, false);
}

TEST_F (PresetBrowserTest, ChoosingFromTheMenu)
{
    browser.openEditor();

    browser.menuItemChosen (104);
    EXPECT_EQ (loadedMarker(), 22);
    EXPECT_EQ (processor.currentPresetName.get(), "Booth");
    EXPECT_EQ (processor.currentPresetFolder.get(), "Rooms");
    EXPECT_EQ (browser.currentPresetItem, 104);
    expectButtons (true, true);

    browser.menuItemChosen (100);
    expectButtons (false, true);

    // Dismissing the menu touches nothing, even after the menu was rebuilt for showing.
    browser.menuItemChosen (106);
    // The menu is rebuilt as it would be for showing, and the mix is set to 55, so any reload
    // would show up as a marker change.
    browser.presetMenu = browser.buildPresetMenu();
    setRawValue (processor, "dryWet", 55.0f);
    browser.menuItemChosen (PresetBrowser::dismissedItem);
    EXPECT_EQ (browser.currentPresetItem, 106);
    EXPECT_EQ (loadedMarker(), 55);
    EXPECT_EQ (processor.currentPresetName.get(), "a Spring");
    expectButtons (true, true);

    // The default item loads Default.tolm from the root (marker 40), and the folder reported is
    // "Presets".
    browser.menuItemChosen (PresetBrowser::defaultPresetItem);
    EXPECT_EQ (loadedMarker(), 40);
    EXPECT_EQ (processor.currentPresetName.get(), "Default");
    EXPECT_EQ (processor.currentPresetFolder.get(), "Presets");
    EXPECT_EQ (browser.currentPresetItem, PresetBrowser::defaultPresetItem);
    expectButtons (false, true);
}

TEST_F (PresetBrowserTest, NextFromTheDefaultWithoutADefaultFile)
{
    // Without Default.tolm, the menu has no reset entry, so Venues is first.
    libraryRoot().getChildFile ("Default.tolm").deleteFile();
    browser.openEditor();

    const auto entries = topLevelEntries (browser.presetMenu);
    ASSERT_FALSE (entries.empty());
    EXPECT_EQ (entries[0].text, "Venues");

    // Next from the default position still goes to item 100.
    browser.nextPreset();
    EXPECT_EQ (browser.currentPresetItem, 100);
    EXPECT_EQ (loadedMarker(), 1);
}

TEST_F (PresetBrowserTest, NamesThatAreNotUtf8AreShownWithReplacements)
{
    // The framework steps over the byte after a broken lead byte, so only a name with a second
    // point still ends in ".tolm" for the listing.
    const juce::String badName (juce::CharPointer_UTF8 ("02 Bad\xd1."));
    // The file sorts after "01 Mirror", so it becomes the second Visions item.
    writeMarkedPreset (libraryRoot().getChildFile ("Visions/" + badName + ".tolm"), 83);

    const auto menu = browser.buildPresetMenu();
    const auto items = itemsOf (*subMenuNamed (menu, "Visions"));
    // The two items are Mirror and the file with the broken name.
    ASSERT_EQ (items.size(), 2u);

    // Where the framework finds the extension in such a name is its own affair; what is shown is
    // valid text with a replacement character for the broken byte.
    const auto& text = items[1].second;
    EXPECT_TRUE (text.startsWith ("Bad" + juce::String (juce::CharPointer_UTF8 ("\xef\xbf\xbd")))) << text;
    EXPECT_TRUE (Utf8Text::isValid (text));

    browser.menuItemChosen (items[1].first);
    EXPECT_EQ (loadedMarker(), 83);
    // The processor stores the name exactly as shown, replacement character included.
    EXPECT_EQ (processor.currentPresetName.get(), text);

    // The same name is found again when the editor is opened anew.
    browser.openEditor();
    // The stored replacement text must match the rebuilt menu's text for the item to be found
    // again.
    EXPECT_EQ (browser.currentPresetItem, items[1].first);
}

TEST_F (PresetBrowserTest, ReopenedEditorFindsAPresetWhoseNameStartsWithDigits)
{
    // Visions now holds Mirror and this file ahead of The Unknown, so this file becomes item 110.
    writeMarkedPreset (libraryRoot().getChildFile ("Visions/02 12 Moons.tolm"), 82);
    browser.openEditor();
    browser.menuItemChosen (110);
    // Only the first prefix is stripped, so the shown name keeps its leading "12".
    ASSERT_EQ (processor.currentPresetName.get(), "12 Moons");

    // A fresh manager and browser share the processor's stored name and folder, as a reopened
    // editor would.
    PresetManager reopened { processor.parameters, libraryRoot() };
    PresetBrowser reopenedBrowser { reopened, processor.currentPresetName, processor.currentPresetFolder };
    reopenedBrowser.openEditor();

    // The lookup must match "12 Moons" as stored; stripping it again would give "Moons" and find
    // nothing.
    EXPECT_EQ (reopenedBrowser.currentPresetItem, 110);
    EXPECT_EQ (reopened.presetName, "12 Moons");
}

TEST_F (PresetBrowserTest, StepsByItemPastSharedNamesAndFilesThatDoNotLoad)
{
    // Venues now lists Cave, a file that does not load, two presets shown as Hall, and Room.
    const auto venues = libraryRoot().getChildFile ("Venues");
    // Venues now sorts as Cave 100, Crash 101, Hall 102, Hall 103 and Room 104.
    writeFile (venues.getChildFile ("01 Crash.tolm"), "not a preset");
    writeMarkedPreset (venues.getChildFile ("03 Hall.tolm"), 3);

    struct Step
    {
        bool next;
        int item, marker;
        const char* name;
    };

    // Next onto Crash keeps marker 1 and the name Cave while the item still moves to 101; the two
    // Halls are told apart by id, each with its own marker; and Previous onto Crash keeps Hall's
    // marker 2.
    const Step steps[] = {
        { true, 100, 1, "Cave" },  { true, 101, 1, "Cave" }, { true, 102, 2, "Hall" },
        { true, 103, 3, "Hall" },  { true, 104, 10, "Room" }, { false, 103, 3, "Hall" },
        { false, 102, 2, "Hall" }, { false, 101, 2, "Hall" }, { false, 100, 1, "Cave" },
    };

    browser.openEditor();
    int number = 0;

    for (const auto& step : steps)
    {
        SCOPED_TRACE ("step " + juce::String (++number));

        if (step.next)
            browser.nextPreset();
        else
            browser.previousPreset();

        EXPECT_EQ (browser.currentPresetItem, step.item);
        EXPECT_EQ (loadedMarker(), step.marker);
        EXPECT_EQ (processor.currentPresetName.get(), step.name);
    }

    // A reopened editor knows the preset only by its name again, and steps on from there.
    browser.menuItemChosen (103);
    browser.openEditor();
    browser.nextPreset();
    EXPECT_EQ (loadedMarker(), 10);
}
