/*
 * Lists every delay parameter in host order as a table and checks the processor against it row by
 * row. Each row is checked for id, name, unit, kind, range, step, default, curve, flags and value
 * texts. The file also checks the texts hosts display, the note names that appear only after
 * setUpPresetManagers, a new instance's start values and targets, which parameters states leave
 * out, and the use of the bypass parameter as the host's bypass in both VST3 and AAX.
 */
#include "tests/product/OrlamoTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
using namespace orlamo::test;
using quorin::ChangeSource;

struct Row
{
    const char* id;
    const char* name;
    const char* unit;
    int kind;
    double minimum, maximum, step, defaultValue;
    // For a skewed row, the normalised default is derived from centre in the first test.
    double centre;     // value at normalised 0.5; 0 for a linear curve
    const char* flags; // m meta, s not saved, l not MIDI-learnable, a not automatable, f not freezable
    const char* texts; // "value text|value text", or the note names forwards or reversed
};

// Short aliases for the parameter kinds keep each table row on one line.
constexpr int F = quorin::Param::floatKind, I = quorin::Param::intKind, B = quorin::Param::boolKind;
// Value-text strings take the form "integer text|integer text" and are split by listedTexts.
constexpr const char* link = "0 unlinked|1 linked";
constexpr const char* phase = "0 normal|1 inverted";
constexpr const char* sync = "0 free|1 sync";
// -91, the bottom of the input-gain range, is shown as "-inf".
constexpr const char* silentGainText = "-91 -inf";
// notes and reversedNotes are recognised by pointer comparison in listedTexts, so only these two
// constants select the note names; their characters are never read.
constexpr const char* notes = "notes";
constexpr const char* reversedNotes = "reversed notes";

