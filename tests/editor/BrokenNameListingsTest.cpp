// Every path of the product that lists, walks or changes a bank, driven over banks whose names on
// disk are not UTF-8. JUCE's own listings copy such a name past the block they sized for it: the
// address lane runs this table, and any such walk left on these paths is reported there.

#include "framework/core/FileNameText.h"
#include "framework/core/RawPath.h"
#include "framework/editor/PluginFooterComponent.h"
#include "framework/editor/PluginHeaderComponent.h"
#include "framework/editor/PluginWindowsHolder.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presetbrowser/PresetsBrowserTabbedComponent.h"
#include "framework/presets/MidiProgramList.h"
#include "framework/presets/PresetFileManager.h"
#include "framework/services/Trash.h"
#include "tests/support/FrameTestEditor.h"
#include "tests/support/PngOutput.h"
#include "tests/support/PresetFiles.h"
#include "tests/support/TestEnvironment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace quorin::test
{
namespace
{
/** Each way a name can be cut: a byte no character starts with, a lone continuation byte, the
    three overlong forms, a surrogate, a character cut before more text (twice, differing after
    the cut), cut short at the end, and beyond U+10FFFF. */
const char* const brokenPresetNames[] = {
    "Cut \xff", "Cut \x80", "Cut \xc0\xaf", "Cut \xe0\x80\xaf", "Cut \xf0\x80\x80\xaf", "Cut \xed\xa0\x80",
    "X\xe3Y",   "X\xe3Z",   "Cut \xe3\x81", "Cut \xf0\x9f\x98", "Cut \xf4\x90\x80\x80", "Cut \xfe\xfe",
};
const char* const badBank = "Bad \xff Bank";
const char* const twinBanks[] = {"Bank\xe3\x81", "Bank\xf0"};

juce::File fromBytes(const std::string& path)
{
    return juce::File::createFileWithoutCheckingPath(RawPath::fromBytes(path));
}

std::string bytesOf(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

/** Writes a preset at a path given as bytes: written under a plain name, then moved there. */
juce::File writeAt(const std::string& path, double gain, const juce::String& section = "PARAMS")
{
    // JUCE's writer finds its temporary file's folder as text: a plain folder of the same disk.
    const auto plain = testHome().getChildFile("written.tmp");
    if (section == "PARAMS")
        writePreset(plain, std::map<juce::String, double>{{"gain", gain}});
    else
        writePreset(plain, std::map<juce::String, juce::String>{{"gain", "7"}}, section);
    EXPECT_EQ(std::rename(bytesOf(plain).c_str(), path.c_str()), 0) << path;
    return fromBytes(path);
}

/** Removes a folder and what it holds, by bytes. */
void removeAll(const std::string& path)
{
    for (const auto& entry : RawPath::visibleEntriesOf(fromBytes(path)))
    {
        if (entry.isDirectory())
            removeAll(bytesOf(entry));
        else
            ::unlink(bytesOf(entry).c_str());
    }
    ::rmdir(path.c_str());
}

juce::StringArray itemTexts(const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        texts.add(it.getItem().text);
    return texts;
}

/** Opens every item of the tree, deepest first, and returns the names shown. */
juce::StringArray openEverything(juce::TreeViewItem& item)
{
    juce::StringArray names{item.getAccessibilityName()};
    item.setOpen(true);
    for (int i = 0; i < item.getNumSubItems(); ++i)
        names.addArray(openEverything(*item.getSubItem(i)));
    return names;
}

juce::TreeView* treeViewIn(juce::Component& component)
{
    if (auto* tree = dynamic_cast<juce::TreeView*>(&component))
        return tree;
    for (auto* child : component.getChildren())
        if (auto* tree = treeViewIn(*child))
            return tree;
    return nullptr;
}

juce::Image paint(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, juce::jmax(1, component.getWidth()),
                      juce::jmax(1, component.getHeight()), true);
    {
        juce::Graphics g(image);
        component.paintEntireComponent(g, false);
    }
    return image;
}

/** The browser's pause after typing before it lists the roots again. */
constexpr int searchPauseMs = PresetsBrowserTabbedComponent::searchPauseMilliseconds;

/** A user bank root holding the bad bank (the twelve cut names and a nested bank with a cut name)
    and the two banks whose names differ only in broken bytes, a folder of MIDI programs with the
    cut names, and an instance of the frame's test product with its header, footer and browser. */
class BrokenNameWalk
{
public:
    BrokenNameWalk()
    {
        {
            // The instance's own user root, where it lists its banks for the host when it is made.
            FrameTestProcessor probe;
            root = bytesOf(probe.getPresetFileManager()->getUserFolder());
        }
        const auto bad = root + "/" + badBank;
        ::mkdir(bad.c_str(), 0700);
        double gain = 0.0;
        for (const char* name : brokenPresetNames)
            presets.push_back(writeAt(bad + "/" + name + ".bvpreset", gain -= 0.5));
        nested = bad + "/Sub \xc3";
        ::mkdir(nested.c_str(), 0700);
        presets.push_back(writeAt(nested + "/Deep \xe3.bvpreset", 2.0));
        for (const char* twin : twinBanks)
        {
            ::mkdir((root + "/" + twin).c_str(), 0700);
            writeAt(root + "/" + twin + "/One.bvpreset", 1.0);
        }
        midiFolder = bytesOf(testHome()) + "/Broken MIDI";
        ::mkdir(midiFolder.c_str(), 0700);
        for (const char* name : brokenPresetNames)
            writeAt(midiFolder + "/" + name + ".bvpreset", 0.0, "MIDIMAPPING");

        processor = std::make_unique<FrameTestProcessor>();
        processor->setClock([] { return juce::Time::currentTimeMillis() + 10000; });
        manager().refreshPresetLists();
        editor = std::make_unique<FrameTestEditor>(*processor, 0);
        holder = std::make_unique<PluginWindowsHolder>(*editor, *processor);
        header = std::make_unique<PluginHeaderComponent>(editor.get(), *processor);
        header->setWindowsHolder(holder.get());
        header->setLookAndFeel(&editor->headerLookAndFeel);
        editor->addAndMakeVisible(*header);
        header->setBounds(0, 0, editor->getWidth(), editor->getHeight() / 10);
        footer = std::make_unique<PluginFooterComponent>(nullptr, *processor);
        footer->setLookAndFeel(&editor->headerLookAndFeel);
        footer->setBounds(0, 0, 636, 30);
    }

    ~BrokenNameWalk()
    {
        browser.reset();
        footer->setLookAndFeel(nullptr);
        header->setLookAndFeel(nullptr);
        footer.reset();
        header.reset();
        holder.reset();
        editor.reset();
        processor.reset();
        removeAll(root);
        removeAll(midiFolder);
    }

    PresetFileManager& manager() { return *processor->getPresetFileManager(); }
    juce::File userRoot() const { return fromBytes(root); }

    PresetsBrowserTabbedComponent& openBrowser()
    {
        if (browser == nullptr)
        {
            browser = std::make_unique<PresetsBrowserTabbedComponent>(manager(), 2, 15);
            browser->setLookAndFeel(&lookAndFeel);
            browser->setSize(800, 500);
        }
        return *browser;
    }

    PresetsBrowserComponent& userPage() { return *openBrowser().getBrowser(openBrowser().getUserTabIndex()); }

    std::string root, nested, midiFolder;
    std::vector<juce::File> presets;
    QuorinLookAndFeel lookAndFeel;
    std::unique_ptr<FrameTestProcessor> processor;
    std::unique_ptr<FrameTestEditor> editor;
    std::unique_ptr<PluginWindowsHolder> holder;
    std::unique_ptr<PluginHeaderComponent> header;
    std::unique_ptr<PluginFooterComponent> footer;
    std::unique_ptr<PresetsBrowserTabbedComponent> browser;
};

struct Path
{
    const char* name;
    std::function<void(BrokenNameWalk&)> walk;
};

/** Every twin bank and every cut name shows, each apart from the others. */
void expectEveryNameApart(const juce::StringArray& shown, const juce::String& what)
{
    for (const char* twin : twinBanks)
        EXPECT_TRUE(shown.contains(FileNameText::name(RawPath::fromBytes(twin)))) << what;
    EXPECT_NE(FileNameText::name(RawPath::fromBytes(twinBanks[0])),
              FileNameText::name(RawPath::fromBytes(twinBanks[1])));
}

const Path paths[] = {
    {"the bank tree, every folder opened and drawn",
     [](BrokenNameWalk& w)
     {
         PresetsBanksTreeComponent tree(w.userRoot(), 0);
         tree.setLookAndFeel(&w.lookAndFeel);
         tree.setSize(300, 600);
         auto* view = treeViewIn(tree);
         ASSERT_NE(view, nullptr);
         ASSERT_TRUE(
             pumpUntil([&] { return view->getRootItem() != nullptr && view->getNumRowsInTree() > 1; }));
         ASSERT_TRUE(runMessagesPostedSoFar());
         const auto shown = openEverything(*view->getRootItem());
         ASSERT_TRUE(runMessagesPostedSoFar());
         // The marks draw (the menus' and tree's face lacks U+FFFD; a stand-in face draws it).
         writePng(paint(tree), "banks-tree-broken-names");
         expectEveryNameApart(shown, "tree");
         EXPECT_TRUE(shown.contains(FileNameText::name(RawPath::fromBytes(badBank))))
             << shown.joinIntoString("|");
         tree.setLookAndFeel(nullptr);
     }},
    {"the selector that opens the tree down to a nested bank",
     [](BrokenNameWalk& w)
     {
         PresetsBanksTreeComponent tree(w.userRoot(), 0);
         tree.setSize(300, 600);
         const auto target = fromBytes(w.nested);
         ASSERT_TRUE(tree.selectFolder(target));
         EXPECT_TRUE(pumpUntil([&] { return RawPath::same(tree.getSelectedFolder(), target); }));
         paint(tree);
     }},
    {"the browser's bank tree, table and selection of the current preset",
     [](BrokenNameWalk& w)
     {
         w.manager().loadPresetFile(w.presets[6], nullptr);
         auto& page = w.userPage();
         const auto current = w.presets[6].getFullPathName();
         // The tree selects the preset's bank from a timer, and the selection lists the bank again;
         // asking again while it selects would restart its timer.
         const auto selecting = [&] { return page.getBanksTree().isSelecting(); };
         EXPECT_TRUE(pumpUntil(
             [&]
             { return !selecting() && !page.isScanning() && page.selectPreset(current) && !selecting(); }));
         ASSERT_TRUE(runMessagesPostedSoFar());
         EXPECT_TRUE(RawPath::same(page.getSelectedBank(), RawPath::parentOf(w.presets[6])));
         EXPECT_EQ(page.getPresetPaths().size(), (int)std::size(brokenPresetNames) + 1);
         paint(w.openBrowser());
     }},
    {"the browser's search",
     [](BrokenNameWalk& w)
     {
         auto& browser = w.openBrowser();
         auto& page = w.userPage();
         browser.getSearchField().setText("Cut", true);
         EXPECT_TRUE(pumpUntil([&] { return page.getTable().getModel().getFilterText() == "Cut"; }));
         // Once typing pauses the browser lists the roots again, which reads every name; that
         // says nothing when no list changed. A timer of the same pause, started after the
         // browser's, fires after it.
         EXPECT_TRUE(runUntilTimersUpToPeriodHaveFired(searchPauseMs));
         paint(browser);
         browser.getSearchField().setText({}, true);
         EXPECT_TRUE(runMessagesPostedSoFar());
     }},
    {"the header's presets menu",
     [](BrokenNameWalk& w)
     {
         const auto texts = itemTexts(w.header->getPresetsMenu());
         expectEveryNameApart(texts, "presets menu");
         for (const auto& preset : w.presets)
             EXPECT_TRUE(texts.contains(FileNameText::nameWithoutExtension(preset)))
                 << texts.joinIntoString("|");
     }},
    {"the host's programs",
     [](BrokenNameWalk& w)
     {
         auto& processor = *w.processor;
         juce::StringArray names;
         for (int i = 0; i < processor.getNumPrograms(); ++i)
             names.add(processor.getProgramName(i));
         for (const auto& preset : w.presets)
         {
             const auto name = FileNameText::nameWithoutExtension(preset);
             EXPECT_EQ(std::count(names.begin(), names.end(), name), 1)
                 << name << " in " << names.joinIntoString("|");
         }
         for (int i = 0; i < processor.getNumPrograms(); ++i)
             processor.setCurrentProgram(i);
         EXPECT_TRUE(w.manager().getCurrentFile().exists());
     }},
    {"the MIDI menu and MIDI programs",
     [](BrokenNameWalk& w)
     {
         w.footer->buildMidiMenu();
         MidiProgramList programs;
         programs.loadOnce(fromBytes(w.midiFolder), [](const juce::File&) { return true; });
         EXPECT_EQ(programs.getNumPrograms(), (int)std::size(brokenPresetNames));
         for (int i = 0; i < programs.getNumPrograms(); ++i)
             EXPECT_NE(programs.getPreset(i), nullptr);
     }},
    {"stepping, the recent list and the default preset",
     [](BrokenNameWalk& w)
     {
         auto& manager = w.manager();
         manager.loadPresetFile(w.presets[0], nullptr);
         for (size_t i = 0; i < w.presets.size(); ++i)
             manager.loadNextPreset();
         manager.setDefaultPreset(w.presets[7]);
         manager.saveRecentFiles();
         EXPECT_TRUE(manager.getCurrentFile().exists());
     }},
    {"a rename and a delete to the trash",
     [](BrokenNameWalk& w)
     {
         auto& manager = w.manager();
         EXPECT_TRUE(manager.renamePreset(w.presets[1], "Renamed"));
         EXPECT_TRUE(manager.deletePreset(w.presets[2]));
         EXPECT_FALSE(w.presets[2].exists());
         manager.refreshPresetLists();
         if (auto* page = w.browser != nullptr ? &w.userPage() : nullptr)
         {
             page->refreshAll();
             EXPECT_TRUE(
                 pumpUntil([&] { return !page->isScanning() && !page->getBanksTree().isSelecting(); }));
             paint(w.openBrowser());
         }
     }},
};
} // namespace

// Each path runs over the same banks, in this order (a rename and a delete last), on one instance.
TEST(BrokenNameListings, EveryPathThatListsOrChangesABankReadsNamesAsBytes)
{
    BrokenNameWalk walk;
    for (const auto& path : paths)
    {
        SCOPED_TRACE(path.name);
        path.walk(walk);
    }
}
} // namespace quorin::test
