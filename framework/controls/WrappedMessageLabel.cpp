#include "framework/controls/WrappedMessageLabel.h"

#include "framework/controls/DisplayText.h"
#include "framework/controls/LongTextLayout.h"

namespace quorin
{
namespace
{
// A message is a sentence or two and a path: what is longer loses its middle before it is measured.
constexpr int longestMessage = 600;

juce::String withoutMiddle(const juce::String& text, int length)
{
    const int kept = juce::jmax(2, length - 3);
    // Both cuts fall between characters: a letter keeps its marks, a joined sequence stays whole.
    const int total = text.length();
    int end = total - kept / 2;
    while (end > 0 && end < total && DisplayText::continuesCharacter(text[end - 1], text[end]))
        ++end;
    return DisplayText::firstCharacters(text, kept - kept / 2).trimEnd() + "..." +
           text.substring(end).trimStart();
}

void arrange(juce::GlyphArrangement& glyphs, const juce::String& brokenText, const juce::Font& font,
             float width)
{
    glyphs.addJustifiedText(font, brokenText, 0.0f, font.getAscent(), width, juce::Justification::centred);
}
} // namespace

float WrappedMessageLabel::heightOf(const juce::String& brokenText, const juce::Font& font, float width)
{
    juce::GlyphArrangement glyphs;
    arrange(glyphs, brokenText, font, width);
    if (glyphs.getNumGlyphs() == 0)
        return 0.0f;
    // Lines are a font height apart, from the top of the first one.
    const auto last = glyphs.getGlyph(glyphs.getNumGlyphs() - 1).getBaselineY();
    return last - font.getAscent() + font.getHeight();
}

WrappedMessageLabel::Fit WrappedMessageLabel::fit(const juce::String& text, const juce::Font& font,
                                                  juce::Rectangle<float> area)
{
    auto shown = text.length() > longestMessage ? withoutMiddle(text, longestMessage) : text;
    const auto fits = [&](const juce::Font& f, Fit& result)
    {
        result = {f, LongTextLayout::breakLongRuns(shown, f, area.getWidth()), shown == text};
        return heightOf(result.text, f, area.getWidth()) <= area.getHeight();
    };
    Fit result;
    const float largest = font.getHeight();
    for (float height = largest; height > leastFontHeight; height *= 0.92f)
        if (fits(font.withHeight(height), result))
            return result;
    const auto least = font.withHeight(juce::jmin(largest, leastFontHeight));
    while (!fits(least, result) && shown.length() > 8)
        shown = withoutMiddle(shown, (int)((float)shown.length() * 0.85f));
    result.whole = shown == text;
    return result;
}

WrappedMessageLabel::Fit WrappedMessageLabel::currentFit() const
{
    // Laid out again only when the text, the font or the bounds change, not on every repaint.
    const auto text = getText();
    const auto font = getFont();
    const auto area = getBorderSize().subtractedFrom(getLocalBounds()).toFloat();
    if (!cache.has_value() || cache->text != text || cache->font != font || cache->area != area)
        cache = CachedFit{text, font, area, fit(text, font, area)};
    return cache->fit;
}

void WrappedMessageLabel::paint(juce::Graphics& g)
{
    g.fillAll(findColour(backgroundColourId));
    if (isBeingEdited())
        return;
    const auto area = getBorderSize().subtractedFrom(getLocalBounds()).toFloat();
    const auto shown = currentFit();
    juce::GlyphArrangement glyphs;
    arrange(glyphs, shown.text, shown.font, area.getWidth());
    // Centred in the area, as the label's own drawing centres one line.
    const float height = heightOf(shown.text, shown.font, area.getWidth());
    g.setColour(findColour(textColourId).withMultipliedAlpha(isEnabled() ? 1.0f : 0.5f));
    glyphs.draw(
        g, juce::AffineTransform::translation(area.getX(), area.getY() + 0.5f * (area.getHeight() - height)));
}
} // namespace quorin