// The delay's parameters as hosts, states and presets see them, in host order.
const Row table[] = {
    {"dryWet", "Dry/Wet", "%", F, 0, 100, 0.1, 100, 0, "", ""},
    {"outputGain", "Output Gain", "dB", F, -12, 12, 0.1, 0, 0, "", ""},
    {"bypass", "Bypass", "", B, 0, 1, 1, 0, 0, "sl", ""},
    {"delaysLink", "Delays Link", "", B, 0, 1, 1, 0, 0, "m", link},
    {"phaseLeft", "Phase Left", "", B, 0, 1, 1, 0, 0, "", phase},
    {"phaseRight", "Phase Right", "", B, 0, 1, 1, 0, 0, "", phase},
    {"inputGainsLink", "Input Gains Link", "", B, 0, 1, 1, 0, 0, "m", link},
    {"leftInputGain", "Left Input Gain", "dB", F, -91, 0, 0.1, 0, 0, "", silentGainText},
    {"rightInputGain", "Right Input Gain", "dB", F, -91, 0, 0.1, 0, 0, "m", silentGainText},
    {"timesLink", "Times Link", "", B, 0, 1, 1, 0, 0, "m", link},
    {"syncLeft", "Sync Left", "", I, 0, 1, 1, 1, 0, "", sync},
    {"syncRight", "Sync Right", "", I, 0, 1, 1, 1, 0, "m", sync},
    {"timeLeft", "Time Left", "sec", F, 0.001, 2, 0.001, 0.33, 0, "", ""},
    {"timeRight", "Time Right", "sec", F, 0.001, 2, 0.001, 0.33, 0, "m", ""},
    {"timeSyncedLeft", "Time Synced Left", "", I, 0, 17, 1, 6, 0, "", notes},
    {"timeSyncedRight", "Time Synced Right", "", I, 0, 17, 1, 6, 0, "m", notes},
    {"feedbackLink", "Feedback Link", "", B, 0, 1, 1, 1, 0, "m", link},
    {"feedbackLeft", "Feedback Left", "%", F, 0, 100, 0.1, 50, 0, "", ""},
    {"feedbackRight", "Feedback Right", "%", F, 0, 100, 0.1, 50, 0, "m", ""},
    {"feedbackCrossing", "Feedback Crossing", "%", F, 0, 100, 0.1, 0, 0, "", ""},
    {"tapLeft", "Tap Left", "", B, 0, 1, 1, 0, 0, "asf", ""},
    {"tapRight", "Tap Right", "", B, 0, 1, 1, 0, 0, "asf", ""},
    {"modLink", "Mod Link", "", B, 0, 1, 1, 0, 0, "m", link},
    {"leftModRate", "Left Mod Rate", "Hz", F, 0, 10, 0.01, 0, 2, "", ""},
    {"leftModAmp", "Left Mod Amp", "ms", F, 0, 10, 0.1, 0, 0, "", ""},
    {"rightModRate", "Right Mod Rate", "Hz", F, 0, 10, 0.01, 0, 2, "m", ""},
    {"rightModAmp", "Right Mod Amp", "ms", F, 0, 10, 0.1, 0, 0, "m", ""},
    {"reverse", "Reverse", "%", F, 0, 100, 0.1, 0, 0, "", ""},
    {"drive", "Drive", "%", F, 0, 100, 0.1, 0, 0, "", ""},
    {"freqShiftLink", "Freq Shift Link", "", B, 0, 1, 1, 0, 0, "m", link},
    {"freqShiftLeft", "Freq Shift Left", "Hz", F, -100, 100, 0.1, 0, 0, "", ""},
    {"freqShiftRight", "Freq Shift Right", "Hz", F, -100, 100, 0.1, 0, 0, "", ""},
    {"filterType", "Filter Type", "", I, 0, 3, 1, 1, 0, "", "0 LP|1 BP|2 HP|3 HP+LP"},
    {"filterActive", "Filter Active", "", B, 0, 1, 1, 1, 0, "", "0 bypassed|1 active"},
    {"filterInFeedback", "Filter In Feedback", "", B, 0, 1, 1, 0, 0, "", "0 out fdbk|1 in fdbk"},
    {"lpFilterFreq", "LP Filter Freq", "Hz", F, 20, 20000, 1, 8000, 2000, "", ""},
    {"lpFilterRes", "LP Filter Res", "", F, 0, 1, 0.01, 0, 0, "", ""},
    {"bpFilterFreq", "BP Filter Freq", "Hz", F, 50, 10000, 1, 1000, 1000, "", ""},
    {"bpFilterBandwidth", "BP Filter Bandwidth", "Hz", F, 20, 5000, 1, 1000, 1000, "", ""},
    {"hpFilterFreq", "HP Filter Freq", "Hz", F, 20, 20000, 1, 100, 1000, "", ""},
    {"hpFilterRes", "HP Filter Res", "", F, 0, 1, 0.01, 0, 0, "", ""},
    {"hplp_hpFilterFreq", "HPLP Filter HP Freq", "Hz", F, 20, 20000, 1, 100, 2000, "", ""},
    {"hplp_lpFilterFreq", "HPLP Filter LP Freq", "Hz", F, 20, 20000, 1, 10000, 2000, "", ""},
    {"filterLFORate", "Filter LFO Rate", "Hz", F, 0, 10, 0.01, 0, 2, "", ""},
    {"filterLFODepth", "Filter LFO Depth", "Hz", F, 0, 5000, 1, 0, 500, "", ""},
    {"filterSync", "Filter Sync", "", I, 0, 1, 1, 0, 0, "m", sync},
    {"filterSyncedTime", "Filter Synced Time", "", I, 0, 17, 1, 11, 0, "m", reversedNotes},
    {"duckingActive", "Ducking Active", "", B, 0, 1, 1, 0, 0, "", "0 off|1 on"},
    {"duckingThreshold", "Ducking Threshold", "dB", F, -60, 0, 0.1, 0, 0, "", ""},
    {"duckingRatio", "Ducking Ratio", ": 1", F, 1, 100, 0.1, 100, 10, "", ""},
    {"duckingAttack", "Ducking Attack", "ms", F, 0, 500, 0.1, 0, 100, "", ""},
    {"duckingRelease", "Ducking Release", "ms", F, 0, 500, 0.1, 200, 100, "", ""},
};

bool has(const char* flags, char flag)
{
    // Reports whether a flag letter appears in the row's flag string; an empty string has none.
    return juce::String(flags).containsChar(flag);
}

