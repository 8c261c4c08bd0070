#pragma once

#include "framework/core/ListenerRegistration.h"
#include "framework/lookandfeel/PresetBrowserLookAndFeelMethods.h"
#include "framework/presetbrowser/PresetsBrowserTabbedComponent.h"
#include "framework/presets/PresetFileManagerListener.h"

#include <memory>

namespace quorin
{
class PresetFileManager;

/** A tabbed preset browser with a status line naming the current preset (bank and path inside it)
    and a button that reveals the preset file. A deriving class builds the children's looks, reacts
    to changed preset lists and calls startListening once it is fully built. */
class PresetsManagerComponent : public juce::Component,
                                public PresetFileManagerListener,
                                public PresetsBrowserTabbedComponentListener,
                                public juce::Button::Listener
{
public:
    using QuorinLookAndFeelMethods = PresetsManagerComponentLookAndFeelMethods;

    ~PresetsManagerComponent() override;

    void presetLoaded(PresetFileManager* manager, const juce::File& file, const juce::String& name) override;
    void factoryFolderChanged(PresetFileManager* manager, const juce::File& folder) override;
    void designersFolderChanged(PresetFileManager* manager, const juce::File& folder) override;
    void userFolderChanged(PresetFileManager* manager, const juce::File& folder) override;
    void presetsChanged(PresetFileManager* manager, const juce::File& file,
                        const juce::String& name) override;
    void presetDeleted(PresetFileManager* manager, const juce::File& file, const juce::String& name) override;
    void presetDirtyChanged(PresetFileManager* manager, const juce::File& file, bool dirty) override;

    void tabChanged(PresetsBrowserTabbedComponent*, int, const juce::String&) override {}
    void buttonClicked(juce::Button* button) override;

    /** Shows the bank and the path inside it of the preset at that path; empty outside every bank. */
    void updatePresetLabel(const juce::String& path);

    juce::Label& getCaptionLabel() noexcept { return captionLabel; }
    juce::Label& getPresetLabel() noexcept { return presetLabel; }
    juce::ImageButton& getRevealButton() noexcept { return revealButton; }
    PresetsBrowserTabbedComponent& getTabbedBrowser() noexcept { return *tabbedBrowser; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

protected:
    PresetsManagerComponent(PresetFileManager& manager,
                            std::unique_ptr<PresetsBrowserTabbedComponent> browser);
    /** Registers with the browser and the manager (which reports its folders and current preset). */
    void startListening();

    std::unique_ptr<PresetsBrowserTabbedComponent> tabbedBrowser;
    PresetFileManager* presetManager;
    juce::Label captionLabel;
    juce::Label presetLabel;
    juce::ImageButton revealButton;
    juce::String factoryFolder, designersFolder, userFolder;
    juce::String currentFile;

private:
    bool listening = false;
    ListenerRegistration presetManagerRegistration;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetsManagerComponent)
};
} // namespace quorin
