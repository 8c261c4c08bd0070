/*
 * Draws the parts of the delay's face that are not controls. These are the section titles and
 * captions, placed as Labels, and the fills, separators, signal wires and LFO marks painted
 * directly, all taken from the shared layout. The whole panel is buffered to an image, so any
 * change must call repaint. The only live input is the duckingActive parameter. Its listener may
 * fire on any thread and only triggers an async update, which relays out and repaints on the
 * message thread. The destructor removes the listener before cancelling the pending update.
 */
#include "product/editor/OrlamoBackgroundComponent.h"

#include "framework/lookandfeel/LayoutMetrics.h"
#include "product/editor/OrlamoLayout.h"
#include "product/editor/OrlamoLookAndFeel.h"
#include "product/processor/OrlamoAudioProcessor.h"

// Layout products are taken in single precision, as the rest of the editor's layout.
using quorin::metrics::rnd;
using quorin::metrics::truncated;

namespace
{
// Order must match the LabelIndex enum. The static_assert below checks only the count.
const char* const labelTexts[] = {"Inputs",  "Delay",      "Mod",       "Feedback",  "Output", "Filter",
                                  "Reverse", "Freq Shift", "L-R cross", "Overdrive", "Left",   "Ping",
                                  "Right",   "Left",       "Pong",      "Direct",    "L F O",  "Right"};
static_assert(std::size(labelTexts) == OrlamoBackgroundComponent::numLabels);

// Insets every side by m and clamps the size at zero. Example: 100 x 20 with m = 3 gives 94 x 14,
// and with m = 15 the height becomes 0. A negative m grows the rectangle instead.
juce::Rectangle<int> shrunk(juce::Rectangle<int> r, int m)
{
    return {r.getX() + m, r.getY() + m, juce::jmax(r.getWidth() - 2 * m, 0),
            juce::jmax(r.getHeight() - 2 * m, 0)};
}
} // namespace

OrlamoBackgroundComponent::OrlamoBackgroundComponent(OrlamoAudioProcessor& processor,
                                                     const OrlamoLayout& layoutToFollow)
    : layout(layoutToFollow), duckingActiveParam(processor.getParam("duckingActive"))
{
    for (int i = 0; i < numLabels; ++i)
    {
        auto& label = labels[i];
        label.setText(juce::translate(labelTexts[i]), juce::dontSendNotification);
        label.setJustificationType(juce::Justification::centred);
        // Only the ten section titles, from inputsTitle to overdriveTitle, carry the "title"
        // property. The captions do not.
        if (i <= overdriveTitle)
            label.getProperties().set("title", true);
        addAndMakeVisible(label);
    }
    labels[lfoCaption].setFont(labels[lfoCaption].getFont().boldened());

    setOpaque(true);
    setBufferedToImage(true);

    // If the processor has no duckingActive parameter, nothing is registered and the wires always
    // take their non-ducking shape.
    if (duckingActiveParam != nullptr)
        duckingRegistration = duckingActiveParam->addListener(this);
}

OrlamoBackgroundComponent::~OrlamoBackgroundComponent()
{
    // Returns only once no other thread is inside paramValueChanged.
    duckingRegistration.reset();
    // Cancelling comes after the registration is reset, so no new update can be queued after the
    // cancel.
    cancelPendingUpdate();
}

void OrlamoBackgroundComponent::paramValueChanged(quorin::Param* param, double, double, int)
{
    // Only flags an update, because this can run off the message thread.
    if (param == duckingActiveParam)
        triggerAsyncUpdate();
}

void OrlamoBackgroundComponent::handleAsyncUpdate()
{
    resized();
    repaint();
}

void OrlamoBackgroundComponent::enablementChanged()
{
    // paint fades the wires and LFO marks to alpha 102 when disabled, and the cached image has to
    // be redrawn for that.
    repaint();
}

