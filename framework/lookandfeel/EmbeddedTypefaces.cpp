#include "framework/lookandfeel/EmbeddedTypefaces.h"

#include "QuorinFontData.h"
#include "framework/lookandfeel/FallbackTypeface.h"
#include "framework/lookandfeel/FreeTypeFace.h"

namespace quorin
{
namespace
{
juce::Font embeddedFont(const char* data, int size)
{
    return juce::Font(FallbackTypeface::wrap(FreeTypeFace::fromMemory(data, (size_t)size)));
}

/** An installed face, or the fallback when the system has no face of that family. */
juce::Typeface::Ptr installedFace(const juce::String& family, const juce::String& style,
                                  const juce::Font& fallback)
{
    juce::Font font(family, style, 14.0f);
    auto face = juce::Typeface::createSystemTypefaceFor(font);
    // The exact family name is required, since the system may return some other face when the
    // family is missing.
    if (face != nullptr && face->getName() == family)
        return FallbackTypeface::wrap(face);
    return fallback.getTypefacePtr();
}
} // namespace

EmbeddedTypefaces::EmbeddedTypefaces()
    : regular(embeddedFont(QuorinFontData::Montserrat_400Regular_ttf,
                           QuorinFontData::Montserrat_400Regular_ttfSize)),
      bold(embeddedFont(QuorinFontData::Montserrat_700Bold_ttf, QuorinFontData::Montserrat_700Bold_ttfSize)),
      mono(embeddedFont(QuorinFontData::NotoMonoRegular_ttf, QuorinFontData::NotoMonoRegular_ttfSize))
{
    sansTypeface = installedFace("DejaVu Sans", "Book", regular);
    sansBoldTypeface = installedFace("DejaVu Sans", "Bold", bold);
}
} // namespace quorin
