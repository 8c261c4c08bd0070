/*
 * Builds and runs the editor's header bar: the preset name button with its previous and next
 * arrows, undo and redo, the A/B state toggles with their copy button, two optional logos, a
 * presets menu and a right-click clipboard menu. The PresetFileManager's callbacks, filtered to
 * this header's own manager, store the current name, path, user flag and modified flag. They then
 * either trigger an async update, which fits the name to the button and sets the tooltips, or mark
 * the presets menu for rebuilding. Menu choices go to the windows holder or load a file through
 * the manager with the processor's undo manager. A/B switches run as undoable actions that keep
 * each side's state as XML. The icon buttons are rebuilt in new colours by colourChanged once a
 * framework look-and-feel is set, and a timer shows the arrows while a mouse is over the header.
 */
#include "framework/editor/PluginHeaderComponent.h"

#include "framework/controls/DisplayText.h"
#include "framework/core/JuceListenerRegistration.h"
#include "framework/core/RawPath.h"
#include "framework/core/SafeXml.h"
#include "framework/editor/PluginEditor.h"
#include "framework/editor/PluginWindowsHolder.h"
#include "framework/editor/PresetMenuTree.h"
#include "framework/lookandfeel/ContrastRatio.h"
#include "framework/lookandfeel/IconPaths.h"
#include "framework/lookandfeel/PluginHeaderLookAndFeel.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presets/PresetFileManager.h"
#include "framework/processor/PluginProcessor.h"
#include "framework/services/XErrorTrap.h"

#include <tuple>

