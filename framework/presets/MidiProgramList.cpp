#include "framework/presets/MidiProgramList.h"

#include "framework/core/SafeXml.h"
#include "framework/presets/PresetFileManager.h"
#include "framework/presets/PresetFolders.h"
#include "framework/presets/PresetListing.h"

#include <set>
#include <string>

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

    // By bytes: JUCE's comparison ends a text at a lone continuation byte, so it takes
    // "X" + that byte + "1" and "X" + that byte + "2" for one path.
    std::set<std::string> listed;
    for (const auto& file : files)
    {
        if (!isValidPreset(file))
            continue;
        auto xml = SafeXml::parse(file);
        if (xml == nullptr)
            continue;
        const auto path = file.getFullPathName();
        if (!listed.insert(path.toStdString()).second)
            continue;
        auto* element = presetElements.add(xml.release());
        presetsByPath.set(path, element);
        paths.add(path);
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
    // By its place: the paths and the presets are listed together.
    return juce::isPositiveAndBelow(program, getNumPrograms()) ? presetElements[program] : nullptr;
}

void loadMidiProgramPresets(MidiProgramList& list, const juce::String& maker, const juce::String& product,
                            const PresetFileManager* manager)
{
    const auto folder = getUserPresetsFolder(maker, product).getChildFile("MIDI Programs");
    list.loadOnce(folder, [manager](const juce::File& file)
                  { return manager != nullptr && manager->isValidPresetFile(file); });
}
} // namespace quorin
