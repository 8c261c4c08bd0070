/*
 * Shows a list of page names next to one visible page. Each added page becomes a hidden child and
 * a row in the list. Selecting a row hides the current page and shows that row's page. Layout is
 * left to the look and feel when it is a QuorinLookAndFeel, and painting splits the width 30 to 70
 * between the list colour and the page colour.
 */
#include "framework/editor/PreferencesComponent.h"

#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"

namespace quorin
{
PreferencesComponent::PreferencesComponent()
{
    pageList.addListener(this);
    addAndMakeVisible(pageList);
}

PreferencesComponent::~PreferencesComponent()
{
    pageList.removeListener(this);
    // The current-page pointer is cleared before the pages go.
    currentPage = nullptr;
    pages.clear();
}

void PreferencesComponent::addPage(const juce::String& name, juce::Component* page)
{
    if (page == nullptr)
        return;
    pages.add(page);
    auto names = pageList.getItems();
    names.add(name);
    // The whole item list is replaced, each time with one more name.
    pageList.setItems(names);
    addChildComponent(page);
    // Only the first page added is selected here; later pages do not change the selection.
    if (pages.size() == 1)
        pageList.selectRow(0);
}

void PreferencesComponent::hideCurrentPage()
{
    if (auto* page = currentPage.get())
        page->setVisible(false);
}

void PreferencesComponent::showPage(juce::Component* page)
{
    hideCurrentPage();
    if (page == nullptr)
        return;
    currentPage = page;
    page->setVisible(true);
    // Lays out again so the look and feel sizes the page that is now shown.
    resized();
}

void PreferencesComponent::listBoxRowSelected(ButtonsListBox* list, const juce::String&, int row)
{
    if (list != &pageList)
        return;
    // A row without a page hides the shown one; it stays the current page.
    showPage(juce::isPositiveAndBelow(row, pages.size()) ? pages.getReference(row).get() : nullptr);
}

void PreferencesComponent::colourChanged()
{
    repaint();
}

void PreferencesComponent::resized()
{
    // Under any other look and feel, nothing is laid out.
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        lookAndFeel->layoutPreferencesComponent(*this, pageList, pageList.getItems().size(),
                                                currentPage.get());
}

void PreferencesComponent::paint(juce::Graphics& g)
{
    // At width 500 the list colour fills 150 pixels, and the page colour fills the 350 after it.
    const int listWidth = juce::roundToInt(0.3f * (float)getWidth());
    g.setColour(findColour(ColourIds::preferencesListColourId));
    g.fillRect(0, 0, listWidth, getHeight());
    g.setColour(findColour(ColourIds::preferencesPageColourId));
    g.fillRect(listWidth, 0, juce::roundToInt(0.7f * (float)getWidth()), getHeight());
}
} // namespace quorin