namespace quorin
{
namespace
{
// Fixed ids of the presets menu; presetsMenuItemChosen handles these first and treats any other
// non-zero result as a preset, indexed from firstPresetItemIdBuilt().
enum MenuItemIds
{
    saveItem = 1,
    saveAsItem = 2,
    browseItem = 3,
    freezerItem = 4,
    initItem = 5
};

// Ids of the clipboard menu; a dismissed menu returns 0, which matches neither.
enum ClipboardItemIds
{
    copyItem = 1,
    pasteItem = 2
};

// Null when the look-and-feel is not one of the framework's; the callers then skip colouring,
// painting and layout.
QuorinLookAndFeel* asQuorin(juce::LookAndFeel& lookAndFeel)
{
    return dynamic_cast<QuorinLookAndFeel*>(&lookAndFeel);
}

// Matches "lastPreset" or any tag ending in "LastLoadedPreset", case ignored, so both "LastPreset"
// and "synthLastLoadedPreset" count; pasteState strips such children.
bool isPresetReference(const juce::XmlElement& element)
{
    const auto tag = element.getTagName();
    return tag.equalsIgnoreCase("lastPreset") || tag.endsWithIgnoreCase("LastLoadedPreset");
}
} // namespace

//==================================================================================================
PluginHeaderComponent::PresetNameButton::PresetNameButton(PluginHeaderComponent& owner,
                                                          const juce::String& text)
    : PresetNameTextButton(text), header(&owner)
{
}

// The button triggers on mouse down, so either menu opens on the press itself.
void PluginHeaderComponent::PresetNameButton::clicked(const juce::ModifierKeys& modifiers)
{
    if (modifiers.isRightButtonDown())
        header->showClipboardMenu();
    else
        header->showPresetsMenu();
}

PluginHeaderComponent::SwitchActiveStateAction::SwitchActiveStateAction(PluginHeaderComponent& owner)
    : header(&owner), manager(owner.presetFileManager)
{
}

// The first perform with the header alive snapshots the state before and after the switch; a redo
// with the header alive just switches again. With the header gone it applies the "after" snapshot,
// or does nothing if it never ran. It always returns true, so the undo manager keeps the action.
bool PluginHeaderComponent::SwitchActiveStateAction::perform()
{
    if (auto* owner = header.getComponent())
    {
        // The states on both sides of the first switch are kept for when the header is gone.
        if (!performed)
            manager.writeState(before);
        owner->switchActiveState();
        if (!performed)
            manager.writeState(after);
        performed = true;
    }
    else if (performed)
        manager.applyState(after, {});
    return true;
}

// switchActiveState toggles, so calling it again reverses the switch; with the header gone the
// "before" snapshot taken on the first perform is applied instead.
bool PluginHeaderComponent::SwitchActiveStateAction::undo()
{
    if (auto* owner = header.getComponent())
        owner->switchActiveState();
    else if (performed)
        manager.applyState(before, {});
    return true;
}

//==================================================================================================
PluginHeaderComponent::PluginHeaderComponent(PluginEditor* editorToUse, PluginProcessor& processorToUse)
    : processor(processorToUse), editor(editorToUse), undoManager(processorToUse.getUndoManager()),
      presetFileManager(*processorToUse.getPresetFileManager())
{
    // The undo manager broadcasts each change, and changeListenerCallback then updates the undo
    // and redo buttons' enablement.
    undoRegistration = listenForChanges(undoManager, this);

    // Stand-ins until the product gives the logos their shapes.
    leftLogoButton = QuorinLookAndFeel::createIconButton(*this, {}, juce::Colours::transparentBlack);
    rightLogoButton = QuorinLookAndFeel::createIconButton(*this, {}, juce::Colours::transparentBlack);
    leftLogoButton->setName("leftLogoButton");
    rightLogoButton->setName("rightLogoButton");
    for (auto* logo : {leftLogoButton.get(), rightLogoButton.get()})
        logo->setVisible(false);
    // The lambda reads onLeftLogoClicked at click time, so a callback assigned after construction
    // still runs.
    leftLogoButton->onClick = [this]
    {
        if (onLeftLogoClicked)
            onLeftLogoClicked();
    };
    rightLogoButton->onClick = [this]
    {
        if (onRightLogoClicked)
            onRightLogoClicked();
    };

    // Coloured by colourChanged once the header has one of the framework's look-and-feels.
    const auto iconColour = juce::Colours::transparentBlack;
    // Built transparent; colourChanged rebuilds them in the header's icon colour.
    stateAButton = QuorinLookAndFeel::createIconButton(*this, IconPaths::iconPath08(), iconColour);
    stateBButton = QuorinLookAndFeel::createIconButton(*this, IconPaths::iconPath07(), iconColour);
    copyStateButton = QuorinLookAndFeel::createIconButton(*this, IconPaths::iconPath05(), iconColour);
    // Same radio group and click-to-toggle on both, so turning one on turns the other off;
    // buttonClicked relies on this.
    for (auto* button : {stateAButton.get(), stateBButton.get()})
    {
        button->setTooltip(TRANS("Switch between A/B states"));
        button->setClickingTogglesState(true);
        button->setRadioGroupId(stateRadioGroup, juce::dontSendNotification);
    }
    // A starts on, so exactly one side shows as active from the start.
    stateAButton->setToggleState(true, juce::dontSendNotification);
    copyStateButton->setTooltip(TRANS("Copy the active state to the inactive one"));
    for (auto* button : {stateAButton.get(), stateBButton.get(), copyStateButton.get()})
        button->addListener(this);

    // Only a framework look-and-feel can create these; otherwise they stay null, and paint and
    // resized return early while previousPresetButton is null.
    if (auto* lookAndFeel = asQuorin(getLookAndFeel()))
    {
        previousPresetButton = lookAndFeel->createPreviousPresetButton(*this);
        nextPresetButton = lookAndFeel->createNextPresetButton(*this);
        undoButton = lookAndFeel->createUndoButton(*this);
        redoButton = lookAndFeel->createRedoButton(*this);
        for (auto* button :
             {previousPresetButton.get(), nextPresetButton.get(), undoButton.get(), redoButton.get()})
        {
            addAndMakeVisible(*button);
            button->addListener(this);
        }
        // Disabled until the undo manager reports something to undo or redo; updateUndoButtons
        // sets them from then on.
        undoButton->setEnabled(false);
        redoButton->setEnabled(false);
        undoButton->setTooltip(TRANS("Undo"));
        redoButton->setTooltip(TRANS("Redo"));
    }

    // "Presets..." stands until presetLoaded supplies a name.
    presetNameText = initialPresetText();
    presetNameButton = std::make_unique<PresetNameButton>(*this, presetNameText);
    addAndMakeVisible(*presetNameButton);
    presetNameButton->animator.attachTo(presetNameButton.get(), 180);
    // Opens the menus on press rather than on release.
    presetNameButton->setTriggeredOnMouseDown(true);

    clipboardMenu.addItem(copyItem, TRANS("Copy to clipboard"));
    clipboardMenu.addItem(pasteItem, TRANS("Paste from clipboard"));

    // Registered after every button exists, so a callback never finds a null presetNameButton.
    presetFileRegistration = presetFileManager.addListener(this);
    // Returns at once without a framework look-and-feel; lookAndFeelChanged calls it again when
    // the editor sets one.
    colourChanged();
    // The timer polls the mouse sources to show or hide the arrow buttons.
    startTimer(timerIntervalMs);
}

PluginHeaderComponent::~PluginHeaderComponent()
{
    // Timer and async update are stopped first, so neither runs on a header whose members are
    // being destroyed.
    stopTimer();
    cancelPendingUpdate();
    // The menus drop their look-and-feel pointer so they hold none that may be destroyed before
    // them.
    presetsMenu.setLookAndFeel(nullptr);
    clipboardMenu.setLookAndFeel(nullptr);
}

juce::String PluginHeaderComponent::initialPresetText() const
{
    return TRANS("Presets") + "...";
}

juce::String PluginHeaderComponent::getPresetNameText() const
{
    // For example "Bass" becomes "Bass *" while the preset has unsaved edits.
    return presetModified ? presetNameText + " *" : presetNameText;
}

//==================================================================================================
// Logos and icon buttons

void PluginHeaderComponent::setLeftLogoPath(const juce::Path& path)
{
    setLogo(leftLogoButton, leftLogoPath, path, &PluginHeaderComponent::onLeftLogoClicked);
}

void PluginHeaderComponent::setRightLogoPath(const juce::Path& path)
{
    setLogo(rightLogoButton, rightLogoPath, path, &PluginHeaderComponent::onRightLogoClicked);
}

// Rebuilds the logo button instead of recolouring it, since the colour is set when the icon is
// built. The path is stored so colourChanged can rebuild it later; the name and bounds carry over
// from the old button. The callback is a member pointer, read at click time, so both logos share
// this code. An empty path hides the logo.
void PluginHeaderComponent::setLogo(ButtonPtr& button, juce::Path& storedPath, const juce::Path& path,
                                    std::function<void()> PluginHeaderComponent::*callback)
{
    storedPath = path;
    // Transparent until a framework look-and-feel provides the logo colour.
    const auto colour = asQuorin(getLookAndFeel()) != nullptr ? findColour(ColourIds::headerLogoColourId)
                                                              : juce::Colours::transparentBlack;
    auto logo = QuorinLookAndFeel::createIconButton(*this, path, colour);
    logo->setName(button != nullptr ? button->getName() : juce::String());
    if (button != nullptr)
        logo->setBounds(button->getBounds());
    logo->onClick = [this, callback]
    {
        if (auto& f = this->*callback)
            f();
    };
    logo->setVisible(!path.isEmpty());
    button = std::move(logo);
}

// Moves the listener and bounds from the old button to the new, so clicks and layout keep working
// until the next resized; the old button is destroyed on assignment.
void PluginHeaderComponent::replaceIconButton(ButtonPtr& button, ButtonPtr replacement)
{
    if (button != nullptr)
    {
        button->removeListener(this);
        replacement->setBounds(button->getBounds());
    }
    replacement->addListener(this);
    button = std::move(replacement);
}

// Reuses the old button's path from its DrawablePath normal image, or an empty path if the image
// is of another kind, and copies its toggle, radio group and tooltip.
void PluginHeaderComponent::recolourIconButton(ButtonPtr& button, juce::Colour colour)
{
    if (button == nullptr)
        return;
    auto* image = dynamic_cast<juce::DrawablePath*>(button->getNormalImage());
    auto replacement = QuorinLookAndFeel::createIconButton(
        *this, image != nullptr ? image->getPath() : juce::Path(), colour);
    // The state first, then the group: joining the group while on only turns the old button off.
    replacement->setToggleState(button->getToggleState(), juce::dontSendNotification);
    replacement->setClickingTogglesState(button->getClickingTogglesState());
    replacement->setRadioGroupId(button->getRadioGroupId(), juce::dontSendNotification);
    replacement->setTooltip(button->getTooltip());
    // Not the old button's isEnabled(): that reads false while a tool window disables the header,
    // and copying it would leave the new button disabled for good. Only undo and redo disable
    // themselves, and colourChanged sets them again.
    replaceIconButton(button, std::move(replacement));
}

// The arrows take the name button's tooltip and keep the old arrow's visibility, so the timer's
// hover state survives; with no old arrow the new one starts hidden.
void PluginHeaderComponent::replaceArrowButton(ButtonPtr& button, ButtonPtr replacement)
{
    replacement->setTooltip(presetNameButton->getTooltip());
    if (button != nullptr)
        replacement->setVisible(button->isVisible());
    addChildComponent(*replacement);
    replaceIconButton(button, std::move(replacement));
}

//==================================================================================================
// Component

void PluginHeaderComponent::lookAndFeelChanged()
{
    // Popup menus do not follow the component's look-and-feel, so they are set explicitly.
    presetsMenu.setLookAndFeel(&getLookAndFeel());
    clipboardMenu.setLookAndFeel(&getLookAndFeel());
    // The icon buttons keep the colours they were built with: a new look-and-feel, or a theme
    // that changed the colours of this one, rebuilds them.
    colourChanged();
}

void PluginHeaderComponent::enablementChanged()
{
    // Undo and redo follow the name button's enablement, so disabling the header disables them
    // too.
    updateUndoButtons();
    repaint();
}

void PluginHeaderComponent::colourChanged()
{
    // The header's colour ids are the framework look-and-feels' own: until it has one (it is built
    // before the editor gives it one), there is nothing to colour.
    if (asQuorin(getLookAndFeel()) == nullptr)
        return;
    // The accent is used for pressed text and for highlighted popup menu text.
    const auto accent = findColour(ColourIds::headerIconDownColourId);
    setColour(juce::TextButton::textColourOnId, accent);
    if (auto* headerLookAndFeel = dynamic_cast<PluginHeaderLookAndFeel*>(&getLookAndFeel()))
        headerLookAndFeel->setColour(juce::PopupMenu::highlightedTextColourId, accent);

    // Rebuilt only if a path was set, so unset logos stay hidden.
    if (!leftLogoPath.isEmpty())
        setLeftLogoPath(leftLogoPath);
    if (!rightLogoPath.isEmpty())
        setRightLogoPath(rightLogoPath);

    // The name button must exist, since replaceArrowButton copies its tooltip.
    if (auto* lookAndFeel = asQuorin(getLookAndFeel()); lookAndFeel != nullptr && presetNameButton != nullptr)
    {
        replaceArrowButton(previousPresetButton, lookAndFeel->createPreviousPresetButton(*this));
        replaceArrowButton(nextPresetButton, lookAndFeel->createNextPresetButton(*this));
        const auto iconColour = findColour(ColourIds::headerIconColourId);
        for (auto* button : {&undoButton, &redoButton, &stateAButton, &stateBButton, &copyStateButton})
            recolourIconButton(*button, iconColour);
        updateUndoButtons();
    }

    if (presetNameButton != nullptr)
    {
        const auto background = findColour(ColourIds::headerBackgroundColourId);
        presetNameButton->setColour(juce::TextButton::textColourOffId,
                                    findColour(ColourIds::headerTextButtonOffColourId));
        presetNameButton->setColour(juce::TextButton::buttonOnColourId, background);
        // A background just slightly off the header's own, so the button reads as a surface.
        presetNameButton->setColour(juce::TextButton::buttonColourId, background.contrasting(0.05f));
        for (auto* arrow : {previousPresetButton.get(), nextPresetButton.get()})
            if (arrow != nullptr)
                arrow->setColour(juce::TextButton::buttonColourId, background.contrasting(0.05f));
    }
    repaint();
    // The rebuilt buttons carry only their copied bounds; resized lays them out again.
    resized();
}

void PluginHeaderComponent::paint(juce::Graphics& g)
{
    auto* lookAndFeel = asQuorin(getLookAndFeel());
    // Nothing is drawn until the arrow buttons exist.
    if (lookAndFeel == nullptr || previousPresetButton == nullptr)
        return;
    lookAndFeel->drawPluginHeaderBackground(g, *this, *leftLogoButton, *rightLogoButton, *presetNameButton,
                                            *previousPresetButton, *nextPresetButton, *undoButton,
                                            *redoButton);
}

void PluginHeaderComponent::resized()
{
    auto* lookAndFeel = asQuorin(getLookAndFeel());
    if (lookAndFeel == nullptr || previousPresetButton == nullptr || presetNameButton == nullptr)
        return;
    // The name is refitted afterwards because the button's width may have changed.
    lookAndFeel->layoutPluginHeader(*this, *leftLogoButton, *rightLogoButton, *presetNameButton,
                                    *previousPresetButton, *nextPresetButton, *undoButton, *redoButton,
                                    *stateAButton, *stateBButton, *copyStateButton, nullptr);
    // The width the name has to fit in may have changed.
    if (currentPresetPath.isNotEmpty())
        showPresetName();
}

//==================================================================================================
// Buttons, undo manager, timer

void PluginHeaderComponent::buttonClicked(juce::Button* button)
{
    // Lists are refreshed first so the step follows the banks the menu would show; +1 steps
    // forward and -1 back.
    if (button == previousPresetButton.get() || button == nextPresetButton.get())
    {
        // The steps go through the banks the menu shows, those copied in since included.
        presetFileManager.refreshPresetLists();
        presetFileManager.loadAdjacentPreset(button == nextPresetButton.get() ? 1 : -1);
    }
    else if (button == undoButton.get())
        undoManager.undo();
    else if (button == redoButton.get())
        undoManager.redo();
    else if (button == copyStateButton.get())
        copyActiveStateToInactive();
    else if (button == stateAButton.get() || button == stateBButton.get())
    {
        // Both toggles share a radio group, so a click on either reports a toggle turned on: the
        // other side's own click switches; a click on the active side forwards to the other one.
        if (!button->getToggleState())
            return;
        // For example, with A active a click on B reports B on and switches; with A active a click
        // on A forwards a click to B, which then switches.
        const bool clickedA = button == stateAButton.get();
        if (clickedA != stateAIsActive)
        {
            // Its own transaction, so one undo reverses only this switch.
            undoManager.beginNewTransaction();
            undoManager.perform(new SwitchActiveStateAction(*this));
        }
        else
            (clickedA ? stateBButton : stateAButton)->triggerClick();
    }
}

void PluginHeaderComponent::changeListenerCallback(juce::ChangeBroadcaster*)
{
    updateUndoButtons();
}

void PluginHeaderComponent::updateUndoButtons()
{
    // Each is enabled only when there is something to undo or redo and the name button is enabled.
    const bool nameEnabled = presetNameButton != nullptr && presetNameButton->isEnabled();
    if (undoButton != nullptr)
        undoButton->setEnabled(undoManager.canUndo() && nameEnabled);
    if (redoButton != nullptr)
        redoButton->setEnabled(undoManager.canRedo() && nameEnabled);
}

// True while any mouse source is over the header or one of its children; a touch counts only while
// pressing, and a disabled name button never shows arrows.
bool PluginHeaderComponent::shouldShowArrows() const
{
    if (!presetNameButton->isEnabled())
        return false;
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        // A touch only counts while it presses.
        if (source.isTouch() && !source.getCurrentModifiers().isAnyMouseButtonDown())
            continue;
        auto* under = source.getComponentUnderMouse();
        if (under != nullptr && (under == this || isParentOf(under)))
            return true;
    }
    return false;
}

