/*
 * Checks that interface methods sit at the vtable slot numbers hosts call them by. Each slot is
 * read from a pointer to the virtual member, so a declaration moved or added ahead of a method
 * shifts its slot and fails here.
 */
#include "AAX_IACFEffectGUI.h"
#include "AAX_IACFEffectParameters.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
/** The vtable entry a virtual member function occupies (Itanium C++ ABI: a pointer to a virtual
    member holds one plus the entry's byte offset). */
template <typename Member> long slotOf(Member member)
{
    // A pointer to member is two words under this ABI; the first word holds the encoded offset.
    static_assert(sizeof(Member) == 2 * sizeof(void*));
    long encoded = 0;
    std::memcpy(&encoded, &member, sizeof encoded);
    // For slot 3 with 8-byte pointers, the first word is 1 + 3*8 = 25, and (25 - 1) / 8 gives back
    // 3. The decoding holds only for virtual members.
    return (encoded - 1) / static_cast<long>(sizeof(void*));
}
} // namespace

TEST(AaxSlotOrder, EffectParametersOperationsSitInTheSlotsTheHostCalls)
{
    using P = AAX_IACFEffectParameters_V4;
    EXPECT_EQ(slotOf(&P::Initialize), 3);
    EXPECT_EQ(slotOf(&P::GetNumberOfParameters), 6);
    EXPECT_EQ(slotOf(&P::GetParameter), 16);
    EXPECT_EQ(slotOf(&P::GetParameterValueInfo), 19);
    EXPECT_EQ(slotOf(&P::SetParameterNormalizedRelative), 25);
    EXPECT_EQ(slotOf(&P::UpdateParameterNormalizedValue), 29);
    EXPECT_EQ(slotOf(&P::GenerateCoefficients), 31);
    EXPECT_EQ(slotOf(&P::GetChunk), 36);
    EXPECT_EQ(slotOf(&P::GetNumberOfChanges), 39);
    EXPECT_EQ(slotOf(&P::DoMIDITransfers), 44);
    EXPECT_EQ(slotOf(&P::RenderAudio_Hybrid), 45);
    EXPECT_EQ(slotOf(&P::UpdateControlMIDINodes), 47);
    EXPECT_EQ(slotOf(&P::GetCurveDataDisplayRange), 49);
    EXPECT_EQ(slotOf(&P::UpdatePageTable), 50);
}

TEST(AaxSlotOrder, EditorOperationsSitInTheSlotsTheHostCalls)
{
    using G = AAX_IACFEffectGUI;
    EXPECT_EQ(slotOf(&G::Initialize), 3);
    EXPECT_EQ(slotOf(&G::SetViewContainer), 6);
    EXPECT_EQ(slotOf(&G::GetViewSize), 7);
    EXPECT_EQ(slotOf(&G::ParameterUpdated), 10);
    EXPECT_EQ(slotOf(&G::SetControlHighlightInfo), 12);
}