/** The value texts a row lists, by integer value. */
std::map<int, juce::String> listedTexts(const Row& row)
{
    // The 18 note names, shortest to longest; a forward row's integer value is the index into this
    // list.
    static const char* const noteNames[] = {"1/16T", "1/16", "1/16d", "1/8T", "1/8", "1/8d",
                                            "1/4T",  "1/4",  "1/4d",  "1/2T", "1/2", "1/2d",
                                            "1/1T",  "1/1",  "1/1d",  "2/1T", "2/1", "2/1d"};
    constexpr int last = (int)std::size(noteNames) - 1;
    std::map<int, juce::String> texts;
    if (row.texts == notes || row.texts == reversedNotes)
    {
        for (int i = 0; i <= last; ++i)
            texts[row.texts == notes ? i : last - i] = noteNames[i];
        return texts;
    }
    // Each token is split at its first space, so "0 LP" gives 0 → "LP" and "-91 -inf" gives -91 →
    // "-inf"; an empty string gives no tokens and an empty map.
    for (const auto& entry : juce::StringArray::fromTokens(row.texts, "|", ""))
        texts[entry.upToFirstOccurrenceOf(" ", false, false).getIntValue()] =
            entry.fromFirstOccurrenceOf(" ", false, false);
    return texts;
}

TEST(OrlamoParameters, theHostSeesTheTableInOrderWithItsFlagsRangesTextsAndNormalisedDefaults)
{
    PreparedProcessor p;
    auto& processor = *p;
    // Both the host's count and the compile-time count must equal the table's size, so each added
    // parameter needs a row.
    ASSERT_EQ(processor.getNumParameters(), (int)std::size(table));
    ASSERT_EQ(OrlamoAudioProcessor::numParameters, (int)std::size(table));

    for (int i = 0; i < (int)std::size(table); ++i)
    {
        const auto& row = table[i];
        SCOPED_TRACE(row.id);
        const auto* param = processor.getParamSet().getParamAt(i);
        ASSERT_NE(param, nullptr);
        EXPECT_EQ(param, processor.getParam((P)i));
        EXPECT_EQ(param->id, row.id);
        EXPECT_EQ(processor.getParameterName(i), row.name);
        EXPECT_EQ(processor.getParameterLabel(i), row.unit);
        EXPECT_EQ(param->kind, row.kind);
        EXPECT_EQ(param->minimum, row.minimum);
        EXPECT_EQ(param->maximum, row.maximum);
        EXPECT_EQ(param->step, row.step);
        EXPECT_EQ(param->defaultValue, row.defaultValue);

        // Linear proportion of the default within the range; dryWet gives 100 / 100 = 1.
        const double linear = (row.defaultValue - row.minimum) / (row.maximum - row.minimum);
        if (row.centre > 0.0)
        {
            EXPECT_NEAR(param->convertTo0to1(row.centre), 0.5, 1e-9);
            // Normalised default = linear ^ (ln 0.5 / ln of the centre's proportion). For
            // lpFilterFreq, the centre proportion is 1980 / 19980 = 0.0991, giving an exponent of
            // 0.2998. The default proportion is 7980 / 19980 = 0.3994, and 0.3994^0.2998 ≈ 0.759.
            EXPECT_NEAR(processor.getParameterDefaultValue(i),
                        std::pow(linear, std::log(0.5) / std::log((row.centre - row.minimum) /
                                                                  (row.maximum - row.minimum))),
                        1e-6);
        }
        else
        {
            EXPECT_EQ(param->getSkew(), 1.0);
            EXPECT_NEAR(processor.getParameterDefaultValue(i), linear, 1e-6);
        }

        // Each flag letter turns off its property, except m, which turns meta on.
        EXPECT_EQ(processor.isMetaParameter(i), has(row.flags, 'm'));
        EXPECT_EQ(param->saved, !has(row.flags, 's'));
        EXPECT_EQ(param->midiLearnable, !has(row.flags, 'l'));
        EXPECT_EQ(processor.isParameterAutomatable(i), !has(row.flags, 'a'));
        EXPECT_EQ(param->freezable, !has(row.flags, 'f'));
        EXPECT_FALSE(param->locked);
        EXPECT_FALSE(param->frozen);

        const auto texts = listedTexts(row);
        // The parameter must hold exactly the listed texts, and every listed value must map to its
        // text.
        EXPECT_EQ(param->valueTexts.size(), (int)texts.size());
        for (const auto& [integerValue, text] : texts)
            EXPECT_EQ(param->getValueText(integerValue), text) << integerValue;
    }
}

