#include "framework/presets/MidiProgramList.h"

#include "framework/core/SafeXml.h"
#include "framework/presets/PresetFileManager.h"
#include "framework/presets/PresetFolders.h"
#include "framework/presets/PresetListing.h"

namespace quorin
{
void MidiProgramList::loadOnce(const juce::File& folder,
                               const std::function<bool(const juce::File&)>& isValidPreset)
{
    const juce::ScopedLock sl(lock);
    if (loaded)
        return;
    loaded = true;

    ensureFolder(folder);
    // Bounded like a bank's listing: a link loop in the folder ends.
    const auto files = PresetListing::findFiles(folder, ".bvpreset");

    for (const auto& file : files)
    {
        if (!isValidPreset(file))
            continue;
        auto xml = SafeXml::parse(file);
        if (xml == nullptr)
            continue;
        const auto path = file.getFullPathName();
        auto* element = presetElements.add(xml.release());
        presetsByPath.set(path, element);
        paths.addIfNotAlreadyThere(path);
    }
    numPrograms.store(paths.size(), std::memory_order_release);
}

bool MidiProgramList::isLoaded() const
{
    const juce::ScopedLock sl(lock);
    return loaded;
}

juce::String MidiProgramList::getPath(int program) const
{
    return juce::isPositiveAndBelow(program, getNumPrograms()) ? paths[program] : juce::String();
}

const juce::XmlElement* MidiProgramList::getPreset(int program) const
{
    const auto path = getPath(program);
    return path.isNotEmpty() && presetsByPath.contains(path) ? presetsByPath[path] : nullptr;
}

void loadMidiProgramPresets(MidiProgramList& list, const juce::String& maker, const juce::String& product,
                            const PresetFileManager* manager)
{
    const auto folder = getUserPresetsFolder(maker, product).getChildFile("MIDI Programs");
    list.loadOnce(folder, [manager](const juce::File& file)
                  { return manager != nullptr && manager->isValidPresetFile(file); });
}
} // namespace quorin