// Acts only on a change of visibility, then repaints since the background drawing receives the
// arrow buttons.
void PluginHeaderComponent::timerCallback()
{
    if (previousPresetButton == nullptr || nextPresetButton == nullptr)
        return;
    const bool show = shouldShowArrows();
    if (show == previousPresetButton->isVisible())
        return;
    previousPresetButton->setVisible(show);
    nextPresetButton->setVisible(show);
    repaint();
}

//==================================================================================================
// Preset name and tooltip

void PluginHeaderComponent::handleAsyncUpdate()
{
    // Runs on the message thread and coalesces several triggers into one refit and tooltip update.
    showPresetName();
    const auto tooltip = buildTooltip();
    for (auto* button : {static_cast<juce::Button*>(previousPresetButton.get()),
                         static_cast<juce::Button*>(nextPresetButton.get()),
                         static_cast<juce::Button*>(presetNameButton.get())})
        if (button != nullptr)
            button->setTooltip(tooltip);
}

// Keeps the name whole if it fits with its mark; otherwise cuts one character at a time from the
// end, trimming trailing spaces. For example "Warm Pad" with the mark may become "Warm... *" once
// "Warm P... *" is too wide. If no length of at least one character fits, or the name is empty, it
// returns "..." plus the mark, even if that is wider.
juce::String PluginHeaderComponent::fitPresetNameText(const juce::String& name, bool modified,
                                                      const juce::Font& font, float width)
{
    const juce::String mark = modified ? " *" : "";
    auto fits = [&](const juce::String& text) { return font.getStringWidthFloat(text) <= width; };
    if (fits(name + mark))
        return name + mark;
    // The name is cut, never the mark: an edited preset shows it whatever the name's length.
    const juce::String ellipsis = "...";
    for (int length = name.length() - 1; length > 0; --length)
    {
        const auto text = name.substring(0, length).trimEnd() + ellipsis + mark;
        if (fits(text))
            return text;
    }
    return ellipsis + mark;
}

