#include "framework/controls/TooltipDisplayComponent.h"

#include "framework/controls/ControlColours.h"
#include "framework/controls/DisplayText.h"
#include "framework/lookandfeel/QuorinColourIds.h"

namespace quorin
{
TooltipDisplayComponent::TooltipDisplayComponent()
{
    layout.setJustification(juce::Justification::centredLeft);
    layout.setWordWrap(juce::AttributedString::byWord);
    colourChanged();
    startTimer(pollIntervalMs);
}

TooltipDisplayComponent::~TooltipDisplayComponent()
{
    stopTimer();
}

void TooltipDisplayComponent::setForegroundService(const ForegroundService& service)
{
    foreground = &service;
}

juce::Component* TooltipDisplayComponent::findComponentUnderPointer() const
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    if (source.isTouch())
        return nullptr;
    return source.getComponentUnderMouse();
}

juce::String TooltipDisplayComponent::findCandidateTooltip(juce::Component* underPointer) const
{
    if (underPointer == nullptr || !underPointer->isEnabled())
        return {};
    auto* client = dynamic_cast<juce::TooltipClient*>(underPointer);
    if (client == nullptr || underPointer->isCurrentlyBlockedByAnotherModalComponent())
        return {};
    if (!foreground->isProcessInForeground())
        return {};
    return client->getTooltip();
}

void TooltipDisplayComponent::timerCallback()
{
    auto* underPointer = findComponentUnderPointer();
    const auto candidate = findCandidateTooltip(underPointer);

    // A deleted component reads as null here, so a new one at the same address still counts as a change.
    const bool changed = candidate != lastTooltip || underPointer != lastComponent.getComponent();
    lastTooltip = candidate;
    lastComponent = underPointer;
    if (!changed)
        return;

    // A strip of one line: a tooltip naming a long description shows what fits of it.
    if (candidate.isNotEmpty())
        displayedText = DisplayText::excerpt(candidate);
    else if (displayedText.isNotEmpty())
        displayedText.clear();
    else
        return;
    rebuildLayout();
}

void TooltipDisplayComponent::rebuildLayout()
{
    layout.clear();
    font = font.withHeight((float)getHeight() * 0.45f);

    if (displayedText.isNotEmpty())
    {
        // Until a look-and-feel defines the display's colours, the text takes a tooltip's.
        const auto tooltipText = findColour(juce::TooltipWindow::textColourId);
        const auto plainColour =
            findOwnOrLookAndFeelColour(*this, ColourIds::tooltipDisplayTextColourId, tooltipText);
        const auto boldColour =
            findOwnOrLookAndFeelColour(*this, ColourIds::tooltipDisplayBoldTextColourId, tooltipText);
        juce::StringArray pieces;
        for (auto rest = displayedText;;)
        {
            const int marker = rest.indexOf("**");
            if (marker < 0)
            {
                pieces.add(rest);
                break;
            }
            pieces.add(rest.substring(0, marker));
            rest = rest.substring(marker + 2);
        }
        // Pieces alternate plain and bold; whatever follows the last marker is plain, so an
        // unclosed marker does not turn the rest of the text bold.
        for (int i = 0; i < pieces.size(); ++i)
        {
            const bool bold = (i % 2) == 1 && i < pieces.size() - 1;
            if (pieces[i].isNotEmpty())
                layout.append(pieces[i], bold ? font.boldened() : font, bold ? boldColour : plainColour);
        }
    }
    laidOut.createLayout(layout, getTextArea().getWidth());
    cutToTheLinesThatShow();
    repaint();
}

void TooltipDisplayComponent::cutToTheLinesThatShow()
{
    // The lines that fit the strip's height, the last ending in "...": a text wrapped onto more
    // lines would show none of them whole, centred on the strip.
    const auto height = (float)getHeight();
    int fitting = 0;
    while (fitting < laidOut.getNumLines() && laidOut.getLine(fitting).getLineBoundsY().getEnd() -
                                                      laidOut.getLine(0).getLineBoundsY().getStart() <=
                                                  height)
        ++fitting;
    if (fitting >= laidOut.getNumLines() || layout.getNumAttributes() == 0)
        return;
    const auto& text = layout.getText();
    const auto lastAttribute = layout.getAttribute(layout.getNumAttributes() - 1);
    for (int end = laidOut.getLine(juce::jmax(0, fitting - 1)).stringRange.getEnd(); end > 0; end -= 2)
    {
        juce::AttributedString cut;
        cut.setJustification(layout.getJustification());
        cut.setWordWrap(layout.getWordWrap());
        juce::Range<int> kept(0, DisplayText::firstCharacters(text, end).trimEnd().length());
        for (int i = 0; i < layout.getNumAttributes(); ++i)
        {
            const auto& attribute = layout.getAttribute(i);
            const auto range = attribute.range.getIntersectionWith(kept);
            if (!range.isEmpty())
                cut.append(text.substring(range.getStart(), range.getEnd()), attribute.font,
                           attribute.colour);
        }
        cut.append("...", lastAttribute.font, lastAttribute.colour);
        laidOut.createLayout(cut, getTextArea().getWidth());
        if (laidOut.getNumLines() <= juce::jmax(1, fitting))
        {
            layout = cut;
            return;
        }
    }
}

juce::Rectangle<float> TooltipDisplayComponent::getTextArea() const
{
    const int margin = juce::jmin(getWidth(), getHeight() / 3);
    return {(float)margin, 0.0f, (float)(getWidth() - margin), (float)getHeight()};
}

void TooltipDisplayComponent::paint(juce::Graphics& g)
{
    g.fillAll(findOwnOrLookAndFeelColour(*this, ColourIds::tooltipDisplayBackgroundColourId, {}));
    laidOut.draw(g, getTextArea());
}

void TooltipDisplayComponent::resized()
{
    rebuildLayout();
}

void TooltipDisplayComponent::colourChanged()
{
    // Built before it has a look-and-feel that knows the colour; it is called again when it gets one.
    setOpaque(findOwnOrLookAndFeelColour(*this, ColourIds::tooltipDisplayBackgroundColourId, {}).isOpaque());
}
} // namespace quorin