//==================================================================================================
void OrlamoBackgroundComponent::resized()
{
    const auto& l = layout;
    const float W = (float)getWidth(), H = (float)getHeight();

    // Centres the titles vertically in the strip by shrinking by half the height difference. If
    // titleHeight exceeds stripHeight, m is negative and the title area grows.
    const int m = truncated((float)(l.stripHeight - l.titleHeight) * 0.5f);
    for (int i = inputsTitle; i <= outputTitle; ++i)
        labels[i].setBounds(shrunk(l.upperColumns[i].titleArea, m));

    // The two side captions are centred on the quarter and three-quarter rows, where paint draws
    // the two wires.
    labels[leftSideCaption].setBounds(rnd(0.02f * W),
                                      l.upperQuarterY - truncated(0.5f * (float)l.sideLabelHeight),
                                      rnd(0.0533f * W), l.sideLabelHeight);
    labels[rightSideCaption].setBounds(rnd(0.01f * W),
                                       l.upperThreeQuarterY - truncated(0.5f * (float)l.sideLabelHeight),
                                       rnd(0.07f * W), l.sideLabelHeight);

    const auto& crossArea = l.lowerColumns[0].area;
    const auto& freqShiftArea = l.lowerColumns[1].area;
    const auto& overdriveArea = l.lowerColumns[3].area;
    const auto& filterArea = l.lowerColumns[4].area;
    // A shared caption row below the centre of the overdrive column. The freq-shift, Direct and
    // Pong captions all use it.
    const int scaleLabelY =
        overdriveArea.getHeight() / 2 + overdriveArea.getY() + truncated(0.42f * (float)l.largeKnobSize);

    const int m2 = truncated((float)(l.middleStripHeight - l.titleHeight) * 0.5f);
    // Maps each lower title to its column: cross 0, freq shift 1, reverse 2, overdrive 3 and
    // filter 4.
    const std::pair<int, int> lowerTitles[] = {
        {crossTitle, 0}, {freqShiftTitle, 1}, {reverseTitle, 2}, {filterTitle, 4}, {overdriveTitle, 3}};
    for (const auto& [label, column] : lowerTitles)
        labels[label].setBounds(shrunk(l.lowerColumns[column].titleArea, m2));

    // The two freq-shift captions split their column into equal left and right halves.
    const int half = truncated(0.5f * (float)l.lowerColumnWidths[1]);
    labels[freqShiftLeftCaption].setBounds(freqShiftArea.getX(), scaleLabelY, half, l.labelHeight);
    labels[freqShiftRightCaption].setBounds(freqShiftArea.getWidth() / 2 + freqShiftArea.getX(), scaleLabelY,
                                            half, l.labelHeight);

    const int filterWidth = l.lowerColumnWidths[4];
    // The LFO caption starts just past the right end of the first LFO mark. It ends a pixel before
    // the second mark, matching the positions paint uses for the marks.
    const float lfoX = 3.5f * (float)truncated((float)filterWidth / 6.0f) + (float)filterArea.getX() +
                       0.5f * (float)l.smallKnobSize + 1.0f;
    const int lfoRight = filterArea.getX() + filterWidth - rnd(0.013f * W) - l.smallKnobSize;
    labels[lfoCaption].setBounds(truncated(lfoX), rnd(0.7412f * H) - truncated(0.48f * (float)l.labelHeight),
                                 truncated((float)lfoRight - 1.0f - lfoX), l.labelHeight);

    const int cx = crossArea.getWidth() / 2 + crossArea.getX();
    const int e = truncated(0.05f * (float)l.largeKnobSize);
    const int wide = truncated(1.2f * (float)l.largeKnobSize);
    // Direct sits one knob width left of the cross column's centre. Pong sits right of it, and
    // Ping is raised 0.7 of a label height above Pong.
    labels[directCaption].setBounds(cx - l.largeKnobSize - e, scaleLabelY, l.largeKnobSize, l.labelHeight);
    labels[pingCaption].setBounds(cx + e, scaleLabelY - truncated(0.7f * (float)l.labelHeight), wide,
                                  l.labelHeight);
    labels[pongCaption].setBounds(cx + e, scaleLabelY, wide, l.labelHeight);
}

