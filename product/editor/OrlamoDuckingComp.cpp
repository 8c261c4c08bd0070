#include "product/editor/OrlamoDuckingComp.h"

#include "framework/controls/Fader.h"
#include "framework/editor/PluginEditor.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "product/editor/OrlamoLayout.h"
#include "product/processor/OrlamoAudioProcessor.h"

OrlamoDuckingComp::OrlamoDuckingComp(quorin::PluginEditor& frame, OrlamoAudioProcessor& processor,
                                     const OrlamoLayout& layoutToFollow)
    // Capitalised like every other caption of the panel, and so found by exact look-up.
    : layout(layoutToFollow), duckingLabel("duckingLabel", TRANS("Ducking")),
      thresholdLabel("thresholdLabel", TRANS("Threshold")), ratioLabel("ratioLabel", TRANS("Ratio")),
      attackLabel("attackLabel", TRANS("Attack")), releaseLabel("releaseLabel", TRANS("Release"))
{
    for (auto* label : {&duckingLabel, &thresholdLabel, &ratioLabel, &attackLabel, &releaseLabel})
    {
        addAndMakeVisible(*label);
        label->setJustificationType(juce::Justification::centred);
    }

    quorin::Fader** faders[] = {&thresholdFader, &ratioFader, &attackFader, &releaseFader};
    const char* ids[] = {"duckingThreshold", "duckingRatio", "duckingAttack", "duckingRelease"};
    for (size_t i = 0; i < 4; ++i)
    {
        auto* fader = new quorin::Fader(processor, ids[i]);
        frame.widgets.add(fader);
        fader->setVisible(true);
        addAndMakeVisible(fader);
        *faders[i] = fader;
    }
    for (auto* fader : {thresholdFader, ratioFader, attackFader, releaseFader})
        fader->setPopupDisplayEnabled(true, true, &frame);
}

// The faders stay with the frame's widget list; the labels go with this panel.
OrlamoDuckingComp::~OrlamoDuckingComp() = default;

void OrlamoDuckingComp::paint(juce::Graphics& g)
{
    if (auto* lookAndFeel = dynamic_cast<quorin::QuorinLookAndFeel*>(&getLookAndFeel()))
    {
        g.setColour(juce::Colour(0xff555555));
        lookAndFeel->drawRoundedOutline(g, getLocalBounds().toFloat(), 3.0f);
    }
}

void OrlamoDuckingComp::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const int c = layout.labelHeight;
    // Captions are drawn at 0.7 of their height: at least 9 pixels in the 900 x 450 editor.
    const int t = juce::roundToInt(0.7f * (float)c);
    const auto free = (float)(height - t - c - 4);

    duckingLabel.setBounds(0, 2, width, juce::roundToInt(0.95f * (float)c));
    thresholdLabel.setBounds(0, c + juce::roundToInt(0.22f * free), width, t);
    ratioLabel.setBounds(0, c + juce::roundToInt(0.48f * free), width, t);
    attackLabel.setBounds(0, c + juce::roundToInt(0.74f * free), width, t);
    releaseLabel.setBounds(0, height - t - 4, width, t);

    // Each knob ends just above its caption, so the captions' larger text stays clear of them.
    const int k = juce::roundToInt(0.5f * (float)layout.smallKnobSize);
    const int lift = k + 1;
    const int x = (width - k) / 2;
    thresholdFader->setBounds(x, thresholdLabel.getY() - lift, k, k);
    ratioFader->setBounds(x, ratioLabel.getY() - lift, k, k);
    attackFader->setBounds(x, attackLabel.getY() - lift, k, k);
    releaseFader->setBounds(x, releaseLabel.getY() - lift, k, k);
}
