/*
 * Builds an about page from a title, a text, three icon links and a closing line, and keeps its
 * colours and layout in step with the look-and-feel. colourChanged derives the page's opacity and
 * every child's colours, including the icons' from the title label's; resized leaves placement to
 * a QuorinLookAndFeel. A change of look-and-feel reapplies colours before layout.
 */
#include "framework/editor/AboutComponent.h"

#include "framework/controls/ControlColours.h"
#include "framework/controls/LaunchFailureAlert.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"

namespace quorin
{
// Grey, white and white are the normal, hover and pressed colours only until the page's
// colourChanged replaces them.
AboutComponent::LinkButton::LinkButton()
    : juce::ShapeButton({}, juce::Colours::grey, juce::Colours::white, juce::Colours::white)
{
}

void AboutComponent::LinkButton::clicked()
{
    // Not JUCE's own launch: on Linux it hands the address to a shell.
    LaunchFailureAlert::open(address, this);
}

AboutComponent::AboutComponent(const juce::String& title, const juce::String& text,
                               const std::array<Link, 3>& links, const juce::String& closingLine)
{
    titleLabel.setText(title, juce::dontSendNotification);
    titleLabel.setJustificationType(juce::Justification::centred);
    textLabel.setText(text, juce::dontSendNotification);
    textLabel.setJustificationType(juce::Justification::centred);
    closingLabel.setText(closingLine, juce::dontSendNotification);
    closingLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(textLabel);
    for (size_t i = 0; i < links.size(); ++i)
    {
        // The path keeps its proportions, adds no drop shadow and leaves the button's size to the
        // layout.
        linkButtons[i].setShape(links[i].icon, false, true, false);
        linkButtons[i].address = links[i].address;
        linkButtons[i].setTooltip(links[i].tooltip);
        addAndMakeVisible(linkButtons[i]);
    }
    addAndMakeVisible(closingLabel);
    // Applied once here, since the colours would otherwise stay unset until a colour or
    // look-and-feel change.
    colourChanged();
}

void AboutComponent::paint(juce::Graphics& g)
{
    g.fillAll(findOwnOrLookAndFeelColour(*this, ColourIds::aboutBackgroundColourId, {}));
}

void AboutComponent::resized()
{
    // With any other look-and-feel the children keep the bounds they have.
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        lookAndFeel->layoutAboutComponent(*this, titleLabel, textLabel, linkButtons[0], linkButtons[1],
                                          linkButtons[2], closingLabel);
}

void AboutComponent::colourChanged()
{
    // Until a look-and-feel defines the page's colours, the labels show their own.
    setOpaque(findOwnOrLookAndFeelColour(*this, ColourIds::aboutBackgroundColourId, {}).isOpaque());
    for (auto* label : {&titleLabel, &textLabel, &closingLabel})
        passOwnOrLookAndFeelColour(*this, ColourIds::aboutTextColourId, *label, juce::Label::textColourId);
    // The icons in the same colour, so that they read on the page's background; they brighten
    // under the mouse.
    const auto text = titleLabel.findColour(juce::Label::textColourId);
    for (auto& link : linkButtons)
        link.setColours(text.withMultipliedAlpha(0.8f), text, text.darker(0.2f));
    repaint();
}

void AboutComponent::lookAndFeelChanged()
{
    colourChanged();
    resized();
}
} // namespace quorin