void OrlamoBackgroundComponent::paint(juce::Graphics& g)
{
    using Ids = OrlamoLookAndFeel::ColourIds;
    const auto& l = layout;
    const float W = (float)getWidth(), H = (float)getHeight();

    g.fillAll(findColour(Ids::backgroundStripColourId));

    // The theme is detected from the tooltip text colour that the looks set, rather than from a
    // stored flag.
    const bool dark = findColour(juce::TooltipWindow::textColourId) == juce::Colour(0xffd3d3d3);
    // Disabled drawing uses alpha roundToInt(0.4 * 255) = 102, and it applies only to the wires
    // and LFO marks.
    const auto alpha = (juce::uint8)(isEnabled() ? 255 : juce::roundToInt(0.4f * 255.0f));

    const auto lineColour = findColour(Ids::sectionLineColourId, true);
    const auto wireColour = findColour(Ids::wireColourId, true);
    const auto separatorColour = findColour(Ids::separatorColourId, true);
    const auto areaColour = findColour(Ids::backgroundAreaColourId, true);

    g.setColour(areaColour);
    const auto& upper = l.upperArea;
    const auto& lower = l.lowerArea;
    // The area fills leave a pixel at each side. The lower fill is also one pixel shorter.
    g.fillRect(upper.getX() + 1, upper.getY(), juce::jmax(upper.getWidth() - 2, 0),
               juce::jmax(upper.getHeight(), 0));
    g.fillRect(lower.getX() + 1, lower.getY(), juce::jmax(lower.getWidth() - 2, 0),
               juce::jmax(juce::jmax(lower.getHeight(), 0) - 1, 0));

    // The light theme adds a darker one-pixel line along the top of the upper title strip.
    if (!dark)
    {
        g.setColour(separatorColour.darker(1.0f));
        g.fillRect(l.upperStripArea.withHeight(1));
    }

    g.setColour(lineColour);
    // Draws a one-pixel line on the left edge of title columns 1 to 4 in both rows, one pixel
    // short at top and bottom. Column 0 has none.
    for (const auto* columns : {l.upperColumns, l.lowerColumns})
        for (int i = 1; i < 5; ++i)
        {
            const auto& t = columns[i].titleArea;
            g.fillRect(t.getX(), t.getY() + 1, 1, juce::jmax(t.getHeight() - 2, 0));
        }

    g.setColour(separatorColour);
    for (int i = 1; i < 5; ++i)
    {
        const auto& a = l.lowerColumns[i].area;
        g.fillRect(a.getX(), a.getY() + 1, 1, juce::jmax(a.getHeight() - 2, 0));
    }

    // Wires between the sections of the upper row, drawn as a lit line over a shaded one.
    const int a = rnd(0.02f * W), b = rnd(0.015f * W), c = rnd(0.03f * W);
    // Ducking counts as on when the normalised value is at least 0.5. It then shortens the output
    // wire by a pixels.
    const bool ducking = duckingActiveParam != nullptr && duckingActiveParam->getNormalisedValue() >= 0.5;
    const int duck = ducking ? -a : 0;
    const auto& modArea = l.upperColumns[2].area;
    const auto& feedbackArea = l.upperColumns[3].area;
    const auto& outputArea = l.upperColumns[4].area;
    const auto wire = wireColour.withAlpha(alpha);
    const juce::Colour wires[] = {wire.darker(dark ? 0.1f : 0.05f), wire.darker(dark ? 0.5f : 0.15f)};

    // Pass 0 draws the lighter line on each wire row, and pass 1 draws the darker line one pixel
    // above it, giving a two-tone wire.
    for (int p = 0; p < 2; ++p)
    {
        g.setColour(wires[p]);
        for (const int y : {l.upperQuarterY - p, l.upperThreeQuarterY - p})
        {
            g.fillRect(l.upperColumnWidths[0] - b, y, c, 1);
            g.fillRect(modArea.getX() - b, y, c, 1);
            g.fillRect(feedbackArea.getX() - a, y, 2 * a, 1);
            g.fillRect(outputArea.getX() - a, y, 2 * a + duck + (dark ? 1 : 0), 1);
        }
    }

    // The vertical joiner between the two rows sits a pixels into the output column, or exactly on
    // its left edge while ducking (a + -a = 0).
    const int ex = outputArea.getX() + a + duck;
    const int outputMiddle = outputArea.getY() + outputArea.getHeight() / 2;
    for (int p = 0; p < 2; ++p)
    {
        g.setColour(wires[p]);
        // Dark and light themes offset the joiner and its outgoing stub by a pixel differently, so
        // the two tones line up.
        if (dark)
        {
            g.fillRect(ex - p, l.upperQuarterY + p, 1, l.upperHalf + 1 - 2 * p);
            g.fillRect(ex + 1, outputMiddle - p - 1, c - 1, 1);
        }
        else
        {
            g.fillRect(ex - p, l.upperQuarterY - 1 + p, 1, l.upperHalf - 2 * p + 2);
            g.fillRect(ex, outputMiddle - p, c, 1);
        }
    }

    const auto lfoColour = findColour(Ids::lfoMarkColourId).withAlpha(alpha);
    const auto& filterArea = l.lowerColumns[4].area;
    const auto& lfoLabel = labels[lfoCaption];
    const float s = (float)l.smallKnobSize;
    const float sixth = (float)truncated((float)l.lowerColumnWidths[4] / 6.0f);
    const float cy = (float)(lfoLabel.getY() + lfoLabel.getHeight() / 2);
    const float markHeight = (float)rnd(0.008f * H);
    g.setColour(lfoColour);
    // The two LFO marks are centred vertically on the LFO caption. One starts half a small knob
    // left of 3.5 sixths of the filter column, and the other ends at the column's right margin.
    g.fillRoundedRectangle(3.5f * sixth + (float)filterArea.getX() - 0.5f * s, cy, 1.05f * s, markHeight,
                           1.2f);
    g.fillRoundedRectangle((float)(filterArea.getX() + l.lowerColumnWidths[4] - rnd(0.013f * W)) - 1.05f * s,
                           cy, 1.05f * s, markHeight, 1.2f);

    // The caption's colour is set while painting so it follows the theme's mark colour: brighter
    // on dark, darker on light.
    labels[lfoCaption].setColour(juce::Label::textColourId,
                                 dark ? lfoColour.brighter(0.2f) : lfoColour.darker(0.2f));
}
