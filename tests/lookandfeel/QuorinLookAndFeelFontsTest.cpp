#include "framework/lookandfeel/FallbackTypeface.h"
#include "tests/lookandfeel/LookAndFeelTestSupport.h"

namespace quorin::test
{
namespace
{
juce::Image drawText(const juce::Font& font, const juce::String& text = "Hamburg 42")
{
    auto image = blankImage(220, 40);
    juce::Graphics g(image);
    g.setColour(juce::Colours::black);
    g.setFont(font);
    g.drawText(text, 0, 0, 220, 40, juce::Justification::centredLeft);
    return image;
}

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}
} // namespace

TEST(QuorinLookAndFeelFonts, EveryFaceTheDrawingAsksForDrawsPixels)
{
    DefaultLookAndFeel lf;
    const struct
    {
        const char* name;
        juce::Font font;
    } cases[] = {
        {"embedded regular", lf.lookAndFeel.regularFont.withHeight(20.0f)},
        {"embedded bold", lf.lookAndFeel.boldFont.withHeight(20.0f)},
        {"embedded mono", lf.lookAndFeel.monoFont.withHeight(20.0f)},
        {"default sans", juce::Font(20.0f)},
        {"default sans bold", juce::Font(20.0f, juce::Font::bold)},
        {"arial", juce::Font("arial", 20.0f, juce::Font::plain)},
        {"Verdana", juce::Font("Verdana", 20.0f, juce::Font::plain)},
        {"Montserrat", juce::Font("Montserrat", 20.0f, juce::Font::plain)},
        {"Montserrat with the bold flag", juce::Font("Montserrat", 20.0f, juce::Font::bold)},
        {"Noto Mono by name", juce::Font("Noto Mono", 20.0f, juce::Font::plain)},
        {"default monospaced",
         juce::Font(juce::Font::getDefaultMonospacedFontName(), 20.0f, juce::Font::plain)},
        {"a family no system has", juce::Font("No Such Family 7", 20.0f, juce::Font::plain)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_GT(countInkedPixels(drawText(c.font)), 100);
    }
}

TEST(QuorinLookAndFeelFonts, JapaneseAndChineseTextDrawsItsGlyphsInEveryFace)
{
    ASSERT_NE(FallbackTypeface::getStandInFace(), nullptr) << "no installed face has the glyphs";
    DefaultLookAndFeel lf;
    const std::pair<const char*, juce::Font> faces[] = {
        {"regular", lf.lookAndFeel.regularFont.withHeight(20.0f)},
        {"bold", lf.lookAndFeel.boldFont.withHeight(20.0f)},
        {"mono", lf.lookAndFeel.monoFont.withHeight(20.0f)},
        {"default sans", juce::Font(20.0f)},
        {"Verdana", juce::Font("Verdana", 20.0f, juce::Font::plain)},
    };
    for (const auto& [name, font] : faces)
    {
        SCOPED_TRACE(name);
        // A face's missing glyphs are all the same box: two different characters drawn alike are boxes.
        const auto tokyo = drawText(font, juce::String(juce::CharPointer_UTF8("\xe6\x9d\xb1")));
        const auto capital = drawText(font, juce::String(juce::CharPointer_UTF8("\xe4\xba\xac")));
        EXPECT_GT(countInkedPixels(tokyo), 20);
        EXPECT_FALSE(samePixels(tokyo, capital));
        // Latin text around them keeps its face and its width.
        const auto mixed =
            font.getStringWidthFloat(juce::String(juce::CharPointer_UTF8("Hall \xe6\x9d\xb1")));
        EXPECT_GT(mixed, font.getStringWidthFloat("Hall ") + 0.5f * font.getHeight());
    }
}

TEST(QuorinLookAndFeelFonts, SymbolsAndLettersTheFacesLackDrawFromAnInstalledFaceThatHasThem)
{
    DefaultLookAndFeel lf;
    const std::pair<const char*, juce::Font> faces[] = {
        {"regular (header)", lf.lookAndFeel.regularFont.withHeight(20.0f)},
        {"bold", lf.lookAndFeel.boldFont.withHeight(20.0f)},
        {"mono (menus)", lf.lookAndFeel.monoFont.withHeight(20.0f)},
        {"default sans (browser table)", juce::Font(20.0f)},
        {"Verdana", juce::Font("Verdana", 20.0f, juce::Font::plain)},
    };
    // Characters of DejaVu Sans that the embedded faces lack: a snowman, notes, an arrow, Hebrew,
    // a sum and a star.
    const juce::juce_wchar characters[] = {0x2603, 0x266B, 0x21C4, 0x05D0, 0x2211, 0x2605};
    for (const auto character : characters)
    {
        SCOPED_TRACE(juce::String::toHexString((int)character));
        auto standIn = FallbackTypeface::getStandInFaceFor(character);
        ASSERT_NE(standIn, nullptr) << "DejaVu Sans has it";
        for (const auto& [name, font] : faces)
        {
            SCOPED_TRACE(name);
            // A face's missing glyphs are all the same box: U+0378 is assigned to nothing.
            const auto drawn = drawText(font, "a" + juce::String::charToString(character) + "a");
            const auto box = drawText(font, "a" + juce::String::charToString(0x0378) + "a");
            EXPECT_GT(countInkedPixels(drawn), 20);
            EXPECT_FALSE(samePixels(drawn, box)) << "drawn as the face's missing-glyph box";
        }
    }
    EXPECT_EQ(FallbackTypeface::getStandInFaceFor(0x0378), nullptr) << "no face has an unassigned character";
}

TEST(QuorinLookAndFeelFonts, FacesThatShareAFamilyNameDrawTheirOwnGlyphs)
{
    DefaultLookAndFeel lf;
    // JUCE's glyph cache compares fonts by name and style only: the same name and style must always
    // reach the same face, whichever way the font was made.
    const auto boldByName = drawText(juce::Font("Montserrat", 20.0f, juce::Font::bold));
    const auto regularByName = drawText(juce::Font("Montserrat", 20.0f, juce::Font::plain));
    EXPECT_TRUE(samePixels(boldByName, drawText(lf.lookAndFeel.boldFont.withHeight(20.0f))));
    EXPECT_TRUE(samePixels(regularByName, drawText(lf.lookAndFeel.regularFont.withHeight(20.0f))));
    EXPECT_FALSE(samePixels(boldByName, regularByName));
    EXPECT_GT(countInkedPixels(boldByName), countInkedPixels(regularByName));
}

TEST(QuorinLookAndFeelFonts, FamiliesTheSystemLacksDrawTheInstalledSansFace)
{
    DefaultLookAndFeel lf;
    lf.lookAndFeel.setDefaultSansSerifTypefaceName("Verdana"); // as the editor frame does
    const auto installed = drawText(juce::Font("DejaVu Sans", 20.0f, juce::Font::plain));
    EXPECT_TRUE(samePixels(drawText(juce::Font("arial", 20.0f, juce::Font::plain)), installed));
    EXPECT_TRUE(samePixels(drawText(juce::Font("Verdana", 20.0f, juce::Font::plain)), installed));
    EXPECT_TRUE(samePixels(drawText(juce::Font(20.0f)), installed));
    EXPECT_FALSE(samePixels(drawText(lf.lookAndFeel.regularFont.withHeight(20.0f)), installed));
}

TEST(QuorinLookAndFeelFonts, TextStaysDrawnOnceTheTypefaceCacheTurnsOverOnFamiliesTheSystemLacks)
{
    {
        DefaultLookAndFeel lf;
        // Names a family the system lacks as the default face; JUCE empties its typeface cache here.
        lf.lookAndFeel.setDefaultSansSerifTypefaceName("Verdana");
        // Fill every slot of the cache (ten) with faces found at once, so that the next look-ups
        // take over slots that still hold a face.
        for (const auto* family : {"Montserrat", "Noto Mono", "arial", "Verdana", "DejaVu Sans"})
            for (const auto style : {juce::Font::plain, juce::Font::bold})
                drawText(juce::Font(family, 20.0f, style));
        for (int i = 0; i < 3; ++i)
            EXPECT_GT(countInkedPixels(drawText(
                          juce::Font("No Such Family " + juce::String(i), 20.0f, juce::Font::plain))),
                      100);

        // The face JUCE draws the characters of faces without a font from.
        const juce::Font fallback(juce::Font::getFallbackFontName(), juce::Font::getFallbackFontStyle(),
                                  20.0f);
        EXPECT_GT(countInkedPixels(drawText(fallback)), 100);
    }
    // JUCE's own look-and-feel draws a family the system lacks through that fallback face.
    EXPECT_GT(countInkedPixels(drawText(juce::Font("Another Family", 12.0f, juce::Font::plain))), 30);
}

TEST(QuorinLookAndFeelFonts, TheDefaultFaceFollowsTheLookAndFeelMadeDefault)
{
    ASSERT_NE(FallbackTypeface::getStandInFace(), nullptr) << "no installed face has the glyphs";
    // JUCE keeps the default face of the first default font it resolves: here JUCE's own
    // look-and-feel resolves it, as for anything drawn before an editor opens.
    QuorinLookAndFeel::makeDefault(nullptr);
    EXPECT_NE(juce::Font().getTypefacePtr(), nullptr);

    DefaultLookAndFeel lf;
    const juce::Font defaultFace(20.0f);
    EXPECT_FALSE(samePixels(drawText(defaultFace, juce::String(juce::CharPointer_UTF8("\xe6\x9d\xb1"))),
                            drawText(defaultFace, juce::String(juce::CharPointer_UTF8("\xe4\xba\xac")))))
        << "the default face is the framework's, which draws what the installed face lacks";
}

TEST(QuorinLookAndFeelFonts, TooltipAndSectionHeaderTextDrawPixels)
{
    DefaultLookAndFeel lf;
    auto tooltip = blankImage(300, 30);
    {
        juce::Graphics g(tooltip);
        lf.lookAndFeel.drawTooltip(g, "Feedback of the left line", 300, 30);
    }
    // The text is light on the black box: count light pixels inside the box.
    int light = 0;
    for (int y = 4; y < 26; ++y)
        for (int x = 4; x < 296; ++x)
            light += tooltip.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT(light, 50);

    auto header = blankImage(200, 24);
    {
        juce::Graphics g(header);
        lf.lookAndFeel.setColour(juce::PopupMenu::headerTextColourId, juce::Colours::white);
        lf.lookAndFeel.drawPopupMenuSectionHeader(g, {0, 0, 200, 24}, "Factory");
    }
    int white = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 200; ++x)
            white += header.getPixelAt(x, y).getBrightness() > 0.6f ? 1 : 0;
    EXPECT_GT(white, 30);
}

