/*
 * Loads font faces through FreeType, from bytes in memory, from a file, or from an installed
 * family found with fontconfig, and answers JUCE's typeface calls from them. Each face owns a
 * Handle with the FreeType face, the font bytes when read from memory, and a share of one FreeType
 * library that lives while any handle does. Widths and glyph positions go through glyphFor, a
 * least-recently-used table from character to glyph index and advance. Outlines are turned into
 * JUCE paths only when a glyph is drawn, and are then kept on that table entry. All lengths are
 * font units times scale, so a font height of 1 spans ascender to descender.
 */
#include "framework/lookandfeel/FreeTypeFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

namespace quorin
{
namespace
{
/** One FreeType library for all faces, freed with the last of them. */
std::shared_ptr<FT_LibraryRec_> sharedLibrary()
{
    // The weak pointer holds no reference, so the library is freed when the last handle goes, and
    // a later call starts a fresh one.
    static std::weak_ptr<FT_LibraryRec_> shared;
    if (auto library = shared.lock())
        return library;
    FT_Library library = nullptr;
    // When FreeType fails to start, every loader gets a null library and returns no face.
    if (FT_Init_FreeType(&library) != 0)
        return nullptr;
    std::shared_ptr<FT_LibraryRec_> owned(library, [](FT_Library l) { FT_Done_FreeType(l); });
    shared = owned;
    return owned;
}

/** Builds a path from an outline in font units, y pointing down, scaled to a font height of 1. */
struct OutlineBuilder
{
    juce::Path& path;
    float scale;
    bool open = false;

    // FreeType's y points up and JUCE's points down, so y is negated: a point at the ascender
    // lands at -ascent, above the baseline.
    juce::Point<float> point(const FT_Vector* v) const { return {scale * (float)v->x, -scale * (float)v->y}; }

    static int moveTo(const FT_Vector* to, void* user)
    {
        auto& self = *static_cast<OutlineBuilder*>(user);
        // FreeType starts each contour with a move and has no close call, so the previous contour
        // is closed here; the last one is closed in outlineOf.
        if (self.open)
            self.path.closeSubPath();
        self.path.startNewSubPath(self.point(to));
        self.open = true;
        // Returning 0 lets FT_Outline_Decompose go on; a nonzero value would stop it with that
        // error.
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user)
    {
        auto& self = *static_cast<OutlineBuilder*>(user);
        self.path.lineTo(self.point(to));
        return 0;
    }
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto& self = *static_cast<OutlineBuilder*>(user);
        self.path.quadraticTo(self.point(control), self.point(to));
        return 0;
    }
    static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        auto& self = *static_cast<OutlineBuilder*>(user);
        self.path.cubicTo(self.point(c1), self.point(c2), self.point(to));
        return 0;
    }
};

// One installed file: its path, the number of the face within it, and fontconfig's style name,
// which is empty when fontconfig gives none.
struct FontFile
{
    juce::String path;
    int index = 0;
    juce::String style;
};

/** The installed files of a family (fontconfig's list, exact family names only). */
juce::Array<FontFile> filesOfFamily(const juce::String& family)
{
    juce::Array<FontFile> files;
    if (family.isEmpty() || FcInit() == FcFalse)
        return files;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toRawUTF8()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_STYLE, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects))
    {
        for (int i = 0; i < set->nfont; ++i)
        {
            FcChar8* file = nullptr;
            FcChar8* style = nullptr;
            int index = 0;
            // An entry without a file cannot be opened and is skipped; a missing index stays 0 and
            // a missing style becomes an empty string.
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style);
            files.add({juce::String::fromUTF8(reinterpret_cast<const char*>(file)), index,
                       style != nullptr ? juce::String::fromUTF8(reinterpret_cast<const char*>(style))
                                        : juce::String()});
        }
        // The strings were copied into juce::String before the set, object set and pattern are
        // destroyed.
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return files;
}
} // namespace

struct FreeTypeFace::Handle
{
    std::shared_ptr<FT_LibraryRec_> library = sharedLibrary();
    juce::MemoryBlock data;
    FT_Face face = nullptr;

    // The destructor body runs before the members are destroyed, so the face is closed while the
    // library and the bytes it reads still exist.
    ~Handle()
    {
        if (face != nullptr)
            FT_Done_Face(face);
    }

    // create checks this before the constructor divides by ascender - descender; FreeType gives
    // the descender as a negative number, so the difference is the full height.
    bool usable() const
    {
        // Outline faces only: JUCE draws from outlines, and its metrics need an em box.
        return face != nullptr && FT_IS_SCALABLE(face) && face->ascender - face->descender > 0;
    }
};