void PluginHeaderComponent::showPresetName()
{
    const auto full = getPresetNameText();
    auto& button = *presetNameButton;
    auto text = full;
    // Fitting needs a preset path and a sized button; otherwise the full text, such as
    // "Presets...", is shown as is.
    if (currentPresetPath.isNotEmpty() && button.getWidth() > 0 && button.getHeight() > 0)
    {
        const auto font = button.getLookAndFeel().getTextButtonFont(button, button.getHeight());
        // A pixel spare on each side: the text is drawn centred in the whole button.
        text = fitPresetNameText(presetNameText, presetModified, font, (float)button.getWidth() - 2.0f);
    }
    // The title always gets the full name, so it is available even when the shown text is cut.
    button.setTitle(full);
    if (button.getButtonText() != text)
        button.setButtonText(text);
}

juce::String PluginHeaderComponent::buildTooltip() const
{
    juce::String description;
    // A relative or empty path yields no description and so no tooltip.
    if (juce::File::isAbsolutePath(currentPresetPath))
        description = presetFileManager.getPresetFileDetails(juce::File(currentPresetPath)).description;
    if (description.isEmpty())
        return {};
    // The tooltip display shows the text between the double asterisks in bold, on one line: an
    // excerpt of a long description, never the whole of it.
    return "**" + DisplayText::excerpt(getPresetNameText()) + "** : " + DisplayText::excerpt(description);
}