TEST(QuorinLookAndFeelFonts, ANeverResizedLookAndFeelSizesItsEditorFontsAtTheMinimum)
{
    QuorinLookAndFeel lf;
    juce::Slider slider;
    juce::Label bubble, owner;
    EXPECT_FLOAT_EQ(lf.getPopupMenuFont().getHeight(), 11.0f);
    EXPECT_FLOAT_EQ(lf.getSliderPopupFont(slider).getHeight(), 11.0f);
    EXPECT_FLOAT_EQ(lf.getPopupBubbleFont(bubble, owner).getHeight(), 20.0f); // no editor around it

    lf.editorHeight = 700;
    EXPECT_FLOAT_EQ(lf.getPopupMenuFont().getHeight(), 20.0f);
    EXPECT_FLOAT_EQ(lf.getSliderPopupFont(slider).getHeight(), 20.0f);
}

TEST(QuorinLookAndFeelFonts, TextButtonAndLabelFontsFollowTheirRoles)
{
    QuorinLookAndFeel lf;
    juce::TextButton button("Save");
    EXPECT_FLOAT_EQ(lf.getTextButtonFont(button, 20).getHeight(), 12.0f);
    EXPECT_FLOAT_EQ(lf.getTextButtonFont(button, 40).getHeight(), 15.0f);

    juce::Slider slider;
    juce::Label inSlider, bold, plain;
    slider.addAndMakeVisible(inSlider);
    for (auto* label : {&inSlider, &bold})
        label->getProperties().set("bold", true);
    for (auto* label : {&inSlider, &bold, &plain})
        label->setFont(juce::Font(17.0f));

    EXPECT_EQ(lf.getLabelFont(inSlider).getTypefacePtr(), lf.monoFont.getTypefacePtr());
    EXPECT_EQ(lf.getLabelFont(bold).getTypefacePtr(), lf.boldFont.getTypefacePtr());
    EXPECT_EQ(lf.getLabelFont(plain).getTypefacePtr(), lf.regularFont.getTypefacePtr());
    EXPECT_FLOAT_EQ(lf.getLabelFont(inSlider).getHeight(), 17.0f);
    slider.removeAllChildren();
}

TEST(QuorinLookAndFeelFonts, FitFontHeightToWidthShrinksOnlyWhatDoesNotFit)
{
    QuorinLookAndFeel lf;
    const auto text = juce::String("A rather long preset name");
    const auto height = QuorinLookAndFeel::fitFontHeightToWidth(lf.regularFont, 60, 20, text);
    EXPECT_LT(height, 20);
    EXPECT_LE(lf.regularFont.withHeight((float)height).getStringWidthFloat(text), 61.0f);
    EXPECT_EQ(QuorinLookAndFeel::fitFontHeightToWidth(lf.regularFont, 1000, 20, text), 20);
}
} // namespace quorin::test
