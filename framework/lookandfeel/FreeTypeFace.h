#pragma once

#include <juce_graphics/juce_graphics.h>

#include <list>
#include <memory>
#include <unordered_map>

namespace quorin
{
/** A font face read with FreeType whose glyph lookup costs the same whatever was drawn before.

    JUCE's Linux typeface keeps every glyph it ever loaded in one list and searches that list for
    every character above 127: after the thousands of distinct characters of a Chinese or Korean
    text, each lookup walks them all. This face keeps a bounded table from character to glyph
    (the least recently used entries go first), so a lookup is a hash probe, memory stays bounded,
    and a glyph that left the table is simply read again. Metrics, outlines and kerning are those
    JUCE's typeface gives for the same file. Message thread only. */
class FreeTypeFace : public juce::Typeface
{
public:
    /** Glyphs kept at most; each holds its outline once drawn. */
    static constexpr size_t maximumGlyphs = 2048;

    ~FreeTypeFace() override;

    /** A face from font data in memory (kept by the face), or null when FreeType cannot read it. */
    static juce::Typeface::Ptr fromMemory(const void* data, size_t size);
    /** The face of that number in a font file, or null. */
    static juce::Typeface::Ptr fromFile(const juce::File& file, int faceIndex = 0);
    /** The installed face of that family, in the style given or a plain one, or null when the
        system has no face of that family. */
    static juce::Typeface::Ptr fromFamily(const juce::String& family, const juce::String& style);

    /** Whether the face has a glyph of its own for the character (not its missing-glyph box). */
    bool hasCharacter(juce::juce_wchar character) const;
    /** How many glyphs the table holds now (at most maximumGlyphs). */
    size_t getNumCachedGlyphs() const noexcept { return glyphs.size(); }

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth(const juce::String& text) override;
    void getGlyphPositions(const juce::String& text, juce::Array<int>& glyphNumbers,
                           juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph(int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph(int glyphNumber, const juce::AffineTransform& transform,
                                          float fontHeight) override;

private:
    struct Handle;
    struct Glyph
    {
        juce::juce_wchar character = 0;
        unsigned int index = 0;
        float advance = 0.0f;
        bool outlineLoaded = false;
        juce::Path outline;
    };
    using GlyphList = std::list<Glyph>;

    FreeTypeFace(std::unique_ptr<Handle> handle, const juce::String& name, const juce::String& style);
    static juce::Typeface::Ptr create(std::unique_ptr<Handle> handle, const juce::String& name,
                                      const juce::String& style);

    /** The glyph of the character, read when the table lacks it; it becomes the most recent. */
    Glyph& glyphFor(juce::juce_wchar character);
    const juce::Path& outlineOf(Glyph& glyph);
    /** The spacing from the glyph to the next character's: its advance plus their kerning. */
    float spacing(const Glyph& glyph, juce::juce_wchar next);

    std::unique_ptr<Handle> handle;
    float ascent = 0.0f;
    float scale = 1.0f;
    GlyphList recency;
    std::unordered_map<juce::juce_wchar, GlyphList::iterator> glyphs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FreeTypeFace)
};
} // namespace quorin