// Calls from another manager, such as a MIDI-mapping one, are ignored. A preset below neither the
// factory nor the designers folder counts as the user's, which enables the Save item.
void PluginHeaderComponent::presetLoaded(PresetFileManager* manager, const juce::File& file,
                                         const juce::String& name)
{
    if (!isOwnManager(manager))
        return;
    presetNameText = name;
    presetModified = false;
    currentPresetPath = file.getFullPathName();
    triggerAsyncUpdate();
    currentPresetIsUser = !RawPath::isBelow(file, presetFileManager.getFactoryFolder()) &&
                          !RawPath::isBelow(file, presetFileManager.getDesignersFolder());
    presetsMenuChanged();
}

void PluginHeaderComponent::presetDirtyChanged(PresetFileManager* manager, const juce::File& file,
                                               bool modified)
{
    // Only the current preset's flag matters; an unchanged flag, or a modification reported while
    // no preset is current, changes nothing.
    if (!isOwnManager(manager) || !RawPath::same(file.getFullPathName(), currentPresetPath))
        return;
    if (modified == presetModified || (modified && currentPresetPath.isEmpty()))
        return;
    presetModified = modified;
    triggerAsyncUpdate();
}

// A deleted or changed current preset resets the button to "Presets..." at once; the menu is
// marked for rebuilding either way.
void PluginHeaderComponent::forgetCurrentPreset(const juce::File& file)
{
    if (RawPath::same(file.getFullPathName(), currentPresetPath))
    {
        presetNameButton->setButtonText(initialPresetText());
        presetNameButton->setTitle({});
        currentPresetPath.clear();
        currentPresetIsUser = false;
        presetModified = false;
    }
    presetsMenuChanged();
}

