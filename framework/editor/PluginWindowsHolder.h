#pragma once

#include "framework/controls/ConfirmDialogComponent.h"
#include "framework/controls/NonModalTopWindow.h"
#include "framework/core/ListenerRegistration.h"
#include "framework/editor/PresetUpdateQuestion.h"
#include "framework/lookandfeel/AnimatedTabbedComponent.h"

#include <functional>
#include <memory>

namespace quorin
{
class PluginProcessor;
class PresetFileManager;

/** Owns the editor's tool windows: builds them once, as hidden children of the editor, keeps their
    sizes proportional to the editor's and shows them for the header, the footer and the product.
    Message thread only. */
class PluginWindowsHolder : public juce::ComponentListener, public ConfirmDialogComponent::Listener
{
public:
    /** Makers of the windows' contents, which the preset browser, save form and freezer provide.
        A maker left empty gives a window with an empty stand-in content. */
    struct ContentFactories
    {
        /** A save-preset window over a manager, its folder icon style, title, background and the
            editor it centres on. */
        std::function<std::unique_ptr<NonModalTopWindow>(PresetFileManager& manager, int folderIconStyle,
                                                         const juce::String& title, juce::Colour background,
                                                         juce::Component* editor)>
            savePresetWindow;
        /** A tabbed presets browser over a manager, its folder icon style and the banks it shows. */
        std::function<std::unique_ptr<juce::Component>(PresetFileManager& manager, int folderIconStyle,
                                                       int tabsMask)>
            presetsBrowser;
        std::function<std::unique_ptr<juce::Component>(PluginProcessor& processor)> freezer;
    };

    static constexpr int presetsFolderIconStyle = 2;
    static constexpr int midiPresetsFolderIconStyle = 3;

    PluginWindowsHolder(juce::Component& editor, PluginProcessor& processor,
                        const ContentFactories& factories = {});
    ~PluginWindowsHolder() override;

    //==============================================================================================
    // Window sizes as fractions of the editor size (width of its width, height of its height); a
    // width or height of 0 or less keeps the window's fixed size. Set by the product.
    float titleBarHeightProportion = 0.0f;
    juce::Rectangle<float> aboutWindowSize, freezerWindowSize, savePresetWindowSize, browserWindowSize,
        confirmWindowSize;
    /** Tab-bar depth of the tabbed windows as a fraction of the editor height; 0 or less keeps it. */
    float tabBarDepthProportion = -1.0f;

    //==============================================================================================
    void showSavePresetWindow();
    void showMidiSavePresetWindow();
    void showPresetsBrowser();
    void showMidiPresetsBrowser();
    void showFreezer();
    /** Selects the tab (the first one when out of range), hides the browser, save and freezer
        windows and shows the tabbed window. */
    void showAboutAndPreferences(int tab);
    /** Asks whether to overwrite the preset file with the current settings. */
    void showUpdatePresetConfirmation(const juce::String& filePath);

    /** Appends a page to the tabbed window, which owns it from then on. */
    void addTab(const juce::String& name, juce::Colour tabColour, juce::Component* page);

    /** Sizes the window to the fractions of the editor size, moving it by half its size change. */
    void applyRelativeSize(juce::ResizableWindow* window, juce::Rectangle<float> fractions);
    void updateWindowsForEditorSize();

    void setWindowsLookAndFeel(juce::LookAndFeel* lookAndFeel);
    void setAboutWindowLookAndFeel(juce::LookAndFeel* lookAndFeel);
    /** Replaces the foreground answer of every window (tests). */
    void setForegroundService(const ForegroundService& service);

    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    void confirmDialogClosed(ConfirmDialogComponent* dialog, bool cancelled) override;

