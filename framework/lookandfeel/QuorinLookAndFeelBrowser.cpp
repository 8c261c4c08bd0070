#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include "framework/lookandfeel/AnimatedDrawableButton.h"

namespace quorin
{
void QuorinLookAndFeel::paintPresetsTableRowBackground(juce::TableListBoxModel& model, juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected)
{
}

void QuorinLookAndFeel::layoutPresetsTable(juce::TableListBoxModel& model, juce::TableHeaderComponent& header)
{
}

void QuorinLookAndFeel::layoutPresetsBrowserTabs(juce::Component& tabs, juce::TextEditor& searchField, juce::DrawableButton& clearButton, juce::DrawablePath& searchIcon, juce::Component& recentPage, const juce::Array<PresetsBrowserPageParts>& bankPages, const PresetsBrowserPageParts& recentPageParts)
{
}

void QuorinLookAndFeel::drawPresetInfo(juce::Graphics& g, juce::Component& info)
{
}

void QuorinLookAndFeel::layoutPresetInfo(juce::Component& info, juce::Label& nameTitle, juce::TextEditor& nameValue, juce::Label& bankTitle, juce::TextEditor& bankValue, juce::Label& authorTitle, juce::TextEditor& authorValue, juce::Label& descriptionTitle, juce::TextEditor& descriptionValue)
{
}

int QuorinLookAndFeel::layoutPresetsFreezer(juce::Component& freezer, juce::Label& titleLabel, juce::Component& parameterList, juce::TextButton& saveAsDefaultButton, juce::TextButton& recallDefaultButton, juce::TextButton& clearAllButton, juce::TextButton& closeButton)
{
    return 0;
}

void QuorinLookAndFeel::layoutPresetsManager(juce::Component& manager, juce::Component& content, juce::Label& firstLabel, juce::Label& secondLabel, juce::Component& fourthChild)
{
}

juce::Rectangle<int> QuorinLookAndFeel::getDraggableHandleArea(juce::Component& component)
{
    return {};
}

void QuorinLookAndFeel::drawDraggableComponent(juce::Graphics& g, juce::Component& component, juce::Rectangle<int> handleArea)
{
}

void QuorinLookAndFeel::drawDraggableComponentOutline(juce::Graphics& g, juce::Component& component)
{
}

void QuorinLookAndFeel::drawDraggableComponentsSlot(juce::Graphics& g, juce::Component& slot, const juce::Array<juce::Rectangle<int>>& cells)
{
}

} // namespace quorin
