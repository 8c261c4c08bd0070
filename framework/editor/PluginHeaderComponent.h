#pragma once

#include "framework/core/ListenerRegistration.h"
#include "framework/lookandfeel/AnimatedDrawableButton.h"
#include "framework/lookandfeel/EditorFrameLookAndFeelMethods.h"
#include "framework/lookandfeel/PresetNameTextButton.h"
#include "framework/presets/PresetFileManagerListener.h"

#include <functional>
#include <memory>

namespace quorin
{
class PluginEditor;
class PluginProcessor;
class PluginWindowsHolder;
class PresetFileManager;

/** The bar across the top of the editor: the current preset's name with its modified mark, steps to
    the previous and next preset, the presets and clipboard menus, two A/B states, undo and redo, and
    two logo buttons. Layout and drawing come from the look-and-feel. Message thread only. */
class PluginHeaderComponent : public juce::Component,
                              public juce::Button::Listener,
                              public juce::ChangeListener,
                              public PresetFileManagerListener,
                              public juce::AsyncUpdater,
                              public juce::Timer
{
public:
    using QuorinLookAndFeelMethods = PluginHeaderComponentLookAndFeelMethods;

    static constexpr int timerIntervalMs = 20;
    static constexpr int stateRadioGroup = 786;

    /** The preset-name button: a right-button click opens the clipboard menu, any other the presets
        menu. */
    class PresetNameButton : public PresetNameTextButton
    {
    public:
        PresetNameButton(PluginHeaderComponent& owner, const juce::String& text);
        void clicked(const juce::ModifierKeys& modifiers) override;

        PluginHeaderComponent* const header;
    };

    /** One switch between the A/B states. The undo history outlives the editor: once its header is
        gone, undo and redo still do what they show, returning to the state before or after the
        switch, without reaching any header. */
    class SwitchActiveStateAction : public juce::UndoableAction
    {
    public:
        explicit SwitchActiveStateAction(PluginHeaderComponent& owner);
        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override { return 10; }

    private:
        // Without its own header, the values are returned alone: a reopened editor's header starts
        // afresh (A active, both snapshots empty) and stays so, as it holds nothing of the switch.
        juce::Component::SafePointer<PluginHeaderComponent> header;
        PresetFileManager& manager;
        juce::XmlElement before{"state"}, after{"state"};
        bool performed = false;
    };

    PluginHeaderComponent(PluginEditor* editor, PluginProcessor& processor);
    ~PluginHeaderComponent() override;

    std::function<void()> onLeftLogoClicked;
    std::function<void()> onRightLogoClicked;

    void setLeftLogoPath(const juce::Path& path);
    void setRightLogoPath(const juce::Path& path);
    /** The tool windows that the presets menu opens; set by the editor. */
    void setWindowsHolder(PluginWindowsHolder* holder) { windowsHolder = holder; }

    //==============================================================================================
    // Presets menu
    /** Rebuilds the menu from the manager's lists: no file is read. The header's events only mark
        the menu for rebuilding; it is rebuilt when next shown or read, so that opening the editor
        and loading presets cost nothing however large the banks. */
    void buildPresetsMenu();
    /** Adds the presets of one folder among the listed ones (full paths in list order), its
        sub-folders as sub-menus; nextId and files go on from the items before. */
    void addFolderToMenu(PresetFileManager& manager, juce::PopupMenu& menu, const juce::File& folder,
                         int& nextId, juce::StringArray& files, const juce::StringArray& listed);
    void showPresetsMenu();
    static void presetsMenuItemChosen(int result, PluginHeaderComponent* header);
    void loadMenuPreset(int index);

    //==============================================================================================
    // A/B states and clipboard
    void switchActiveState();
    void copyActiveStateToInactive();
    void showClipboardMenu();
    static void clipboardMenuItemChosen(int result, PluginHeaderComponent* header);
    /** Applies pasted text: it must be a preset of this plug-in, and any preset it refers to is
        ignored. Returns whether it was applied. */
    bool pasteState(const juce::String& text);
    bool pasteState(std::unique_ptr<juce::XmlElement> xml);
    /** Copies the current state to the clipboard; when nothing could be copied, an alert says why.
        Returns whether it was copied. */
    bool copyState();
    /** The alert that says why nothing was copied, while it is shown. */
    juce::AlertWindow* getCopyFailureAlert() const noexcept { return copyFailureAlert.get(); }

    //==============================================================================================
    // Read by the editor and by tests.
    // The presets menu and what describes it, rebuilt first when an event marked it.
    const juce::PopupMenu& getPresetsMenu()
    {
        refreshPresetsMenu();
        return presetsMenu;
    }
    const juce::PopupMenu& getClipboardMenu() const noexcept { return clipboardMenu; }
    const juce::StringArray& getMenuPresetFiles()
    {
        refreshPresetsMenu();
        return menuPresetFiles;
    }
    bool isInitPresetInMenu()
    {
        refreshPresetsMenu();
        return initPresetInMenu;
    }
    /** The id of the first preset item of the presets menu. */
    int getFirstPresetItemId()
    {
        refreshPresetsMenu();
        return firstPresetItemIdBuilt();
    }
    bool isStateAActive() const noexcept { return stateAIsActive; }
    /** Lights the A or B switch without changing any values or snapshots. */
    void showActiveState(bool a);
    const juce::XmlElement& getStateXml(bool a) const noexcept { return a ? stateAxml : stateBxml; }
    bool isCurrentPresetModified() const noexcept { return presetModified; }
    /** The name and, while it is modified, " *". */
    juce::String getPresetNameText() const;
    /** The name and its mark as the name button shows them in a width: a name too long for it is
        cut and ends in "...", the mark stays. */
    static juce::String fitPresetNameText(const juce::String& name, bool modified, const juce::Font& font,
                                          float width);
    const juce::String& getCurrentPresetPath() const noexcept { return currentPresetPath; }
    juce::TextButton& getPresetNameButton() noexcept { return *presetNameButton; }
    juce::Button& getStateAButton() noexcept { return *stateAButton; }
    juce::Button& getStateBButton() noexcept { return *stateBButton; }
    juce::Button& getCopyStateButton() noexcept { return *copyStateButton; }
    juce::Button* getUndoButton() noexcept { return undoButton.get(); }
    juce::Button* getRedoButton() noexcept { return redoButton.get(); }
    juce::Button* getPreviousPresetButton() noexcept { return previousPresetButton.get(); }
    juce::Button* getNextPresetButton() noexcept { return nextPresetButton.get(); }
    juce::Button& getLeftLogoButton() noexcept { return *leftLogoButton; }
    juce::Button& getRightLogoButton() noexcept { return *rightLogoButton; }

    //==============================================================================================
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    void buttonClicked(juce::Button* button) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void handleAsyncUpdate() override;
    /** Shows the arrows while the pointer is over the header. */
    void timerCallback() override;

    // PresetFileManagerListener
    void presetSaved(PresetFileManager* manager, const juce::File& file, const juce::String& name) override;
    void presetLoaded(PresetFileManager* manager, const juce::File& file, const juce::String& name) override;
    void factoryPresetsChanged(PresetFileManager* manager) override;
    void designersPresetsChanged(PresetFileManager* manager) override;
    void userPresetsChanged(PresetFileManager* manager) override;
    void presetRenamed(PresetFileManager* manager, const juce::File& oldFile,
                       const juce::File& newFile) override;
    void presetsChanged(PresetFileManager* manager, const juce::File& file,
                        const juce::String& name) override;
    void presetDeleted(PresetFileManager* manager, const juce::File& file, const juce::String& name) override;
    void bankCreated(PresetFileManager* manager, const juce::File& folder) override;
    void presetDirtyChanged(PresetFileManager* manager, const juce::File& file, bool modified) override;

private:
    using ButtonPtr = std::unique_ptr<AnimatedDrawableButton>;

    bool isOwnManager(const PresetFileManager* manager) const noexcept
    {
        return manager == &presetFileManager;
    }
    void forgetCurrentPreset(const juce::File& file);
    void presetsMenuChanged() noexcept { presetsMenuStale = true; }
    void refreshPresetsMenu()
    {
        if (presetsMenuStale)
            buildPresetsMenu();
    }
    int firstPresetItemIdBuilt() const noexcept { return initPresetInMenu ? 6 : 5; }
    void setLogo(ButtonPtr& button, juce::Path& storedPath, const juce::Path& path,
                 std::function<void()> PluginHeaderComponent::*callback);
    void recolourIconButton(ButtonPtr& button, juce::Colour colour);
    void replaceIconButton(ButtonPtr& button, ButtonPtr replacement);
    void replaceArrowButton(ButtonPtr& button, ButtonPtr replacement);
    void updateUndoButtons();
    bool shouldShowArrows() const;
    juce::PopupMenu::Options menuOptions();
    juce::String buildTooltip() const;
    /** Gives the name button the name as it fits, and the whole name as its title. */
    void showPresetName();
    juce::String initialPresetText() const;

    PluginProcessor& processor;
    PluginEditor* const editor;
    juce::UndoManager& undoManager;
    PresetFileManager& presetFileManager;
    PluginWindowsHolder* windowsHolder = nullptr;
    ButtonPtr leftLogoButton, rightLogoButton;
    juce::Path leftLogoPath, rightLogoPath;
    ButtonPtr stateAButton, stateBButton, copyStateButton;
    juce::XmlElement stateAxml{"stateAxml"};
    juce::XmlElement stateBxml{"stateBxml"};
    bool stateAIsActive = true;
    ButtonPtr undoButton, redoButton;
    bool initPresetInMenu = false;
    juce::PopupMenu presetsMenu;
    juce::PopupMenu clipboardMenu;
    juce::StringArray menuPresetFiles;
    int nextMenuItemId = -1;
    bool presetsMenuStale = true;
    bool currentPresetIsUser = false;
    ButtonPtr previousPresetButton, nextPresetButton;
    std::unique_ptr<PresetNameButton> presetNameButton;
    juce::String currentPresetPath;
    /** The preset's name, without the modified mark. */
    juce::String presetNameText;
    /** Kept apart from the name: a preset's own name may end in "*". */
    bool presetModified = false;
    std::unique_ptr<juce::AlertWindow> copyFailureAlert;
    // Last: removed first, while everything the call-backs touch is still there.
    ListenerRegistration undoRegistration, presetFileRegistration;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginHeaderComponent)
};
} // namespace quorin
