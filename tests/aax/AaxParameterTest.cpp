/*
 * Checks the number, linear-taper and two-state display helpers on their own, then float
 * parameters: their steps, identifier limit, short names, text conversion, and automation that
 * waits for the host. It ends with the parameter manager. Parameter tests run in the
 * AaxRuntimeTest fixture, whose host records assertions so the tests can read them back.
 */
#include "AaxTestSupport.h"

#include "AAX_CBinaryDisplayDelegate.h"
#include "AAX_CParameterManager.h"

#include <cmath>

using namespace quorin::aaxtest;

namespace
{
struct DisplayCase
{
    float value;
    int32_t maxChars; // -2: no limit given
    const char* expected;
};

// Converts through a three-decimal float delegate into text pre-filled with "stale", so cases
// expecting an empty string prove the delegate overwrote it; maxChars -2 picks the overload
// without a limit.
std::string display(float value, int32_t maxChars)
{
    AAX_CNumberDisplayDelegate<float, 3> delegate;
    AAX_CString text("stale");
    const bool converted = maxChars == -2 ? delegate.ValueToString(value, &text)
                                          : delegate.ValueToString(value, maxChars, &text);
    EXPECT_TRUE(converted);
    return text.Get();
}
} // namespace

TEST(AaxNumberDisplay, WritesThreeDecimalsAndCutsToTheLimitWithoutABarePoint)
{
    // Worked cuts: 12.345 at 4 gives "12.3", and at 3 gives "12" rather than "12."; 100 at 4 gives
    // "100" because "100." would end in a point; "2.500" fits 5 exactly; limits of 0 and -1 give
    // empty text.
    const DisplayCase cases[] = {
        {0.5f, -2, "0.500"}, {-12.0f, -2, "-12.000"}, {12.345f, 4, "12.3"},
        {12.345f, 3, "12"},  {100.0f, 4, "100"},      {2.5f, 5, "2.500"},
        {12.345f, 0, ""},    {12.345f, -1, ""},       {1.0f, 100, "1.000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.value) + " at " + std::to_string(c.maxChars));
        EXPECT_EQ(display(c.value, c.maxChars), c.expected);
    }
}

TEST(AaxNumberDisplay, ReadsALeadingNumberAndRefusesText)
{
    AAX_CNumberDisplayDelegate<float, 3> delegate;
    float value = 7.0f;
    // Leading spaces are skipped, and the text after the number, " dB", is ignored.
    EXPECT_TRUE(delegate.StringToValue(AAX_CString("  -2.25 dB"), &value));
    EXPECT_FLOAT_EQ(value, -2.25f);
    // A refused string still writes the output: the -2.25 from before becomes 0.
    EXPECT_FALSE(delegate.StringToValue(AAX_CString("loud"), &value));
    EXPECT_EQ(value, 0.0f);
}

TEST(AaxLinearTaper, ClampsInTheRealDomainWhateverTheOrderOfItsBounds)
{
    const AAX_CLinearTaperDelegate<float, 0> unit(0.0f, 1.0f);
    // Normalized values outside 0..1 come back as the nearer bound.
    EXPECT_EQ(unit.NormalizedToReal(1.5), 1.0f);
    EXPECT_EQ(unit.NormalizedToReal(-0.2), 0.0f);
    EXPECT_DOUBLE_EQ(unit.RealToNormalized(0.25f), 0.25);

    // With the high bound given first, clamping still keeps values within 2..10, while normalized
    // 0 maps to the first bound (10) and 1 to the second (2).
    const AAX_CLinearTaperDelegate<float, 0> reversed(10.0f, 2.0f);
    EXPECT_EQ(reversed.ConstrainRealValue(20.0f), 10.0f);
    EXPECT_EQ(reversed.ConstrainRealValue(0.0f), 2.0f);
    EXPECT_EQ(reversed.NormalizedToReal(0.0), 10.0f);
    EXPECT_EQ(reversed.NormalizedToReal(1.0), 2.0f);

    const AAX_CLinearTaperDelegate<float, 0> flat(5.0f, 5.0f);
    // A zero-width range gives 0.5 for any real value, and every normalized value maps back to 5.
    EXPECT_EQ(flat.RealToNormalized(123.0f), 0.5);
    EXPECT_EQ(flat.NormalizedToReal(0.9), 5.0f);
}

TEST(AaxBinaryDisplay, ShowsAndReadsItsTwoTexts)
{
    // The first text stands for false and the second for true; any other text is refused.
    AAX_CBinaryDisplayDelegate<bool> delegate("off", "on");
    AAX_CString text;
    EXPECT_TRUE(delegate.ValueToString(true, &text));
    EXPECT_STREQ(text.Get(), "on");
    bool value = true;
    EXPECT_TRUE(delegate.StringToValue(AAX_CString("off"), &value));
    EXPECT_FALSE(value);
    EXPECT_FALSE(delegate.StringToValue(AAX_CString("maybe"), &value));
}

class AaxParameter : public AaxRuntimeTest
{
};

TEST_F(AaxParameter, StepsMapBetweenStepNumbersAndNormalisedValues)
{
    // The fixture's float parameter has 128 steps, numbered 0 to 127, so step n is n/127
    // normalized.
    std::unique_ptr<AAX_CParameter<float>> parameter(makeFloatParameter("Mix", "Mix"));
    EXPECT_EQ(parameter->GetNumberOfSteps(), 128u);
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValueFromStep(127), 1.0);
    EXPECT_DOUBLE_EQ(parameter->GetNormalizedValueFromStep(64), 64.0 / 127.0);
    EXPECT_EQ(parameter->GetStepValueFromNormalizedValue(0.5), 64u); // 63.5 goes up
    // Out-of-range input is clamped to the last step, and NaN lands on step 0.
    EXPECT_EQ(parameter->GetStepValueFromNormalizedValue(2.0), 127u);
    EXPECT_EQ(parameter->GetStepValueFromNormalizedValue(std::nan("")), 0u);

    parameter->SetStepValue(64);
    EXPECT_EQ(parameter->GetStepValue(), 64u);

    // With a single step, every step number maps to 0 and every normalized value maps to step 0.
    parameter->SetNumberOfSteps(1);
    EXPECT_EQ(parameter->GetNormalizedValueFromStep(5), 0.0);
    EXPECT_EQ(parameter->GetStepValueFromNormalizedValue(0.7), 0u);
    parameter->SetStepValue(0);
    EXPECT_EQ(parameter->GetStepValue(), 0u);

    // Zero steps are refused: the count becomes 1 and the host receives the failed check's text.
    parameter->SetNumberOfSteps(0);
    EXPECT_EQ(parameter->GetNumberOfSteps(), 1u);
    EXPECT_EQ(assertionNotes(), std::vector<std::string>{"0 < numSteps"});
}

