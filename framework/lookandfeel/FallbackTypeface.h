#pragma once

#include <juce_graphics/juce_graphics.h>

#include <unordered_map>

namespace quorin
{
/** A typeface that draws the characters its face lacks (Japanese or Chinese in a preset name, a
    symbol) from an installed face that has them, instead of drawing the face's empty boxes: the
    faces with the Japanese and Chinese glyphs are asked first, then every other installed face.
    Metrics and every character the face has stay the face's own. Message thread only. */
class FallbackTypeface : public juce::Typeface
{
public:
    explicit FallbackTypeface(juce::Typeface::Ptr face);

    /** The face wrapped, or null for a null face. */
    static juce::Typeface::Ptr wrap(juce::Typeface::Ptr face);

    /** The installed face that stands in for missing Japanese and Chinese characters, loaded on
        first use; null when the system has none. */
    static juce::Typeface::Ptr getStandInFace();
    /** The installed face that draws a character the wrapped faces lack, the likeliest first;
        null when no installed face has it. */
    static juce::Typeface::Ptr getStandInFaceFor(juce::juce_wchar character);

    /** How many characters every face of this kind has been asked to measure or place so far: the
        glyph look-ups of all drawing and layout of text. Tests compare it with what is shown. */
    static size_t getCharactersLookedUp() noexcept { return charactersLookedUp; }

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth(const juce::String& text) override;
    void getGlyphPositions(const juce::String& text, juce::Array<int>& glyphs,
                           juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph(int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph(int glyphNumber, const juce::AffineTransform& transform,
                                          float fontHeight) override;
    bool isHinted() const override;

    const juce::Typeface::Ptr face;

private:
    // Glyph numbers are characters (below 2^21); those of a stand-in face carry its number above
    // them, so that no glyph cache mixes them with the face's own glyph of the same character.
    static constexpr int standInShift = 21;
    static constexpr int characterMask = (1 << standInShift) - 1;

    /** The number (from 1) of the stand-in face that draws the character, 0 for the face itself. */
    int standInFor(juce::juce_wchar character);
    /** Calls back with each run of characters that one face draws. */
    template <typename Callback> void forEachRun(const juce::String& text, Callback&& callback);

    // JUCE's own fallback for a face's missing glyph asks the default font's typeface, which may
    // be this one: a call that comes back into it answers nothing instead of recursing.
    bool busy = false;
    static constexpr size_t maximumRemembered = 16384;
    std::unordered_map<juce::juce_wchar, int> standInCharacters;
    static inline size_t charactersLookedUp = 0;
};
} // namespace quorin
