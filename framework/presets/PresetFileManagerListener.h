#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

namespace quorin
{
class PresetFileManager;

/** What a PresetFileManager tells the header, footer and preset browser. Every call arrives on
    the message thread, from the last registered listener to the first. Each does nothing unless
    overridden, so a listener names only what it follows. */
class PresetFileManagerListener
{
public:
    virtual ~PresetFileManagerListener() = default;

    /** A save succeeded; name is the file name without extension. */
    virtual void presetSaved(PresetFileManager* manager, const juce::File& file, const juce::String& name) {}
    /** A preset became (or is reported again as) the current one. */
    virtual void presetLoaded(PresetFileManager* manager, const juce::File& file, const juce::String& name) {}
    virtual void factoryFolderChanged(PresetFileManager* manager, const juce::File& folder) {}
    virtual void designersFolderChanged(PresetFileManager* manager, const juce::File& folder) {}
    virtual void userFolderChanged(PresetFileManager* manager, const juce::File& folder) {}
    /** The list of one bank root was rebuilt. */
    virtual void factoryPresetsChanged(PresetFileManager* manager) {}
    virtual void designersPresetsChanged(PresetFileManager* manager) {}
    virtual void userPresetsChanged(PresetFileManager* manager) {}
    virtual void presetRenamed(PresetFileManager* manager, const juce::File& oldFile,
                               const juce::File& newFile)
    {
    }
    /** Never sent by the manager. */
    virtual void presetsChanged(PresetFileManager* manager, const juce::File& file, const juce::String& name)
    {
    }
    virtual void presetDeleted(PresetFileManager* manager, const juce::File& file, const juce::String& name)
    {
    }
    virtual void recentFilesChanged(PresetFileManager* manager,
                                    const juce::RecentlyOpenedFilesList& recentFiles)
    {
    }
    /** Never sent by the manager. */
    virtual void banksChanged(PresetFileManager* manager) {}
    virtual void bankCreated(PresetFileManager* manager, const juce::File& folder) {}
    /** The current preset became modified (true) or matches its file again (false). */
    virtual void presetDirtyChanged(PresetFileManager* manager, const juce::File& file, bool dirty) {}
};
} // namespace quorin
