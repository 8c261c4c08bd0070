#pragma once

#include "framework/lookandfeel/QuorinColourIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace quorin
{
/** The framework's two default colour tables and the operations on them. */
class QuorinColours
{
public:
    using Table = std::vector<std::pair<int, juce::Colour>>;

    /** The base table every QuorinLookAndFeel applies in its constructor, in table order. */
    static const Table& getBaseTable();
    /** The flat table a flat style applies after the base table. */
    static const Table& getFlatTable();

    /** Calls setColour for each pair in order, so a later pair with the same id wins. */
    static void applyTable(juce::LookAndFeel& lookAndFeel, const Table& table);

    /** Sets the one colour on the five ids of the accent set. */
    static void setAccentColour(juce::LookAndFeel& lookAndFeel, juce::Colour colour);

    /** The table colour of a look-and-feel: opaque black for an id it does not know. */
    static juce::Colour findTableColour(const juce::LookAndFeel& lookAndFeel, int colourId);

    /** The name of an own id ("accentColourId"), empty for any other value. */
    static juce::String getIdName(int colourId);
    /** The own id of that name, or 0 when there is none. */
    static int findIdByName(const juce::String& name);
    /** Every own id, in ascending order. */
    static const std::vector<int>& getAllIds();
};
} // namespace quorin
