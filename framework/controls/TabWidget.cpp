/*
 * Shows a stepped or boolean parameter as a grid of toggle buttons, one per value, all in one
 * radio group. setUp builds the buttons through configureTabButton, which takes ownership of each
 * one and lays them out. updateFromParam turns on the tab whose index matches the parameter's
 * value, and buttonClicked writes a clicked tab's index back inside one edit. Tooltips are stored
 * apart from the buttons and copied onto a tab when the pointer enters it.
 */
#include "framework/controls/TabWidget.h"

#include "framework/lookandfeel/LeftButtonOnly.h"

#include <cmath>
#include <limits>

namespace quorin
{
TabWidget::TabWidget(PluginProcessor& p, const juce::String& parameterId) : PluginWidget(p, parameterId)
{
    setUp();
}

TabWidget::TabWidget(PluginProcessor& p, Param* param) : PluginWidget(p, param)
{
    setUp();
}

int TabWidget::countTabsFor(const Param& param)
{
    if (param.kind == Param::boolKind)
        return 2;
    // There is one tab per step, counting both ends: a range of 4 with a step of 1 gives floor(4)
    // + 1 = 5 tabs, for the values 0 to 4.
    const double count = std::floor(param.range / param.step) + 1.0;
    // A step of zero makes the count infinite or NaN, and either case gives no tabs at all.
    if (!std::isfinite(count) || count < 1.0 || count > (double)std::numeric_limits<int>::max())
        return 0;
    return (int)count;
}

void TabWidget::setUp()
{
    auto* param = getParam();
    if (param == nullptr)
        return;
    const int count = countTabsFor(*param);
    for (int i = 0; i < count; ++i)
    {
        // A tab ignores the right button: a right-click must not change the parameter.
        auto* tab = new LeftButtonOnly<juce::TextButton>(juce::String(i));
        configureTabButton(i, tab);
    }
    listenToParam();
}

TabWidget::~TabWidget()
{
    for (auto* tab : tabs)
    {
        tab->removeMouseListener(this);
        tab->removeListener(this);
    }
    stopListeningToParam();
    tabTooltips.clear();
    tabs.clear();
}

void TabWidget::configureTabButton(int index, juce::Button* button)
{
    if (button == nullptr)
        return;
    if (index < 0)
    {
        delete button;
        return;
    }
    button->setClickingTogglesState(true);
    if (button->getRadioGroupId() != radioGroup)
        button->setRadioGroupId(radioGroup);
    button->addMouseListener(this, false);
    button->addListener(this);

    // Replacing a tab carries its on state and tooltip over to the new button before the owning
    // array deletes the old one. An index past the end reads as null, so the button is appended at
    // the end instead.
    if (auto* old = tabs[index]; old != nullptr && old != button)
    {
        old->removeListener(this);
        old->removeMouseListener(this);
        button->setToggleState(old->getToggleState(), juce::dontSendNotification);
        button->setTooltip(old->getTooltip());
        tabs.set(index, button, true);
    }
    else if (old == nullptr)
        tabs.add(button);

    addAndMakeVisible(button);
    resized();
}

void TabWidget::setTabTooltip(int index, const juce::String& text)
{
    if (index < 0)
        return;
    if (index >= tabTooltips.size())
        tabTooltips.add(text);
    else
        tabTooltips.set(index, text);
}

void TabWidget::setNumRows(int rows)
{
    if (rows == numRows)
        return;
    numRows = rows;
    resized();
}

void TabWidget::resized()
{
    const int count = tabs.size();
    if (count == 0)
        return;
    // At least one row and one column, so that every tab has a place however few there are.
    const int rows = juce::jmax(1, numRows);
    // Columns round up: 5 tabs in 2 rows give 3 columns, which puts tab 4 in column 1 of row 1.
    const int columns = juce::jmax(1, (count + rows - 1) / rows);
    const int rowHeight = getHeight() / rows;
    const int columnWidth = getWidth() / columns;
    for (int k = 0; k < count; ++k)
        tabs[k]->setBounds((k % columns) * columnWidth, (k / columns) * rowHeight, columnWidth, rowHeight);
}

void TabWidget::updateFromParam()
{
    auto* param = getParam();
    if (param == nullptr || tabs.isEmpty())
        return;
    const double value = param->getValue();
    // The value is truncated and clamped: 2.7 selects tab 2, and a NaN or infinite value selects
    // tab 0. The shared radio group turns the other tabs off.
    const int index = std::isfinite(value) ? juce::jlimit(0, tabs.size() - 1, (int)value) : 0;
    tabs[index]->setToggleState(true, juce::dontSendNotification);
    repaint();
}

void TabWidget::buttonClicked(juce::Button* button)
{
    // Only a tab that ends up on writes, so a tab switched off by the same click writes nothing.
    if (!button->getToggleState() || getParam() == nullptr)
        return;
    const int index = juce::jmax(0, tabs.indexOf(button));
    beginEdit();
    writeValue((double)index);
    endEdit();
}

void TabWidget::mouseEnter(const juce::MouseEvent& event)
{
    if (event.eventComponent == nullptr)
        return;
    if (auto* tab = dynamic_cast<juce::Button*>(event.eventComponent))
    {
        const int index = tabs.indexOf(tab);
        if (juce::isPositiveAndBelow(index, tabTooltips.size()))
        {
            setTooltip(tabTooltips[index]);
            tab->setTooltip(tabTooltips[index]);
        }
    }
    PluginWidget::mouseEnter(event);
}
} // namespace quorin