void PluginHeaderComponent::presetDeleted(PresetFileManager* manager, const juce::File& file,
                                          const juce::String&)
{
    if (isOwnManager(manager))
        forgetCurrentPreset(file);
}

void PluginHeaderComponent::presetsChanged(PresetFileManager* manager, const juce::File& file,
                                           const juce::String&)
{
    if (isOwnManager(manager))
        forgetCurrentPreset(file);
}

// Saves change the listed presets, so the menu is marked for rebuilding.
void PluginHeaderComponent::presetSaved(PresetFileManager* manager, const juce::File&, const juce::String&)
{
    if (isOwnManager(manager))
        presetsMenuChanged();
}

void PluginHeaderComponent::presetRenamed(PresetFileManager* manager, const juce::File&, const juce::File&)
{
    if (isOwnManager(manager))
        presetsMenuChanged();
}

void PluginHeaderComponent::bankCreated(PresetFileManager* manager, const juce::File&)
{
    if (isOwnManager(manager))
        presetsMenuChanged();
}

// These bank-wide notifications mark the menu for rebuilding whichever manager sends them.
void PluginHeaderComponent::factoryPresetsChanged(PresetFileManager*)
{
    presetsMenuChanged();
}
void PluginHeaderComponent::designersPresetsChanged(PresetFileManager*)
{
    presetsMenuChanged();
}
void PluginHeaderComponent::userPresetsChanged(PresetFileManager*)
{
    presetsMenuChanged();
}

//==================================================================================================
// Presets menu

