#pragma once

#include "framework/controls/ConfirmDialogComponent.h"
#include "framework/controls/NonModalTopWindow.h"
#include "framework/controls/TooltipDisplayComponent.h"
#include "framework/editor/PresetUpdateQuestion.h"
#include "framework/lookandfeel/AnimatedDrawableButton.h"
#include "framework/lookandfeel/EditorFrameLookAndFeelMethods.h"
#include "framework/presets/PresetFileManagerListener.h"
#include "framework/processor/PluginProcessor.h"

#include <atomic>
#include <functional>
#include <memory>

namespace quorin
{
class PluginEditor;
class PresetFileManager;

/** The bar along the bottom of every framework editor: tooltip display, MIDI switch, MIDI menu
    (channel, learn, MIDI-mapping presets), the button that ends learning, and the freezer and
    preferences buttons. Components change on the message thread only: callbacks that arrive on
    another thread are handed over through an asynchronous update. */
class PluginFooterComponent : public juce::Component,
                              public PluginProcessor::Listener,
                              public juce::Button::Listener,
                              public ConfirmDialogComponent::Listener,
                              public PresetFileManagerListener,
                              public juce::Timer,
                              public juce::AsyncUpdater
{
public:
    using QuorinLookAndFeelMethods = PluginFooterComponentLookAndFeelMethods;

    static constexpr int blinkIntervalMs = 400;
    static constexpr int firstPresetItemId = 5;
    static constexpr int allChannelsItemId = 1000;
    enum MenuItemIds
    {
        midiLearnItemId = 1,
        saveItemId = 2,
        saveAsItemId = 3,
        browseItemId = 4
    };

    /** The editor may be null (then learn mode, the menu parent and the tool windows are skipped). */
    PluginFooterComponent(PluginEditor* editor, PluginProcessor& processor);
    ~PluginFooterComponent() override;

    std::function<void()> onPreferencesClicked;
    /** The tool windows the footer opens; the editor routes them to its windows holder. */
    std::function<void()> onFreezeClicked;
    std::function<void()> onMidiSaveAsChosen;
    std::function<void()> onMidiBrowseChosen;

    void setMidiLearnMode(bool on);
    bool isMidiLearnMode() const noexcept { return learning; }

    void buildMidiMenu();
    void loadMidiPreset(int index);
    static void midiMenuItemChosen(int result, PluginFooterComponent* footer);
    void handleMidiMenuResult(int result);

    //==============================================================================================
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    void midiEnabledChanged(PluginProcessor*, bool enabled) override;
    void programChangeEnabledChanged(PluginProcessor*, bool) override {}
    void midiChannelChanged(PluginProcessor*, int channel) override;
    void midiLearnChanged(PluginProcessor*, bool) override {}

    void buttonClicked(juce::Button* button) override;
    void confirmDialogClosed(ConfirmDialogComponent* dialog, bool cancelled) override;

    void presetSaved(PresetFileManager* manager, const juce::File&, const juce::String&) override;
    void presetLoaded(PresetFileManager* manager, const juce::File& file, const juce::String& name) override;
    void presetRenamed(PresetFileManager* manager, const juce::File&, const juce::File&) override;
    void presetsChanged(PresetFileManager* manager, const juce::File& file, const juce::String&) override;
    void presetDeleted(PresetFileManager* manager, const juce::File& file, const juce::String&) override;
    void bankCreated(PresetFileManager* manager, const juce::File&) override;
    void factoryPresetsChanged(PresetFileManager* manager) override;
    void userPresetsChanged(PresetFileManager* manager) override;
    void presetDirtyChanged(PresetFileManager* manager, const juce::File& file, bool modified) override;

    void timerCallback() override;
    void handleAsyncUpdate() override;

    //==============================================================================================
    // Read by the editor and by tests.
    TooltipDisplayComponent& getTooltipDisplay() { return tooltipDisplay; }
    juce::Button& getEnableMidiButton() { return *enableMidiButton; }
    juce::Button& getFreezeButton() { return *freezeButton; }
    juce::Button& getPreferencesButton() { return *preferencesButton; }
    juce::TextButton& getMidiMenuButton() { return *midiMenuButton; }
    juce::TextButton& getStopMidiLearnButton() { return *stopMidiLearnButton; }
    const juce::PopupMenu& getMidiMenu() const { return midiMenu; }
    const juce::StringArray& getMenuPresetFiles() const { return menuPresetFiles; }
    int getMidiChannel() const noexcept { return midiChannel; }
    bool isCurrentMidiPresetUser() const noexcept { return currentMidiPresetIsUser; }
    const juce::String& getCurrentMidiPresetPath() const noexcept { return currentMidiPresetPath; }
    const juce::String& getMidiPresetPathToSave() const noexcept { return midiPresetPathToSave; }
    ConfirmDialogComponent& getConfirmDialog() { return *confirmDialog; }
    NonModalTopWindow& getConfirmWindow() { return *confirmWindow; }
    const PresetUpdateQuestion& getUpdateQuestion() const noexcept { return *updateQuestion; }

private:
    std::unique_ptr<AnimatedDrawableButton> createFooterButton(const juce::Path& path);
    void replaceFooterButton(std::unique_ptr<AnimatedDrawableButton>& button, const juce::Path& path);
    /** Adds the listed presets below one bank root (full paths in list order), its folders as
        sub-menus, with ids from nextMenuItemId on. */
    void addFolderToMidiMenu(juce::PopupMenu& menu, const juce::File& folder,
                             const juce::StringArray& listed);
    void showMidiMenu();
    void showConfirmWindow();
    void applyMidiEnabled(bool enabled);
    void updateMidiTooltip();
    void applyMidiChannel(int channel);
    void applyDirty(const juce::String& path, bool modified);
    bool isMidiManager(PresetFileManager* manager) const { return manager == &midiPresetFileManager; }

    PluginProcessor& processor;
    PluginEditor* const editor;
    TooltipDisplayComponent tooltipDisplay;
    PresetFileManager& midiPresetFileManager;
    std::unique_ptr<AnimatedDrawableButton> enableMidiButton, freezeButton, preferencesButton;
    std::unique_ptr<juce::TextButton> midiMenuButton, stopMidiLearnButton;
    juce::PopupMenu midiMenu;
    int midiChannel = 0;
    juce::StringArray menuPresetFiles;
    int nextMenuItemId = firstPresetItemId;
    bool currentMidiPresetIsUser = false;
    juce::String currentMidiPresetPath;
    // Taken when the confirmation is shown, so that "ok" saves the preset the user was asked about.
    juce::String midiPresetPathToSave;
    std::unique_ptr<ConfirmDialogComponent> confirmDialog;
    std::unique_ptr<PresetUpdateQuestion> updateQuestion;
    std::unique_ptr<NonModalTopWindow> confirmWindow;
    juce::ComponentBoundsConstrainer confirmWindowConstrainer;
    bool blinkPhase = false;
    bool learning = false;
    bool updatingColours = false;
    juce::String midiButtonText{"MIDI..."};

    // Hand-over of callbacks that arrive off the message thread; -1 = nothing pending.
    std::atomic<int> pendingMidiEnabled{-1};
    std::atomic<int> pendingMidiChannel{-1};
    std::atomic<int> pendingDirty{-1};
    std::atomic<bool> buttonTextPending{false};

    // Last: removed first. The processor's is reset before the timer and async update stop, as its
    // call-backs may come from another thread and start them again.
    ListenerRegistration midiPresetFileRegistration, processorRegistration;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginFooterComponent)
};
} // namespace quorin
