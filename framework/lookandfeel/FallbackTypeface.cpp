#include "framework/lookandfeel/FallbackTypeface.h"

#include <vector>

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
// After them the broadest installed faces for symbols and other scripts, then every other one.
const char* const broadFamilies[] = {"DejaVu Sans", "Noto Sans", "FreeSans", "Liberation Sans"};

/** The outline a face draws for a character: its missing-glyph box when it lacks it. */
juce::Path outlineOf(juce::Typeface& face, juce::juce_wchar character)
{
    juce::Path path;
    face.getOutlineForGlyph((int)character, path);
    return path;
}

// A private-use character that no face of ours maps: what a face draws for it is its box.
constexpr juce::juce_wchar unmappedCharacter = 0xFFFF;

juce::Typeface::Ptr loadFamily(const juce::String& family)
{
    const auto styles = juce::Font::findAllTypefaceStyles(family);
    juce::String style = styles.isEmpty() ? juce::String("Regular") : styles[0];
    for (const auto* plain : {"Regular", "Book", "Roman", "Medium"})
        if (styles.contains(plain))
        {
            style = plain;
            break;
        }
    auto face = juce::Typeface::createSystemTypefaceFor(juce::Font(family, style, 14.0f));
    return face != nullptr && face->getName() == family ? face : nullptr;
}

juce::Typeface::Ptr loadFile(const juce::String& path)
{
    juce::MemoryBlock data;
    if (juce::File(path).loadFileAsData(data) && data.getSize() > 0)
        return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    return nullptr;
}

/** The installed faces that stand in for missing characters, in the order they are asked, each
    loaded when a character first needs it. Kept until JUCE shuts down, as JUCE keeps its own
    typeface cache: faces held in a plain static would outlive JUCE, and their glyphs would be
    reported as leaked. */
class StandInFaces : public juce::DeletedAtShutdown
{
public:
    // Stand-in numbers must fit above the characters in a glyph number.
    static constexpr int maximumFaces = 511;

    StandInFaces()
    {
        const auto installed = juce::Font::findAllTypefaceNames();
        for (const auto* family : standInFamilies)
            if (installed.contains(family))
                addFamily(family);
        for (const auto* path : standInFiles)
            if (juce::File(path).existsAsFile())
                candidates.emplace_back(juce::String(), path);
        for (const auto* family : broadFamilies)
            if (installed.contains(family))
                addFamily(family);
        for (const auto& family : installed)
            addFamily(family);
    }

    ~StandInFaces() override { clearSingletonInstance(); }

    int size() const { return (int)candidates.size(); }

    /** The face of that number (from 1), or null when it could not be loaded. */
    juce::Typeface::Ptr get(int number)
    {
        if (number < 1 || number > size())
            return nullptr;
        auto& candidate = candidates[(size_t)(number - 1)];
        if (!candidate.loaded)
        {
            candidate.loaded = true;
            candidate.face =
                candidate.family.isNotEmpty() ? loadFamily(candidate.family) : loadFile(candidate.file);
            if (candidate.face != nullptr)
                candidate.missingGlyph = outlineOf(*candidate.face, unmappedCharacter);
        }
        return candidate.face;
    }

    /** The number of the first face that has the character, 0 when none has it. */
    int find(juce::juce_wchar character)
    {
        for (int number = 1; number <= size(); ++number)
            if (auto face = get(number))
                if (outlineOf(*face, character) != candidates[(size_t)(number - 1)].missingGlyph)
                    return number;
        return 0;
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(StandInFaces)

private:
    struct Candidate
    {
        Candidate(juce::String familyName, juce::String path)
            : family(std::move(familyName)), file(std::move(path))
        {
        }

        juce::String family, file;
        bool loaded = false;
        juce::Typeface::Ptr face;
        juce::Path missingGlyph;
    };

    void addFamily(const juce::String& family)
    {
        if (size() >= maximumFaces)
            return;
        for (const auto& candidate : candidates)
            if (candidate.family == family)
                return;
        candidates.emplace_back(family, juce::String());
    }

    std::vector<Candidate> candidates;
};
} // namespace

JUCE_IMPLEMENT_SINGLETON(StandInFaces)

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

juce::Typeface::Ptr FallbackTypeface::getStandInFace()
{
    // A character of the Japanese and Chinese faces finds the first of them that is installed.
    return getStandInFaceFor(0x6771);
}

juce::Typeface::Ptr FallbackTypeface::getStandInFaceFor(juce::juce_wchar character)
{
    auto* faces = StandInFaces::getInstance();
    return faces->get(faces->find(character));
}

int FallbackTypeface::standInFor(juce::juce_wchar character)
{
    // Plain text never needs a stand-in; checking costs an outline per new character.
    if (character < 0x0250 || juce::CharacterFunctions::isWhitespace(character))
        return 0;
    if (auto known = standInCharacters.find(character); known != standInCharacters.end())
        return known->second;

    if (!missingGlyphKnown)
    {
        missingGlyph = outlineOf(*face, unmappedCharacter);
        missingGlyphKnown = true;
    }
    const int standIn =
        outlineOf(*face, character) == missingGlyph ? StandInFaces::getInstance()->find(character) : 0;
    standInCharacters.emplace(character, standIn);
    return standIn;
}

template <typename Callback> void FallbackTypeface::forEachRun(const juce::String& text, Callback&& callback)
{
    auto start = text.getCharPointer();
    while (!start.isEmpty())
    {
        const int standIn = standInFor(*start);
        auto end = start;
        while (!end.isEmpty() && standInFor(*end) == standIn)
            ++end;
        auto runFace = standIn == 0 ? face : StandInFaces::getInstance()->get(standIn);
        callback(juce::String(start, end), runFace != nullptr ? runFace : face,
                 runFace != nullptr ? standIn : 0);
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
    forEachRun(text, [&](const juce::String& run, const juce::Typeface::Ptr& runFace, int)
               { width += runFace->getStringWidth(run); });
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
               [&](const juce::String& run, const juce::Typeface::Ptr& runFace, int standIn)
               {
                   juce::Array<int> runGlyphs;
                   juce::Array<float> runOffsets;
                   runFace->getGlyphPositions(run, runGlyphs, runOffsets);
                   for (int i = 0; i < runGlyphs.size(); ++i)
                   {
                       glyphs.add(runGlyphs.getUnchecked(i) | (standIn << standInShift));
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
    if (auto standIn = StandInFaces::getInstance()->get(glyphNumber >> standInShift))
        return standIn->getOutlineForGlyph(glyphNumber & characterMask, path);
    return face->getOutlineForGlyph(glyphNumber, path);
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph(int glyphNumber,
                                                        const juce::AffineTransform& transform,
                                                        float fontHeight)
{
    if (busy)
        return nullptr;
    const juce::ScopedValueSetter<bool> entered(busy, true);
    if (auto standIn = StandInFaces::getInstance()->get(glyphNumber >> standInShift))
        return standIn->getEdgeTableForGlyph(glyphNumber & characterMask, transform, fontHeight);
    return face->getEdgeTableForGlyph(glyphNumber, transform, fontHeight);
}
} // namespace quorin