TEST_F(AaxParameter, IdentifiersOfThirtyTwoCharactersOrMoreAreCutToThirtyOneWithAnAssertion)
{
    const std::string exact(31, 'a');
    std::unique_ptr<AAX_CParameter<float>> fits(makeFloatParameter(exact.c_str(), "A"));
    EXPECT_EQ(fits->Identifier(), exact);
    EXPECT_TRUE(host.assertions.empty());

    // 35 characters: only the 31 'b's survive, and the assertion names the length check.
    const std::string longer = std::string(31, 'b') + "cdef";
    std::unique_ptr<AAX_CParameter<float>> cut(makeFloatParameter(longer.c_str(), "B"));
    EXPECT_EQ(std::string(cut->Identifier()), std::string(31, 'b'));
    EXPECT_EQ(assertionNotes(), std::vector<std::string>{"len < eParemeterDefaultMaxIdentifierSize"});

    // A cloned value carries the shortened identifier, not the one passed in.
    std::unique_ptr<AAX_IParameterValue> value(cut->CloneValue());
    EXPECT_EQ(std::string(value->Identifier()), std::string(31, 'b'));
}

TEST_F(AaxParameter, ShortenedNamesPickTheLongestThatFits)
{
    std::unique_ptr<AAX_CParameter<float>> parameter(
        makeFloatParameter("Fb", "Feedback Amt")); // 12 characters
    parameter->AddShortenedName(AAX_CString("Feedback"));
    parameter->AddShortenedName(AAX_CString("Fbck"));
    // Each limit gets the longest name that fits: 9 allows "Feedback" (8) and 5 allows "Fbck" (4).
    // At 2 nothing fits and the shortest, "Fbck", is used; at -1 the full name comes back.
    const std::pair<int32_t, const char*> cases[] = {{12, "Feedback Amt"}, {20, "Feedback Amt"},
                                                     {9, "Feedback"},      {5, "Fbck"},
                                                     {2, "Fbck"},          {-1, "Feedback Amt"}};
    for (const auto& [length, expected] : cases)
    {
        SCOPED_TRACE(length);
        EXPECT_STREQ(parameter->ShortenedName(length).Get(), expected);
    }
    // A second four-character name becomes the answer at 5, so between equal lengths the later one
    // wins.
    parameter->AddShortenedName(AAX_CString("FdBk"));
    EXPECT_STREQ(parameter->ShortenedName(5).Get(), "FdBk");
}

