#pragma once

#include "framework/controls/PluginWidget.h"
#include "framework/editor/HostWindowFocus.h"
#include "framework/editor/KeyboardFocusRest.h"
#include "framework/editor/PluginFooterComponent.h"
#include "framework/editor/PluginHeaderComponent.h"
#include "framework/editor/PluginMoveDetector.h"
#include "framework/editor/PluginWindowsHolder.h"
#include "framework/editor/UpdateChangeLogComponent.h"
#include "framework/lookandfeel/AboutAndPrefsLookAndFeel.h"
#include "framework/lookandfeel/PluginHeaderLookAndFeel.h"
#include "framework/lookandfeel/PluginWindowsLookAndFeel.h"
#include "framework/processor/PluginProcessor.h"
#include "framework/services/UpdateChecker.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace quorin
{

/** Base of every product editor: installs the framework's default look-and-feel, keeps the
    editor within the product's size limits and the display, refreshes the registered widgets
    every 40 ms, runs the daily update check, loads a dropped preset file, switches the widgets
    into MIDI learn and closes their popups when the host window moves or loses the foreground.

    The processor builds the product editor (whose constructor builds this base) and then calls
    initialise once. Message thread only. */
class PluginEditor : public juce::AudioProcessorEditor,
                     public UpdateChecker::Listener,
                     public UpdateChangeLogComponent::Listener,
                     public juce::Timer,
                     public juce::FileDragAndDropTarget,
                     public PluginMoveDetector::Listener
{
public:
    static constexpr int refreshIntervalMs = 40;
    static constexpr juce::int64 oneDayMs = 86400000;
    static constexpr juce::int64 oneWeekMs = 604800000;

    ~PluginEditor() override;

    /** Called once by the processor, after the product editor is fully built: update check,
        download page, size limits. */
    virtual void initialise();

    //==============================================================================================
    // For the product
    // A product answers all four; the neutral answers keep stand-in editors of layout tests small.
    /** The update service's address; empty: no update check. */
    virtual juce::String getReleaseNotesUrl() { return {}; }
    /** The page the change log's download button opens. */
    virtual juce::String getProductPageUrl() { return {}; }
    struct SizeLimits
    {
        int minimumWidth, minimumHeight, maximumWidth, maximumHeight;
    };
    virtual SizeLimits getSizeLimits() { return {0, 0, 0x3fffffff, 0x3fffffff}; }
    /** Width / height; 0 or less leaves the ratio free. */
    virtual double getAspectRatio() { return 0.0; }
    /** Learn mode disables every widget; widgets of learnable parameters show it. */
    virtual void setMidiLearnMode(bool learning);
    virtual void setHiResDrawing(bool hiRes);

    bool getCheckVersionOnStartup() const noexcept { return checkVersionOnStartup; }
    void setCheckVersionOnStartup(bool on);
    /** Closes every widget's learn call-out and value bubble. */
    void closeWidgetPopups();
    /** Closes the value bubbles and every learn call-out but one still waiting for its controller
        message: what a move of the window or a change of focus closes. */
    void closeWidgetPopupsButLearning();
    /** Follows every change of the editor's size, whatever made it (not a pure move). */
    void editorResized();

    /** The size range the editor keeps to, whoever sizes it (its resize corner, a host that asks
        before resizing, a size restored on reopening): the product's limits, with the largest size
        shrunk to the usable area of the editor's display (less 90 pixels of height for the host's
        window frame) and to the product's ratio, never below the minimum. */
    SizeLimits getEffectiveSizeLimits();
    /** Where the product's face goes: the largest rectangle at the product's ratio, no larger than
        the largest size, that fits the editor, centred. A host that imposes a size off the ratio
        (some resize the view to whatever their window gives) leaves margins around it; at a size
        the editor chose itself it is the whole editor. */
    juce::Rectangle<int> getContentBounds();

    //==============================================================================================
    // juce::Component, juce::AudioProcessorEditor
    void mouseDown(const juce::MouseEvent&) override {}
    /** Closes the menus and popups, unless a window manager only took the focus for a press on its
        way into the editor (HostWindowFocus takes it back). */
    void focusLost(FocusChangeType cause) override;
    // The window gives the focus back to the component that has it now (HostWindowFocus).
    void focusGained(FocusChangeType) override { hostWindowFocus.rememberFocusedComponent(); }
    // A loss of the window's focus comes here when a child had the focus (to focusLost when the
    // editor had it).
    void focusOfChildComponentChanged(FocusChangeType) override
    {
        hostWindowFocus.keepFocusThroughAPress();
        hostWindowFocus.rememberFocusedComponent();
    }
    /** Tab moves through the controls as usual; no control of the editor is a default one. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    int getControlParameterIndex(juce::Component& component) override;

    // juce::Timer: the widget refresh, and a failed save of the settings shown once.
    void timerCallback() override;

    // juce::FileDragAndDropTarget
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray&, int, int) override {}
    void fileDragExit(const juce::StringArray&) override {}
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // UpdateChecker::Listener
    void versionChecked(UpdateChecker* checker, bool updateAvailable, juce::int64 releaseDate) override;
    void changeLogReceived(UpdateChecker* checker, const juce::String& changeLog) override;
    // UpdateChangeLogComponent::Listener
    void changeLogClosed(UpdateChangeLogComponent* overlay, bool downloadPageOpened, bool closed) override;
    // PluginMoveDetector::Listener
    void pluginWindowMoved(PluginMoveDetector* detector) override;
    void pluginWindowActivationChanged(PluginMoveDetector* detector, bool lostForeground) override;
    void displayScaleChanged(PluginMoveDetector* detector, bool isHiRes) override;
    /** Replaces the move detector and listens to the new one (tests give it their own foreground). */
    void useMoveDetector(std::unique_ptr<PluginMoveDetector> detector);

    /** Tells the editor of its own size changes. */
    class PluginEditorListener : public juce::ComponentListener
    {
    public:
        explicit PluginEditorListener(PluginEditor& e) : editor(e) {}
        void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;

    private:
        PluginEditor& editor;
    };

    /** Creates the framework look-and-feel as JUCE's default while any editor exists. */
    class DefaultLookAndFeelHolder
    {
    public:
        DefaultLookAndFeelHolder();
        ~DefaultLookAndFeelHolder();
        QuorinLookAndFeel& get() noexcept { return *lookAndFeel; }

    private:
        std::unique_ptr<QuorinLookAndFeel> lookAndFeel;
    };

    /** Only a product editor builds it (tests reach it through their own editors). */
    explicit PluginEditor(PluginProcessor& processorToEdit);

protected:
    /** The usable area of the display that holds the editor; none when there is no display. */
    virtual std::optional<juce::Rectangle<int>> getDisplayUserArea();

private:
    // Ahead of every child, so that both outlive them: a focused child's removal has JUCE ask the
    // editor for its traverser (the rest's) and tell it of the focus change.
    // Where a window manager's focus changes send the keyboard focus back to.
    HostWindowFocus hostWindowFocus{*this};
    // Where the keyboard focus goes from a clicked button, so that Return clicks no button unasked.
    KeyboardFocusRest focusRest{*this};

public:
    // Open to the product editor and to the frame's components.
    juce::SharedResourcePointer<DefaultLookAndFeelHolder> sharedLookAndFeel;
    PluginWindowsLookAndFeel windowsLookAndFeel;
    AboutAndPrefsLookAndFeel aboutAndPrefsLookAndFeel;
    std::unique_ptr<PluginEditorListener> editorListener;
    PluginHeaderLookAndFeel headerLookAndFeel;
    std::unique_ptr<PluginHeaderComponent> header;
    std::unique_ptr<PluginFooterComponent> footer;
    PluginProcessor* const processor;
    std::unique_ptr<PluginWindowsHolder> windowsHolder;
    UpdateChangeLogComponent changeLogComponent;
    std::unique_ptr<PluginMoveDetector> moveDetector;
    juce::ComponentBoundsConstrainer constrainer;
    /** Parameter-bound widgets the product registers; the editor owns and refreshes them. */
    juce::OwnedArray<PluginWidget> widgets;
    std::unique_ptr<UpdateChecker> updateChecker;

protected:
    bool checkVersionOnStartup = true;
    juce::int64 lastVersionCheck = 0;
    juce::int64 lastChangeLogTime = 0;
    juce::int64 lastFailedVersionCheck = 0;
    bool allowHiResUI = true;
    juce::TextButton dialogWorkaroundButton{"dialogWorkaroundTb"};

private:
    void writeSetting(const char* key, const juce::String& value);
    void showSettingsSaveFailure();
    void fetchChangeLog();
    bool isUserResizing() const;
    void applySizeLimits();

    // A change log asked for but not started yet: the version check's thread had not ended.
    bool changeLogFetchPending = false;
    // Reset by hand in the destructor, before it deletes the detector and the checker.
    ListenerRegistration moveDetectorRegistration, updateCheckerRegistration;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginEditor)
};
} // namespace quorin
