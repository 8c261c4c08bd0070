#include "framework/lookandfeel/FallbackTypeface.h"

#include "framework/lookandfeel/FreeTypeFace.h"

#include <map>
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

/** Whether a face has its own glyph for the character. */
bool faceHas(juce::Typeface& face, juce::juce_wchar character)
{
    if (auto* own = dynamic_cast<FreeTypeFace*>(&face))
        return own->hasCharacter(character);
    // Another face draws its missing-glyph box for what it lacks: a private-use character that no
    // face maps shows that box.
    juce::Path box, path;
    face.getOutlineForGlyph(0xFFFF, box);
    face.getOutlineForGlyph((int)character, path);
    return path != box;
}

juce::Typeface::Ptr loadFile(const juce::String& path)
{
    return FreeTypeFace::fromFile(juce::File(path));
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
            candidate.face = candidate.family.isNotEmpty() ? FreeTypeFace::fromFamily(candidate.family, {})
                                                           : loadFile(candidate.file);
        }
        return candidate.face;
    }

    /** The number of the first face that has the character, 0 when none has it. */
    int find(juce::juce_wchar character)
    {
        for (int number = 1; number <= size(); ++number)
            if (auto face = get(number))
                if (faceHas(*face, character))
                    return number;
        return 0;
    }

    /** The installed face of that family and style read by our own face and wrapped, made once;
        null when the system has none. */
    juce::Typeface::Ptr installed(const juce::String& family, const juce::String& style)
    {
        const auto key = family + "\n" + style;
        if (auto known = wrapped.find(key); known != wrapped.end())
            return known->second;
        juce::Typeface::Ptr face;
        if (auto own = FreeTypeFace::fromFamily(family, style); own != nullptr && own->getStyle() == style)
            face = new FallbackTypeface(own);
        wrapped.emplace(key, face);
        return face;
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
    std::map<juce::String, juce::Typeface::Ptr> wrapped;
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
    // JUCE's own face searches every glyph it loaded for each character: the same face read by
    // ours looks glyphs up in constant time.
    if (dynamic_cast<FreeTypeFace*>(faceToWrap.get()) == nullptr)
        if (auto own = StandInFaces::getInstance()->installed(faceToWrap->getName(), faceToWrap->getStyle()))
            return own;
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

    const int standIn = faceHas(*face, character) ? 0 : StandInFaces::getInstance()->find(character);
    // Bounded however many distinct characters were shown: a forgotten answer is found again.
    if (standInCharacters.size() >= maximumRemembered)
        standInCharacters.clear();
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
        {
            ++end;
            ++charactersLookedUp;
        }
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
