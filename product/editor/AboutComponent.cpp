/*
 * Builds the about panel from four labels whose colours derive from a fixed background colour and
 * whose layout scales with the panel's height. Every label except the link lets clicks fall
 * through to the panel. The panel also listens to the link, so mouseDown sees clicks on either:
 * any click hides the panel, and a click on the link first opens the home page.
 */
#include "product/editor/AboutComponent.h"

#include "framework/controls/LaunchFailureAlert.h"
#include "product/processor/OrlamoAudioProcessor.h"

namespace bv::Sorvel
{
AboutComponent::AboutComponent(OrlamoAudioProcessor& processorToShow)
    : processor(&processorToShow), nameLabel({}, "Sorvel"), versionLabel({}, processorToShow.getAboutText()),
      makerLabel({}, "Made by Brenvo"), linkLabel({}, getHostName(makerHomePage))
{
    // Each label starts click-transparent so that clicks reach this component's mouseDown; the
    // link alone is made clickable again below.
    for (auto* label : {&nameLabel, &versionLabel, &makerLabel, &linkLabel})
    {
        label->setJustificationType(juce::Justification::centred);
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }
    makerLabel.setJustificationType(juce::Justification::bottomRight);

    linkLabel.setInterceptsMouseClicks(true, false);
    linkLabel.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    // Registered so that the link's clicks arrive in mouseDown with eventComponent set to the
    // link; the destructor removes it.
    linkLabel.addMouseListener(this, false);

    applyColours();
    repaint();
}

AboutComponent::~AboutComponent()
{
    linkLabel.removeMouseListener(this);
}

juce::String AboutComponent::getHostName(const juce::String& address)
{
    const auto afterScheme =
        address.contains("://") ? address.fromFirstOccurrenceOf("://", false, false) : address;
    const int end = afterScheme.indexOfAnyOf("/:");
    return end < 0 ? afterScheme : afterScheme.substring(0, end);
}

void AboutComponent::applyColours()
{
    // The version and maker lines take a colour chosen to stand out against the panel's
    // background.
    const auto contrast = backgroundColour.contrasting(0.75f);
    nameLabel.setColour(juce::Label::textColourId, juce::Colour(0xffce7d00));
    linkLabel.setColour(juce::Label::textColourId, juce::Colour(0xffce7d00));
    versionLabel.setColour(juce::Label::textColourId, contrast);
    makerLabel.setColour(juce::Label::textColourId, contrast);
}

void AboutComponent::colourChanged()
{
    applyColours();
    repaint();
}

void AboutComponent::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour);
}

void AboutComponent::resized()
{
    // With a height of 500: margin 15, h 470, unit 47, textH 37, footerH 23. The top gap is 79 and
    // the name is 141 high.
    const int margin = (int)((float)getHeight() * 0.03f);
    auto area = getLocalBounds().reduced(margin);
    area.setSize(juce::jmax(0, area.getWidth()), juce::jmax(0, area.getHeight()));
    const int h = area.getHeight();
    const int unit = (int)((float)h * 0.1f);
    const int textH = (int)((float)h * 0.08f);
    const int footerH = juce::jmin(h, (int)((float)h * 0.05f));

    makerLabel.setBounds(area.removeFromBottom(footerH));
    area.removeFromTop((int)((float)unit * 1.7f));
    nameLabel.setBounds(area.removeFromTop(3 * unit));
    // Moves the rest of the area up by a third of a unit, which pulls the version line closer to
    // the name.
    area.translate(0, -(unit / 3));

    versionLabel.setBounds(area.removeFromTop(textH));
    area.removeFromTop(unit / 3);
    area.removeFromTop(unit / 3);
    const auto linkRow = area.removeFromTop(textH);

    const auto font = getLookAndFeel().getLabelFont(linkLabel);
    // The link is 1.2 times its text width, centred in its row, so the clickable part is about the
    // text rather than the whole row.
    const float textWidth = std::ceil(font.getStringWidthFloat(linkLabel.getText()));
    linkLabel.setBounds(
        linkRow.withSizeKeepingCentre(juce::roundToInt(1.2f * textWidth), linkRow.getHeight()));
}

// Runs for clicks on the panel and on the link, since the other labels pass their clicks through;
// either way the panel hides.
void AboutComponent::mouseDown(const juce::MouseEvent& event)
{
    if (event.eventComponent == &linkLabel)
        quorin::LaunchFailureAlert::open(makerHomePage, this);
    setVisible(false);
}
} // namespace bv::Sorvel
