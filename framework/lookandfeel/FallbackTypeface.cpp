#include "framework/lookandfeel/FallbackTypeface.h"

namespace quorin
{
namespace
{
// Installed families and files with the Japanese and Chinese glyphs, the likeliest first. Font
// collections (.ttc) are not among the families the font list finds, so they are read as files.
const char* const standInFamilies[] = {"Noto Sans CJK JP", "Noto Sans CJK SC", "WenQuanYi Micro Hei",
                                       "WenQuanYi Zen Hei", "Droid Sans Fallback"};
const char* const standInFiles[] = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                                    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"};

juce::Typeface::Ptr findStandInFace()
{
    const auto installed = juce::Font::findAllTypefaceNames();
    for (const auto* family : standInFamilies)
        if (installed.contains(family))
            if (auto face =
                    juce::Typeface::createSystemTypefaceFor(juce::Font(family, 14.0f, juce::Font::plain)))
                return face;
    for (const auto* path : standInFiles)
    {
        juce::MemoryBlock data;
        if (juce::File(path).loadFileAsData(data) && data.getSize() > 0)
            if (auto face = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize()))
                return face;
    }
    return nullptr;
}

/** The outline a face draws for a character: its missing-glyph box when it lacks it. */
juce::Path outlineOf(juce::Typeface& face, juce::juce_wchar character)
{
    juce::Path path;
    face.getOutlineForGlyph((int)character, path);
    return path;
}

// A private-use character that no face of ours maps: what a face draws for it is its box.
constexpr juce::juce_wchar unmappedCharacter = 0xFFFF;
} // namespace

FallbackTypeface::FallbackTypeface(juce::Typeface::Ptr faceToWrap)
    : juce::Typeface(faceToWrap->getName(), faceToWrap->getStyle()), face(std::move(faceToWrap))
{
}

juce::Typeface::Ptr FallbackTypeface::wrap(juce::Typeface::Ptr faceToWrap)
{
    if (faceToWrap == nullptr || dynamic_cast<FallbackTypeface*>(faceToWrap.get()) != nullptr)
        return faceToWrap;
    return new FallbackTypeface(std::move(faceToWrap));
}

namespace
{
/** Keeps the stand-in face until JUCE shuts down, as JUCE keeps its own typeface cache: a face held
    in a plain static would outlive JUCE, and its glyphs would be reported as leaked. */
class StandInFaceHolder : public juce::DeletedAtShutdown
{
public:
    ~StandInFaceHolder() override { clearSingletonInstance(); }

    const juce::Typeface::Ptr face = findStandInFace();

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(StandInFaceHolder)
};
} // namespace

JUCE_IMPLEMENT_SINGLETON(StandInFaceHolder)

juce::Typeface::Ptr FallbackTypeface::getStandInFace()
{
    return StandInFaceHolder::getInstance()->face;
}

bool FallbackTypeface::isDrawnByStandIn(juce::juce_wchar character)
{
    // Plain text never needs the stand-in; checking costs an outline per new character.
    if (character < 0x0250 || juce::CharacterFunctions::isWhitespace(character))
        return false;
    if (auto known = standInCharacters.find(character); known != standInCharacters.end())
        return known->second;

    bool drawnByStandIn = false;
    if (!missingGlyphKnown)
    {
        missingGlyph = outlineOf(*face, unmappedCharacter);
        missingGlyphKnown = true;
    }
    if (outlineOf(*face, character) == missingGlyph)
        if (auto standIn = getStandInFace())
            drawnByStandIn = outlineOf(*standIn, character) != outlineOf(*standIn, unmappedCharacter);
    standInCharacters.emplace(character, drawnByStandIn);
    return drawnByStandIn;
}

template <typename Callback> void FallbackTypeface::forEachRun(const juce::String& text, Callback&& callback)
{
    auto start = text.getCharPointer();
    while (!start.isEmpty())
    {
        const bool standIn = isDrawnByStandIn(*start);
        auto end = start;
        while (!end.isEmpty() && isDrawnByStandIn(*end) == standIn)
            ++end;
        callback(juce::String(start, end), standIn);
        start = end;
    }
}

float FallbackTypeface::getAscent() const
{
    return face->getAscent();
}

float FallbackTypeface::getDescent() const
{
    return face->getDescent();
}

float FallbackTypeface::getHeightToPointsFactor() const
{
    return face->getHeightToPointsFactor();
}

bool FallbackTypeface::isHinted() const
{
    return face->isHinted();
}

float FallbackTypeface::getStringWidth(const juce::String& text)
{
    if (busy)
        return 0.0f;
    const juce::ScopedValueSetter<bool> entered(busy, true);
    float width = 0.0f;
    forEachRun(text, [&](const juce::String& run, bool standIn)
               { width += (standIn ? getStandInFace() : face)->getStringWidth(run); });
    return width;
}

void FallbackTypeface::getGlyphPositions(const juce::String& text, juce::Array<int>& glyphs,
                                         juce::Array<float>& xOffsets)
{
    xOffsets.add(0.0f);
    if (busy)
        return;
    const juce::ScopedValueSetter<bool> entered(busy, true);
    float x = 0.0f;
    forEachRun(text,
               [&](const juce::String& run, bool standIn)
               {
                   juce::Array<int> runGlyphs;
                   juce::Array<float> runOffsets;
                   (standIn ? getStandInFace() : face)->getGlyphPositions(run, runGlyphs, runOffsets);
                   for (int i = 0; i < runGlyphs.size(); ++i)
                   {
                       glyphs.add(standIn ? (runGlyphs.getUnchecked(i) | standInGlyphFlag)
                                          : runGlyphs.getUnchecked(i));
                       xOffsets.add(x + runOffsets[i + 1]);
                   }
                   x += runOffsets.getLast();
               });
}

bool FallbackTypeface::getOutlineForGlyph(int glyphNumber, juce::Path& path)
{
    if (busy)
        return false;
    const juce::ScopedValueSetter<bool> entered(busy, true);
    if ((glyphNumber & standInGlyphFlag) != 0)
        if (auto standIn = getStandInFace())
            return standIn->getOutlineForGlyph(glyphNumber & ~standInGlyphFlag, path);
    return face->getOutlineForGlyph(glyphNumber, path);
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph(int glyphNumber,
                                                        const juce::AffineTransform& transform,
                                                        float fontHeight)
{
    if (busy)
        return nullptr;
    const juce::ScopedValueSetter<bool> entered(busy, true);
    if ((glyphNumber & standInGlyphFlag) != 0)
        if (auto standIn = getStandInFace())
            return standIn->getEdgeTableForGlyph(glyphNumber & ~standInGlyphFlag, transform, fontHeight);
    return face->getEdgeTableForGlyph(glyphNumber, transform, fontHeight);
}
} // namespace quorin
