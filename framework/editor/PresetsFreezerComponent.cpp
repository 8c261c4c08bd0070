/*
 * Builds the freezer page: one selectable row per freezable parameter, where a row's selection
 * stands for that parameter's frozen flag in the FrozenPresetStateManager. fillList maps rows to
 * parameter ids once, at construction. The user's selections flow to the manager through
 * listBoxSelectionChanged, and the manager's changes flow back through frozenStatesChanged. The
 * showingFlags guard keeps rows that are set from the flags from being written back as choices.
 * The buttons save, recall or clear the flags, and Close is shown only once the page sits in a
 * NonModalTopWindow.
 */
#include "framework/editor/PresetsFreezerComponent.h"

#include "framework/controls/NonModalTopWindow.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/processor/PluginProcessor.h"
#include "framework/services/PluginSettings.h"

namespace quorin
{
namespace
{
// Multiplies each colour channel by factor and keeps alpha, truncating: a channel of 200 at
// 0.9615385 becomes 192.
juce::Colour scaled(juce::Colour c, float factor)
{
    auto channel = [factor](juce::uint8 v) { return (juce::uint8)(v * factor); };
    return juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()), c.getAlpha());
}

// Only ASCII letters count, so a name of digits, symbols or non-ASCII letters alone has none.
bool hasLetter(const juce::String& text)
{
    return text.containsAnyOf("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
}
} // namespace

PresetsFreezerComponent::PresetsFreezerComponent(PluginProcessor& processorToUse)
    : processor(processorToUse), frozenManager(*processorToUse.getFrozenStateManager()),
      saveDefaultButton(TRANS("Save As Default")), recallDefaultButton(TRANS("Recall Default")),
      clearAllButton(TRANS("Clear all")), closeButton(TRANS("Close"))
{
    // The cast names which of the listener bases is registered with the manager.
    frozenRegistration = frozenManager.addListener(static_cast<FrozenPresetStateManager::Listener*>(this));
    parametersList.addListener(this);

    infoLabel.setText(TRANS("Checked parameters will not get changed when loading presets"),
                      juce::dontSendNotification);
    infoLabel.getProperties().set("fontScale", 0.5);
    infoLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(infoLabel);

    // Multiple selection lets every row act as its own check box.
    parametersList.setMultipleSelection(true);

    for (auto* button : {&saveDefaultButton, &recallDefaultButton, &clearAllButton})
        addAndMakeVisible(*button);
    // Close starts hidden; resized shows it once a NonModalTopWindow is found above the page.
    addChildComponent(closeButton);
    for (auto* button : {&saveDefaultButton, &recallDefaultButton, &clearAllButton, &closeButton})
        button->addListener(this);
    addAndMakeVisible(parametersList);

    fillList();
}

PresetsFreezerComponent::~PresetsFreezerComponent()
{
    parametersList.removeListener(this);
}

void PresetsFreezerComponent::fillList()
{
    auto& set = processor.getParamSet();
    const auto& juceParams = processor.getParameters();
    // Uses the product's parameter set when it has entries, else the processor's JUCE parameters.
    // An id comes from the JUCE parameter when it carries one, otherwise from the set entry at the
    // same index.
    const int count = set.size() > 0 ? set.size() : juceParams.size();

    juce::StringArray names;
    juce::Array<bool> frozen;
    for (int i = 0; i < count; ++i)
    {
        juce::String id;
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(juceParams[i]))
            id = withId->paramID;
        else if (i < set.size())
            id = set.getParamAt(i)->id;

        juce::String name;
        // A set parameter is listed only when freezable; one known only to the value tree only
        // when its name has a letter; an id found in neither is skipped.
        if (auto* param = set.getParam(id))
        {
            if (!param->freezable)
                continue;
            name = param->name;
        }
        else if (auto* treeParam = processor.getValueTreeState().getParameter(id))
        {
            name = treeParam->getName(256);
            if (!hasLetter(name))
                continue;
        }
        else
        {
            continue;
        }
        // Names are distinct within a product; a repeated one would shift rows against ids.
        if (name.isEmpty() || names.contains(name))
            continue;
        // names, parameterIds and frozen grow together, so a row index is also an index into
        // parameterIds.
        names.add(name);
        parameterIds.add(id);
        frozen.add(frozenManager.isFrozen(id));
    }

    // Guarded so that the rows selected here are not written back to the manager by
    // listBoxSelectionChanged.
    const juce::ScopedValueSetter<bool> showing(showingFlags, true);
    parametersList.setItems(names);
    for (int row = 0; row < frozen.size(); ++row)
        if (frozen[row])
            parametersList.selectRow(row);
}