FreeTypeFace::FreeTypeFace(std::unique_ptr<Handle> h, const juce::String& name, const juce::String& style)
    : juce::Typeface(name, style), handle(std::move(h))
{
    const auto* face = handle->face;
    // For ascender 800 and descender -200 font units, height is 1000, ascent 0.8, descent 0.2 and
    // scale 0.001.
    const float height = (float)(face->ascender - face->descender);
    // As JUCE's own: a font height of 1 spans ascender to descender.
    ascent = (float)face->ascender / height;
    scale = 1.0f / height;
}

FreeTypeFace::~FreeTypeFace() = default;

juce::Typeface::Ptr FreeTypeFace::create(std::unique_ptr<Handle> handle, const juce::String& name,
                                         const juce::String& style)
{
    if (!handle->usable())
        return nullptr;
    // The names stored in the face are used only when the caller gives none: fromFamily passes its
    // family and the file's style, and the other loaders pass nothing.
    const auto family =
        name.isNotEmpty()
            ? name
            : juce::String::fromUTF8(handle->face->family_name != nullptr ? handle->face->family_name : "");
    const auto faceStyle = style.isNotEmpty() ? style
                                              : juce::String::fromUTF8(handle->face->style_name != nullptr
                                                                           ? handle->face->style_name
                                                                           : "Regular");
    // An unusable face returns null, and its handle is destroyed here, which closes the face.
    return juce::Typeface::Ptr(new FreeTypeFace(std::move(handle), family, faceStyle));
}

juce::Typeface::Ptr FreeTypeFace::fromMemory(const void* data, size_t size)
{
    auto handle = std::make_unique<Handle>();
    if (handle->library == nullptr || data == nullptr || size == 0)
        return nullptr;
    // FreeType reads the data for as long as the face lives.
    handle->data.append(data, size);
    // A nonzero result is an error; the face goes back to null so that create rejects it.
    if (FT_New_Memory_Face(handle->library.get(), static_cast<const FT_Byte*>(handle->data.getData()),
                           (FT_Long)handle->data.getSize(), 0, &handle->face) != 0)
        handle->face = nullptr;
    return create(std::move(handle), {}, {});
}

juce::Typeface::Ptr FreeTypeFace::fromFile(const juce::File& file, int faceIndex)
{
    auto handle = std::make_unique<Handle>();
    if (handle->library == nullptr || !file.existsAsFile())
        return nullptr;
    if (FT_New_Face(handle->library.get(), file.getFullPathName().toRawUTF8(), faceIndex, &handle->face) != 0)
        handle->face = nullptr;
    return create(std::move(handle), {}, {});
}

juce::Typeface::Ptr FreeTypeFace::fromFamily(const juce::String& family, const juce::String& style)
{
    const auto files = filesOfFamily(family);
    const FontFile* chosen = nullptr;
    // The style asked for, else a plain one, else the first.
    for (const auto& wanted : {style, juce::String("Regular"), juce::String("Book"), juce::String("Roman"),
                               juce::String("Medium")})
    {
        // An empty style asked for matches nothing, so the plain names are tried next. For each
        // name, the first file in fontconfig's order whose style matches it, ignoring case, wins.
        for (const auto& file : files)
            if (wanted.isNotEmpty() && file.style.equalsIgnoreCase(wanted))
            {
                chosen = &file;
                break;
            }
        if (chosen != nullptr)
            break;
    }
    // The pointer points into files, which lives until the function returns.
    if (chosen == nullptr && !files.isEmpty())
        chosen = &files.getReference(0);
    if (chosen == nullptr)
        return nullptr;
    auto handle = std::make_unique<Handle>();
    if (handle->library == nullptr ||
        FT_New_Face(handle->library.get(), chosen->path.toRawUTF8(), chosen->index, &handle->face) != 0)
        return nullptr;
    // The family asked for becomes the face's name, not the family stored in the file.
    return create(std::move(handle), family, chosen->style);
}

bool FreeTypeFace::hasCharacter(juce::juce_wchar character) const
{
    // FreeType's glyph index 0 is the missing glyph, so any nonzero index means the face maps the
    // character.
    return FT_Get_Char_Index(handle->face, (FT_ULong)character) != 0;
}

FreeTypeFace::Glyph& FreeTypeFace::glyphFor(juce::juce_wchar character)
{
    if (auto known = glyphs.find(character); known != glyphs.end())
    {
        // splice moves the hit to the front without copying it and keeps list iterators valid, so
        // the map entry still points at it.
        recency.splice(recency.begin(), recency, known->second);
        return *known->second;
    }
    if (glyphs.size() >= maximumGlyphs)
    {
        // The map entry is erased first, while recency.back() still names the character; this
        // keeps the table at most maximumGlyphs.
        glyphs.erase(recency.back().character);
        recency.pop_back();
    }
    Glyph glyph;
    glyph.character = character;
    // A character the face lacks is drawn with its missing-glyph box (glyph 0), as JUCE's face does.
    glyph.index = FT_Get_Char_Index(handle->face, (FT_ULong)character);
    // The advance alone, read from the face's metrics without loading the outline: the outline is
    // read only for a glyph that is drawn.
    FT_Fixed advance = 0;
    // FT_LOAD_NO_SCALE gives font units: an advance of 500 with scale 0.001 becomes 0.5. On an
    // error the advance stays 0.
    if (FT_Get_Advance(handle->face, glyph.index,
                       FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING,
                       &advance) == 0)
        glyph.advance = (float)advance * scale;
    recency.push_front(std::move(glyph));
    glyphs.emplace(character, recency.begin());
    // The reference lasts until a later lookup evicts this entry. Every caller here uses it before
    // looking up the next character.
    return recency.front();
}

