/*
 * Checks that the editor's texts follow the language set in the processor's localised strings
 * manager, and that the tool window's two tab labels keep clear of their button edges at three
 * editor sizes. Each case first drops the editor and sets the language, then builds a new editor,
 * so every text is read in the new language. The tab check finds each label's text by its ink in a
 * snapshot of the tab button. Both tests set English again at the end.
 */
#include "framework/editor/TipsComponent.h"
#include "framework/services/LocalisedStringsManager.h"
#include "tests/product/editor/OrlamoWidgetsCompTestSupport.h"

#include <algorithm>
#include <map>

namespace orlamo::test
{
namespace
{
// The expected texts hold their non-ASCII characters as escaped UTF-8 bytes, so they are read as
// UTF-8 rather than as plain char text.
juce::String utf8(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text));
}

TEST_F(OrlamoWidgetsCompTest, duckingCaptionsAndTheFirstTipReadInTheChosenLanguage)
{
    struct Case
    {
        const char* code;
        // In the order of the labels array below: ducking, threshold, ratio, attack, release.
        const char* captions[5];
        const char* tipStart;
    };
    const Case cases[] = {
        {"en", {"Ducking", "Threshold", "Ratio", "Attack", "Release"}, "Delay times can also be set"},
        {"fr",
         {"Ducking", "Seuil", "Taux", "Attaque",
          "Rel\xc3\xa2"
          "chement"},
         "Les temps de d\xc3\xa9lai"},
        {"es",
         {"Ducking", "Umbral", "Relaci\xc3\xb3n", "Ataque", "Liberaci\xc3\xb3n"},
         "Los tiempos de retardo"},
        // The product's own texts have no Portuguese: its tips stay English there.
        {"pt",
         {"Ducking", "Limiar", "Taxa", "Ataque", "Libera\xc3\xa7\xc3\xa3o"},
         "Delay times can also be set"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        // The editor goes before the language changes, so the panel opened next is built with the
        // new language's texts.
        editor.reset();
        ASSERT_TRUE(processor->getLocalisedStringsManager().setLanguage(c.code));
        auto& d = openPanel().getDuckingPanel();
        const juce::Label* labels[] = {child(d, "duckingLabel"), child(d, "thresholdLabel"),
                                       child(d, "ratioLabel"), child(d, "attackLabel"),
                                       child(d, "releaseLabel")};
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(labels[i]->getText(), utf8(c.captions[i])) << i;

        const auto& tips = editor->getTipsPage()->getTips();
        ASSERT_FALSE(tips.isEmpty());
        // Only the start of the first tip is compared, so the rest of its wording is free.
        EXPECT_TRUE(tips[0].startsWith(utf8(c.tipStart))) << tips[0];

        setParam("duckingActive", 1.0);
        snapshot(*editor, juce::String("orlamo-editor-ducking-") + c.code);
    }
    processor->getLocalisedStringsManager().setLanguage("en");
}
// The colour of most pixels, taken as the tab's ground. Ties go to the smaller ARGB value, because
// the map is ordered and max_element keeps the first maximum it meets.
juce::Colour mostCommonColour(const juce::Image& image)
{
    std::map<juce::uint32, int> counts;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ++counts[image.getPixelAt(x, y).getARGB()];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return juce::Colour(most->first);
}

/** The columns of the image that hold text: inked in some but not all of the rows of the middle
    half (a column inked all the way down is a tab's edge line). */
juce::Range<int> textColumns(const juce::Image& image, juce::Colour ground)
{
    // Empty until the first text column is found. Each later text column widens the range, so the
    // gaps between letters stay inside it.
    juce::Range<int> columns;
    // Only the middle half of the rows is scanned: for a height of 40, rows 10 to 29.
    const int top = image.getHeight() / 4, bottom = image.getHeight() - image.getHeight() / 4;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        int inked = 0;
        for (int y = top; y < bottom; ++y)
            inked += image.getPixelAt(x, y).getBrightness() < ground.getBrightness() - 0.25f ? 1 : 0;
        if (inked > 0 && inked < bottom - top)
            columns = columns.isEmpty() ? juce::Range<int>(x, x + 1) : columns.getUnionWith({x, x + 1});
    }
    return columns;
}

TEST_F(OrlamoEditorFixture, toolWindowTabLabelsKeepClearOfEachOtherInEveryLanguage)
{
    for (const char* code : {"en", "fr", "es", "pt"})
        for (const auto size :
             {juce::Point<int>(636, 318), juce::Point<int>(900, 450), juce::Point<int>(1600, 800)})
        {
            SCOPED_TRACE(juce::String(code) + " " + size.toString());
            editor.reset();
            ASSERT_TRUE(processor->getLocalisedStringsManager().setLanguage(code));
            auto& e = openEditor();
            e.setSize(size.x, size.y);
            // Opens the tool window so its tab bar exists; exactly two tabs are expected.
            e.windowsHolder->showAboutAndPreferences(0);
            auto& bar = e.windowsHolder->getTabs().getTabbedButtonBar();
            ASSERT_EQ(bar.getNumTabs(), 2);
            for (int tab = 0; tab < 2; ++tab)
            {
                auto& button = *bar.getTabButton(tab);
                const auto image = button.createComponentSnapshot(button.getLocalBounds());
                const auto ground = mostCommonColour(image);
                const auto text = textColumns(image, ground);
                // The clearance needed at each end grows with the bar's height: a 20 pixel bar
                // needs 3 pixels.
                const int margin = juce::roundToInt(0.15f * (float)bar.getHeight());
                EXPECT_FALSE(text.isEmpty()) << tab;
                EXPECT_GE(text.getStart(), margin) << tab << " " << button.getButtonText();
                EXPECT_LE(text.getEnd(), button.getWidth() - margin) << tab << " " << button.getButtonText();
            }
            // One picture per language, taken at the middle size only.
            if (size.x == 900)
                snapshot(e.windowsHolder->getAboutWindow(), juce::String("tool-window-") + code);
        }
    processor->getLocalisedStringsManager().setLanguage("en");
}
} // namespace
} // namespace orlamo::test
