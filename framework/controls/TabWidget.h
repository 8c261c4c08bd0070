#pragma once

#include "framework/controls/PluginWidget.h"

namespace quorin
{
/** A stepped parameter shown as radio tabs in rows, one tab per value; a click writes the tab's
    index. */
class TabWidget : public PluginWidget, public juce::Button::Listener
{
public:
    static constexpr int radioGroup = 123;

    TabWidget(PluginProcessor& processor, const juce::String& parameterId);
    TabWidget(PluginProcessor& processor, Param* param);
    ~TabWidget() override;

    /** Installs the button (taking ownership) as the tab of that index, replacing the tab there or
        appending it when the index is at or past the end. A negative index deletes the button. */
    void configureTabButton(int index, juce::Button* button);
    /** Stores the tooltip of a tab; a negative index is ignored, one past the end appends. */
    void setTabTooltip(int index, const juce::String& text);
    void setNumRows(int rows);

    int getNumTabs() const { return tabs.size(); }
    juce::Button* getTab(int index) const { return tabs[index]; }
    int getNumRows() const { return numRows; }
    const juce::StringArray& getTabTooltips() const { return tabTooltips; }

    /** The number of tabs a parameter gets: 2 for a boolean, else one per step of its range; 0 when
        that is not a positive 32-bit count. */
    static int countTabsFor(const Param& param);

    void mouseEnter(const juce::MouseEvent& event) override;
    void resized() override;
    void updateFromParam() override;

    void buttonClicked(juce::Button* button) override;
    void buttonStateChanged(juce::Button*) override {}

private:
    void setUp();

    juce::OwnedArray<juce::Button> tabs;
    juce::StringArray tabTooltips;
    int numRows = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TabWidget)
};
} // namespace quorin