    //==============================================================================================
    // Read by the frame and by tests.
    NonModalTopWindow& getSavePresetWindow() { return *savePresetWindow; }
    NonModalTopWindow& getMidiSavePresetWindow() { return *midiSavePresetWindow; }
    NonModalTopWindow& getPresetsBrowserWindow() { return *presetsBrowserWindow; }
    NonModalTopWindow& getMidiPresetsBrowserWindow() { return *midiPresetsBrowserWindow; }
    NonModalTopWindow& getFreezerWindow() { return *freezerWindow; }
    NonModalTopWindow& getConfirmWindow() { return *confirmWindow; }
    NonModalTopWindow& getAboutWindow() { return *aboutWindow; }
    AnimatedTabbedComponent& getTabs() { return *tabs; }
    ConfirmDialogComponent& getConfirmDialog() { return *confirmDialog; }
    juce::Component& getPresetsBrowser() { return *presetsBrowser; }
    juce::Component& getMidiPresetsBrowser() { return *midiPresetsBrowser; }
    juce::Component& getFreezer() { return *freezer; }
    const juce::String& getPresetToUpdate() const noexcept { return presetToUpdate; }
    /** The confirmation's texts: the question, or why the last "ok" could not save. */
    const PresetUpdateQuestion& getUpdateQuestion() const noexcept { return *updateQuestion; }
    /** Every window, in construction order. */
    const juce::Array<juce::Component::SafePointer<NonModalTopWindow>>& getWindows() const { return windows; }

private:
    struct WindowSetup
    {
        int width, height;
        juce::BorderSize<int> minimumOnscreen;
    };

    void registerWindow(NonModalTopWindow& window, juce::ComponentBoundsConstrainer& constrainer);
    static void setUpConstrainer(juce::ComponentBoundsConstrainer& constrainer, const WindowSetup& setup);
    std::unique_ptr<NonModalTopWindow> makeSaveWindow(PresetFileManager* manager, int folderIconStyle,
                                                      const juce::String& title);
    std::unique_ptr<juce::Component> makeBrowser(PresetFileManager* manager, int folderIconStyle,
                                                 int tabsMask);
    void showSaveWindow(NonModalTopWindow& window);
    /** The save forms' name and bank, kept by the instance for its next editor. */
    void rememberSaveForms();
    void restoreSaveForms();
    void showBrowserWindow(NonModalTopWindow& window);

    ContentFactories factories;
    PluginProcessor* const processor;
    juce::Component* const editor;
    PresetFileManager* const presetFileManager;
    juce::Array<juce::Component::SafePointer<NonModalTopWindow>> windows;

    // Each window is declared after its content, so it goes first.
    juce::Component saveContentStandIn, midiSaveContentStandIn;
    std::unique_ptr<NonModalTopWindow> savePresetWindow;
    juce::ComponentBoundsConstrainer savePresetConstrainer;
    std::unique_ptr<juce::Component> presetsBrowser;
    std::unique_ptr<NonModalTopWindow> presetsBrowserWindow;
    juce::ComponentBoundsConstrainer browserConstrainer;
    std::unique_ptr<juce::Component> freezer;
    std::unique_ptr<NonModalTopWindow> freezerWindow;
    juce::ComponentBoundsConstrainer freezerConstrainer;
    juce::String presetToUpdate;
    std::unique_ptr<ConfirmDialogComponent> confirmDialog;
    std::unique_ptr<PresetUpdateQuestion> updateQuestion;
    std::unique_ptr<NonModalTopWindow> confirmWindow;
    juce::ComponentBoundsConstrainer confirmConstrainer;
    std::unique_ptr<NonModalTopWindow> midiSavePresetWindow;
    std::unique_ptr<juce::Component> midiPresetsBrowser;
    std::unique_ptr<NonModalTopWindow> midiPresetsBrowserWindow;
    std::unique_ptr<AnimatedTabbedComponent> tabs;
    std::unique_ptr<NonModalTopWindow> aboutWindow;
    juce::ComponentBoundsConstrainer aboutConstrainer;
    // Reset first in the destructor: deleting the windows, children of the editor, tells its listeners.
    ListenerRegistration editorRegistration;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginWindowsHolder)
};
} // namespace quorin
