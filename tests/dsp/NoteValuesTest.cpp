/*
 * Tests the table of note values: its names, the unreduced divisions stored for each, lengths in
 * seconds for a tempo and time-signature denominator, and the search for the nearest entry. Cases
 * refer to entries by name and find their index by scanning getName, so a renamed entry fails the
 * ASSERT_GE rather than testing the wrong value.
 */
#include "framework/dsp/NoteValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

using quorin::NoteValues;

TEST(NoteValues, lengthsFollowTempoAndTimeSignatureDenominator)
{
    struct Case
    {
        const char* name;
        double tempo;
        int denominator;
        float seconds;
    };
    // At 120 with denominator 4 a beat is a quarter, so 1/4 is 0.5 s. With denominator 8 the beat
    // is an eighth and 1/4 lasts 1 s. A NaN tempo gives the same length as 120.
    const Case cases[] = {
        {"1/4", 120.0, 4, 0.5f},
        {"1/8d", 120.0, 4, 0.375f},
        {"1/4T", 120.0, 4, 1.0f / 3.0f},
        {"2/1d", 120.0, 4, 6.0f},
        {"1/16T", 120.0, 4, 1.0f / 12.0f},
        {"1/4", 120.0, 8, 1.0f},
        {"1/4", 120.0, 4, 0.5f},
        {"1/2T", 90.0, 4, 8.0f / 9.0f},
        {"2/1d", 10.0, 4, 72.0f},
        {"1/1", 60.0, 2, 2.0f},
        {"1/4", 0.0, 4, 60.0f}, // tempo floored at 1
        {"1/4", std::numeric_limits<double>::quiet_NaN(), 4, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.tempo) + "/" +
                     std::to_string(c.denominator));
        // Returns -1 when no entry has the name.
        const int index = [&]
        {
            for (int i = 0; i < NoteValues::count; ++i)
                if (std::string(NoteValues::getName(i)) == c.name)
                    return i;
            return -1;
        }();
        ASSERT_GE(index, 0);
        // The tolerance is one millionth of the expected length, so long and short values are held
        // to the same relative accuracy.
        EXPECT_NEAR(NoteValues::getLengthSeconds(NoteValues::getNoteDivision(index), c.tempo, c.denominator),
                    c.seconds, 1.0e-6f * c.seconds);
    }
}

TEST(NoteValues, tableKeepsUnreducedFractionsInTripletPlainDottedOrder)
{
    struct Entry
    {
        const char* name;
        NoteValues::Division division;
    };
    // Triplets are stored unreduced, e.g. 1/16T as {2, 48}. Division equality compares fields, not
    // values, which is why {1, 24} below finds nothing.
    const Entry table[] = {
        {"1/16T", {2, 48}}, {"1/16", {1, 16}}, {"1/16d", {3, 32}}, {"1/8T", {2, 24}}, {"1/8", {1, 8}},
        {"1/8d", {3, 16}},  {"1/4T", {2, 12}}, {"1/4", {1, 4}},    {"1/4d", {3, 8}},  {"1/2T", {1, 3}},
        {"1/2", {1, 2}},    {"1/2d", {3, 4}},  {"1/1T", {2, 3}},   {"1/1", {1, 1}},   {"1/1d", {3, 2}},
        {"2/1T", {4, 3}},   {"2/1", {2, 1}},   {"2/1d", {3, 1}},
    };
    ASSERT_EQ(std::size(table), (size_t)NoteValues::count);
    for (int i = 0; i < NoteValues::count; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_STREQ(NoteValues::getName(i), table[i].name);
        EXPECT_EQ(NoteValues::getNoteDivision(i), table[i].division);
        EXPECT_EQ(NoteValues::getIndex(NoteValues::getNoteDivision(i)), i);
    }
    EXPECT_EQ(NoteValues::getIndex({1, 24}), -1);
    // Indices outside the table fall back to a quarter note.
    for (int outside : {-1, 18, 1000})
        EXPECT_EQ(NoteValues::getNoteDivision(outside), (NoteValues::Division{1, 4}));
}

TEST(NoteValues, nearestNoteValue)
{
    const auto lengthOf = [](int index)
    { return (double)NoteValues::getLengthSeconds(NoteValues::getNoteDivision(index), 120.0, 4); };
    struct Case
    {
        double tempo;
        int denominator;
        double seconds;
        int index;
    };
    // At 120, 0.38 s is nearest 1/8d (0.375 s, index 5) and 0.33 s nearest 1/4T (0.333 s, index
    // 6). 100 s clamps to the longest entry, 2/1d. A NaN length picks index 0, and an infinite
    // tempo gives the result for 120.
    const Case cases[] = {
        {120.0, 4, 0.38, 5},
        {120.0, 4, 0.33, 6},
        {120.0, 4, 0.5, 7},
        {120.0, 4, 100.0, 17}, // a filter rate of 0 Hz searched as 1 / 0.01
        {120.0, 8, 1.0, 7},
        {60.0, 4, 1.0, 7},
        {120.0, 4, 0.0, 0},
        // Exactly halfway between "1/8" and "1/4T": the lower index wins.
        {120.0, 4, (lengthOf(4) + lengthOf(6)) / 2.0, 4},
        {120.0, 4, std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 4, 0.5, 7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.seconds) + " s at " + std::to_string(c.tempo));
        // Index and division searches must agree.
        EXPECT_EQ(NoteValues::findNearestNoteIndex(c.tempo, c.denominator, c.seconds), c.index);
        EXPECT_EQ(NoteValues::findNearestNoteDivision(c.tempo, c.denominator, c.seconds),
                  NoteValues::getNoteDivision(c.index));
    }
}
