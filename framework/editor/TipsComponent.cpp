/*
 * Builds the tips page. The constructor translates and appends the framework's tips, and addTip
 * inserts more at the front or the back. buildText joins every tip into a bulleted paragraph,
 * keeps the result for getText and feeds it to the text display, which resized stretches over the
 * whole page.
 */
#include "framework/editor/TipsComponent.h"

#include "framework/lookandfeel/QuorinColourIds.h"

namespace quorin
{
TipsComponent::TipsComponent()
{
    // Character 0x2022 is the bullet that starts each paragraph.
    bullet = juce::String::charToString((juce::juce_wchar)0x2022);
    setBufferedToImage(true);

    const char* const frameworkTips[] = {
        "The interface is fully resizable (drag the bottom-right corner)",
        "If you need more precision while dragging a knob, press ctrl (win) or cmd (osx)",
        "Double-click a knob to reset it to its default factory value",
        "Right-click on the preset name to copy/paste the current state using the system clipboard",
        "If you want to lock a parameter so that it does not change when you load a preset, check it in the "
        "'freezer' which is accessible through the 'presets' menu",
        "In the presets browser : right click on a preset to show a contextual menu with some options "
        "(rename, "
        "show, set as default...) renaming is only available for user's presets. Double-clicking on a user's "
        "preset name also turns on renaming. press enter to validate the new name or click anywhere to "
        "cancel."};
    const int numTips = (int)std::size(frameworkTips);
    for (int i = 0; i < numTips; ++i)
        addTip(TRANS(frameworkTips[i]), false, i == numTips - 1);

    // The page shows through.
    textDisplay.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentWhite);
    textDisplay.setColour(ColourIds::displayTextBackgroundColourId, juce::Colours::transparentWhite);
    addAndMakeVisible(textDisplay);
}

void TipsComponent::addTip(const juce::String& tip, bool atFront, bool refresh)
{
    if (tip.isEmpty())
        return;
    // An index of -1 appends at the end.
    tips.insert(atFront ? 0 : -1, tip);
    if (refresh)
        textDisplay.setText(buildText());
}

juce::String TipsComponent::buildText()
{
    juce::String built;
    for (const auto& tip : tips)
        built << bullet << "  " << tip << "\n\n";
    text = built;
    return text;
}

void TipsComponent::resized()
{
    textDisplay.setBounds(getLocalBounds());
    // The font height follows the page: at 0.05, a 300 px page gets 15 px text.
    if (fontProportion > 0.0f)
        textDisplay.applyFontToAllText(
            juce::Font((float)juce::roundToInt((float)getHeight() * fontProportion)));
}
} // namespace quorin
