#pragma once

#include "framework/controls/ButtonsListBox.h"
#include "framework/lookandfeel/EditorFrameLookAndFeelMethods.h"

namespace quorin
{
/** A generic preferences page: page names in a list on the left, the chosen page on the right.
    The pages are not owned. */
class PreferencesComponent : public juce::Component, public ButtonsListBox::Listener
{
public:
    using QuorinLookAndFeelMethods = PreferencesComponentLookAndFeelMethods;

    PreferencesComponent();
    ~PreferencesComponent() override;

    /** Appends a page under a name; the first page added is shown. */
    void addPage(const juce::String& name, juce::Component* page);
    /** Hides the current page and shows this one; null shows nothing. */
    void showPage(juce::Component* page);

    juce::Component* getCurrentPage() const { return currentPage.get(); }
    ButtonsListBox& getPageList() noexcept { return pageList; }

    void listBoxRowSelected(ButtonsListBox* list, const juce::String& text, int row) override;

    void colourChanged() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    void hideCurrentPage();

    ButtonsListBox pageList;
    juce::Array<juce::WeakReference<juce::Component>> pages;
    juce::WeakReference<juce::Component> currentPage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PreferencesComponent)
};
} // namespace quorin