void PluginHeaderComponent::buildPresetsMenu()
{
    // Save is enabled only for a user preset, as factory and designers presets are not overwritten
    // from here.
    presetsMenuStale = false;
    presetsMenu.clear();
    presetsMenu.addItem(saveItem, TRANS("Save"), currentPresetIsUser);
    presetsMenu.addItem(saveAsItem, TRANS("Save as") + "...");

    // Built from the banks' lists, which the listing made of valid presets only: rebuilding after
    // every load reads no file, however large the banks.
    const auto lists = presetFileManager.getPresetLists();
    const auto initPath = presetFileManager.getInitPresetFile().getFullPathName();
    // The Init item appears only when the init preset is listed in the factory bank.
    initPresetInMenu = initPath.isNotEmpty() && lists.factory.contains(initPath);
    if (initPresetInMenu)
    {
        presetsMenu.addSeparator();
        presetsMenu.addItem(initItem, TRANS("Init"));
    }
    presetsMenu.addSeparator();
    presetsMenu.addItem(browseItem, TRANS("Browse") + "...");
    presetsMenu.addItem(freezerItem, TRANS("Freezer") + "...");

    // Preset ids and menuPresetFiles advance together from here, so presetsMenuItemChosen can turn
    // an id back into an index by subtracting firstPresetItemIdBuilt().
    nextMenuItemId = firstPresetItemIdBuilt();
    menuPresetFiles.clear();

    // Banks appear in the order user, factory, designers; an empty bank gets no section header.
    const std::tuple<const juce::File*, const juce::StringArray*, const char*> banks[] = {
        {&presetFileManager.getUserFolder(), &lists.user, "USER Presets:"},
        {&presetFileManager.getFactoryFolder(), &lists.factory, "FACTORY Presets:"},
        {&presetFileManager.getDesignersFolder(), &lists.designers, "DESIGNERS Presets:"}};
    for (const auto& [root, listed, title] : banks)
    {
        if (listed->isEmpty())
            continue;
        presetsMenu.addSectionHeader(title);
        addFolderToMenu(presetFileManager, presetsMenu, *root, nextMenuItemId, menuPresetFiles, *listed);
    }
}

void PluginHeaderComponent::addFolderToMenu(PresetFileManager& manager, juce::PopupMenu& menu,
                                            const juce::File& folder, int& nextId, juce::StringArray& files,
                                            const juce::StringArray& listed)
{
    // The init preset has its own item.
    PresetMenuTree::add(menu, folder.getFullPathName(), listed, manager.getInitPresetFile().getFullPathName(),
                        manager.getCurrentFile().getFullPathName(), nextId, files);
}

// The menu is at least as wide as the name button, and items are 80% of its height but at least 10
// pixels: a 30-pixel button gives 24.
juce::PopupMenu::Options PluginHeaderComponent::menuOptions()
{
    return juce::PopupMenu::Options()
        .withTargetComponent(presetNameButton.get())
        .withMinimumWidth(presetNameButton->getWidth())
        .withStandardItemHeight(juce::jmax(10, (int)(0.8f * (float)presetNameButton->getHeight())))
        .withParentComponent(editor);
}

void PluginHeaderComponent::showPresetsMenu()
{
    // Banks copied in or removed since the last listing show as the browser shows them; a bank
    // nothing changed in is not read again.
    presetFileManager.refreshPresetLists();
    refreshPresetsMenu();
    // Bound to the header: a result that arrives after the header is gone is dropped.
    presetsMenu.showMenuAsync(menuOptions(),
                              juce::ModalCallbackFunction::forComponent(presetsMenuItemChosen, this));
}

void PluginHeaderComponent::presetsMenuItemChosen(int result, PluginHeaderComponent* header)
{
    // 0 means the menu was dismissed; a header no longer inside an editor acts on nothing.
    if (header == nullptr || result == 0 || header->findParentComponentOfClass<PluginEditor>() == nullptr)
        return;
    auto* holder = header->windowsHolder;
    switch (result)
    {
        case saveItem:
            if (holder != nullptr)
                holder->showUpdatePresetConfirmation(header->currentPresetPath);
            return;
        case saveAsItem:
            if (holder != nullptr)
                holder->showSavePresetWindow();
            return;
        case browseItem:
            if (holder != nullptr)
                holder->showPresetsBrowser();
            return;
        case freezerItem:
            if (holder != nullptr)
                holder->showFreezer();
            return;
        default:
            break;
    }
    if (result == initItem && header->initPresetInMenu)
        header->presetFileManager.loadPresetFile(header->presetFileManager.getInitPresetFile(),
                                                 &header->undoManager);
    else
        // The menu as it was shown: one marked for rebuilding meanwhile is not rebuilt first.
        header->loadMenuPreset(result - header->firstPresetItemIdBuilt());
}