void PresetsFreezerComponent::listBoxSelectionChanged(ButtonsListBox*, const juce::StringArray&,
                                                      juce::Array<bool> rowSelected)
{
    if (showingFlags)
        return;
    // Writes every row's state, not just the changed one; a row beyond the end of rowSelected is
    // unfrozen.
    for (int i = 0; i < parameterIds.size(); ++i)
        frozenManager.setFrozen(parameterIds[i], i < rowSelected.size() && rowSelected[i]);
}

void PresetsFreezerComponent::frozenStatesChanged(FrozenPresetStateManager*, const juce::String& parameterId,
                                                  bool frozen)
{
    // A change for a parameter without a row (not freezable, unnamed or a repeated name) is
    // ignored.
    const int row = parameterIds.indexOf(parameterId);
    if (row < 0)
        return;
    // Guarded likewise, so mirroring the manager's change does not echo back into setFrozen.
    const juce::ScopedValueSetter<bool> showing(showingFlags, true);
    if (frozen)
        parametersList.selectRow(row);
    else
        parametersList.deselectRow(row);
}

void PresetsFreezerComponent::buttonClicked(juce::Button* button)
{
    if (button == &saveDefaultButton)
    {
        // Without settings there is nowhere to store the defaults, and the click does nothing.
        if (auto* settings = processor.getSettings())
            settings->storeFrozenStates();
    }
    else if (button == &recallDefaultButton)
    {
        processor.restoreDefaultFrozenStates();
    }
    else if (button == &clearAllButton)
    {
        frozenManager.unfreezeAll();
    }
    else if (button == &closeButton)
    {
        // Goes through the window's own close path; nothing happens when the page is in no
        // NonModalTopWindow.
        if (auto* window = findParentComponentOfClass<NonModalTopWindow>())
            window->closeButtonPressed();
    }
}

void PresetsFreezerComponent::paint(juce::Graphics& g)
{
    const auto c = findColour(ColourIds::presetInfoBackgroundColourId);
    const auto list = parametersList.getBounds().toFloat();
    // The frame starts 5 px left of and 1 px above the list and is 5 px wider and 2 px taller,
    // with sizes clamped at zero: a 100 x 50 list at (10, 20) gives (5, 19, 105, 52).
    const juce::Rectangle<float> frame(list.getX() - 5.0f, list.getY() - 1.0f,
                                       juce::jmax(0.0f, juce::jmax(0.0f, list.getWidth() + 10.0f) - 5.0f),
                                       juce::jmax(0.0f, list.getHeight() + 2.0f));
    // The fill is slightly darker than the background colour, and the outline is darker still.
    g.setColour(scaled(c, 0.9615385f));
    g.fillRoundedRectangle(frame, 2.0f);
    g.setColour(scaled(c, 0.9259259f));
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        lookAndFeel->drawRoundedOutline(g, frame, 2.0f);
    else
        g.drawRoundedRectangle(frame, 2.0f, 1.0f);
}

void PresetsFreezerComponent::resized()
{
    // Close is made visible the first time a layout finds a NonModalTopWindow above the page, and
    // is not hidden here again.
    if (!closeButton.isVisible() && findParentComponentOfClass<NonModalTopWindow>() != nullptr)
        closeButton.setVisible(true);
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
    {
        // The look-and-feel places every child and returns the row height, and the list is laid
        // out again so its rows take it. Without a QuorinLookAndFeel nothing is placed.
        parametersList.rowHeight =
            lookAndFeel->layoutPresetsFreezer(*this, infoLabel, parametersList, saveDefaultButton,
                                              recallDefaultButton, clearAllButton, closeButton);
        parametersList.resized();
    }
}
} // namespace quorin
