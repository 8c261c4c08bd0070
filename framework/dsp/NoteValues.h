#pragma once

namespace quorin
{
/** The 18 note values that synced delay times and the synced filter LFO use, and their
    conversions to and from seconds at a tempo and time signature.

    Entries run in groups of triplet, plain, dotted from "1/16T" to "2/1d". Fractions of a whole
    note are kept unreduced (2/48, not 1/24) and compared as pairs. */
class NoteValues
{
public:
    struct Division
    {
        int numerator = 1;
        int denominator = 4;

        bool operator==(const Division&) const = default;
    };

    static constexpr int count = 18;

    /** The entry at index; any index outside 0 to 17 gives 1/4. */
    static Division getNoteDivision(int index);

    /** The entry's name ("1/16T" ... "2/1d"); an empty text outside 0 to 17. */
    static const char* getName(int index);

    /** The index of a division in the table, or -1 when it is not one of the entries. */
    static int getIndex(Division division);

    /** Length in seconds: (numerator x timeSigDenominator / max(denominator, 1)) x 60 / max(tempo, 1),
        in single precision. A tempo that is not a finite number counts as 120 BPM. */
    static float getLengthSeconds(Division division, double tempo, int timeSigDenominator);

    /** The entry whose length is nearest to seconds; ties go to the lower index. */
    static Division findNearestNoteDivision(double tempo, int timeSigDenominator, double seconds);

    /** The index of findNearestNoteDivision. */
    static int findNearestNoteIndex(double tempo, int timeSigDenominator, double seconds);
};
} // namespace quorin
