#include "framework/editor/PresetMenuTree.h"

#include "framework/controls/DisplayText.h"
#include "framework/core/FileNameText.h"
#include "framework/core/RawPath.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorin
{
namespace
{
/** The bytes of a path: its parts are found there, where a separator is one byte that no other
    character contains. JUCE's index walks over a name cut inside a character step past it. */
std::string_view bytesOf(const juce::String& path)
{
    const char* raw = path.toRawUTF8();
    return {raw, std::strlen(raw)};
}

/** One folder of a bank as its list holds it: its presets, in the list's order, and its
    sub-folders that hold presets. */
struct MenuFolder
{
    juce::String path; // without a closing "/"
    juce::StringArray presets;
    std::vector<std::unique_ptr<MenuFolder>> folders;
    // By the name's bytes: JUCE's comparison reads some cut sequences as the end of the text.
    std::map<std::string, MenuFolder*, std::less<>> folderNamed;

    MenuFolder& subfolder(std::string_view name)
    {
        auto found = folderNamed.find(name);
        if (found == folderNamed.end())
        {
            folders.push_back(std::make_unique<MenuFolder>());
            folders.back()->path = RawPath::fromBytes(std::string(bytesOf(path)) + "/" + std::string(name));
            found = folderNamed.emplace(std::string(name), folders.back().get()).first;
        }
        return *found->second;
    }
};

/** Sorts the listed presets below the folder into the folders that hold them. */
void gatherMenuFolders(MenuFolder& top, const juce::StringArray& listed, const juce::String& left)
{
    const std::string prefix = std::string(bytesOf(top.path)) + "/";
    std::string_view lastFolder;
    MenuFolder* last = nullptr;
    for (const auto& path : listed)
    {
        const auto bytes = bytesOf(path);
        if (bytes.substr(0, prefix.size()) != prefix || RawPath::same(path, left))
            continue;
        const auto slash = bytes.rfind('/');
        const auto folder = bytes.substr(0, slash);
        // A bank's presets follow each other in the list, so the folder is mostly the last one.
        if (last == nullptr || folder != lastFolder)
        {
            last = &top;
            for (auto start = prefix.size(); start < slash;)
            {
                const auto end = bytes.find('/', start);
                last = &last->subfolder(bytes.substr(start, end - start));
                start = end + 1;
            }
            lastFolder = folder;
        }
        last->presets.add(path);
    }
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
            menu.addSubMenu(PresetMenuTree::itemText(FileNameText::name((*sub)->path)), std::move(subMenu),
                            true, nullptr,
                            current.isNotEmpty() && RawPath::startsWith(current, (*sub)->path + "/"));
        }
        if (atEnd)
            break;
        const auto& path = folder.presets[i];
        menu.addItem(nextId++, PresetMenuTree::itemText(FileNameText::nameWithoutExtension(path)), true,
                     RawPath::same(path, current));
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
