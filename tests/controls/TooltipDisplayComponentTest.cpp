/*
 * Tests the tooltip strip by driving it directly. A fake foreground service, and a subclass that
 * reports whatever component the test names as under the pointer, let each test set the pointer
 * and call timerCallback itself. The test then reads back the displayed text, the attributed
 * layout and the text area. Layouts are compared as runs of text with their boldness, where "**"
 * marks a bold run and the two kinds of run take colours from two colour ids. The fixture gives
 * two components the same tip, so a rebuild caused by a new component can be told apart from one
 * caused by new text.
 */
#include "framework/controls/TooltipDisplayComponent.h"
#include "framework/controls/DisplayText.h"
#include "framework/lookandfeel/QuorinColourIds.h"

#include <gtest/gtest.h>

namespace
{
// Lets a test decide whether the process counts as in front; inForeground starts true, so tips
// show unless a test clears it.
class FakeForeground final : public quorin::ForegroundService
{
public:
    bool isProcessInForeground() const override { return inForeground; }
    bool inForeground = true;
};

// The pointer is wherever the test puts it.
class PointedTooltipDisplay final : public quorin::TooltipDisplayComponent
{
public:
    juce::Component* underPointer = nullptr;

protected:
    // Replaces the real hit test, so the display sees exactly the component a test stores in
    // underPointer; nullptr stands for nothing under the pointer.
    juce::Component* findComponentUnderPointer() const override { return underPointer; }
};

// A component that can carry a tip through SettableTooltipClient; the fixture's `plain` lacks that
// interface and so gives no tip.
class TipComponent final : public juce::Component, public juce::SettableTooltipClient
{
};

// One layout attribute reduced to its text and boldness, so expected runs can be written as
// literals; operator== lets whole vectors be compared with EXPECT_EQ.
struct TextRun
{
    juce::String text;
    bool bold;
    bool operator==(const TextRun& other) const { return text == other.text && bold == other.bold; }
};

std::vector<TextRun> runsOf(const juce::AttributedString& layout)
{
    std::vector<TextRun> runs;
    for (int i = 0; i < layout.getNumAttributes(); ++i)
    {
        const auto& attribute = layout.getAttribute(i);
        // Attribute ranges index the layout's own text, which has the markers removed: "**Init** :
        // the default sound" becomes "Init : the default sound", with range 0..4 bold and 4..24
        // plain.
        runs.push_back({layout.getText().substring(attribute.range.getStart(), attribute.range.getEnd()),
                        attribute.font.isBold()});
    }
    return runs;
}

struct TooltipDisplayFixture : ::testing::Test
{
    TooltipDisplayFixture()
    {
        display.setForegroundService(foreground);
        // At height 29 the text starts 9 pixels in, per the first test's second case.
        display.setSize(445, 29);
        first.setTooltip("first tip");
        second.setTooltip("first tip");
    }

    // One synchronous timer tick after moving the pointer, so tests need no message loop.
    void pointAt(juce::Component* component)
    {
        display.underPointer = component;
        display.timerCallback();
    }

    FakeForeground foreground;
    PointedTooltipDisplay display;
    TipComponent first, second;
    juce::Component plain;
};
} // namespace

TEST(TooltipDisplayComponent, TextStartsAThirdOfTheHeightInAndIsNearlyHalfAsHigh)
{
    struct Case
    {
        int width, height;
        float textX, fontHeight;
    };
    // Each case traces the rule: x inset is a third of the height rounded down, capped at the
    // width, and the font is 0.45 of the height; 29 gives 9 and 13.05, while 5 x 60 gives 20,
    // capped to 5.
    for (auto c : {Case{445, 30, 10.0f, 13.5f}, Case{445, 29, 9.0f, 13.05f}, Case{5, 60, 5.0f, 27.0f},
                   Case{0, 0, 0.0f, 0.0f}})
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
        quorin::TooltipDisplayComponent display;
        display.setSize(c.width, c.height);
        EXPECT_EQ(display.getTextArea(),
                  juce::Rectangle<float>(c.textX, 0.0f, c.width - c.textX, (float)c.height));
        // A zero-height strip gets no font check.
        if (c.height > 0)
        {
            EXPECT_FLOAT_EQ(display.getFont().getHeight(), c.fontHeight);
        }
    }
}

TEST(TooltipDisplayComponent, DoubleAsterisksMarkBoldRunsAndAnUnclosedMarkerChangesNothing)
{
    struct Case
    {
        const char* tooltip;
        std::vector<TextRun> runs;
    };
    // getDisplayedText keeps the raw tip, markers included, while the layout drops them; an
    // unclosed "**" is removed without bolding anything, and a tip of only "**" leaves the layout
    // with no attributes.
    const std::vector<Case> cases{
        {"plain text", {{"plain text", false}}},
        {"**Init** : the default sound", {{"Init", true}, {" : the default sound", false}}},
        {"a **b** c **d** e", {{"a ", false}, {"b", true}, {" c ", false}, {"d", true}, {" e", false}}},
        {"before **after", {{"before after", false}}},
        {"**", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tooltip);
        // A fresh display per case, so nothing of an earlier tip carries over.
        FakeForeground foreground;
        PointedTooltipDisplay display;
        display.setForegroundService(foreground);
        display.setSize(300, 30);
        TipComponent tip;
        tip.setTooltip(c.tooltip);
        display.underPointer = &tip;
        display.timerCallback();
        EXPECT_EQ(display.getDisplayedText(), c.tooltip);
        EXPECT_EQ(runsOf(display.getLayout()), c.runs);
    }
}

