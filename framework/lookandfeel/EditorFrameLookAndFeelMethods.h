#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// How the editor frame's components (header, footer, about and preferences pages, save-preset
// form, MIDI CC learn box, confirm dialog) delegate their layout and background drawing. Each
// component aliases its interface as its own QuorinLookAndFeelMethods, casts its current
// look-and-feel to QuorinLookAndFeel and skips the call when the cast fails. Children are passed by
// role; a child that may be absent comes by pointer. Nothing here keeps a reference.

namespace quorin
{
class AnimatedDrawableButton;

class PluginFooterComponentLookAndFeelMethods
{
public:
    virtual ~PluginFooterComponentLookAndFeelMethods() = default;

    virtual void layoutPluginFooter(juce::Component& footer, juce::Component& tooltipDisplay,
                                    juce::Component& midiToggle, juce::Component& midiMenuButton,
                                    juce::Component& stopMidiLearnButton, juce::Component& freezeButton,
                                    juce::Component& preferencesButton) = 0;
    virtual void drawPluginFooterBackground(juce::Graphics& g, juce::Component& footer,
                                            juce::Component& midiMenuButton,
                                            juce::Component& stopMidiLearnButton) = 0;
};

class PluginHeaderComponentLookAndFeelMethods
{
public:
    virtual ~PluginHeaderComponentLookAndFeelMethods() = default;

    /** The factories return a button already added to the header and visible; the header owns it. */
    virtual std::unique_ptr<AnimatedDrawableButton> createNextPresetButton(juce::Component& header) = 0;
    virtual std::unique_ptr<AnimatedDrawableButton> createPreviousPresetButton(juce::Component& header) = 0;
    virtual std::unique_ptr<AnimatedDrawableButton> createUndoButton(juce::Component& header) = 0;
    virtual std::unique_ptr<AnimatedDrawableButton> createRedoButton(juce::Component& header) = 0;

    virtual void layoutPluginHeader(juce::Component& header, juce::Component& leftLogo,
                                    juce::Component& rightLogo, juce::Component& presetName,
                                    juce::Component& previous, juce::Component& next, juce::Component& undo,
                                    juce::Component& redo, juce::Component& stateA, juce::Component& stateB,
                                    juce::Component& copyState, juce::Component* randomize) = 0;
    virtual void drawPluginHeaderBackground(juce::Graphics& g, juce::Component& header,
                                            juce::Component& leftLogo, juce::Component& rightLogo,
                                            juce::Component& presetName, juce::Component& previous,
                                            juce::Component& next, juce::Component& undo,
                                            juce::Component& redo) = 0;
};

class AboutComponentLookAndFeelMethods
{
public:
    virtual ~AboutComponentLookAndFeelMethods() = default;

    virtual void layoutAboutComponent(juce::Component& about, juce::Label& first, juce::Component& second,
                                      juce::Component& third, juce::Component& fourth, juce::Component& fifth,
                                      juce::Label& last) = 0;
};

class PreferencesComponentLookAndFeelMethods
{
public:
    virtual ~PreferencesComponentLookAndFeelMethods() = default;

    /** pageListRows: the number of rows of the page list, whose height follows them. */
    virtual void layoutPreferencesComponent(juce::Component& preferences, juce::Component& pageList,
                                            int pageListRows, juce::Component* currentPage) = 0;
};

class SavePresetComponentLookAndFeelMethods
{
public:
    virtual ~SavePresetComponentLookAndFeelMethods() = default;

    /** banksTree is, or holds, the UniformRowsTreeView whose item height follows the form. The
        description field gets the form's font here when it is a juce::TextEditor; a field of the
        form's own takes the name field's font from the form. */
    virtual void layoutSavePresetComponent(juce::Component& form, juce::Label& nameLabel,
                                           juce::TextEditor& nameEditor, juce::Label& authorLabel,
                                           juce::TextEditor& authorEditor, juce::Label& descriptionLabel,
                                           juce::Component& descriptionEditor,
                                           juce::TextButton& newBankButton, juce::TextButton& saveButton,
                                           juce::TextButton& cancelButton, juce::Label& bankLabel,
                                           juce::Component& banksTree) = 0;
    virtual void layoutSavePresetSecondPage(juce::Component& form, juce::Label& existsLabel,
                                            juce::Label& questionLabel, juce::TextButton& cancelButton,
                                            juce::TextButton& replaceButton) = 0;
    virtual void layoutSavePresetThirdPage(juce::Component& form, juce::Label& titleLabel,
                                           juce::Label& messageLabel, juce::TextButton& okButton) = 0;
    virtual int getSavePresetItemHeight(juce::Component& form) = 0;
};

class MidiCCLearnComponentLookAndFeelMethods
{
public:
    virtual ~MidiCCLearnComponentLookAndFeelMethods() = default;

    virtual void layoutMidiCCLearnComponent(juce::Component& box, juce::Label& ccLabel,
                                            juce::Component& clearButton, juce::String text) = 0;
};

class ConfirmDialogComponentLookAndFeelMethods
{
public:
    virtual ~ConfirmDialogComponentLookAndFeelMethods() = default;

    virtual void layoutConfirmDialog(juce::Component& dialog, juce::Label& messageLabel,
                                     juce::TextButton& firstButton, juce::TextButton& secondButton) = 0;
};
} // namespace quorin
