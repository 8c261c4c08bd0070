#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace quorin
{
class PresetFileManager;

/** Where a preset lies relative to one manager's bank roots, as a "lastPreset" element stores it:
    a root (factory 0, user 1, designers 2) and a path relative to it with "/" separators. */
class PresetLocation
{
public:
    static constexpr int factoryRoot = 0;
    static constexpr int userRoot = 1;
    static constexpr int designersRoot = 2;
    static constexpr int noRoot = -1;

    /** Copies the manager's roots and finds the first root that holds the file; a file under no
        root (or an empty one) gives noRoot and an empty path. */
    PresetLocation(const PresetFileManager* manager, const juce::File& file);

    /** Sets "root" (only for a valid root), then "path". */
    void writeToXml(juce::XmlElement& element) const;

    /** "root" of FACTORY, USER or DESIGNER sets the root, any other value leaves it; a present
        "path" replaces the path. */
    void readFromXml(const juce::XmlElement& element);

    bool hasRoot() const noexcept { return rootIndex >= factoryRoot && rootIndex <= designersRoot; }

    /** The file the location names; empty without a root, or when the path leads outside its root
        (a stored "../" must not reach other folders). */
    juce::File getFile() const;

    const PresetFileManager* manager;
    std::array<juce::File, 3> roots;
    int rootIndex = noRoot;
    juce::String path;
};
} // namespace quorin
