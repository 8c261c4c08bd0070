#include "framework/lookandfeel/FreeTypeFace.h"
#include "framework/lookandfeel/FallbackTypeface.h"

#include <gtest/gtest.h>

namespace quorin::test
{
// The face reads what JUCE's own face reads from the same file: the same metrics, advances,
// kerning and outlines, so text keeps its size and shape.
TEST(FreeTypeFace, MeasuresAndDrawsAsJucesOwnFaceOfTheSameFile)
{
    auto own = FreeTypeFace::fromFamily("DejaVu Sans", "Book");
    auto juces = juce::Typeface::createSystemTypefaceFor(juce::Font("DejaVu Sans", "Book", 14.0f));
    ASSERT_NE(own, nullptr) << "DejaVu Sans is installed with the build's packages";
    ASSERT_NE(juces, nullptr);
    EXPECT_EQ(own->getName(), "DejaVu Sans");
    EXPECT_FLOAT_EQ(own->getAscent(), juces->getAscent());
    EXPECT_FLOAT_EQ(own->getHeightToPointsFactor(), juces->getHeightToPointsFactor());
    // ASCII letter pairs that kern, plus strings given as UTF-8 bytes, to cover characters outside
    // ASCII.
    for (const auto* utf8 : {"AVATAR Type, WAVE!",
                             "Gr\xc3\xbc\xc3\x9f"
                             "e",
                             "na\xc3\xafve", "\xce\xb1\xce\xb2\xce\xb3"})
    {
        const juce::String text(juce::CharPointer_UTF8{utf8});
        SCOPED_TRACE(text);
        // Widths and glyph offsets may differ by at most 1e-4.
        EXPECT_NEAR(own->getStringWidth(text), juces->getStringWidth(text), 1.0e-4f);
        juce::Array<int> ownGlyphs, juceGlyphs;
        juce::Array<float> ownOffsets, juceOffsets;
        own->getGlyphPositions(text, ownGlyphs, ownOffsets);
        juces->getGlyphPositions(text, juceGlyphs, juceOffsets);
        EXPECT_EQ(ownGlyphs, juceGlyphs);
        ASSERT_EQ(ownOffsets.size(), juceOffsets.size());
        for (int i = 0; i < ownOffsets.size(); ++i)
            EXPECT_NEAR(ownOffsets[i], juceOffsets[i], 1.0e-4f);
    }
    for (const juce::juce_wchar c :
         {juce::juce_wchar('A'), juce::juce_wchar('g'), juce::juce_wchar('@'), juce::juce_wchar(0x00e9)})
    {
        juce::Path ownPath, jucePath;
        own->getOutlineForGlyph((int)c, ownPath);
        juces->getOutlineForGlyph((int)c, jucePath);
        // Outlines are compared by bounds, rounded and with top-left corners within 1e-3, not
        // point by point.
        EXPECT_TRUE(ownPath.getBounds().toNearestInt() == jucePath.getBounds().toNearestInt() &&
                    ownPath.getBounds().getTopLeft().getDistanceFrom(jucePath.getBounds().getTopLeft()) <
                        1.0e-3f)
            << (int)c;
    }
}

// However many distinct characters were shown, the face holds a bounded number of glyphs, and a
// character that left the table measures as before.
TEST(FreeTypeFace, HoldsABoundedTableWhateverWasShown)
{
    auto standIn = FallbackTypeface::getStandInFace();
    ASSERT_NE(standIn, nullptr) << "no installed face has the glyphs";
    auto* face = dynamic_cast<FreeTypeFace*>(standIn.get());
    ASSERT_NE(face, nullptr);
    const juce::String first = juce::String::charToString(0x4e00);
    const float before = face->getStringWidth(first);
    // Many distinct characters are measured and outlined, so the cache must drop glyphs to stay
    // within maximumGlyphs.
    for (juce::juce_wchar c = 0xac00; c < 0xac00 + 9000; ++c)
        face->getStringWidth(juce::String::charToString(c));
    for (juce::juce_wchar c = 0x4e00; c < 0x4e00 + 12000; ++c)
    {
        juce::Path path;
        face->getOutlineForGlyph((int)c, path);
    }
    EXPECT_LE(face->getNumCachedGlyphs(), FreeTypeFace::maximumGlyphs);
    // The first character was measured before all the others, and must still measure the same
    // after they went through the table.
    EXPECT_FLOAT_EQ(face->getStringWidth(first), before);
    EXPECT_TRUE(face->hasCharacter(0x4e00));
    // A character the face lacks reports false.
    EXPECT_FALSE(face->hasCharacter(0x0378)) << "unassigned";
}
} // namespace quorin::test
