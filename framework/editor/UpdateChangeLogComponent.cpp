/*
 * Lays out and drives the update overlay: the whole component is dimmed, and a box at fixed
 * fractions of its size holds the title, the change log and two buttons. resized places the parts
 * from the box's size, and colourChanged derives the text colours from the box colour.
 * buttonClicked reports to the listeners whether the download page was opened or the overlay was
 * just closed, and leaves hiding it to them.
 */
#include "framework/editor/UpdateChangeLogComponent.h"

#include "framework/controls/ControlColours.h"
#include "framework/controls/LaunchFailureAlert.h"
#include "framework/lookandfeel/QuorinColourIds.h"

namespace quorin
{
UpdateChangeLogComponent::UpdateChangeLogComponent()
    : titleLabel({}, TRANS("A new version is available") + ":"),
      downloadButton(TRANS("proceed to download page")), closeButton(TRANS("close"))
{
    // The default opener hands the full URL, parameters included, to LaunchFailureAlert; tests
    // replace openPage.
    openPage = [this](const juce::URL& url) { LaunchFailureAlert::open(url.toString(true), this); };
    setBufferedToImage(true);
    for (auto* button : {&closeButton, &downloadButton})
    {
        button->addListener(this);
        addAndMakeVisible(button);
    }
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(changeLogText);
    // Applied once here, so the text colours match the box before any later colour or
    // look-and-feel change.
    colourChanged();
    // Not opaque: the dimmed layer lets the editor show through.
    setOpaque(false);
}

UpdateChangeLogComponent::~UpdateChangeLogComponent()
{
    closeButton.removeListener(this);
    downloadButton.removeListener(this);
}

void UpdateChangeLogComponent::setDownloadPageUrl(const juce::String& address)
{
    downloadPage = juce::URL(address);
}

void UpdateChangeLogComponent::setChangeLogText(const juce::String& text)
{
    changeLogText.setText(text);
}

juce::Rectangle<int> UpdateChangeLogComponent::getBoxBounds() const
{
    const auto w = (float)getWidth(), h = (float)getHeight();
    // For example, an 800 x 600 overlay gives the box (176, 150, 448, 300).
    return {(int)(boxX * w), (int)(boxY * h), (int)(boxWidth * w), (int)(boxHeight * h)};
}

void UpdateChangeLogComponent::paint(juce::Graphics& g)
{
    // Semi-transparent black (alpha 0x66) dims everything around the box.
    g.fillAll(juce::Colours::black.withAlpha((juce::uint8)0x66));
    const auto box = getBoxBounds();
    g.setColour(findOwnOrLookAndFeelColour(*this, ColourIds::changeLogBackgroundColourId, {}));
    // The corner radius is 2% of the box height, truncated to whole pixels.
    g.fillRoundedRectangle(box.toFloat(), (float)(int)((float)box.getHeight() * 0.02f));
}

void UpdateChangeLogComponent::resized()
{
    const auto box = getBoxBounds();
    // The margin is 5% of the box's smaller side. With a 448 x 300 box it is 15, which leaves an
    // inner area of 418 x 270, a 32 px row and a 10 px gap.
    const int margin =
        juce::jmin((int)(0.05f * (float)box.getHeight()), (int)(0.05f * (float)box.getWidth()));
    const int x0 = box.getX() + margin, y0 = box.getY() + margin;
    const int innerWidth = juce::jmax(0, box.getWidth() - 2 * margin);
    const int innerHeight = juce::jmax(0, box.getHeight() - 2 * margin);
    const int row = (int)(0.12f * (float)innerHeight);
    const int gap = row / 3;

    // Each height is clamped by what is left, so a tiny box shrinks its parts instead of
    // overflowing.
    const int titleHeight = juce::jmin(innerHeight, row);
    titleLabel.setBounds(x0, y0, innerWidth, titleHeight);
    int rest = innerHeight - titleHeight;
    const int firstGap = juce::jmin(rest, gap);
    rest -= firstGap;
    const int textTop = y0 + titleHeight + firstGap;

    const int buttonHeight = juce::jmin(rest, row);
    // The buttons sit at the bottom of the remaining space, and the text takes what lies between
    // the title and them.
    const int buttonsY = textTop + rest - buttonHeight;
    rest -= buttonHeight;

    // Close is fitted first, at the right edge. A row-wide gap is then reserved, and the download
    // button fits into what remains, right-aligned against that gap.
    closeButton.changeWidthToFitText(row);
    const int closeWidth = juce::jmin(innerWidth, closeButton.getWidth());
    closeButton.setBounds(x0 + innerWidth - closeWidth, buttonsY, closeWidth, buttonHeight);
    int free = innerWidth - closeWidth;
    free -= juce::jmin(free, row);

    downloadButton.changeWidthToFitText(row);
    const int downloadWidth = juce::jmin(free, downloadButton.getWidth());
    downloadButton.setBounds(x0 + free - downloadWidth, buttonsY, downloadWidth, buttonHeight);

    // The text leaves a gap above the buttons, and its font is half a row high.
    const int textHeight = rest - juce::jmin(rest, gap);
    changeLogText.applyFontToAllText(juce::Font((float)row * 0.5f));
    changeLogText.setBounds(x0, textTop, innerWidth, textHeight);
}

void UpdateChangeLogComponent::colourChanged()
{
    // Until a look-and-feel defines the box colour, the text keeps the display's own colours.
    if (!hasOwnOrLookAndFeelColour(*this, ColourIds::changeLogBackgroundColourId))
    {
        // Removing the colours lets the display fall back to its own.
        changeLogText.removeColour(ColourIds::displayTextBackgroundColourId);
        changeLogText.removeColour(ColourIds::displayTextTextColourId);
        return;
    }
    const auto box = findColour(ColourIds::changeLogBackgroundColourId);
    // The text background is a little darker than the box, and the text colour contrasts strongly
    // with it.
    changeLogText.setColour(ColourIds::displayTextBackgroundColourId, box.darker(0.1f));
    changeLogText.setColour(ColourIds::displayTextTextColourId, box.contrasting(0.8f));
}

void UpdateChangeLogComponent::buttonClicked(juce::Button* button)
{
    if (button == &closeButton)
    {
        // Close reports no page opened and the overlay closed.
        listeners.call([this](Listener& l) { l.changeLogClosed(this, false, true); });
    }
    else if (button == &downloadButton)
    {
        // Without a page the button only closes the overlay.
        const bool opened = !downloadPage.isEmpty();
        if (opened && openPage != nullptr)
            openPage(downloadPage);
        // With a page set, listeners get (true, false); without one, (false, true), the same as
        // Close.
        listeners.call([this, opened](Listener& l) { l.changeLogClosed(this, opened, !opened); });
    }
}
} // namespace quorin
