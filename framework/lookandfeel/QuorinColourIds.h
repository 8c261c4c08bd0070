/*
 * Defines the framework's own colour identifiers once, as an X-macro list of name and value pairs,
 * and expands that list into an unnamed int enum in quorin::ColourIds. QuorinColours.cpp expands
 * the same list a second time to build its name table. An entry added here therefore becomes at
 * once an enumerator, a name that getIdName and findIdByName resolve, and a member of getAllIds.
 * The entries are not listed in ascending value order; getAllIds sorts them itself.
 */
#pragma once

// The framework's own colour identifiers. Product code, themes and components name them by value,
// so the values never change. JUCE's own identifiers lie in 0x01000000 .. 0x0100FFFF.

// clang-format off
#define QUORIN_OWN_COLOUR_IDS(X) \
    X(midiLearnPopupIconDownColourId,             0x00C1AAE0) \
    X(midiLearnPopupTextColourId,                 0x00C837F0) \
    X(changeLogBackgroundColourId,                0x00C89320) \
    X(midiLearnPopupIconOverColourId,             0x00C8CBA0) \
    X(midiLearnPopupIconColourId,                 0x00C8EEA0) \
    X(filledPathButtonDownBackgroundColourId,     0x01320100) \
    X(filledPathButtonBackgroundColourId,         0x01320101) \
    X(filledPathButtonOverBackgroundColourId,     0x01320102) \
    X(filledPathButtonOnColourId,                 0x01320103) \
    X(filledPathButtonOffColourId,                0x01320104) \
    X(filledPathButtonOverColourId,               0x01320105) \
    X(dropDownListButtonColourId,                 0x0AE02310) \
    X(dropDownListTextColourId,                   0x0AE0A910) \
    X(savePresetTextColourId,                     0x0C010101) \
    X(functionBubbleOutlineColourId,              0x0C01CEAB) \
    X(functionPointColourId,                      0x0C0921F0) \
    X(flatTrackColourId,                          0x0C098126) \
    X(flatTickBoxWellColourId,                    0x0C098127) \
    X(flatIndicatorColourId,                      0x0C098986) \
    X(functionBubbleBackgroundColourId,           0x0C098AAB) \
    X(functionBackgroundColourId,                 0x0C098CF0) \
    X(multiSliderBackgroundColourId,              0x0C109CF0) \
    X(multiSliderOutlineColourId,                 0x0C23EEF0) \
    X(arrowButtonOverTextColourId,                0x0C322ADA) \
    X(popupMenuSectionHeaderColourId,             0x0C323DEA) \
    X(presetsTableOddColumnTextColourId,          0x0C326320) \
    X(presetsTableSelectedOddColumnTextColourId,  0x0C326322) \
    X(presetsTableEvenRowColourId,                0x0C326600) \
    X(tooltipDisplayBackgroundColourId,           0x0C32AADA) \
    X(tooltipDisplayBoldTextColourId,             0x0C32AADD) \
    X(tooltipDisplayTextColourId,                 0x0C32AADE) \
    X(tooltipDisplayDefaultTextColourId,          0x0C32AADF) \
    X(presetsManagerBackgroundColourId,           0x0C4B7E90) \
    X(widgetLearnActiveColourId,                  0x0C6B0101) \
    X(draggableOutlineColourId,                   0x0C729F23) \
    X(draggableFlaggedOutlineColourId,            0x0C729F24) \
    X(draggableFillColourId,                      0x0C729F25) \
    X(draggableFlaggedFillColourId,               0x0C729F26) \
    X(draggableSlotColourId,                      0x0C72EC21) \
    X(draggableSlotCellColourId,                  0x0C72EC22) \
    X(draggableSlotCellOutlineColourId,           0x0C72EC23) \
    X(draggableBodyColourId,                      0x0C73AC21) \
    X(presetInfoBackgroundColourId,               0x0C8EFC40) \
    X(presetInfoCaptionColourId,                  0x0C9147E0) \
    X(presetsTableBackgroundColourId,             0x0C9366FE) \
    X(buttonsListBoxBackgroundColourId,           0x0C988C21) \
    X(functionSelectedPointColourId,              0x0C9921F0) \
    X(presetInfoValueTextColourId,                0x0C9A2BE0) \
    X(savePresetBackgroundColourId,               0x0C9A2EB0) \
    X(headerBackgroundColourId,                   0x0C9A2F31) \
    X(headerSeparatorColourId,                    0x0C9A3EF1) \
    X(presetsTableSelectedRowColourId,            0x0C9A43FE) \
    X(browserFactoryTabColourId,                  0x0C9ACBE0) \
    X(presetsTableSelectedCellColourId,           0x0C9BBAFE) \
    X(displayTextBackgroundColourId,              0x0CBDEF31) \
    X(displayTextTextColourId,                    0x0CBDEF32) \
    X(functionValueTextColourId,                  0x0CCEFEA2) \
    X(headerIconColourId,                         0x0CD123F2) \
    X(headerTextButtonOffColourId,                0x0CD1241A) \
    X(presetArrowColourId,                        0x0CD124E2) \
    X(headerIconOverColourId,                     0x0CD12612) \
    X(headerIconDownColourId,                     0x0CD19812) \
    X(presetsTableOddRowColourId,                 0x0CD2E3D3) \
    X(browserRecentTabColourId,                   0x0CD2EFD3) \
    X(browserUserTabColourId,                     0x0CD3EAD3) \
    X(toolWindowBackgroundColourId,               0x0CD70E33) \
    X(accentColourId,                             0x0CDAA210) \
    X(frozenAccentColourId,                       0x0CDAA211) \
    X(presetsManagerTextColourId,                 0x0CDBD8D3) \
    X(presetsTableEvenColumnTextColourId,         0x0CDDEED3) \
    X(presetsTableSelectedEvenColumnTextColourId, 0x0CDDEED5) \
    X(functionCurveColourId,                      0x0CE38CF0) \
    X(widgetLearnColourId,                        0x0CE42EB0) \
    X(drawableMenuItemHighlightColourId,          0x0CE961C0) \
    X(footerMidiLearnTextColourId,                0x0CED29C2) \
    X(aboutBackgroundColourId,                    0x0CEF08C0) \
    X(confirmDialogBackgroundColourId,            0x0CEF0210) \
    X(confirmDialogTextColourId,                  0x0CEF14A0) \
    X(aboutTextColourId,                          0x0CEF28A0) \
    X(drawableMenuItemBackgroundColourId,         0x0CEF67E0) \
    X(preferencesPageColourId,                    0x0CEF67F0) \
    X(preferencesListColourId,                    0x0CEF68C0) \
    X(headerLogoColourId,                         0x0CFE3380)
// clang-format on

namespace quorin::ColourIds
{
// Turns one list entry into an enumerator with a trailing comma, e.g. X(accentColourId,
// 0x0CDAA210) becomes accentColourId = 0x0CDAA210, which the enum accepts even after its last
// member.
#define QUORIN_COLOUR_ID_ENUMERATOR(name, value) name = value,
// An unnamed enum with int as its underlying type: its enumerators convert to int without a cast,
// so they can be passed straight to setColour and findColour and stored as the int half of a
// QuorinColours::Table pair.
enum : int
{
    // Expands every entry of the list; the helper macro is undefined right after, so its name does
    // not leak into the files that include this header.
    QUORIN_OWN_COLOUR_IDS(QUORIN_COLOUR_ID_ENUMERATOR)
};
#undef QUORIN_COLOUR_ID_ENUMERATOR
} // namespace quorin::ColourIds
