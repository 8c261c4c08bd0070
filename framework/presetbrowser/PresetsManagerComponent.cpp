/*
 * Runs the status line next to the tabbed browser. It records the three bank roots and the current
 * preset file as the manager reports them. It then shows the current preset as a bank name plus
 * the path below that bank, with a trailing star while the preset has unsaved changes. Nothing is
 * heard until a deriving class calls startListening, which registers with the browser and the
 * manager, and the destructor removes the browser listener only if that ran. Layout goes through a
 * QuorinLookAndFeel, and colours come from the component or its look-and-feel.
 */
#include "framework/presetbrowser/PresetsManagerComponent.h"

#include "framework/controls/ControlColours.h"
#include "framework/controls/LaunchFailureAlert.h"
#include "framework/core/FileNameText.h"
#include "framework/core/RawPath.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presets/PresetFileManager.h"

namespace quorin
{
PresetsManagerComponent::PresetsManagerComponent(PresetFileManager& manager,
                                                 std::unique_ptr<PresetsBrowserTabbedComponent> browser)
    : tabbedBrowser(std::move(browser)), presetManager(&manager)
{
    // A null browser is allowed; it is never shown, and resized then skips the layout.
    if (tabbedBrowser != nullptr)
        addAndMakeVisible(*tabbedBrowser);
    addAndMakeVisible(captionLabel);
    addAndMakeVisible(presetLabel);
    addAndMakeVisible(revealButton);
    revealButton.addListener(this);
    colourChanged();
}

PresetsManagerComponent::~PresetsManagerComponent()
{
    // The browser holds this listener only if startListening ran.
    if (listening && tabbedBrowser != nullptr)
        tabbedBrowser->removeListener(this);
    revealButton.removeListener(this);
}

void PresetsManagerComponent::startListening()
{
    // Repeated calls do nothing, so neither the browser nor the manager gets this listener twice.
    if (listening)
        return;
    listening = true;
    if (tabbedBrowser != nullptr)
        tabbedBrowser->addListener(this);
    presetManagerRegistration = presetManager->addListener(this);
}

void PresetsManagerComponent::presetLoaded(PresetFileManager*, const juce::File& file, const juce::String&)
{
    currentFile = file.getFullPathName();
    updatePresetLabel(currentFile);
}

void PresetsManagerComponent::factoryFolderChanged(PresetFileManager*, const juce::File& folder)
{
    factoryFolder = folder.getFullPathName();
}

void PresetsManagerComponent::designersFolderChanged(PresetFileManager*, const juce::File& folder)
{
    designersFolder = folder.getFullPathName();
}

void PresetsManagerComponent::userFolderChanged(PresetFileManager* manager, const juce::File&)
{
    // The passed folder is ignored; the manager's own user folder is read instead.
    userFolder = manager->getUserFolder().getFullPathName();
}

void PresetsManagerComponent::presetsChanged(PresetFileManager*, const juce::File& file, const juce::String&)
{
    // A change to the current preset's file empties the label rather than rebuilding it.
    if (RawPath::same(file.getFullPathName(), currentFile))
        updatePresetLabel({});
}

void PresetsManagerComponent::presetDeleted(PresetFileManager*, const juce::File& file, const juce::String&)
{
    if (RawPath::same(file.getFullPathName(), currentFile))
        updatePresetLabel({});
}

void PresetsManagerComponent::presetDirtyChanged(PresetFileManager*, const juce::File& file, bool dirty)
{
    if (!RawPath::same(file.getFullPathName(), currentFile))
        return;
    const auto text = presetLabel.getText();
    // E.g. a label ending "Warm" becomes "Warm *" when dirty, and back to "Warm" once clean; a
    // label already ending in a star is left alone.
    if (dirty && !text.endsWith("*"))
        presetLabel.setText(text + " *", juce::dontSendNotification);
    else if (!dirty && text.endsWith("*"))
        presetLabel.setText(text.dropLastCharacters(1).trimEnd(), juce::dontSendNotification);
}

void PresetsManagerComponent::buttonClicked(juce::Button* button)
{
    // Nothing is revealed before a preset has been loaded.
    if (button == &revealButton && currentFile.isNotEmpty())
        LaunchFailureAlert::reveal(juce::File(currentFile), this);
}

void PresetsManagerComponent::updatePresetLabel(const juce::String& path)
{
    juce::String text;
    if (path.isNotEmpty() && juce::File::isAbsolutePath(path))
    {
        const juce::File file(path);
        // Checked factory, designers, user; the first root holding the file wins and an unset root
        // is skipped, so a file under no root leaves the text empty.
        const std::pair<const juce::String*, const char*> banks[] = {
            {&factoryFolder, "Factory"}, {&designersFolder, "Designers"}, {&userFolder, "User"}};
        for (const auto& [folder, bankName] : banks)
        {
            if (folder->isNotEmpty() && RawPath::isBelow(file, juce::File(*folder)))
            {
                // Translated bank name, the separator, then what FileNameText::pathBelow makes of
                // the path under that root.
                text = TRANS(bankName) + " :  " + FileNameText::pathBelow(path, *folder);
                break;
            }
        }
    }
    const auto extension = presetManager->getFileExtension();
    // replace drops every occurrence of the extension text, not only a trailing one.
    if (extension.isNotEmpty())
        text = text.replace(extension, {});
    presetLabel.setText(text, juce::dontSendNotification);
}

void PresetsManagerComponent::paint(juce::Graphics& g)
{
    // An unset colour falls back to the default juce::Colour, which is transparent.
    g.fillAll(findOwnOrLookAndFeelColour(*this, ColourIds::presetsManagerBackgroundColourId, {}));
}

void PresetsManagerComponent::resized()
{
    auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel());
    // Without a QuorinLookAndFeel or a browser, children keep their old bounds.
    if (lookAndFeel == nullptr || tabbedBrowser == nullptr)
        return;
    QuorinLookAndFeelMethods& methods = *lookAndFeel;
    methods.layoutPresetsManager(*this, *tabbedBrowser, captionLabel, presetLabel, revealButton);
}

void PresetsManagerComponent::colourChanged()
{
    // Until a look-and-feel defines the manager's colours, the labels show their own.
    setOpaque(findOwnOrLookAndFeelColour(*this, ColourIds::presetsManagerBackgroundColourId, {}).isOpaque());
    for (auto* label : {&captionLabel, &presetLabel})
        passOwnOrLookAndFeelColour(*this, ColourIds::presetsManagerTextColourId, *label,
                                   juce::Label::textColourId);
    repaint();
}
} // namespace quorin