TEST_F(AaxParameter, TextsConvertThroughTheDisplayAndRefuseOutOfRangeValues)
{
    std::unique_ptr<AAX_CParameter<float>> parameter(makeFloatParameter("Mix", "Mix", 0.25f));
    AAX_CString text;
    // 0.25 shows with three decimals; with a 4-character limit, 0.5 shows as "0.50".
    EXPECT_TRUE(parameter->GetValueString(&text));
    EXPECT_STREQ(text.Get(), "0.250");
    EXPECT_TRUE(parameter->GetStringFromNormalizedValue(0.5, 4, text));
    EXPECT_STREQ(text.Get(), "0.50");
    // Values outside the taper are clamped, so the text is that of the bound.
    EXPECT_TRUE(parameter->GetStringFromNormalizedValue(3.0, text));
    EXPECT_STREQ(text.Get(), "1.000");

    EXPECT_TRUE(parameter->SetValueFromString(AAX_CString("0.75")));
    EXPECT_FLOAT_EQ(parameter->GetNormalizedValue(), 0.75);
    // Unparsable text returns false and leaves the value at 0.75.
    EXPECT_FALSE(parameter->SetValueFromString(AAX_CString("half")));
    EXPECT_FLOAT_EQ(parameter->GetNormalizedValue(), 0.75);

    double normalized = -1;
    // A failed conversion leaves the output untouched, so -1 survives.
    EXPECT_FALSE(parameter->GetNormalizedValueFromString(AAX_CString("x"), &normalized));
    EXPECT_EQ(normalized, -1);
    // A float parameter refuses the bool and double setters and keeps its value.
    EXPECT_FALSE(parameter->SetValueWithBool(true));
    EXPECT_FALSE(parameter->SetValueWithDouble(0.1));
    EXPECT_FLOAT_EQ(parameter->GetNormalizedValue(), 0.75);
}

TEST_F(AaxParameter, WithAnAutomationDelegateAValueChangesOnlyWhenTheHostConfirmsIt)
{
    // Building the effect registers Gain with the fixture's controller.
    auto effect = makeEffect({{"Gain", 0.5f}}, false);
    AAX_IParameter* gain = effect->parameter("Gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(controller.registered.count("Gain"), 1u);

    // Setting a value only sends a touch, a set request and a release, and the parameter keeps 0.5
    // until the host answers. The request carries 0.8f widened to double, hence 0.800000012.
    gain->SetNormalizedValue(0.8);
    float value = 0;
    gain->GetValueAsFloat(&value);
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(controller.automationCalls,
              (std::vector<std::string>{"touch Gain", "set Gain 0.800000012", "release Gain"}));

    // Once confirm returns 1, the value reads 0.8 and the parameter posts it as its current value.
    EXPECT_EQ(confirm(*effect), 1);
    gain->GetValueAsFloat(&value);
    EXPECT_EQ(value, 0.8f);
    EXPECT_EQ(controller.automationCalls.back(), "current Gain 0.800000012");

    // The host confirming the value the parameter already has is not reported back.
    const auto callsBefore = controller.automationCalls.size();
    gain->UpdateNormalizedValue(gain->GetNormalizedValue());
    EXPECT_EQ(controller.automationCalls.size(), callsBefore);

    // Uninitialize leaves nothing registered with the controller.
    effect->Uninitialize();
    EXPECT_TRUE(controller.registered.empty());
}

TEST(AaxParameterManager, KeepsOrderFindsByIdentifierAndIgnoresDuplicates)
{
    AAX_CParameterManager manager;
    // Identifiers arrive as b and then a, and the second "b" is refused, so the order stays b, a
    // and "b" keeps the name "B". The refused duplicate is held by a unique_ptr so that the test
    // frees it.
    manager.AddParameter(makeFloatParameter("b", "B"));
    manager.AddParameter(makeFloatParameter("a", "A"));
    std::unique_ptr<AAX_CParameter<float>> duplicate(makeFloatParameter("b", "Other"));
    manager.AddParameter(duplicate.get());

    EXPECT_EQ(manager.NumParameters(), 2);
    EXPECT_STREQ(manager.GetParameter(0)->Identifier(), "b");
    EXPECT_STREQ(manager.GetParameterByID("b")->Name().Get(), "B");
    EXPECT_EQ(manager.GetParameterIndex("a"), 1);
    EXPECT_EQ(manager.GetParameterIndex("zz"), -1);
    EXPECT_EQ(manager.GetParameterByID(nullptr), nullptr);
    EXPECT_EQ(manager.GetParameter(2), nullptr);
    EXPECT_EQ(manager.GetParameter(-1), nullptr);
}
