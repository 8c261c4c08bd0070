#pragma once

#include "framework/controls/ButtonsListBox.h"
#include "framework/core/ListenerRegistration.h"
#include "framework/lookandfeel/PresetBrowserLookAndFeelMethods.h"
#include "framework/presets/FrozenPresetStateManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
class PluginProcessor;

/** The page on which the user picks the frozen parameters (kept when presets or states load): one
    check row per freezable parameter, and the buttons Save As Default, Recall Default, Clear all
    and Close. It mirrors the processor's frozen flags and changes them. Message thread only. */
class PresetsFreezerComponent : public juce::Component,
                                public juce::Button::Listener,
                                public ButtonsListBox::Listener,
                                public FrozenPresetStateManager::Listener
{
public:
    using QuorinLookAndFeelMethods = PresetsFreezerComponentLookAndFeelMethods;

    explicit PresetsFreezerComponent(PluginProcessor& processor);
    ~PresetsFreezerComponent() override;

    void frozenStatesChanged(FrozenPresetStateManager* manager, const juce::String& parameterId,
                             bool frozen) override;
    /** The list's row states after any change of its selection. */
    void listBoxSelectionChanged(ButtonsListBox* list, const juce::StringArray& items,
                                 juce::Array<bool> rowSelected) override;

    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override { resized(); }

    // Read by tests.
    juce::Label& getInfoLabel() { return infoLabel; }
    juce::TextButton& getSaveDefaultButton() { return saveDefaultButton; }
    juce::TextButton& getRecallDefaultButton() { return recallDefaultButton; }
    juce::TextButton& getClearAllButton() { return clearAllButton; }
    juce::TextButton& getCloseButton() { return closeButton; }
    ButtonsListBox& getParametersList() { return parametersList; }
    const juce::StringArray& getParameterIds() const { return parameterIds; }

private:
    void fillList();

    PluginProcessor& processor;
    FrozenPresetStateManager& frozenManager;
    juce::Label infoLabel;
    juce::TextButton saveDefaultButton, recallDefaultButton, clearAllButton, closeButton;
    ButtonsListBox parametersList;
    juce::StringArray parameterIds;
    // True while the rows are set from the flags: those selections are no choice of the user.
    bool showingFlags = false;
    ListenerRegistration frozenRegistration; // last: removed before the list it updates

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetsFreezerComponent)
};
} // namespace quorin
