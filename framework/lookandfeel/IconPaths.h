#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorin
{
/** The framework's icons, stored as JUCE path streams and loaded into new paths (non-zero
    winding). Scaled icons fit, centred and with their proportions kept, into a box 2 s wide and
    s high. */
namespace IconPaths
{
/** Number of stored icons: iconPath01 to iconPath36. */
constexpr int numIcons = 36;

juce::Path iconPath01();           ///< the product's header logo
juce::Path iconPath02();           ///< search, in the preset browser's tabs
juce::Path iconPath03();           ///< randomise parameters
juce::Path iconPath04();           ///< move, on the grip of a draggable component
juce::Path iconPath05();           ///< copy the active state to the inactive one
juce::Path iconPath06();           ///< enable MIDI
juce::Path iconPath07();           ///< second A/B state
juce::Path iconPath08();           ///< first A/B state
juce::Path iconPath09();           ///< redo
juce::Path iconPath10();           ///< undo
juce::Path iconPath11();           ///< ducking on/off
juce::Path iconPath12();           ///< next preset (the previous-preset button turns it by half a turn)
juce::Path iconPath13();           ///< filter on/off
juce::Path iconPath14(float size); ///< phase invert
juce::Path iconPath15(float size); ///< link
juce::Path iconPath16();           ///< freeze parameters
juce::Path iconPath17();           ///< preferences
juce::Path iconPath18();           ///< clear (search field, MIDI CC learn)
/** The eighteen note values "1/16T" .. "2/1d", in that order. */
juce::Path iconPath19(float size);
juce::Path iconPath20(float size);
juce::Path iconPath21(float size);
juce::Path iconPath22(float size);
juce::Path iconPath23(float size);
juce::Path iconPath24(float size);
juce::Path iconPath25(float size);
juce::Path iconPath26(float size);
juce::Path iconPath27(float size);
juce::Path iconPath28(float size);
juce::Path iconPath29(float size);
juce::Path iconPath30(float size);
juce::Path iconPath31(float size);
juce::Path iconPath32(float size);
juce::Path iconPath33(float size);
juce::Path iconPath34(float size);
juce::Path iconPath35(float size);
juce::Path iconPath36(float size);

/** Icon n (1 to 36), scaled when that icon is a scaled one; an empty path for any other n. */
juce::Path getIconPath(int number, float size = 16.0f);
/** Whether icon n is laid out into a box of a given size. */
bool isScaledIcon(int number);
/** The stored stream of icon n (its bytes, two zero bytes after the end marker included); an
    empty block for any other n. */
juce::MemoryBlock getIconStream(int number);

/** The tick of tick boxes and menus, unscaled. */
juce::Path tickPath();

/** Loads a path stream; reading stops at its end marker. */
juce::Path loadPathStream(const void* data, size_t size);
} // namespace IconPaths
} // namespace quorin
