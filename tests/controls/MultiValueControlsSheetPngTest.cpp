// Paints the two-value fader, the multislider and the function editor into images at two sizes in
// dark and light colours and writes them as PNG files for people to look at. The folder is
// $QUORIN_PNG_DIR, else "pngs" next to the test home of the build.

#include "framework/controls/FunctionComponent.h"
#include "framework/controls/MultiSliderComponent.h"
#include "framework/controls/TwoValueFader.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/lookandfeel/QuorinFlatLookAndFeel.h"
#include "tests/support/PngOutput.h"
#include "tests/support/SheetTheme.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/WidgetTestProcessor.h"

#include <gtest/gtest.h>

using namespace quorin;
namespace ids = quorin::ColourIds;

namespace
{
// Points every colour ID the three controls paint with at a slot of the theme, so one
// look-and-feel styles all of them. The curve and the points share the accent colour, and the
// selected point uses the text colour.
void applyMultiValueTheme(juce::LookAndFeel& lookAndFeel, const test::SheetTheme& t)
{
    const std::pair<int, juce::Colour> table[] = {
        {ids::flatTrackColourId, t.track},
        {ids::accentColourId, t.accent},
        {juce::Label::textColourId, t.text},
        {ids::functionBackgroundColourId, t.field},
        {ids::functionCurveColourId, t.accent},
        {ids::functionPointColourId, t.accent},
        {ids::functionSelectedPointColourId, t.text},
        {ids::functionBubbleBackgroundColourId, t.background},
        {ids::functionBubbleOutlineColourId, t.outline},
        {ids::functionValueTextColourId, t.text},
        {ids::multiSliderBackgroundColourId, t.field},
        {ids::multiSliderOutlineColourId, t.outline},
        {juce::Slider::trackColourId, t.accent},
        {juce::Slider::backgroundColourId, t.field},
    };
    for (auto [id, colour] : table)
        lookAndFeel.setColour(id, colour);
}

// Paints only the theme background, so after painting, any pixel inside a control's bounds that
// differs from it came from that control.
class MultiValueSheet : public juce::Component
{
public:
    explicit MultiValueSheet(juce::Colour bg) : background(bg) {}
    void paint(juce::Graphics& g) override { g.fillAll(background); }
    juce::Colour background;
};
} // namespace

TEST(MultiValueControlsSheetPng, WritesTheControlsAtTwoSizesInDarkAndLightColours)
{
    test::WidgetTestProcessor processor;
    // The host values are set once before the loops, so every image shows the same fader state.
    processor.locked->setValue(0.25, ChangeSource::host);
    processor.time->setValue(1.4, ChangeSource::host);

    for (const auto* theme : test::sheetThemes)
        for (int scale : {1, 2})
        {
            // A fresh look-and-feel on each pass keeps the colours of one theme out of the next.
            QuorinFlatLookAndFeel lookAndFeel;
            applyMultiValueTheme(lookAndFeel, *theme);
            // The true argument clears the image to transparent before anything is painted.
            juce::Image image(juce::Image::ARGB, 320 * scale, 300 * scale, true);
            {
                MultiValueSheet sheet(theme->background);
                sheet.setLookAndFeel(&lookAndFeel);
                sheet.setSize(image.getWidth(), image.getHeight());

                TwoValueFader fader(processor, "fixed", "timeLeft");
                sheet.addAndMakeVisible(fader);
                fader.setBounds(10 * scale, 10 * scale, 200 * scale, 60 * scale);

                MultiSliderComponent bars(12);
                sheet.addAndMakeVisible(bars);
                bars.setBounds(10 * scale, 80 * scale, 300 * scale, 70 * scale);
                for (int i = 0; i < bars.getNumBars(); ++i)
                    bars.getBar(i)->setValue(0.5 + 0.45 * std::sin(i * 0.6), juce::dontSendNotification);

                QuorinFunction function("FUNCTION", 0.1f, 0.8f, 4.0f);
                auto* peak = function.addPoint(0.3f, 0.9f);
                function.addPoint(0.6f, 0.3f);
                function.setCurve(1, 0.6f);
                function.setCurve(2, -0.5f);
                // The 6·scale passed here is also the inset used below to find the peak on screen.
                FunctionComponent editor(function, nullptr, 6 * scale);
                editor.setRanges(0.0f, 4.0f, -24.0f, 24.0f, "dB");
                sheet.addAndMakeVisible(editor);
                editor.setBounds(10 * scale, 160 * scale, 300 * scale, 130 * scale);
                // Passes the look-and-feel change down to the children so they pick up the theme
                // colours before painting.
                sheet.sendLookAndFeelChange();
                fader.updateFromParam();
                editor.selectPoint(peak);
                // Maps the peak (0.3, 0.9) into the area inset by 6·scale on each side, with y
                // flipped so 0.9 sits near the top. At scale 1 and a 300 by 130 editor this gives
                // (6 + 0.3·288, 6 + 0.1·118) = (92.4, 17.8).
                const auto peakPixel =
                    juce::Point<float>(6.0f * (float)scale + 0.3f * (float)(editor.getWidth() - 12 * scale),
                                       6.0f * (float)scale + 0.1f * (float)(editor.getHeight() - 12 * scale));
                // Hovering over the selected peak shows the value bubble, so the image includes
                // it.
                editor.mouseMove(test::mouseEventAt(editor, peakPixel, 0, juce::ModifierKeys()));
                ASSERT_TRUE(editor.getValueBubble().isVisible());

                juce::Graphics g(image);
                sheet.paintEntireComponent(g, false);

                for (juce::Component* c :
                     {(juce::Component*)&fader, (juce::Component*)&bars, (juce::Component*)&editor})
                {
                    EXPECT_TRUE(test::drawsInside(image, c->getBounds(), theme->background))
                        << c->getName() << " draws nothing";
                }
                // Detaches the look-and-feel before the block ends, so no component still refers
                // to it.
                sheet.setLookAndFeel(nullptr);
            }
            // The inner block has ended, so the Graphics context and the components are gone
            // before the image is written, under names such as multivalue-<theme>-2x.
            test::writePng(image,
                           "multivalue-" + juce::String(theme->name) + "-" + juce::String(scale) + "x");
        }
}
