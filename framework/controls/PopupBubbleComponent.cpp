/*
 * A text bubble with a delayed appearance. showAfterDelay marks it shown and starts a one-shot
 * timer, and the timer makes it visible and points it at the owner. While not shown it reports a
 * zero content size and paints nothing. Its font, placement and look-and-feel are taken from the
 * owner's look-and-feel when that is a QuorinLookAndFeel.
 */
#include "framework/controls/PopupBubbleComponent.h"

#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include <cmath>

namespace quorin
{
PopupBubbleComponent::PopupBubbleComponent(juce::Component* ownerToPointAt) : owner(ownerToPointAt)
{
    setAlwaysOnTop(true);
    // Without an owner or a matching look-and-feel, the bubble keeps the default one.
    if (owner != nullptr)
        if (auto* quorin = dynamic_cast<QuorinLookAndFeel*>(&owner->getLookAndFeel()))
            setLookAndFeel(quorin);
}

PopupBubbleComponent::~PopupBubbleComponent()
{
    stopTimer();
    // The look-and-feel is released before destruction, so the component no longer refers to it.
    setLookAndFeel(nullptr);
}

void PopupBubbleComponent::showAfterDelay()
{
    // `shown` is set before the bubble is visible, so the content size is known when the timer
    // makes it visible.
    shown = true;
    startTimer(showDelayMs);
}

void PopupBubbleComponent::setText(const juce::String& newText)
{
    text = newText;
    if (owner != nullptr)
        setPosition(owner, 10, 10);
    repaint();
}

void PopupBubbleComponent::showAt(juce::Point<int> position, const juce::String& newText)
{
    text = newText;
    // The target is a 1 by 1 rectangle with no gap and no arrow.
    setPosition(juce::Rectangle<int>(position.x, position.y, 1, 1), 0, 0);
    repaint();
}

PopupBubbleComponent::QuorinLookAndFeelMethods* PopupBubbleComponent::findMethods()
{
    return dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel());
}

void PopupBubbleComponent::visibilityChanged()
{
    // Hiding clears `shown`, so the content size drops to zero until the next showing.
    shown = isVisible();
    if (shown && owner != nullptr)
        if (auto* methods = findMethods())
            font = methods->getPopupBubbleFont(*this, *owner);
}

void PopupBubbleComponent::lookAndFeelChanged()
{
    auto* quorin = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel());
    if (quorin == nullptr || owner == nullptr)
        return;
    // Taking the effective look-and-feel as our own keeps it while the bubble is on the desktop;
    // when it is ours already this does nothing.
    setLookAndFeel(quorin);
    // The font and allowed placements are refreshed on each look-and-feel change.
    font = quorin->getPopupBubbleFont(*this, *owner);
    setAllowedPlacement(quorin->getPopupBubblePlacements(*this, *owner));
}

void PopupBubbleComponent::getContentSize(int& width, int& height)
{
    if (!shown)
    {
        width = height = 0;
        return;
    }
    // The text width is rounded up and 18 is added for padding. For example, a width of 42.3 with
    // a 15-pixel font gives 61 by 24.
    width = (int)std::ceil(font.getStringWidthFloat(text)) + 18;
    height = (int)(font.getHeight() * 1.6f);
}

void PopupBubbleComponent::paintContent(juce::Graphics& g, int width, int height)
{
    if (!shown)
        return;
    // The owner's text colour comes first, so the bubble follows the widget's colours.
    g.setColour(owner != nullptr ? owner->findColour(juce::TooltipWindow::textColourId, true)
                                 : findColour(juce::TooltipWindow::textColourId, true));
    g.setFont(font);
    g.drawText(text, 0, 0, width, height, juce::Justification::centred, true);
}

void PopupBubbleComponent::timerCallback()
{
    stopTimer();
    // The timer is one-shot. Visibility follows `shown` at the moment it fires, and setText then
    // places the bubble against the owner.
    setVisible(shown);
    setText(text);
}
} // namespace quorin