TEST_F(TooltipDisplayFixture, PlainAndBoldRunsTakeTheirOwnColours)
{
    display.setColour(quorin::ColourIds::tooltipDisplayTextColourId, juce::Colours::red);
    display.setColour(quorin::ColourIds::tooltipDisplayBoldTextColourId, juce::Colours::blue);
    first.setTooltip("**name** : text");
    pointAt(&first);
    ASSERT_EQ(display.getLayout().getNumAttributes(), 2);
    // The bold "name" run comes first, so attribute 0 takes the bold colour.
    EXPECT_EQ(display.getLayout().getAttribute(0).colour, juce::Colours::blue);
    EXPECT_EQ(display.getLayout().getAttribute(1).colour, juce::Colours::red);
}

TEST_F(TooltipDisplayFixture, ANewComponentWithTheSameTipRebuildsButStayingPutDoesNot)
{
    pointAt(&first);
    ASSERT_EQ(display.getDisplayedText(), "first tip");

    // A rebuild picks up the current colour, so the colour shows whether one happened.
    display.setColour(quorin::ColourIds::tooltipDisplayTextColourId, juce::Colours::red);
    pointAt(&first);
    // Staying on the same component does not rebuild, so the old colour remains.
    EXPECT_NE(display.getLayout().getAttribute(0).colour, juce::Colours::red);
    pointAt(&second);
    // Same text, different component: the rebuild takes the new red.
    EXPECT_EQ(display.getLayout().getAttribute(0).colour, juce::Colours::red);
}

TEST_F(TooltipDisplayFixture, ShowsNothingFromComponentsThatCannotGiveATip)
{
    TipComponent disabled;
    disabled.setTooltip("disabled tip");
    disabled.setEnabled(false);
    for (auto* component : std::initializer_list<juce::Component*>{&plain, &disabled, nullptr})
    {
        // Showing a tip first makes clearing observable for each case.
        pointAt(&first);
        ASSERT_EQ(display.getDisplayedText(), "first tip");
        pointAt(component);
        EXPECT_EQ(display.getDisplayedText(), "");
        EXPECT_EQ(display.getLayout().getText(), "");
    }
}

TEST_F(TooltipDisplayFixture, ShowsNothingWhileAnotherApplicationIsInFront)
{
    foreground.inForeground = false;
    pointAt(&first);
    EXPECT_EQ(display.getDisplayedText(), "");
    foreground.inForeground = true;
    // Once the process is back in front, the next tick shows the tip again.
    pointAt(&first);
    EXPECT_EQ(display.getDisplayedText(), "first tip");
}

TEST(TooltipDisplayComponent, IsOpaqueOnlyWithAnOpaqueBackground)
{
    quorin::TooltipDisplayComponent display;
    display.setColour(quorin::ColourIds::tooltipDisplayBackgroundColourId, juce::Colours::black);
    EXPECT_TRUE(display.isOpaque());
    display.setColour(quorin::ColourIds::tooltipDisplayBackgroundColourId,
                      juce::Colours::black.withAlpha(0.5f));
    EXPECT_FALSE(display.isOpaque());
}

TEST_F(TooltipDisplayFixture, ALongTipShowsTheLinesThatFitTheStripEndingInAnEllipsis)
{
    const juce::String japanese(juce::CharPointer_UTF8("\xe9\x95\xb7\xe3\x81\x84\xe3\x82\xa8\xe3\x82\xb3"));
    struct Case
    {
        const char* name;
        juce::String tip;
        bool cut;
    };
    // "words" repeats a spaced phrase 2000 times; "one run" repeats the string 5000 times with
    // nothing between copies.
    const Case cases[] = {
        {"a short tip", "**Name** : a warm echo", false},
        {"words", "**Name** : " + juce::String::repeatedString("a warm echo that fades ", 2000), true},
        {"one run", "**Name** : " + juce::String::repeatedString(japanese, 5000), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        first.setTooltip(c.tip);
        // Pointing at `plain` first clears the strip, so pointing back at `first` rebuilds even
        // though the component is unchanged.
        pointAt(&plain);
        pointAt(&first);
        const auto shown = display.getLayout().getText();
        EXPECT_EQ(shown.endsWith("..."), c.cut) << shown;
        // The extra 3 allows for the trailing "...".
        EXPECT_LE(shown.length(), quorin::DisplayText::oneLineCharacters + 3);
        EXPECT_TRUE(shown.startsWith("Name : ")) << "the name stays, in bold";
        juce::TextLayout laidOut;
        // Lays the layout out again at the text-area width to measure it; the 0.5 allows for float
        // rounding of line heights.
        laidOut.createLayout(display.getLayout(), display.getTextArea().getWidth());
        EXPECT_LE(laidOut.getHeight(), (float)display.getHeight() + 0.5f) << "every line shown whole";
    }
}