const juce::Path& FreeTypeFace::outlineOf(Glyph& glyph)
{
    if (!glyph.outlineLoaded)
    {
        // The glyph is marked loaded before it is read, so a glyph that fails, or is not an
        // outline, is not tried again and draws as an empty path.
        glyph.outlineLoaded = true;
        auto* face = handle->face;
        if (FT_Load_Glyph(face, glyph.index,
                          FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM |
                              FT_LOAD_NO_HINTING) == 0 &&
            face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        {
            OutlineBuilder builder{glyph.outline, scale};
            FT_Outline_Funcs funcs{};
            funcs.move_to = &OutlineBuilder::moveTo;
            funcs.line_to = &OutlineBuilder::lineTo;
            funcs.conic_to = &OutlineBuilder::conicTo;
            funcs.cubic_to = &OutlineBuilder::cubicTo;
            // A decomposition error clears the half-built path. On success, the last contour,
            // which moveTo never closed, is closed here.
            if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &builder) != 0)
                glyph.outline.clear();
            else if (builder.open)
                glyph.outline.closeSubPath();
        }
    }
    return glyph.outline;
}

float FreeTypeFace::spacing(const Glyph& glyph, juce::juce_wchar next)
{
    auto* face = handle->face;
    // next is 0 at the end of the text, where there is no pair to kern.
    if (next == 0 || !FT_HAS_KERNING(face))
        return glyph.advance;
    FT_Vector kerning{};
    const auto nextIndex = FT_Get_Char_Index(face, (FT_ULong)next);
    // Kerning also comes in font units and is scaled like the advance: advance 0.5 plus kerning
    // -40 units at scale 0.001 gives 0.46. A next character the face lacks gives the plain
    // advance.
    if (nextIndex == 0 || FT_Get_Kerning(face, glyph.index, nextIndex, FT_KERNING_UNSCALED, &kerning) != 0)
        return glyph.advance;
    return glyph.advance + (float)kerning.x * scale;
}

float FreeTypeFace::getAscent() const
{
    return ascent;
}

float FreeTypeFace::getDescent() const
{
    return 1.0f - ascent;
}

float FreeTypeFace::getHeightToPointsFactor() const
{
    return ascent;
}

float FreeTypeFace::getStringWidth(const juce::String& text)
{
    float width = 0.0f;
    // After getAndAdvance, *t is the following character (0 at the end), so each glyph's width
    // includes its kerning with the next one.
    for (auto t = text.getCharPointer(); !t.isEmpty();)
    {
        const auto c = t.getAndAdvance();
        width += spacing(glyphFor(c), *t);
    }
    return width;
}

void FreeTypeFace::getGlyphPositions(const juce::String& text, juce::Array<int>& glyphNumbers,
                                     juce::Array<float>& xOffsets)
{
    // Starting with 0 and adding one offset per character gives one more offset than glyph
    // numbers: for "AB", the offsets are 0, the end of A, and the end of B.
    xOffsets.add(0.0f);
    float x = 0.0f;
    for (auto t = text.getCharPointer(); !t.isEmpty();)
    {
        const auto c = t.getAndAdvance();
        x += spacing(glyphFor(c), *t);
        // The character is the glyph number, as in JUCE's own face.
        glyphNumbers.add((int)c);
        xOffsets.add(x);
    }
}

bool FreeTypeFace::getOutlineForGlyph(int glyphNumber, juce::Path& path)
{
    // The glyph number is cast back to a character. The result is true even when the path is
    // empty.
    path = outlineOf(glyphFor((juce::juce_wchar)glyphNumber));
    return true;
}

juce::EdgeTable* FreeTypeFace::getEdgeTableForGlyph(int glyphNumber, const juce::AffineTransform& transform,
                                                    float)
{
    const auto& outline = outlineOf(glyphFor((juce::juce_wchar)glyphNumber));
    // A glyph without an outline, such as a space, gives no edge table.
    if (outline.isEmpty())
        return nullptr;
    // The table covers the transformed outline's bounds, rounded out to whole pixels and widened
    // by one pixel on each side horizontally.
    return new juce::EdgeTable(
        outline.getBoundsTransformed(transform).getSmallestIntegerContainer().expanded(1, 0), outline,
        transform);
}
} // namespace quorin
