/*
 * Builds the editor's footer bar: a MIDI on/off switch, freeze and preferences icon buttons, a
 * MIDI menu button (input channel, learn, save, browse and the MIDI presets) and a stop-learn
 * button whose text blinks while learning. The footer listens to the processor for MIDI enablement
 * and channel, and to the MIDI preset manager for loads, edits and changes to the folders. Reports
 * that arrive off the message thread are stored in atomics and applied later in handleAsyncUpdate.
 * The icon buttons are rebuilt whenever colours or the look-and-feel change, and painting and
 * layout are left to QuorinLookAndFeel.
 */
#include "framework/editor/PluginFooterComponent.h"

#include "framework/core/RawPath.h"
#include "framework/core/SafeXml.h"
#include "framework/editor/PluginEditor.h"
#include "framework/editor/PresetMenuTree.h"
#include "framework/lookandfeel/IconPaths.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presets/PresetFileManager.h"

#include <tuple>

namespace quorin
{
namespace
{
// Also false when no MessageManager exists, so such calls take the deferred path through
// triggerAsyncUpdate.
bool onMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

// The constructor and colourChanged both build each button from these, so a button keeps the same
// icon when it is rebuilt.
juce::Path midiIcon()
{
    return IconPaths::iconPath06();
}
juce::Path freezeIcon()
{
    return IconPaths::iconPath16();
}
juce::Path preferencesIcon()
{
    return IconPaths::iconPath17();
}
} // namespace

// The processor's MIDI preset manager is dereferenced in the initialiser, so it must exist before
// the footer is built.
PluginFooterComponent::PluginFooterComponent(PluginEditor* editorToUse, PluginProcessor& processorToUse)
    : processor(processorToUse), editor(editorToUse),
      midiPresetFileManager(*processorToUse.getMidiPresetFileManager())
{
    addAndMakeVisible(tooltipDisplay);

    // Unless the look-and-feel is already QuorinLookAndFeel, these buttons have no images yet;
    // colourChanged at the end of the constructor replaces them with buttons that have images.
    enableMidiButton = createFooterButton(midiIcon());
    enableMidiButton->setClickingTogglesState(true);
    // Set without notification, so that building the footer does not echo the processor's own
    // state back through buttonClicked.
    enableMidiButton->setToggleState(processor.isMidiEnabled(), juce::dontSendNotification);
    updateMidiTooltip();
    enableMidiButton->addListener(this);

    freezeButton = createFooterButton(freezeIcon());
    freezeButton->setTooltip(TRANS("Freeze Parameters") + "...");
    freezeButton->addListener(this);
    preferencesButton = createFooterButton(preferencesIcon());
    preferencesButton->setTooltip(TRANS("Preferences") + "...");
    preferencesButton->addListener(this);

    // Starts hidden; setMidiLearnMode, a click on the switch and applyMidiEnabled are what show
    // it.
    midiMenuButton = std::make_unique<juce::TextButton>(midiButtonText);
    addChildComponent(*midiMenuButton);
    midiMenuButton->addListener(this);
    stopMidiLearnButton = std::make_unique<juce::TextButton>(TRANS("Stop MIDI Learn"));
    addChildComponent(*stopMidiLearnButton);
    stopMidiLearnButton->addListener(this);

    // A channel chosen before the editor opened is ticked at once.
    midiChannel = juce::jlimit(0, 16, processor.getMidiChannel());
    buildMidiMenu();

    confirmDialog = std::make_unique<ConfirmDialogComponent>(
        TRANS("Update midi preset with current mapping?"), TRANS("cancel"), TRANS("ok"));
    confirmDialog->addListener(this);
    updateQuestion = std::make_unique<PresetUpdateQuestion>(*confirmDialog);
    // With a null editor the window is built but never added to any parent.
    confirmWindow = std::make_unique<NonModalTopWindow>(TRANS("Save Preset"), juce::Colours::lightgrey,
                                                        confirmDialog.get(), editor, true, editor);
    confirmWindow->setTitleBarButtonsRequired(0, true);
    confirmWindow->setSize(300, 130);
    // The amounts equal the window's 130-pixel height and 300-pixel width, so no part of the
    // window can be dragged outside its parent.
    confirmWindowConstrainer.setMinimumOnscreenAmounts(130, 300, 130, 300);
    confirmWindow->setConstrainer(&confirmWindowConstrainer);
    if (editor != nullptr)
        editor->addChildComponent(*confirmWindow);

    midiPresetFileRegistration = midiPresetFileManager.addListener(this);
    confirmWindow->setLookAndFeel(&getLookAndFeel());
    colourChanged();
    // Registered last, so a processor report can never reach a footer whose buttons and menu are
    // not built yet.
    processorRegistration = processor.addListener(this);
    setOpaque(true);
}

PluginFooterComponent::~PluginFooterComponent()
{
    // The processor registration goes first, then the blink timer and any queued async update are
    // stopped, so no callback touches the buttons while they are being destroyed.
    processorRegistration.reset();
    stopTimer();
    cancelPendingUpdate();
    for (auto* button : std::initializer_list<juce::Button*>{enableMidiButton.get(), freezeButton.get(),
                                                             preferencesButton.get(), midiMenuButton.get(),
                                                             stopMidiLearnButton.get()})
        button->removeListener(this);
    confirmDialog->removeListener(this);
    // The window's look-and-feel is cleared before the window is deleted.
    confirmWindow->setLookAndFeel(nullptr);
    confirmWindow.reset();
    updateQuestion.reset();
    confirmDialog.reset();
}

//==================================================================================================
std::unique_ptr<AnimatedDrawableButton> PluginFooterComponent::createFooterButton(const juce::Path& path)
{
    auto button = std::make_unique<AnimatedDrawableButton>(juce::String());
    button->animator.attachTo(button.get(), 180);
    button->animator.setPhaseTiming(ComponentMouseAnimator::hoverIn, 90, 90);
    // Built before the editor gives the footer its look-and-feel: colourChanged makes the images then.
    if (QuorinLookAndFeel::isUsedBy(*this))
    {
        // JUCE's DrawableButton::setImages copies the drawables, so these local images can be
        // freed when the block ends.
        auto makeImage = [&path](juce::Colour fill)
        {
            auto image = std::make_unique<juce::DrawablePath>();
            image->setPath(path);
            image->setFill(fill);
            return image;
        };
        auto normal = makeImage(findColour(ColourIds::headerIconColourId));
        auto over = makeImage(findColour(ColourIds::headerIconOverColourId));
        auto down = makeImage(findColour(ColourIds::headerIconDownColourId));
        down->setStrokeFill(findColour(ColourIds::headerBackgroundColourId));
        down->setStrokeThickness(1.0f);
        // The down image also serves as the toggled-on image, so a switched-on MIDI button looks
        // pressed.
        button->setImages(normal.get(), over.get(), down.get(), nullptr, down.get());
    }
    addAndMakeVisible(*button);
    return button;
}

void PluginFooterComponent::replaceFooterButton(std::unique_ptr<AnimatedDrawableButton>& button,
                                                const juce::Path& path)
{
    // Carries the old button's toggle behaviour, state, tooltip and radio group over, so a change
    // of colours never resets the MIDI switch.
    auto replacement = createFooterButton(path);
    if (button != nullptr)
    {
        replacement->setClickingTogglesState(button->getClickingTogglesState());
        replacement->setToggleState(button->getToggleState(), juce::dontSendNotification);
        replacement->setTooltip(button->getTooltip());
        replacement->setRadioGroupId(button->getRadioGroupId(), juce::dontSendNotification);
        // The buttons' own state, not isEnabled(): that reads false while a tool window disables
        // the footer, and the new button would stay disabled once the window closes.
        replacement->setEnabled(!learning);
        // The old button loses the listener before the move below deletes it, which also takes it
        // out of the footer.
        button->removeListener(this);
    }
    replacement->addListener(this);
    button = std::move(replacement);
}

void PluginFooterComponent::updateMidiTooltip()
{
    // The switch names what a click on it does.
    enableMidiButton->setTooltip(enableMidiButton->getToggleState() ? TRANS("Disable MIDI")
                                                                    : TRANS("Enable MIDI"));
}

//==================================================================================================
void PluginFooterComponent::setMidiLearnMode(bool on)
{
    // The editor is told first, so the widgets are in learn mode before the footer's buttons
    // change.
    learning = on;
    if (editor != nullptr)
        editor->setMidiLearnMode(on);
    stopMidiLearnButton->setVisible(on);
    // The menu button shows only when MIDI is on and no learn is running.
    midiMenuButton->setVisible(!on && enableMidiButton->getToggleState());
    for (juce::Component* c : {static_cast<juce::Component*>(enableMidiButton.get()),
                               static_cast<juce::Component*>(freezeButton.get()),
                               static_cast<juce::Component*>(preferencesButton.get()),
                               static_cast<juce::Component*>(midiMenuButton.get())})
        c->setEnabled(!on);
    if (on)
    {
        // Each tick flips the stop button's text colour, so it blinks at blinkIntervalMs per
        // phase.
        startTimer(blinkIntervalMs);
    }
    else
    {
        stopTimer();
        // The blink may have stopped on the learn colour, so the normal text colour is put back.
        if (QuorinLookAndFeel::isUsedBy(*this))
            stopMidiLearnButton->setColour(juce::TextButton::textColourOffId,
                                           findColour(ColourIds::headerTextButtonOffColourId));
    }
}

void PluginFooterComponent::timerCallback()
{
    if (!QuorinLookAndFeel::isUsedBy(*this))
        return;
    // When blinkPhase is true the off colour is shown, and then the phase flips for the next tick.
    stopMidiLearnButton->setColour(juce::TextButton::textColourOffId,
                                   findColour(blinkPhase ? ColourIds::headerTextButtonOffColourId
                                                         : ColourIds::footerMidiLearnTextColourId));
    blinkPhase = !blinkPhase;
}

//==================================================================================================
void PluginFooterComponent::buttonClicked(juce::Button* button)
{
    if (button == midiMenuButton.get())
    {
        showMidiMenu();
    }
    else if (button == stopMidiLearnButton.get())
    {
        setMidiLearnMode(false);
    }
    else if (button == enableMidiButton.get())
    {
        // The button flips its toggle state before this listener runs, so this is the newly chosen
        // state.
        const bool on = enableMidiButton->getToggleState();
        // Turning MIDI off also ends learn mode, so no widget stays disabled with nothing to learn
        // from.
        if (!on)
            setMidiLearnMode(false);
        midiMenuButton->setVisible(on && !learning);
        resized();
        repaint();
        updateMidiTooltip();
        // Program changes follow the same switch as MIDI input.
        processor.setMidiEnabled(on);
        processor.setProgramChangeEnabled(on);
    }
    else if (button == freezeButton.get())
    {
        if (onFreezeClicked)
            onFreezeClicked();
    }
    else if (button == preferencesButton.get())
    {
        if (onPreferencesClicked)
            onPreferencesClicked();
    }
}

//==================================================================================================
void PluginFooterComponent::midiEnabledChanged(PluginProcessor*, bool enabled)
{
    if (!onMessageThread())
    {
        // Only the latest value is kept: two reports before the update leave only the second. A
        // value of -1 means nothing is pending.
        pendingMidiEnabled.store(enabled ? 1 : 0);
        triggerAsyncUpdate();
        return;
    }
    applyMidiEnabled(enabled);
}

void PluginFooterComponent::applyMidiEnabled(bool enabled)
{
    enableMidiButton->setToggleState(enabled, juce::dontSendNotification);
    updateMidiTooltip();
    if (!enabled && learning)
        setMidiLearnMode(false);
    midiMenuButton->setVisible(enabled && !learning);
    resized();
}

void PluginFooterComponent::midiChannelChanged(PluginProcessor*, int channel)
{
    if (!onMessageThread())
    {
        // Clamped so a stored value is never negative, since -1 marks nothing pending; for
        // example, -3 is stored as 0, all channels.
        pendingMidiChannel.store(juce::jlimit(0, 16, channel));
        triggerAsyncUpdate();
        return;
    }
    applyMidiChannel(channel);
}

void PluginFooterComponent::applyMidiChannel(int channel)
{
    // The menu is rebuilt so its tick moves to the new channel.
    midiChannel = channel;
    buildMidiMenu();
}

//==================================================================================================
void PluginFooterComponent::presetLoaded(PresetFileManager* manager, const juce::File& file,
                                         const juce::String& name)
{
    // Only reports that isMidiManager accepts change the footer.
    if (!isMidiManager(manager))
        return;
    midiButtonText = "MIDI : " + name;
    midiMenuButton->setButtonText(midiButtonText);
    currentMidiPresetPath = file.getFullPathName();
    // A preset is a user one when it lies under neither the factory nor the designers folder; only
    // such a preset enables Save in the menu.
    currentMidiPresetIsUser = !RawPath::isBelow(file, midiPresetFileManager.getFactoryFolder()) &&
                              !RawPath::isBelow(file, midiPresetFileManager.getDesignersFolder());
    buildMidiMenu();
}

void PluginFooterComponent::presetDirtyChanged(PresetFileManager* manager, const juce::File& file,
                                               bool modified)
{
    if (!isMidiManager(manager))
        return;
    if (!onMessageThread())
    {
        // Learning on the audio thread: the file is the manager's current one, read again there.
        pendingDirty.store(modified ? 1 : 0);
        triggerAsyncUpdate();
        return;
    }
    // Reports for any file other than the one the button names are ignored in applyDirty.
    applyDirty(file.getFullPathName(), modified);
}

void PluginFooterComponent::applyDirty(const juce::String& path, bool modified)
{
    if (!RawPath::same(path, currentMidiPresetPath))
        return;
    auto text = midiButtonText;
    if (modified)
    {
        // For example, "MIDI : Keys" becomes "MIDI : Keys *" when modified, and clearing it drops
        // the star and the space again. No star is added while no preset path is known.
        if (!text.endsWith("*") && currentMidiPresetPath.isNotEmpty())
            text << " *";
    }
    else if (text.endsWith("*"))
    {
        text = text.dropLastCharacters(1).trimEnd();
    }
    // An unchanged text needs no repaint and no async update.
    if (text == midiButtonText)
        return;
    midiButtonText = text;
    // Even on the message thread, the button text is set from handleAsyncUpdate, so every text
    // change takes the same path.
    buttonTextPending.store(true);
    triggerAsyncUpdate();
}

void PluginFooterComponent::handleAsyncUpdate()
{
    // Each exchange takes a pending value and leaves -1 behind. The text flag is read last, so
    // text that applyDirty changes in this same call is shown now; the extra update it queued then
    // finds nothing pending.
    if (const auto enabled = pendingMidiEnabled.exchange(-1); enabled >= 0)
        applyMidiEnabled(enabled == 1);
    if (const auto channel = pendingMidiChannel.exchange(-1); channel >= 0)
        applyMidiChannel(channel);
    if (const auto dirty = pendingDirty.exchange(-1); dirty >= 0)
        applyDirty(midiPresetFileManager.getCurrentFile().getFullPathName(), dirty == 1);
    if (buttonTextPending.exchange(false))
        midiMenuButton->setButtonText(midiButtonText);
}

void PluginFooterComponent::presetDeleted(PresetFileManager* manager, const juce::File& file,
                                          const juce::String&)
{
    if (!isMidiManager(manager))
        return;
    // When the named preset disappears, the button falls back to "MIDI..." and Save is disabled.
    if (RawPath::same(file.getFullPathName(), currentMidiPresetPath))
    {
        midiButtonText = "MIDI...";
        midiMenuButton->setButtonText(midiButtonText);
        currentMidiPresetPath.clear();
        currentMidiPresetIsUser = false;
    }
    buildMidiMenu();
}

void PluginFooterComponent::presetsChanged(PresetFileManager* manager, const juce::File& file,
                                           const juce::String& name)
{
    // Handled like a deletion: the named preset is reset only if it is the changed file, and the
    // menu is always rebuilt.
    presetDeleted(manager, file, name);
}

void PluginFooterComponent::presetSaved(PresetFileManager* manager, const juce::File&, const juce::String&)
{
    // These reports only change the menu's preset lists, so the menu is rebuilt and the button
    // text stays as it is.
    if (isMidiManager(manager))
        buildMidiMenu();
}

void PluginFooterComponent::presetRenamed(PresetFileManager* manager, const juce::File&, const juce::File&)
{
    if (isMidiManager(manager))
        buildMidiMenu();
}

void PluginFooterComponent::bankCreated(PresetFileManager* manager, const juce::File&)
{
    if (isMidiManager(manager))
        buildMidiMenu();
}

void PluginFooterComponent::factoryPresetsChanged(PresetFileManager* manager)
{
    if (isMidiManager(manager))
        buildMidiMenu();
}

void PluginFooterComponent::userPresetsChanged(PresetFileManager* manager)
{
    if (isMidiManager(manager))
        buildMidiMenu();
}

//==================================================================================================
void PluginFooterComponent::showConfirmWindow()
{
    // The path is captured when the window opens, so a preset loaded while it is open does not
    // change which file is saved.
    midiPresetPathToSave = currentMidiPresetPath;
    updateQuestion->ask();
    confirmWindow->showWindow(true);
}

void PluginFooterComponent::confirmDialogClosed(ConfirmDialogComponent* dialog, bool cancelled)
{
    if (dialog != confirmDialog.get())
        return;
    // A save that fails keeps the window open, saying why; the mapping stays marked modified.
    if (!cancelled && juce::File::isAbsolutePath(midiPresetPathToSave))
        if (!updateQuestion->answer(midiPresetFileManager, juce::File(midiPresetPathToSave), false))
            return;
    confirmWindow->showWindow(false);
    updateQuestion->ask();
}

//==================================================================================================
void PluginFooterComponent::buildMidiMenu()
{
    midiMenu.clear();
    juce::PopupMenu input;
    // Channel n gets the id allChannelsItemId + n, with 0 for all channels; handleMidiMenuResult
    // subtracts allChannelsItemId again, so channel 3 comes back as 3.
    input.addItem(allChannelsItemId, TRANS("All Channels"), true, midiChannel == 0);
    for (int n = 1; n <= 16; ++n)
        input.addItem(allChannelsItemId + n, TRANS("Channel") + " " + juce::String(n), true,
                      midiChannel == n);
    midiMenu.addSubMenu(TRANS("Input"), input, true);
    midiMenu.addSeparator();
    midiMenu.addItem(midiLearnItemId, TRANS("MIDI Learn") + "...");
    midiMenu.addSeparator();
    midiMenu.addItem(saveItemId, TRANS("Save"), currentMidiPresetIsUser);
    midiMenu.addItem(saveAsItemId, TRANS("Save as") + "...");
    midiMenu.addSeparator();
    midiMenu.addItem(browseItemId, TRANS("Browse") + "...");

    // Preset ids start at firstPresetItemId; handleMidiMenuResult turns a chosen id back into an
    // index into menuPresetFiles by subtracting it.
    nextMenuItemId = firstPresetItemId;
    menuPresetFiles.clear();
    // The lists the browser and the header's menu show: valid presets only, no file read here.
    const auto lists = midiPresetFileManager.getPresetLists();
    // The user bank comes before the factory bank; a bank with no presets gets neither a header
    // nor any items.
    const std::tuple<const juce::File*, const juce::StringArray*, const char*> banks[] = {
        {&midiPresetFileManager.getUserFolder(), &lists.user, "USER Presets:"},
        {&midiPresetFileManager.getFactoryFolder(), &lists.factory, "FACTORY Presets:"}};
    for (const auto& [root, listed, header] : banks)
    {
        if (listed->isEmpty())
            continue;
        midiMenu.addSectionHeader(header);
        addFolderToMidiMenu(midiMenu, *root, *listed);
    }
}

void PluginFooterComponent::addFolderToMidiMenu(juce::PopupMenu& menu, const juce::File& folder,
                                                const juce::StringArray& listed)
{
    PresetMenuTree::add(menu, folder.getFullPathName(), listed, {}, {}, nextMenuItemId, menuPresetFiles);
}

void PluginFooterComponent::showMidiMenu()
{
    // MIDI presets copied in or removed since the last listing are shown, as the header's menu
    // and the browser show them: the lists' reports rebuild the menu. A bank nothing changed in is
    // not read again.
    midiPresetFileManager.refreshPresetLists();
    // Items are 80% of the button's height, with a minimum of 10 pixels: a 30-pixel button gives
    // 24-pixel items.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent(midiMenuButton.get())
                             .withMinimumWidth(midiMenuButton->getWidth())
                             .withStandardItemHeight(juce::jmax(10, (int)(0.8 * midiMenuButton->getHeight())))
                             .withParentComponent(editor);
    // forComponent passes null to the callback when the footer has been deleted before the menu
    // closes, which is why midiMenuItemChosen checks for it.
    midiMenu.showMenuAsync(options, juce::ModalCallbackFunction::forComponent(midiMenuItemChosen, this));
}

void PluginFooterComponent::midiMenuItemChosen(int result, PluginFooterComponent* footer)
{
    if (footer != nullptr)
        footer->handleMidiMenuResult(result);
}

void PluginFooterComponent::handleMidiMenuResult(int result)
{
    // 0 means the menu was dismissed without a choice.
    if (result == 0)
        return;
    if (result == midiLearnItemId)
        setMidiLearnMode(true);
    else if (result == saveItemId)
        showConfirmWindow();
    else if (result == saveAsItemId)
    {
        if (onMidiSaveAsChosen)
            onMidiSaveAsChosen();
    }
    else if (result == browseItemId)
    {
        if (onMidiBrowseChosen)
            onMidiBrowseChosen();
    }
    else if (result >= allChannelsItemId && result <= allChannelsItemId + 16)
        processor.setMidiChannel(result - allChannelsItemId);
    else
        loadMidiPreset(result - firstPresetItemId);
}

void PluginFooterComponent::loadMidiPreset(int index)
{
    const auto path = menuPresetFiles[index];
    if (path.isEmpty())
        return;
    const juce::File file(path);
    if (!midiPresetFileManager.isValidPresetFile(file))
        return;
    // Choosing the preset that is already loaded does nothing, unless it has unsaved edits, in
    // which case it is read again and the edits are dropped.
    if (RawPath::same(file, midiPresetFileManager.getCurrentFile()) && !midiPresetFileManager.isDirty())
        return;
    // A bank file is outside input: read with the same checks as every other preset.
    if (auto xml = SafeXml::parse(file))
        midiPresetFileManager.applyState(*xml, file);
}

//==================================================================================================
void PluginFooterComponent::lookAndFeelChanged()
{
    // The confirmation window keeps the look-and-feel the editor gives it.
    midiMenu.setLookAndFeel(&getLookAndFeel());
    // The icon buttons keep the colours they were built with: a new look-and-feel, or a theme
    // that changed the colours of this one, rebuilds them.
    colourChanged();
}

// The look-and-feel's background drawing is redrawn whenever the footer is enabled or disabled.
void PluginFooterComponent::enablementChanged()
{
    repaint();
}

void PluginFooterComponent::colourChanged()
{
    // Setting the footer's own colour below calls this again.
    if (updatingColours || !QuorinLookAndFeel::isUsedBy(*this))
        return;
    // The setter lifts the guard again on every way out of this method.
    const juce::ScopedValueSetter<bool> updating(updatingColours, true);
    setColour(juce::TextButton::textColourOnId, findColour(ColourIds::headerIconDownColourId));
    const auto bar = findColour(ColourIds::headerBackgroundColourId);
    for (auto* button : {midiMenuButton.get(), stopMidiLearnButton.get()})
    {
        button->setColour(juce::TextButton::textColourOffId,
                          findColour(ColourIds::headerTextButtonOffColourId));
        // The buttons sit a shade of 0.05 off the bar's colour, while their on state matches the
        // bar.
        button->setColour(juce::TextButton::buttonColourId, bar.contrasting(0.05f));
        button->setColour(juce::TextButton::buttonOnColourId, bar);
    }
    // The three icon buttons are rebuilt with the colours just looked up; replaceFooterButton
    // keeps their state, listener and tooltip.
    replaceFooterButton(enableMidiButton, midiIcon());
    replaceFooterButton(freezeButton, freezeIcon());
    replaceFooterButton(preferencesButton, preferencesIcon());
    for (auto* button : {enableMidiButton.get(), freezeButton.get(), preferencesButton.get()})
        button->setColour(juce::TextButton::buttonColourId, bar.contrasting(0.05f));
    repaint();
    resized();
}

void PluginFooterComponent::paint(juce::Graphics& g)
{
    // Without a QuorinLookAndFeel nothing is drawn.
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        lookAndFeel->drawPluginFooterBackground(g, *this, *midiMenuButton, *stopMidiLearnButton);
}

void PluginFooterComponent::resized()
{
    // Every child's bounds come from the look-and-feel, which colourChanged and the MIDI changes
    // call again through resized.
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        lookAndFeel->layoutPluginFooter(*this, tooltipDisplay, *enableMidiButton, *midiMenuButton,
                                        *stopMidiLearnButton, *freezeButton, *preferencesButton);
}
} // namespace quorin
