/*
 * Tests the colour tables behind QuorinLookAndFeel. Some default colours are derived by JUCE
 * colour operations, and applying the flat table overrides the base only for the ids it lists.
 * setAccentColour must change exactly five ids and no others. Further tests cover the fallback for
 * unknown ids, colours set on a component taking precedence, transparent default backgrounds, and
 * two-way name lookup for the product's own ids.
 */
#include "framework/lookandfeel/QuorinColours.h"
#include "tests/lookandfeel/LookAndFeelTestSupport.h"

#include <set>

namespace quorin::test
{
namespace Ids = ColourIds;

TEST(QuorinColours, DerivedDefaultsMatchTheirJuceDerivations)
{
    namespace C = juce::Colours;
    // Each expected colour is rebuilt with the same JUCE calls, so any rounding in darker,
    // brighter or contrasting is matched exactly.
    const struct
    {
        int id;
        juce::Colour expected;
    } cases[] = {
        {juce::TextButton::textColourOffId, C::lightgrey.darker(0.65f).brighter(0.3f)},
        {juce::Slider::textBoxTextColourId, C::lightgrey.darker(0.65f).brighter(0.2f)},
        {juce::ProgressBar::backgroundColourId, C::lightgrey.brighter(0.4f)},
        {Ids::headerSeparatorColourId, C::black.contrasting(0.2f)},
        {Ids::headerIconOverColourId, C::grey.brighter(0.4f)},
        {Ids::headerTextButtonOffColourId, C::lightgrey.darker(0.4f)},
        {Ids::presetsTableEvenRowColourId, C::whitesmoke.darker(0.1f)},
        {Ids::presetsTableOddRowColourId, C::whitesmoke.darker(0.15f)},
        {Ids::displayTextBackgroundColourId, C::lightgrey.darker(0.04f)},
        {Ids::draggableFlaggedOutlineColourId, juce::Colour(0xFF111111).contrasting(0.25f)},
        {Ids::draggableSlotCellColourId, juce::Colour(0xFF111111).contrasting(0.4f)},
        {Ids::draggableSlotCellOutlineColourId, juce::Colour(0xFF111111).contrasting(0.2f)},
        {Ids::headerLogoColourId, C::grey.brighter(0.1f)},
    };
    QuorinLookAndFeel lf;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String::toHexString(c.id).toStdString());
        // Comparing ARGB integers makes a one-step difference in any channel fail.
        EXPECT_EQ(lf.getTableColour(c.id).getARGB(), c.expected.getARGB());
    }
}

TEST(QuorinColours, FlatTableOverridesTheBaseForTheIdsItLists)
{
    QuorinLookAndFeel base, flat;
    // Only flat gets the flat table, so base keeps the base table alone for comparison.
    QuorinColours::applyTable(flat, QuorinColours::getFlatTable());

    EXPECT_EQ(base.getTableColour(Ids::accentColourId).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(base.getTableColour(juce::TextButton::textColourOnId).getARGB(), 0xFFA56B2Au);
    EXPECT_EQ(flat.getTableColour(Ids::accentColourId).getARGB(), 0xFF94B3D4u);
    EXPECT_EQ(flat.getTableColour(juce::TextButton::textColourOnId).getARGB(), 0xFFAA8800u);
    EXPECT_EQ(flat.getTableColour(Ids::frozenAccentColourId).getARGB(), 0xFF0088EEu);
    // frozenAccentColourId has a value only in the flat table; the base table never sets it.
    EXPECT_FALSE(base.isColourSpecified(Ids::frozenAccentColourId));

    std::set<int> flatIds;
    for (const auto& [id, colour] : QuorinColours::getFlatTable())
        flatIds.insert(id);
    // Every id that the flat table does not list must keep its base value after the flat table is
    // applied.
    for (const auto& [id, colour] : QuorinColours::getBaseTable())
    {
        if (flatIds.count(id) == 0)
        {
            EXPECT_EQ(flat.getTableColour(id), colour) << juce::String::toHexString(id);
        }
    }
}

TEST(QuorinColours, AccentColourChangesItsFiveIdsAndNothingElse)
{
    QuorinLookAndFeel lf, untouched;
    const juce::Colour accent(0xFF12AB34);
    lf.setAccentColour(accent);

    // These five ids follow the accent, while every other base-table id must still match a freshly
    // constructed instance.
    const std::set<int> accentSet = {juce::PopupMenu::highlightedTextColourId, Ids::accentColourId,
                                     juce::TextButton::textColourOnId, Ids::headerIconDownColourId,
                                     Ids::footerMidiLearnTextColourId};
    for (int id : accentSet)
        EXPECT_EQ(lf.getTableColour(id), accent) << juce::String::toHexString(id);
    for (const auto& [id, colour] : QuorinColours::getBaseTable())
    {
        if (accentSet.count(id) == 0)
        {
            EXPECT_EQ(lf.getTableColour(id), untouched.getTableColour(id)) << juce::String::toHexString(id);
        }
    }
}

TEST(QuorinColours, UnknownIdsReadOpaqueBlackAndComponentColoursWin)
{
    DefaultLookAndFeel lf;
    // An id absent from the tables and a negative id both read as opaque black.
    EXPECT_EQ(lf.lookAndFeel.getTableColour(0x0C000001), juce::Colours::black);
    EXPECT_EQ(lf.lookAndFeel.getTableColour(-1), juce::Colours::black);

    juce::Component component;
    // With the look-and-feel installed as default, a plain component finds the table's grey, but a
    // colour set on the component itself takes precedence.
    EXPECT_EQ(component.findColour(Ids::headerIconColourId), juce::Colour(0xFF808080));
    component.setColour(Ids::headerIconColourId, juce::Colours::red);
    EXPECT_EQ(component.findColour(Ids::headerIconColourId), juce::Colours::red);
}

TEST(QuorinColours, TransparentBackgroundsByDefault)
{
    QuorinLookAndFeel lf;
    for (int id : {Ids::presetsManagerBackgroundColourId, Ids::savePresetBackgroundColourId,
                   Ids::tooltipDisplayBackgroundColourId, Ids::buttonsListBoxBackgroundColourId})
        EXPECT_FALSE(lf.getTableColour(id).isOpaque()) << juce::String::toHexString(id);
}

TEST(QuorinColours, OwnIdsAreReadableByName)
{
    EXPECT_EQ(QuorinColours::getIdName(0x0CDAA210), "accentColourId");
    EXPECT_EQ(QuorinColours::findIdByName("headerBackgroundColourId"), 0x0C9A2F31);
    // An unknown name gives 0, and a JUCE id has no name here, so it gives an empty string.
    EXPECT_EQ(QuorinColours::findIdByName("noSuchColourId"), 0);
    EXPECT_TRUE(QuorinColours::getIdName(juce::TextButton::buttonColourId).isEmpty());

    const auto& ids = QuorinColours::getAllIds();
    EXPECT_GE(ids.size(), 80u);
    // The set is the same size as the list only when no id repeats.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
    for (int id : ids)
    {
        // Name and id must round-trip for every listed id.
        EXPECT_EQ(QuorinColours::findIdByName(QuorinColours::getIdName(id)), id);
        // The product's own ids must stay outside 0x01000000..0x0100FFFF, the range of JUCE's ids
        // checked here.
        EXPECT_TRUE(id < 0x01000000 || id > 0x0100FFFF) << "inside JUCE's range: " << id;
    }
}
} // namespace quorin::test
