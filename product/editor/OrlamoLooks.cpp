/*
 * Sets up the fixed tweaks of the face's looks and passes theme and high-resolution switches on to
 * them. applyTheme turns the dark flag into the table's light flag and writes it into four of the
 * looks; the toggles are not written, and setHiResDrawing sets its flag on all eight.
 */
#include "product/editor/OrlamoLooks.h"

OrlamoLooks::OrlamoLooks()
{
    // A fully transparent separator colour hides the header's dividing line.
    header.setColour(quorin::ColourIds::headerSeparatorColourId, juce::Colour(0x00ffffff));
    numberSlider.regularFont = product.regularFont.withHeight(12.0f);
    arrowTextButton.setColour(juce::PopupMenu::backgroundColourId,
                              juce::Colour(0xff191919).withBrightness(0.15f));
}

void OrlamoLooks::applyTheme(bool dark)
{
    product.setThemeColours(!dark);
    // The number fields and the arrow button are of the framework's family but take the same table.
    transparentButton.setThemeColours(!dark);
    OrlamoLookAndFeel::applyThemeColours(numberSlider, !dark);
    OrlamoLookAndFeel::applyThemeColours(arrowTextButton, !dark);
}

void OrlamoLooks::setHiResDrawing(bool hiRes)
{
    for (quorin::QuorinLookAndFeel* lookAndFeel :
         {static_cast<quorin::QuorinLookAndFeel*>(&darkToggles),
          static_cast<quorin::QuorinLookAndFeel*>(&lightToggles),
          static_cast<quorin::QuorinLookAndFeel*>(&transparentButton),
          static_cast<quorin::QuorinLookAndFeel*>(&arrowTextButton),
          static_cast<quorin::QuorinLookAndFeel*>(&numberSlider),
          static_cast<quorin::QuorinLookAndFeel*>(&fixedToggles),
          static_cast<quorin::QuorinLookAndFeel*>(&product),
          static_cast<quorin::QuorinLookAndFeel*>(&header)})
        lookAndFeel->hiResDrawing = hiRes;
}
