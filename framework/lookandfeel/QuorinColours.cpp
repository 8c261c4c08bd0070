/*
 * Builds the two default colour tables, the base one and the flat one, as vectors of id and colour
 * pairs. Each table lives in a function-local static, so it is built on first use and shared by
 * reference afterwards. applyTable writes a table into a look-and-feel pair by pair, and
 * setAccentColour later overwrites one fixed group of ids. A constexpr array made from the
 * QUORIN_OWN_COLOUR_IDS list pairs each own id with its name; the name lookups and the sorted id
 * list read only that array, so JUCE's ids never take part in them.
 */
#include "framework/lookandfeel/QuorinColours.h"

#include <algorithm>

namespace quorin
{
namespace
{
namespace Ids = ColourIds;

// juce::Colour reads the number in 0xAARRGGBB order, so the top byte is the alpha: every entry
// written as 0x00 followed by six digits is fully transparent, whatever its other digits say.
juce::Colour argb(juce::uint32 value)
{
    return juce::Colour(value);
}

// Holds JUCE ids first, then own ids, but not every own id: the three flat ids,
// frozenAccentColourId and the two about ids are absent, so on a look-and-feel that only had this
// table applied findTableColour answers black for them.
QuorinColours::Table makeBaseTable()
{
    using namespace juce;
    return {
        {TextButton::buttonColourId, argb(0xFF808080)},
        {TextButton::buttonOnColourId, argb(0xFF808080)},
        {TextButton::textColourOffId, argb(0xFF9C9C9C)},
        {TextButton::textColourOnId, argb(0xFFA56B2A)},
        {DrawableButton::backgroundColourId, argb(0x00000000)},
        {DrawableButton::backgroundOnColourId, argb(0x00000000)},
        {TooltipWindow::textColourId, argb(0xFFD3D3D3)},
        {TooltipWindow::outlineColourId, argb(0xFF808080)},
        {TooltipWindow::backgroundColourId, argb(0xFF000000)},
        {BubbleComponent::backgroundColourId, argb(0xFF000000)},
        {BubbleComponent::outlineColourId, argb(0xFF808080)},
        {Slider::textBoxTextColourId, argb(0xFF949494)},
        {Slider::textBoxBackgroundColourId, argb(0x00000000)},
        {Slider::textBoxHighlightColourId, argb(0xFF9BABDA)},
        {Slider::textBoxOutlineColourId, argb(0x00000000)},
        {Slider::rotarySliderFillColourId, argb(0xFFA56B2A)},
        {Label::backgroundWhenEditingColourId, argb(0x00000000)},
        {TextEditor::focusedOutlineColourId, argb(0xFF9BABDA)},
        {TabbedComponent::backgroundColourId, argb(0x00000000)},
        {TabbedButtonBar::tabTextColourId, argb(0xFF000000)},
        {TabbedButtonBar::frontTextColourId, argb(0xFF000000)},
        {TabbedButtonBar::tabOutlineColourId, argb(0xFF555555)},
        {DirectoryContentsDisplayComponent::highlightColourId, argb(0xFF9BABDA)},
        {DirectoryContentsDisplayComponent::textColourId, argb(0xFF000000)},
        {ResizableWindow::backgroundColourId, argb(0xFFD3D3D3)},
        {PopupMenu::highlightedTextColourId, argb(0xFFA56B2A)},
        {AlertWindow::backgroundColourId, argb(0xFFD3D3D3)},
        {AlertWindow::textColourId, argb(0xFF000000)},
        {ProgressBar::backgroundColourId, argb(0xFFDFDFDF)},
        {ProgressBar::foregroundColourId, argb(0xFF555555)},

        {Ids::midiLearnPopupIconDownColourId, argb(0xFF555555)},
        {Ids::midiLearnPopupTextColourId, argb(0xFFD3D3D3)},
        {Ids::changeLogBackgroundColourId, argb(0xFFD3D3D3)},
        {Ids::midiLearnPopupIconOverColourId, argb(0xFFD3D3D3)},
        {Ids::midiLearnPopupIconColourId, argb(0xFF808080)},
        {Ids::filledPathButtonDownBackgroundColourId, argb(0xFF555555)},
        {Ids::filledPathButtonBackgroundColourId, argb(0xFF555555)},
        {Ids::filledPathButtonOverBackgroundColourId, argb(0xFF555555)},
        {Ids::filledPathButtonOnColourId, argb(0xFFFFA500)},
        {Ids::filledPathButtonOffColourId, argb(0xFFD3D3D3)},
        {Ids::filledPathButtonOverColourId, argb(0xFFADD8E6)},
        {Ids::dropDownListButtonColourId, argb(0xFF808080)},
        {Ids::dropDownListTextColourId, argb(0xFF9C9C9C)},
        {Ids::savePresetTextColourId, argb(0xFF000000)},
        {Ids::functionBubbleOutlineColourId, argb(0x00000000)},
        {Ids::functionPointColourId, argb(0xFFA56B2A)},
        {Ids::functionBubbleBackgroundColourId, argb(0x00000000)},
        {Ids::functionBackgroundColourId, argb(0xFF000000)},
        {Ids::multiSliderBackgroundColourId, argb(0xFF000000)},
        {Ids::multiSliderOutlineColourId, argb(0xFF555555)},
        {Ids::arrowButtonOverTextColourId, argb(0xFFD3D3D3)},
        {Ids::popupMenuSectionHeaderColourId, argb(0xFF555555)},
        {Ids::presetsTableOddColumnTextColourId, argb(0xFF000000)},
        {Ids::presetsTableSelectedOddColumnTextColourId, argb(0xFF000000)},
        {Ids::presetsTableEvenRowColourId, argb(0xFFDEDEDE)},
        {Ids::tooltipDisplayBackgroundColourId, argb(0x00000000)},
        {Ids::tooltipDisplayBoldTextColourId, argb(0xFFD3D3D3)},
        {Ids::tooltipDisplayTextColourId, argb(0xFFD3D3D3)},
        {Ids::tooltipDisplayDefaultTextColourId, argb(0xFFD3D3D3)},
        {Ids::presetsManagerBackgroundColourId, argb(0x00000000)},
        {Ids::widgetLearnActiveColourId, argb(0xFFCD853F)},
        {Ids::draggableOutlineColourId, argb(0xFF111111)},
        {Ids::draggableFlaggedOutlineColourId, argb(0xFF4D4D4D)},
        {Ids::draggableFillColourId, argb(0xFF111111)},
        {Ids::draggableFlaggedFillColourId, argb(0xFF4D4D4D)},
        {Ids::draggableSlotColourId, argb(0xFF111111)},
        {Ids::draggableSlotCellColourId, argb(0xFF707070)},
        {Ids::draggableSlotCellOutlineColourId, argb(0xFF414141)},
        {Ids::draggableBodyColourId, argb(0xFF111111)},
        {Ids::presetInfoBackgroundColourId, argb(0xFFD3D3D3)},
        {Ids::presetInfoCaptionColourId, argb(0xFF555555)},
        {Ids::presetsTableBackgroundColourId, argb(0xFFD3D3D3)},
        {Ids::buttonsListBoxBackgroundColourId, argb(0x00000000)},
        {Ids::functionSelectedPointColourId, argb(0xFF9BABDA)},
        {Ids::presetInfoValueTextColourId, argb(0xFF000000)},
        {Ids::savePresetBackgroundColourId, argb(0x00FFFFFF)},
        {Ids::headerBackgroundColourId, argb(0xFF000000)},
        {Ids::headerSeparatorColourId, argb(0xFF333333)},
        {Ids::presetsTableSelectedRowColourId, argb(0xFF9BABDA)},
        {Ids::browserFactoryTabColourId, argb(0xFFD3D3D3)},
        {Ids::presetsTableSelectedCellColourId, argb(0xFFB7C3E4)},
        {Ids::displayTextBackgroundColourId, argb(0xFFCACACA)},
        {Ids::displayTextTextColourId, argb(0xFF000000)},
        {Ids::functionValueTextColourId, argb(0xFFD3D3D3)},
        {Ids::headerIconColourId, argb(0xFF808080)},
        {Ids::headerTextButtonOffColourId, argb(0xFF969696)},
        {Ids::presetArrowColourId, argb(0xFF808080)},
        {Ids::headerIconOverColourId, argb(0xFFA4A4A4)},
        {Ids::headerIconDownColourId, argb(0xFFA56B2A)},
        {Ids::presetsTableOddRowColourId, argb(0xFFD5D5D5)},
        {Ids::browserRecentTabColourId, argb(0xFFD3D3D3)},
        {Ids::browserUserTabColourId, argb(0xFFD3D3D3)},
        {Ids::toolWindowBackgroundColourId, argb(0xFFD3D3D3)},
        {Ids::accentColourId, argb(0xFFFFFFFF)},
        {Ids::presetsManagerTextColourId, argb(0xFF555555)},
        {Ids::presetsTableEvenColumnTextColourId, argb(0xFF000000)},
        {Ids::presetsTableSelectedEvenColumnTextColourId, argb(0xFF000000)},
        {Ids::functionCurveColourId, argb(0xFFA56B2A)},
        {Ids::widgetLearnColourId, argb(0xFF9BABDA)},
        {Ids::drawableMenuItemHighlightColourId, argb(0xFF555555)},
        {Ids::footerMidiLearnTextColourId, argb(0xFFA56B2A)},
        {Ids::confirmDialogBackgroundColourId, argb(0xFFD3D3D3)},
        {Ids::confirmDialogTextColourId, argb(0xFF000000)},
        {Ids::drawableMenuItemBackgroundColourId, argb(0xFF000000)},
        {Ids::preferencesPageColourId, argb(0xFFD3D3D3)},
        {Ids::preferencesListColourId, argb(0xFF808080)},
        {Ids::headerLogoColourId, argb(0xFF8B8B8B)},
    };
}

// Applied after the base table, so each pair here replaces the base pair of the same id, e.g.
// accentColourId and TextButton::buttonColourId. The four own ids the base table lacks (flatTrack,
// flatTickBoxWell, flatIndicator and frozenAccent) are first set here; the about ids are set by
// neither table.
QuorinColours::Table makeFlatTable()
{
    using namespace juce;
    return {
        {TextButton::buttonColourId, argb(0x00000000)},
        {TextButton::buttonOnColourId, argb(0x00000000)},
        {TextButton::textColourOffId, argb(0xFF808080)},
        {TextButton::textColourOnId, argb(0xFFAA8800)},
        {PopupMenu::highlightedTextColourId, argb(0xFFFF0000)},
        {Label::textColourId, argb(0xFFD3D3D3)},
        {CaretComponent::caretColourId, argb(0xFFD3D3D3)},
        {ToggleButton::textColourId, argb(0xFF000000)},
        {PopupMenu::backgroundColourId, argb(0xFF191919)},

        {Ids::filledPathButtonDownBackgroundColourId, argb(0x00000000)},
        {Ids::filledPathButtonBackgroundColourId, argb(0x00000000)},
        {Ids::filledPathButtonOverBackgroundColourId, argb(0x00000000)},
        {Ids::filledPathButtonOnColourId, argb(0xFFAA8800)},
        {Ids::filledPathButtonOffColourId, argb(0xFF555555)},
        {Ids::filledPathButtonOverColourId, argb(0xFF646464)},
        {Ids::dropDownListButtonColourId, argb(0x00000000)},
        {Ids::dropDownListTextColourId, argb(0xFF808080)},
        {Ids::flatTrackColourId, argb(0xFF1A1A1A)},
        {Ids::flatTickBoxWellColourId, argb(0xFF121212)},
        {Ids::flatIndicatorColourId, argb(0xFF333333)},
        {Ids::tooltipDisplayTextColourId, argb(0xFF808080)},
        {Ids::tooltipDisplayDefaultTextColourId, argb(0xFF8B0000)},
        {Ids::headerIconDownColourId, argb(0xFFFF0000)},
        {Ids::accentColourId, argb(0xFF94B3D4)},
        {Ids::frozenAccentColourId, argb(0xFF0088EE)},
    };
}

// One row of the name table: an own id and its name exactly as written in the list.
struct IdName
{
    int id;
    const char* name;
};

// #name turns the identifier into a string literal, so X(accentColourId, ...) yields an IdName
// holding the value and "accentColourId"; the array keeps the list's order, which is not value
// order.
#define QUORIN_COLOUR_ID_NAME(name, value) IdName{value, #name},
constexpr IdName idNames[] = {QUORIN_OWN_COLOUR_IDS(QUORIN_COLOUR_ID_NAME)};
#undef QUORIN_COLOUR_ID_NAME
} // namespace

// The function-local static is initialised once, on the first call, and C++ makes that
// initialisation thread-safe; every caller then gets a reference to the same table for the rest of
// the program.
const QuorinColours::Table& QuorinColours::getBaseTable()
{
    static const Table table = makeBaseTable();
    return table;
}

// Same once-only construction as getBaseTable, for the flat table.
const QuorinColours::Table& QuorinColours::getFlatTable()
{
    static const Table table = makeFlatTable();
    return table;
}

void QuorinColours::applyTable(juce::LookAndFeel& lookAndFeel, const Table& table)
{
    // Nothing is cleared first: ids the table does not name keep whatever colour the look-and-feel
    // already had, which is how the flat table layers over the base one.
    for (const auto& [id, colour] : table)
        lookAndFeel.setColour(id, colour);
}

void QuorinColours::setAccentColour(juce::LookAndFeel& lookAndFeel, juce::Colour colour)
{
    // The list mixes JUCE's enum types with the own int enum, so each id is cast to int to give
    // the braced list one element type. frozenAccentColourId is not in the set, so frozen controls
    // keep their own colour after an accent change.
    for (int id : {(int)juce::PopupMenu::highlightedTextColourId, (int)ColourIds::accentColourId,
                   (int)juce::TextButton::textColourOnId, (int)ColourIds::headerIconDownColourId,
                   (int)ColourIds::footerMidiLearnTextColourId})
        lookAndFeel.setColour(id, colour);
}

juce::Colour QuorinColours::findTableColour(const juce::LookAndFeel& lookAndFeel, int colourId)
{
    // LookAndFeel::findColour asserts in debug builds for an unknown id; answer black without it.
    return lookAndFeel.isColourSpecified(colourId) ? lookAndFeel.findColour(colourId) : juce::Colours::black;
}

juce::String QuorinColours::getIdName(int colourId)
{
    // Linear scan over the name table; a JUCE id such as TextButton::buttonColourId is never in it
    // and so yields an empty string.
    for (const auto& entry : idNames)
        if (entry.id == colourId)
            return entry.name;
    return {};
}

int QuorinColours::findIdByName(const juce::String& name)
{
    // The comparison is exact and case-sensitive: "accentColourId" finds its id, while
    // "AccentColourId" returns 0. A 0 cannot be mistaken for an own id, because no entry in the
    // list has that value.
    for (const auto& entry : idNames)
        if (name == entry.name)
            return entry.id;
    return 0;
}

const std::vector<int>& QuorinColours::getAllIds()
{
    // Built once by a lambda that runs inside the static initialiser. Sorting is needed because
    // list order is not value order: confirmDialogBackgroundColourId (0x0CEF0210) is listed after
    // aboutBackgroundColourId (0x0CEF08C0).
    static const std::vector<int> ids = []
    {
        std::vector<int> all;
        for (const auto& entry : idNames)
            all.push_back(entry.id);
        std::sort(all.begin(), all.end());
        return all;
    }();
    return ids;
}
} // namespace quorin
