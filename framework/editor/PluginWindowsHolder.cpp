#include "framework/editor/PluginWindowsHolder.h"

#include "framework/core/JuceListenerRegistration.h"
#include "framework/editor/HostWindowFocus.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/presetbrowser/SavePresetWindow.h"
#include "framework/presets/PresetFileManager.h"
#include "framework/processor/PluginProcessor.h"

namespace quorin
{
namespace
{
const juce::Colour transparent = juce::Colours::transparentWhite;

// Passed as tabsMask to the presets-browser factory; the MIDI browser gets its own mask.
constexpr int browserTabsMask = 15;
constexpr int midiBrowserTabsMask = 12;

/** A window may be unset, then its own fixed size is kept. */
bool isSet(juce::Rectangle<float> fractions)
{
    // Both sides must be positive, so a default rectangle, zero by zero, counts as unset.
    return fractions.getWidth() > 0.0f && fractions.getHeight() > 0.0f;
}

void setSizeKeepingPosition(juce::ResizableWindow& window, int width, int height)
{
    window.setBounds(window.getX(), window.getY(), width, height);
}
} // namespace

PluginWindowsHolder::PluginWindowsHolder(juce::Component& editorToUse, PluginProcessor& processorToUse,
                                         const ContentFactories& contentFactories)
    : factories(contentFactories), processor(&processorToUse), editor(&editorToUse),
      presetFileManager(processorToUse.getPresetFileManager())
{
    // The processor's name prefixes the titles of the save and browser windows.
    const auto name = processor->getName();

    // Save preset.
    savePresetWindow =
        makeSaveWindow(presetFileManager, presetsFolderIconStyle, name + TRANS(" - Save Preset"));
    // The window keeps a pointer to the constrainer, so the constrainer can be configured after it
    // is attached.
    registerWindow(*savePresetWindow, savePresetConstrainer);
    // Minimum size 450 by 300. The border is top, left, bottom, right, in the order
    // setMinimumOnscreenAmounts takes them: 300 pixels stay visible when the window is pushed past
    // the top, and 30 past each other edge.
    setUpConstrainer(savePresetConstrainer, {450, 300, {300, 30, 30, 30}});
    savePresetWindow->setResizable(false, false);
    savePresetWindow->setSize(450, 300);

    // Presets browser.
    presetsBrowser = makeBrowser(presetFileManager, presetsFolderIconStyle, browserTabsMask);
    presetsBrowserWindow = std::make_unique<NonModalTopWindow>(
        name + TRANS(" - Presets Browser"), transparent, presetsBrowser.get(), editor, true, nullptr);
    registerWindow(*presetsBrowserWindow, browserConstrainer);
    setUpConstrainer(browserConstrainer, {600, 300, {300, 30, 30, 30}});
    presetsBrowserWindow->setResizable(true, false);
    presetsBrowserWindow->setSize(600, 300);
    presetsBrowserWindow->setContentMargins({5, 5, 5, 5});

    // Confirmation of a preset update.
    confirmDialog = std::make_unique<ConfirmDialogComponent>(TRANS("Update preset with current settings?"),
                                                             TRANS("cancel"), TRANS("ok"));
    // Makes confirmDialogClosed receive the dialog's cancel and ok.
    confirmDialog->addListener(this);
    // The question is built over *confirmDialog, so the destructor resets it before the dialog.
    updateQuestion = std::make_unique<PresetUpdateQuestion>(*confirmDialog);
    confirmWindow = std::make_unique<NonModalTopWindow>(TRANS("Save Preset"), juce::Colours::lightgrey,
                                                        confirmDialog.get(), nullptr, true, editor);
    registerWindow(*confirmWindow, confirmConstrainer);
    setUpConstrainer(confirmConstrainer, {320, 100, {130, 300, 130, 300}});
    // The window has no title-bar buttons, so the dialog's own buttons close it, through
    // confirmDialogClosed.
    confirmWindow->setTitleBarButtonsRequired(0, false);
    confirmWindow->setSize(320, 100);

    // Freezer.
    freezer = factories.freezer ? factories.freezer(*processor) : nullptr;
    // An empty factory or a null result leaves a plain component, so getFreezer always has
    // something to return.
    if (freezer == nullptr)
        freezer = std::make_unique<juce::Component>();
    freezerWindow = std::make_unique<NonModalTopWindow>(TRANS("Freeze Parameters"), transparent,
                                                        freezer.get(), editor, true, nullptr);
    registerWindow(*freezerWindow, freezerConstrainer);
    setUpConstrainer(freezerConstrainer, {300, 300, {300, 30, 30, 30}});
    freezerWindow->setSize(300, 300);

    // MIDI-mapping presets: save and browse.
    auto* midiManager = processor->getMidiPresetFileManager();
    midiSavePresetWindow =
        makeSaveWindow(midiManager, midiPresetsFolderIconStyle, name + TRANS(" - Save MIDI Preset"));
    // The MIDI save window shares savePresetConstrainer and its limits with the preset save
    // window.
    registerWindow(*midiSavePresetWindow, savePresetConstrainer);
    midiSavePresetWindow->setResizable(false, false);
    midiSavePresetWindow->setSize(450, 300);

    midiPresetsBrowser = makeBrowser(midiManager, midiPresetsFolderIconStyle, midiBrowserTabsMask);
    midiPresetsBrowserWindow =
        std::make_unique<NonModalTopWindow>(name + TRANS(" - MIDI Presets Browser"), transparent,
                                            midiPresetsBrowser.get(), editor, true, nullptr);
    // The MIDI browser is registered with savePresetConstrainer, so its minimum is 450 by 300, not
    // the 600 by 300 of browserConstrainer.
    registerWindow(*midiPresetsBrowserWindow, savePresetConstrainer);
    midiPresetsBrowserWindow->setSize(600, 300);
    midiPresetsBrowserWindow->setContentMargins({10, 10, 10, 10});

    // About and preferences.
    tabs = std::make_unique<AnimatedTabbedComponent>();
    tabs->setOutline(0);
    tabs->setOpaque(false);
    aboutWindow = std::make_unique<NonModalTopWindow>(name, transparent, tabs.get(), editor, false, editor);
    registerWindow(*aboutWindow, aboutConstrainer);
    setUpConstrainer(aboutConstrainer, {350, 250, {350, 350, 350, 350}});
    aboutWindow->setSize(350, 250);
    aboutWindow->setContentMargins({0, 0, 2, 0});

    // Restoring needs the save windows built, since it writes into their forms.
    restoreSaveForms();
    // Registered after every window exists, because a resize callback walks all of them.
    editorRegistration = listenToComponent(*editor, this);
    // The background colour is copied into each registered window once, here.
    const auto background = editor->findColour(ColourIds::toolWindowBackgroundColourId);
    for (auto& window : windows)
        if (window != nullptr)
            window->setColour(juce::ResizableWindow::backgroundColourId, background);
}

PluginWindowsHolder::~PluginWindowsHolder()
{
    // Runs first, while the save windows and their forms still exist.
    rememberSaveForms();
    editorRegistration.reset();
    // Detached before the dialog is reset below, so a closing dialog cannot call back into a
    // holder that is half destroyed.
    confirmDialog->removeListener(this);
    // Every window goes before its content and its constrainer.
    aboutWindow.reset();
    tabs.reset();
    midiPresetsBrowserWindow.reset();
    midiPresetsBrowser.reset();
    midiSavePresetWindow.reset();
    confirmWindow.reset();
    updateQuestion.reset();
    confirmDialog.reset();
    freezerWindow.reset();
    freezer.reset();
    presetsBrowserWindow.reset();
    presetsBrowser.reset();
    savePresetWindow.reset();
}

//==================================================================================================
// What the save forms hold outlives the editor: the instance keeps it, unsaved (the parameter tree's
// own properties are no part of the plug-in's state).

namespace
{
// The key joins a fixed prefix, the field and the style: saveFormKey("Bank", 3) gives
// "quorinSaveFormBank3", so the preset and MIDI forms keep separate entries.
juce::Identifier saveFormKey(const char* what, int folderIconStyle)
{
    return juce::String("quorinSaveForm") + what + juce::String(folderIconStyle);
}

SavePresetComponent* formOf(NonModalTopWindow* window)
{
    auto* saveWindow = dynamic_cast<SavePresetWindow*>(window);
    return saveWindow != nullptr ? &saveWindow->getForm() : nullptr;
}
} // namespace

void PluginWindowsHolder::rememberSaveForms()
{
    auto& memory = processor->getValueTreeState().state;
    for (auto [window, style] : {std::pair{savePresetWindow.get(), presetsFolderIconStyle},
                                 std::pair{midiSavePresetWindow.get(), midiPresetsFolderIconStyle}})
        if (auto* form = formOf(window))
        {
            memory.setProperty(saveFormKey("Name", style), form->getEnteredName(), nullptr);
            // The bank chosen last, saved into or not.
            auto bank = form->getBanksTree().getSelectedFolder();
            // No selected folder gives an empty path, so the form's own bank folder is stored
            // instead.
            if (bank.getFullPathName().isEmpty())
                bank = form->getBankFolder();
            memory.setProperty(saveFormKey("Bank", style), bank.getFullPathName(), nullptr);
        }
}

void PluginWindowsHolder::restoreSaveForms()
{
    const auto& memory = processor->getValueTreeState().state;
    // Nothing is restored until a name has been remembered, that is, until an earlier editor of
    // this instance was destroyed.
    for (auto [window, style] : {std::pair{savePresetWindow.get(), presetsFolderIconStyle},
                                 std::pair{midiSavePresetWindow.get(), midiPresetsFolderIconStyle}})
        if (auto* form = formOf(window); form != nullptr && memory.hasProperty(saveFormKey("Name", style)))
        {
            // A missing bank reads as an empty string. That string, or any path that is not
            // absolute, turns into a default File.
            const auto bank = memory[saveFormKey("Bank", style)].toString();
            form->restoreEntries(memory[saveFormKey("Name", style)].toString(),
                                 juce::File::isAbsolutePath(bank) ? juce::File(bank) : juce::File());
        }
}

std::unique_ptr<NonModalTopWindow> PluginWindowsHolder::makeSaveWindow(PresetFileManager* manager,
                                                                       int folderIconStyle,
                                                                       const juce::String& title)
{
    if (factories.savePresetWindow && manager != nullptr)
        if (auto window = factories.savePresetWindow(*manager, folderIconStyle, title, transparent, editor))
            return window;
    auto& standIn = folderIconStyle == presetsFolderIconStyle ? saveContentStandIn : midiSaveContentStandIn;
    auto window = std::make_unique<NonModalTopWindow>(title, transparent);
    window->setContentNonOwned(&standIn, false);
    window->setCentreAroundComponent(editor);
    return window;
}

std::unique_ptr<juce::Component> PluginWindowsHolder::makeBrowser(PresetFileManager* manager,
                                                                  int folderIconStyle, int tabsMask)
{
    if (factories.presetsBrowser && manager != nullptr)
        if (auto browser = factories.presetsBrowser(*manager, folderIconStyle, tabsMask))
            return browser;
    // A plain component keeps the browser pointer non-null for the getters and the tab-bar loop.
    return std::make_unique<juce::Component>();
}

void PluginWindowsHolder::registerWindow(NonModalTopWindow& window,
                                         juce::ComponentBoundsConstrainer& constrainer)
{
    // SafePointers turn null if a window is deleted, which is why every loop over windows checks
    // for null.
    windows.add(&window);
    // The window is added hidden; showWindow makes it visible.
    editor->addChildComponent(window);
    window.setConstrainer(&constrainer);
}

void PluginWindowsHolder::setUpConstrainer(juce::ComponentBoundsConstrainer& constrainer,
                                           const WindowSetup& setup)
{
    constrainer.setMinimumSize(setup.width, setup.height);
    // For example, {300, 30, 30, 30} becomes top 300, left 30, bottom 30, right 30.
    constrainer.setMinimumOnscreenAmounts(setup.minimumOnscreen.getTop(), setup.minimumOnscreen.getLeft(),
                                          setup.minimumOnscreen.getBottom(),
                                          setup.minimumOnscreen.getRight());
}

//==================================================================================================
void PluginWindowsHolder::showSaveWindow(NonModalTopWindow& window)
{
    // With fractions set, the size follows the editor. Otherwise each show puts the window back at
    // 450 by 300.
    if (isSet(savePresetWindowSize))
        applyRelativeSize(&window, savePresetWindowSize);
    else
        setSizeKeepingPosition(window, 450, 300);
    window.showWindow(true);
    // Typing goes to the name, also when the window gets the system's focus only later.
    if (auto* saveWindow = dynamic_cast<SavePresetWindow*>(&window))
        HostWindowFocus::focusNowOrOnReturn(saveWindow->getForm().getNameEditor());
}

void PluginWindowsHolder::showBrowserWindow(NonModalTopWindow& window)
{
    if (isSet(browserWindowSize))
    {
        // A size that follows the editor is not user-resizable. Without fractions, the window is
        // resizable, but each show resets it to 600 by 300.
        window.setResizable(false, false);
        applyRelativeSize(&window, browserWindowSize);
    }
    else
    {
        window.setResizable(true, false);
        setSizeKeepingPosition(window, 600, 300);
    }
    window.showWindow(true);
}

void PluginWindowsHolder::showSavePresetWindow()
{
    showSaveWindow(*savePresetWindow);
}
void PluginWindowsHolder::showMidiSavePresetWindow()
{
    showSaveWindow(*midiSavePresetWindow);
}
void PluginWindowsHolder::showPresetsBrowser()
{
    showBrowserWindow(*presetsBrowserWindow);
}
void PluginWindowsHolder::showMidiPresetsBrowser()
{
    showBrowserWindow(*midiPresetsBrowserWindow);
}

void PluginWindowsHolder::showFreezer()
{
    // The freezer's fallback size is 300 by 300, the same as its constrainer's minimum.
    if (isSet(freezerWindowSize))
        applyRelativeSize(freezerWindow.get(), freezerWindowSize);
    else
        setSizeKeepingPosition(*freezerWindow, 300, 300);
    freezerWindow->showWindow(true);
}

void PluginWindowsHolder::showAboutAndPreferences(int tab)
{
    // An out-of-range tab falls back to the first one: with 3 tabs, 5 and -1 both give 0.
    tabs->setCurrentTabIndex(juce::isPositiveAndBelow(tab, tabs->getNumTabs()) ? tab : 0);
    // The confirmation window is not in this list and is left as it is.
    for (auto* window : {presetsBrowserWindow.get(), savePresetWindow.get(), freezerWindow.get(),
                         midiPresetsBrowserWindow.get(), midiSavePresetWindow.get()})
        window->showWindow(false);

    // This sets the size directly at the current top-left corner, without the shift that
    // applyRelativeSize applies.
    if (isSet(aboutWindowSize))
        aboutWindow->setBoundsConstrained({aboutWindow->getX(), aboutWindow->getY(),
                                           (int)((float)editor->getWidth() * aboutWindowSize.getWidth()),
                                           (int)((float)editor->getHeight() * aboutWindowSize.getHeight())});
    else
        setSizeKeepingPosition(*aboutWindow, 350, 250);
    aboutWindow->showWindow(true);
}

void PluginWindowsHolder::showUpdatePresetConfirmation(const juce::String& filePath)
{
    // Stored for confirmDialogClosed, which reads it when ok is pressed.
    presetToUpdate = filePath;
    updateQuestion->ask();
    // The editor's position as its bounds hold it: the window is its child.
    const int x = juce::roundToInt((float)editor->getX() + (float)editor->getWidth() * 0.5f) -
                  juce::roundToInt((float)confirmWindow->getWidth() * 0.5f);
    // With the editor at (100, 50), 800 by 600, and the window 320 wide, x is 500 - 160 = 340 and
    // y is 50 + 120 = 170: centred across and a fifth of the way down.
    const int y = juce::roundToInt((float)editor->getY() + (float)editor->getHeight() * 0.2f);
    confirmWindow->setTopLeftPosition(x, y);
    // x was worked out from the old width, so a width taken from the fractions is not centred
    // again.
    if (isSet(confirmWindowSize))
        confirmWindow->setBoundsConstrained(
            {x, y, (int)((float)editor->getWidth() * confirmWindowSize.getWidth()),
             (int)((float)editor->getHeight() * confirmWindowSize.getHeight())});
    confirmWindow->showWindow(true);
}

void PluginWindowsHolder::confirmDialogClosed(ConfirmDialogComponent* dialog, bool cancelled)
{
    // Only the dialog built here is handled.
    if (dialog != confirmDialog.get())
        return;
    // A save that fails keeps the window open, saying why: the edit is not saved, and stays marked
    // modified.
    if (!cancelled && presetFileManager != nullptr && juce::File::isAbsolutePath(presetToUpdate))
        if (!updateQuestion->answer(*presetFileManager, juce::File(presetToUpdate), false))
            return;
    // Reached on cancel and on a save that succeeds. It is also reached when there is no manager
    // or the stored path is not absolute, in which case nothing is saved.
    confirmWindow->showWindow(false);
    updateQuestion->ask();
}

//==================================================================================================
void PluginWindowsHolder::addTab(const juce::String& name, juce::Colour tabColour, juce::Component* page)
{
    // A null page is ignored and no tab is added.
    if (page == nullptr)
        return;
    auto& lookAndFeel = tabs->getLookAndFeel();
    // The page takes the tabs' look and feel, so it draws like them.
    if (&page->getLookAndFeel() != &lookAndFeel)
        page->setLookAndFeel(&lookAndFeel);
    tabs->addTab(name, tabColour, page, true);
    auto& bar = tabs->getTabbedButtonBar();
    // Every button is set again because each addTab creates a new button; tabs then switch on
    // mouse-down.
    for (int i = 0; i < bar.getNumTabs(); ++i)
        if (auto* button = bar.getTabButton(i))
            button->setTriggeredOnMouseDown(true);
}

void PluginWindowsHolder::applyRelativeSize(juce::ResizableWindow* window, juce::Rectangle<float> fractions)
{
    if (window == nullptr || !isSet(fractions))
        return;
    const auto before = window->getBounds();
    // Editor 1000 by 800 with fractions 0.5 by 0.25 asks for 500 by 200. The constrainer can raise
    // that to its minimum, for example to 350 by 250 for the about window.
    const juce::Rectangle<int> wanted(before.getX(), before.getY(),
                                      (int)((float)editor->getWidth() * fractions.getWidth()),
                                      (int)((float)editor->getHeight() * fractions.getHeight()));
    if (auto* constrainer = window->getConstrainer())
        constrainer->setBoundsForComponent(window, wanted, false, false, false, false);
    else
        window->setBounds(wanted);

    const auto after = window->getBounds();
    window->setTopLeftPosition(after.getX() + (after.getRight() - before.getRight()) / 2,
                               after.getY() + (after.getBottom() - before.getBottom()) / 2);
}

void PluginWindowsHolder::updateWindowsForEditorSize()
{
    for (auto& window : windows)
    {
        // Null when the window has been deleted, through its SafePointer.
        if (window == nullptr)
            continue;
        // Re-applying the current bounds makes the constrainer hold the onscreen amounts against
        // the editor's new size.
        window->setBoundsConstrained(window->getBounds());
        // Editor height 600 with proportion 0.05 gives a 30-pixel title bar; at height 300 the
        // result, 15, is raised to the floor of 20.
        if (titleBarHeightProportion > 0.0f)
            window->setTitleBarHeight(
                juce::jmax(20, juce::roundToInt((float)editor->getHeight() * titleBarHeightProportion)));
    }

    // Each unset fraction returns early, so only the windows configured to follow the editor
    // change size.
    applyRelativeSize(aboutWindow.get(), aboutWindowSize);
    applyRelativeSize(freezerWindow.get(), freezerWindowSize);
    applyRelativeSize(savePresetWindow.get(), savePresetWindowSize);
    applyRelativeSize(midiSavePresetWindow.get(), savePresetWindowSize);
    applyRelativeSize(presetsBrowserWindow.get(), browserWindowSize);
    applyRelativeSize(midiPresetsBrowserWindow.get(), browserWindowSize);
    applyRelativeSize(confirmWindow.get(), confirmWindowSize);

    if (tabBarDepthProportion > 0.0f)
    {
        const int depth = juce::roundToInt((float)editor->getHeight() * tabBarDepthProportion);
        for (auto* component :
             {static_cast<juce::Component*>(tabs.get()), midiPresetsBrowser.get(), presetsBrowser.get()})
            if (auto* tabbed = dynamic_cast<juce::TabbedComponent*>(component))
                if (tabbed->getTabBarDepth() != depth)
                    tabbed->setTabBarDepth(depth);
    }
}

void PluginWindowsHolder::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    // Moves are ignored: the windows are the editor's children, so they move with it.
    if (wasResized)
        updateWindowsForEditorSize();
}

//==================================================================================================
void PluginWindowsHolder::setWindowsLookAndFeel(juce::LookAndFeel* lookAndFeel)
{
    // The about window is excluded here and gets its own setter below.
    for (auto& window : windows)
        if (window != nullptr && window != aboutWindow.get() && &window->getLookAndFeel() != lookAndFeel)
            window->setLookAndFeel(lookAndFeel);
}

void PluginWindowsHolder::setAboutWindowLookAndFeel(juce::LookAndFeel* lookAndFeel)
{
    if (&aboutWindow->getLookAndFeel() != lookAndFeel)
        aboutWindow->setLookAndFeel(lookAndFeel);
}

void PluginWindowsHolder::setForegroundService(const ForegroundService& service)
{
    // Passed to every registered window that still exists.
    for (auto& window : windows)
        if (window != nullptr)
            window->setForegroundService(service);
}
} // namespace quorin
