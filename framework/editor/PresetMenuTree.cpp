#include "framework/editor/PresetMenuTree.h"

#include "framework/controls/DisplayText.h"

#include <map>
#include <memory>
#include <vector>

namespace quorin
{
namespace
{
/** One folder of a bank as its list holds it: its presets, in the list's order, and its
    sub-folders that hold presets. */
struct MenuFolder
{
    juce::String path; // without a closing "/"
    juce::StringArray presets;
    std::vector<std::unique_ptr<MenuFolder>> folders;
    std::map<juce::String, MenuFolder*> folderNamed;

    MenuFolder& subfolder(const juce::String& name)
    {
        auto& found = folderNamed[name];
        if (found == nullptr)
        {
            folders.push_back(std::make_unique<MenuFolder>());
            found = folders.back().get();
            found->path = path + "/" + name;
        }
        return *found;
    }
};

/** Sorts the listed presets below the folder into the folders that hold them. */
void gatherMenuFolders(MenuFolder& top, const juce::StringArray& listed, const juce::String& left)
{
    const auto prefix = top.path + "/";
    juce::String lastFolder;
    MenuFolder* last = nullptr;
    for (const auto& path : listed)
    {
        if (!path.startsWith(prefix) || path == left)
            continue;
        const int slash = path.lastIndexOfChar('/');
        // A bank's presets follow each other in the list, so the folder is mostly the last one.
        if (last == nullptr || slash != lastFolder.length() || !path.startsWith(lastFolder))
        {
            last = &top;
            for (int start = prefix.length(); start < slash;)
            {
                const int end = path.indexOfChar(start, '/');
                last = &last->subfolder(path.substring(start, end));
                start = end + 1;
            }
            lastFolder = path.substring(0, slash);
        }
        last->presets.add(path);
    }
}

juce::String presetNameOfPath(const juce::String& path)
{
    const auto name = path.substring(path.lastIndexOfChar('/') + 1);
    const int dot = name.lastIndexOfChar('.');
    return dot > 0 ? name.substring(0, dot) : name;
}

bool comesBeforeInMenu(const juce::String& a, const juce::String& b)
{
    return a.compareNatural(b, false) < 0;
}

void addMenuFolder(const MenuFolder& folder, juce::PopupMenu& menu, int& nextId, juce::StringArray& files,
                   const juce::String& current)
{
    std::vector<const MenuFolder*> subfolders;
    for (const auto& sub : folder.folders)
        subfolders.push_back(sub.get());
    std::sort(subfolders.begin(), subfolders.end(),
              [](const MenuFolder* a, const MenuFolder* b) { return comesBeforeInMenu(a->path, b->path); });
    auto sub = subfolders.begin();
    for (int i = 0; i <= folder.presets.size(); ++i)
    {
        const bool atEnd = i == folder.presets.size();
        for (; sub != subfolders.end() && (atEnd || comesBeforeInMenu((*sub)->path, folder.presets[i]));
             ++sub)
        {
            juce::PopupMenu subMenu;
            addMenuFolder(**sub, subMenu, nextId, files, current);
            menu.addSubMenu(
                PresetMenuTree::itemText((*sub)->path.substring((*sub)->path.lastIndexOfChar('/') + 1)),
                std::move(subMenu), true, nullptr,
                current.isNotEmpty() && current.startsWith((*sub)->path + "/"));
        }
        if (atEnd)
            break;
        const auto& path = folder.presets[i];
        menu.addItem(nextId++, PresetMenuTree::itemText(presetNameOfPath(path)), true, path == current);
        files.add(path);
    }
}
} // namespace

juce::String PresetMenuTree::itemText(const juce::String& name)
{
    // Whole when it fits, else cut between two characters so that it ends in "..." within the length.
    constexpr int maximumLength = 40;
    const auto whole = DisplayText::excerpt(name, maximumLength);
    return whole.endsWith("...") && whole != name ? DisplayText::excerpt(name, maximumLength - 3) : whole;
}

void PresetMenuTree::add(juce::PopupMenu& menu, const juce::String& root, const juce::StringArray& listed,
                         const juce::String& leftOut, const juce::String& current, int& nextId,
                         juce::StringArray& files)
{
    if (root.isEmpty())
        return;
    MenuFolder top;
    top.path = root;
    gatherMenuFolders(top, listed, leftOut);
    addMenuFolder(top, menu, nextId, files, current);
}
} // namespace quorin