TEST(OrlamoParameters, hostTextsShowChoicesSilenceAndNoteNames)
{
    // A listed text wins where a row has one (-91 → "-inf"). Other values are formatted with two
    // decimals, except bypass, whose 1 shows as "1".
    const struct
    {
        P index;
        double value;
        const char* text;
    } cases[] = {
        {P::leftInputGain, -91, "-inf"},     {P::rightInputGain, -91, "-inf"},
        {P::leftInputGain, -90, "-90.00"},   {P::leftInputGain, -6.5, "-6.50"},
        {P::delaysLink, 1, "linked"},        {P::phaseLeft, 1, "inverted"},
        {P::phaseRight, 0, "normal"},        {P::syncLeft, 0, "free"},
        {P::syncRight, 1, "sync"},           {P::filterType, 0, "LP"},
        {P::filterType, 3, "HP+LP"},         {P::filterActive, 0, "bypassed"},
        {P::filterInFeedback, 1, "in fdbk"}, {P::duckingActive, 1, "on"},
        {P::timeSyncedLeft, 0, "1/16T"},     {P::timeSyncedLeft, 6, "1/4T"},
        {P::timeSyncedRight, 17, "2/1d"},    {P::filterSyncedTime, 0, "2/1d"},
        {P::filterSyncedTime, 11, "1/4T"},   {P::filterSyncedTime, 17, "1/16T"},
        {P::duckingRatio, 10, "10.00"},      {P::bypass, 1, "1"},
    };
    PreparedProcessor p;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(p.param(c.index).id + " = " + juce::String(c.value));
        // Each value is set as a load, as a state would set it, before the host text is read.
        p.param(c.index).setValue(c.value, ChangeSource::load);
        EXPECT_EQ(p->getParameterText((int)c.index, 1024), c.text);
    }
}

TEST(OrlamoParameters, noteNamesArriveWithTheEndOfTheSetUp)
{
    // The processor is built but not set up, so the note parameters have no value texts yet.
    OrlamoAudioProcessor processor;
    for (auto index : {P::timeSyncedLeft, P::timeSyncedRight, P::filterSyncedTime})
        EXPECT_EQ(processor.getParam(index)->getValueText(6), "");
    processor.setUpPresetManagers();
    EXPECT_EQ(processor.getParam(P::timeSyncedRight)->getValueText(7), "1/4");
    // Filter notes are reversed, so value 10 is noteNames[17 - 10] = "1/4".
    EXPECT_EQ(processor.getParam(P::filterSyncedTime)->getValueText(10), "1/4");
}

TEST(OrlamoParameters, aNewInstanceStartsFromItsStartValuesAndTheRegistrationsEffects)
{
    OrlamoAudioProcessor processor;
    const auto value = [&](P index) { return processor.getParam(index)->getValue(); };

    // The start value of 0.38 differs from the default of 0.33, and the left note starts on 5
    // rather than its default of 6.
    EXPECT_DOUBLE_EQ(value(P::timeLeft), 0.38);
    EXPECT_DOUBLE_EQ(processor.getParam(P::timeLeft)->defaultValue, 0.33);
    EXPECT_EQ(value(P::timeSyncedLeft), 5);
    EXPECT_EQ(value(P::timeSyncedRight), 6);
    // The delays link, unlinked, reaches the feedback link before that one is registered.
    EXPECT_EQ(value(P::feedbackLink), 0);
    EXPECT_EQ(processor.getParam(P::feedbackLink)->defaultValue, 1);
    // The free filter LFO takes the constructor's note 3/16 at 120 BPM: 0.375 s.
    EXPECT_NEAR(value(P::filterLfoRate), 1.0 / 0.375, 0.005);
    // Every other parameter starts on its default.
    for (int i = 0; i < OrlamoAudioProcessor::numParameters; ++i)
    {
        const auto* param = processor.getParam((P)i);
        // Skips the four parameters whose start values are checked above.
        if (param->id != "timeLeft" && param->id != "timeSyncedLeft" && param->id != "feedbackLink" &&
            param->id != "filterLFORate")
        {
            EXPECT_EQ(param->getValue(), param->defaultValue) << param->id;
        }
    }

    const auto& t = processor.getTargets();
    // Dry/wet starts at 100 %, giving wet 1 and dry 0. The feedback link starts at 0, so the
    // feedback is not linked, and 50 % feedback gives a 0.5 target.
    EXPECT_EQ(t.wetGain.load(), 1.0f);
    EXPECT_EQ(t.dryGain.load(), 0.0f);
    EXPECT_EQ(t.phaseLeftSign.load(), 1.0f);
    EXPECT_EQ(t.phaseRightSign.load(), 1.0f);
    EXPECT_FALSE(t.feedbackLinked.load());
    EXPECT_EQ(t.feedbackLeft.target.load(), 0.5f);
    EXPECT_TRUE(t.syncLeftOn.load());
    EXPECT_EQ(t.noteIndexLeft.load(), 5);
    EXPECT_EQ(t.noteIndexRight.load(), 6);
    EXPECT_NEAR(t.filterLfoRate.load(), 2.6667f, 1e-3f);
    EXPECT_EQ(t.currentFilterType.load(), 1);
    EXPECT_FLOAT_EQ(t.lpFreqTarget.load(), 8000.0f);
    EXPECT_FLOAT_EQ(t.duckingRatioValue.load(), 100.0f);
    EXPECT_FLOAT_EQ(t.duckingReleaseMs.load(), 200.0f);
    // The sample rate stays -1 until the processor is prepared.
    EXPECT_EQ(t.sampleRate.load(), -1.0f);
}

