/*
 * Holds the note-value table and the conversions built on it. Index lookups outside the table fall
 * back to 1/4 or an empty name. The nearest-value search measures every entry with
 * getLengthSeconds.
 */
#include "framework/dsp/NoteValues.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorin
{
namespace
{
struct Entry
{
    const char* name;
    NoteValues::Division division;
};

// The order matches the header's index scheme. getIndex compares pairs exactly, so {2, 6} finds
// nothing even though 1/2T is stored as {1, 3}.
constexpr std::array<Entry, NoteValues::count> table{{
    {"1/16T", {2, 48}},
    {"1/16", {1, 16}},
    {"1/16d", {3, 32}},
    {"1/8T", {2, 24}},
    {"1/8", {1, 8}},
    {"1/8d", {3, 16}},
    {"1/4T", {2, 12}},
    {"1/4", {1, 4}},
    {"1/4d", {3, 8}},
    {"1/2T", {1, 3}},
    {"1/2", {1, 2}},
    {"1/2d", {3, 4}},
    {"1/1T", {2, 3}},
    {"1/1", {1, 1}},
    {"1/1d", {3, 2}},
    {"2/1T", {4, 3}},
    {"2/1", {2, 1}},
    {"2/1d", {3, 1}},
}};

bool isValidIndex(int index)
{
    return index >= 0 && index < NoteValues::count;
}
} // namespace

NoteValues::Division NoteValues::getNoteDivision(int index)
{
    return isValidIndex(index) ? table[(size_t)index].division : Division{1, 4};
}

const char* NoteValues::getName(int index)
{
    return isValidIndex(index) ? table[(size_t)index].name : "";
}

int NoteValues::getIndex(Division division)
{
    for (int i = 0; i < count; ++i)
        if (table[(size_t)i].division == division)
            return i;
    return -1;
}

float NoteValues::getLengthSeconds(Division division, double tempo, int timeSigDenominator)
{
    if (!std::isfinite(tempo))
        tempo = 120.0;
    // At 120 BPM in 4/4, 1/8d gives 3 x 4 / 16 = 0.75 beats, and 0.75 x 0.5 s = 0.375 s.
    const auto beats =
        (float)(division.numerator * timeSigDenominator) / (float)std::max(division.denominator, 1);
    return beats * (60.0f / (float)std::max(tempo, 1.0));
}

NoteValues::Division NoteValues::findNearestNoteDivision(double tempo, int timeSigDenominator, double seconds)
{
    return table[(size_t)findNearestNoteIndex(tempo, timeSigDenominator, seconds)].division;
}

int NoteValues::findNearestNoteIndex(double tempo, int timeSigDenominator, double seconds)
{
    // The strict less-than keeps the first of equal distances. A NaN in seconds never compares
    // less, so the search returns index 0.
    double best = 1000000.0;
    int result = 0;
    for (int i = 0; i < count; ++i)
    {
        const double distance = std::abs(
            (double)getLengthSeconds(table[(size_t)i].division, tempo, timeSigDenominator) - seconds);
        if (distance < best)
        {
            best = distance;
            result = i;
        }
    }
    return result;
}
} // namespace quorin
