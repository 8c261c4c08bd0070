#include "framework/controls/WrappedMessageLabel.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace quorin;

namespace
{
const juce::String reason = " (" + juce::String(std::strerror(EPERM)) + ")";

juce::String deepPath(int parts)
{
    juce::String path;
    for (int i = 0; i < parts; ++i)
        path << "/Folder" << i;
    return path;
}

// A message is drawn whole while it can be at a legible size, wrapped at spaces and, in a path,
// wherever it must; what cannot fit even then loses its middle, never the reason at its end.
TEST(WrappedMessageLabel, AFailureShowsItsReasonWholeWhateverThePathsLength)
{
    QuorinLookAndFeel lookAndFeel; // its fonts, as the dialog draws them
    const auto font = juce::Font(lookAndFeel.getTypefaceForFont(juce::Font(18.75f))).withHeight(18.75f);
    const juce::Rectangle<float> area(0.0f, 0.0f, 296.0f, 34.0f);
    struct Case
    {
        int parts;
        bool whole;
    };
    for (const auto& c : {Case{0, true}, Case{4, true}, Case{8, true}, Case{400, false}})
    {
        const auto text = "Not saved: The folder cannot be written to: " + deepPath(c.parts) + reason;
        SCOPED_TRACE(text.length());
        const auto fit = WrappedMessageLabel::fit(text, font, area);
        EXPECT_EQ(fit.whole, c.whole);
        EXPECT_GE(fit.font.getHeight(), WrappedMessageLabel::leastFontHeight - 0.01f);
        EXPECT_LE(WrappedMessageLabel::heightOf(fit.text, fit.font, area.getWidth()), area.getHeight());
        EXPECT_TRUE(fit.text.startsWith("Not saved:"));
        EXPECT_TRUE(fit.text.endsWith(reason.trimStart())) << fit.text;
        if (c.whole)
        {
            EXPECT_EQ(fit.text.removeCharacters("\n"), text.removeCharacters("\n"));
        }
    }
}

TEST(WrappedMessageLabel, AShortQuestionKeepsItsFontOnOneLine)
{
    QuorinLookAndFeel lookAndFeel;
    const auto font = juce::Font(lookAndFeel.getTypefaceForFont(juce::Font(18.75f))).withHeight(18.75f);
    const auto fit = WrappedMessageLabel::fit("Delete?", font, {0.0f, 0.0f, 296.0f, 34.0f});
    EXPECT_FLOAT_EQ(fit.font.getHeight(), 18.75f);
    EXPECT_EQ(fit.text, "Delete?");
}
} // namespace
