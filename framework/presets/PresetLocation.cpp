/*
 * Locates a file as one of the manager's three bank roots plus a path relative to it, writes that
 * pair to an XML element and reads it back, and turns it into a file again. The constructor copies
 * the roots once, so getFile resolves against the roots as they were then. A location read from
 * XML keeps the constructor's root and path for any attribute that is missing or unknown.
 */
#include "framework/presets/PresetLocation.h"

#include "framework/core/FileNameText.h"
#include "framework/core/RawPath.h"
#include "framework/presets/PresetFileManager.h"

namespace quorin
{
namespace
{
// Indexed by rootIndex, so the order must match factoryRoot, userRoot, designersRoot and the roots
// array.
const char* const rootNames[] = {"FACTORY", "USER", "DESIGNER"};
} // namespace

PresetLocation::PresetLocation(const PresetFileManager* managerToUse, const juce::File& file)
    : manager(managerToUse), roots{managerToUse->getFactoryFolder(), managerToUse->getUserFolder(),
                                   managerToUse->getDesignersFolder()}
{
    // A path that is not whole text cannot be written in a state and read back as the same file.
    if (file.getFullPathName().isEmpty() || !FileNameText::isWholeText(file.getFullPathName()))
        return;
    for (int index = 0; index < (int)roots.size(); ++index)
    {
        // The first root holding the file wins, so a file below nested roots takes the earlier
        // one.
        if (RawPath::isBelow(file, roots[(size_t)index]))
        {
            rootIndex = index;
            path = file.getRelativePathFrom(roots[(size_t)index]);
            return;
        }
    }
}

void PresetLocation::writeToXml(juce::XmlElement& element) const
{
    if (hasRoot())
        element.setAttribute("root", rootNames[rootIndex]);
    element.setAttribute("path", path);
}

void PresetLocation::readFromXml(const juce::XmlElement& element)
{
    const auto root = element.getStringAttribute("root");
    // An unknown or missing "root" matches nothing and leaves rootIndex as it was.
    for (int index = 0; index < (int)std::size(rootNames); ++index)
        if (root == rootNames[index])
            rootIndex = index;
    if (element.hasAttribute("path"))
        path = element.getStringAttribute("path");
}

juce::File PresetLocation::getFile() const
{
    if (!hasRoot() || path.isEmpty())
        return {};
    const auto& root = roots[(size_t)rootIndex];
    if (root.getFullPathName().isEmpty())
        return {};
    const auto file = root.getChildFile(path);
    // getChildFile resolves "..", so a stored "../x" lands outside the root and gives an empty
    // file.
    return RawPath::isBelow(file, root) ? file : juce::File();
}
} // namespace quorin