TEST(OrlamoParameters, statesLeaveOutBypassAndTapsAndTapsCannotBeFrozen)
{
    PreparedProcessor p;
    juce::MemoryBlock state;
    // The state is XML wrapped in binary. Its PARAMS child holds one attribute per saved
    // parameter, so the three rows flagged s are the only ones missing.
    p->getStateInformation(state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), (int)state.getSize());
    ASSERT_NE(xml, nullptr);
    const auto* params = xml->getChildByName("PARAMS");
    ASSERT_NE(params, nullptr);
    for (const auto* id : {"bypass", "tapLeft", "tapRight"})
        EXPECT_FALSE(params->hasAttribute(id)) << id;
    EXPECT_TRUE(params->hasAttribute("dryWet"));
    EXPECT_EQ(params->getNumAttributes(), OrlamoAudioProcessor::numParameters - 3);

    for (auto index : {P::tapLeft, P::tapRight})
    {
        // Taps are not freezable, so a request to freeze them is ignored.
        p.param(index).setFrozen(true);
        EXPECT_FALSE(p.param(index).frozen);
    }
}
} // namespace

// In AAX too: there it is the master bypass.
TEST(OrlamoParameters, bypassServesAsTheHostsBypass)
{
    for (const auto wrapper : {juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_AAX})
    {
        SCOPED_TRACE(wrapper);
        // The wrapper type applies to the next processor constructed. It is reset straight after
        // so later processors in the run are built as Undefined.
        juce::AudioProcessor::setTypeOfNextNewPlugin(wrapper);
        OrlamoAudioProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        EXPECT_EQ(processor.getBypassParameter(), nullptr) << "nothing before the set-up";
        processor.setUpPresetManagers();

        auto* bypass = processor.getParam(P::bypass);
        // The host's bypass parameter is the same object found at P::bypass in the host's
        // parameter list.
        EXPECT_EQ(processor.getBypassParameter(), processor.getHostParameter(bypass));
        EXPECT_EQ(processor.getParameters()[(int)P::bypass], processor.getHostParameter(bypass));

        // The host's switch is the delay's own: the block passes unchanged.
        processor.prepareToPlay(48000.0, 64);
        processor.getHostParameter(bypass)->setValueNotifyingHost(1.0f);
        EXPECT_EQ(bypass->getValue(), 1.0);
        juce::AudioBuffer<float> audio(2, 64);
        // Ramps of opposite sign on the two channels make any processing visible; the output must
        // equal the input exactly.
        for (int i = 0; i < 64; ++i)
            audio.setSample(0, i, 0.01f * (float)i), audio.setSample(1, i, -0.01f * (float)i);
        const juce::AudioBuffer<float> input(audio);
        juce::MidiBuffer midi;
        processor.processBlock(audio, midi);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(audio.getSample(0, i), input.getSample(0, i)) << i;
    }
}