void PluginHeaderComponent::loadMenuPreset(int index)
{
    // An index outside the list yields an empty string, which is not an absolute path, so nothing
    // is loaded.
    const auto path = menuPresetFiles[index];
    if (juce::File::isAbsolutePath(path))
        presetFileManager.loadPresetFile(juce::File(path), &undoManager);
}

//==================================================================================================
// A/B states and clipboard

void PluginHeaderComponent::switchActiveState()
{
    // The side being left is cleared and refilled with the current state, so no old children mix
    // in. An entered side with no children keeps the current state, which it stores when left
    // next.
    const bool wasA = stateAIsActive;
    stateAIsActive = !stateAIsActive;

    auto& left = wasA ? stateAxml : stateBxml;
    auto& entered = wasA ? stateBxml : stateAxml;
    left.deleteAllChildElements();
    presetFileManager.writeState(left);
    // An empty side starts from the current state.
    if (entered.getNumChildElements() > 0)
        presetFileManager.applyState(entered, {});

    showActiveState(stateAIsActive);
}

// Sets the toggles without notification, so buttonClicked is not entered again.
void PluginHeaderComponent::showActiveState(bool a)
{
    stateAIsActive = a;
    stateAButton->setToggleState(a, juce::dontSendNotification);
    stateBButton->setToggleState(!a, juce::dontSendNotification);
}

// Copies by value the stored XML of the side whose toggle is on onto the other side.
void PluginHeaderComponent::copyActiveStateToInactive()
{
    if (stateAButton->getToggleState())
        stateBxml = stateAxml;
    else
        stateAxml = stateBxml;
}

void PluginHeaderComponent::showClipboardMenu()
{
    // The callback receives null if the header is gone, hence its check.
    clipboardMenu.showMenuAsync(menuOptions(),
                                juce::ModalCallbackFunction::forComponent(clipboardMenuItemChosen, this));
}

void PluginHeaderComponent::clipboardMenuItemChosen(int result, PluginHeaderComponent* header)
{
    if (header == nullptr)
        return;
    if (result == copyItem)
        header->copyState();
    else if (result == pasteItem)
        header->pasteState(PresetFileManager::readClipboardState());
}

// Returns true on success. On failure it shows an alert owned by the header and returns false at
// once, without waiting; the alert's callback resets it through a SafePointer only if the header
// still exists.
bool PluginHeaderComponent::copyState()
{
    const auto copied = presetFileManager.copyStateToClipboard();
    if (copied.wasOk())
        return true;
    // Owned here: the alert never outlives the editor. A window of our own: its X requests stay
    // away from the host's error handler.
    XErrorTrap::protect();
    copyFailureAlert = std::make_unique<juce::AlertWindow>(
        TRANS("Nothing was copied"), copied.getErrorMessage(), juce::MessageBoxIconType::WarningIcon, this);
    copyFailureAlert->addButton(TRANS("OK"), 0, juce::KeyPress(juce::KeyPress::returnKey),
                                juce::KeyPress(juce::KeyPress::escapeKey));
    // The button's text as plain as the message's: light grey on mid grey reads as disabled.
    for (auto* child : copyFailureAlert->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
        {
            const auto face = button->findColour(juce::TextButton::buttonColourId);
            auto text = copyFailureAlert->findColour(juce::AlertWindow::textColourId);
            // Below a contrast ratio of 4.5, the text becomes the face colour's strongest
            // contrast, black or white.
            if (contrast::ratio(text, face) < 4.5)
                text = face.contrasting(1.0f);
            button->setColour(juce::TextButton::textColourOffId, text);
            button->setColour(juce::TextButton::textColourOnId, text);
        }
    copyFailureAlert->enterModalState(true, juce::ModalCallbackFunction::create(
                                                [header = SafePointer<PluginHeaderComponent>(this)](int)
                                                {
                                                    if (header != nullptr)
                                                        header->copyFailureAlert.reset();
                                                }));
    return false;
}

bool PluginHeaderComponent::pasteState(const juce::String& text)
{
    // Empty text is rejected without parsing.
    return text.isNotEmpty() && pasteState(SafeXml::parse(text));
}

bool PluginHeaderComponent::pasteState(std::unique_ptr<juce::XmlElement> xml)
{
    // The root must carry the processor's state tag, case ignored.
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(processor.getStateTagName()))
        return false;
    // Pasted text is the current state as a preset: a preset it names is not read.
    for (int i = xml->getNumChildElements(); --i >= 0;)
        if (isPresetReference(*xml->getChildElement(i)))
            xml->removeChildElement(xml->getChildElement(i), true);
    // The result of applying the state is returned to the caller.
    return presetFileManager.applyState(*xml, {});
}
} // namespace quorin
