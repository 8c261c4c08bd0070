#include "tests/product/editor/OrlamoWidgetsCompTestSupport.h"

namespace orlamo::test
{
namespace
{
struct Bounds
{
    const char* control;
    juce::Rectangle<int> bounds;
};

struct SizeCase
{
    int width, height;
    std::vector<Bounds> controls;
};

// Every control at the smallest and the default size, worked out by hand from the layout numbers.
const SizeCase sizeCases[] = {
    {900,
     450,
     {
         {"delaysLink", {25, 116, 20, 17}},
         {"inputGainsLink", {84, 117, 19, 16}},
         {"tapLeft", {140, 84, 26, 18}},
         {"tapRight", {140, 180, 26, 18}},
         {"timesLink", {224, 117, 19, 16}},
         {"timeLeft", {169, 48, 57, 57}},
         {"timeRight", {169, 144, 57, 57}},
         {"inputGainL", {72, 56, 43, 43}},
         {"ratioListL", {238, 81, 53, 16}},
         {"noteListL", {238, 77, 31, 24}},
         {"timeNumberL", {238, 82, 40, 14}},
         {"secondsL", {278, 79, 40, 20}},
         {"modAmountNumberL", {247, 99, 31, 12}},
         {"msL", {278, 97, 31, 16}},
         {"syncTabsL", {234, 59, 58, 16}},
         {"modAmpL", {335, 56, 43, 43}},
         {"modRateL", {384, 56, 43, 43}},
         {"inputGainR", {72, 152, 43, 43}},
         {"ratioListR", {238, 177, 53, 16}},
         {"noteListR", {238, 173, 31, 24}},
         {"timeNumberR", {238, 178, 40, 14}},
         {"secondsR", {278, 175, 40, 20}},
         {"modAmountNumberR", {247, 195, 31, 12}},
         {"msR", {278, 193, 31, 16}},
         {"syncTabsR", {234, 155, 58, 16}},
         {"modAmpR", {335, 152, 43, 43}},
         {"modRateR", {384, 152, 43, 43}},
         {"modDepthLabel", {335, 38, 43, 18}},
         {"modRateLabel", {384, 38, 43, 18}},
         {"feedbackLeft", {495, 46, 62, 62}},
         {"feedbackRight", {495, 142, 62, 62}},
         {"feedbackLink", {517, 117, 19, 16}},
         {"modLink", {372, 117, 19, 16}},
         {"phaseLeft", {622, 85, 19, 16}},
         {"phaseRight", {622, 149, 19, 16}},
         {"dryWet", {669, 86, 77, 77}},
         {"dryWetLabel", {669, 66, 77, 20}},
         {"outputGain", {773, 86, 77, 77}},
         {"outGainLabel", {773, 66, 77, 20}},
         {"dryWetMin", {669, 157, 77, 20}},
         {"dryWetMax", {669, 157, 77, 20}},
         {"outGainMin", {773, 157, 77, 20}},
         {"outGainMax", {773, 157, 77, 20}},
         {"crossing", {43, 276, 62, 62}},
         {"crossingLabel", {43, 260, 62, 16}},
         {"freqShiftLeft", {161, 279, 57, 57}},
         {"freqShiftRight", {242, 279, 57, 57}},
         {"freqShiftLink", {221, 325, 19, 16}},
         {"drive", {478, 276, 62, 62}},
         {"driveMin", {447, 333, 62, 20}},
         {"driveMax", {509, 333, 62, 20}},
         {"reverse", {346, 276, 62, 62}},
         {"reverseMin", {315, 333, 62, 20}},
         {"reverseMax", {377, 333, 62, 20}},
         {"filterFreq", {604, 294, 43, 43}},
         {"filterRes", {654, 294, 43, 43}},
         {"filterLfoDepth", {731, 294, 43, 43}},
         {"filterLfoRate", {778, 294, 43, 43}},
         {"filterInFeedback", {800, 226, 62, 18}},
         {"filterActive", {673, 226, 18, 18}},
         {"duckingActive", {844, 5, 18, 18}},
         {"duckingPanel", {816, 43, 53, 164}},
         {"filterFreqLabel", {575, 333, 101, 20}},
         {"filterResLabel", {625, 333, 101, 20}},
         {"filterLfoDepthLabel", {702, 333, 101, 20}},
         {"filterLfoRateLabel", {749, 333, 101, 20}},
         {"filterType", {598, 263, 106, 18}},
         {"filterSyncTabs", {832, 298, 31, 33}},
         {"noteListF", {832, 329, 31, 24}},
         {"ratioListF", {821, 333, 53, 16}},
     }},
    {636,
     318,
     {
         {"delaysLink", {17, 81, 14, 12}},
         {"inputGainsLink", {59, 82, 13, 11}},
         {"tapLeft", {98, 58, 18, 13}},
         {"tapRight", {98, 125, 18, 13}},
         {"timesLink", {157, 82, 13, 11}},
         {"timeLeft", {119, 34, 39, 39}},
         {"timeRight", {119, 101, 39, 39}},
         {"inputGainL", {51, 39, 29, 29}},
         {"ratioListL", {168, 56, 37, 11}},
         {"noteListL", {168, 53, 22, 17}},
         {"timeNumberL", {168, 57, 28, 9}},
         {"secondsL", {196, 55, 28, 14}},
         {"modAmountNumberL", {174, 68, 22, 8}},
         {"msL", {196, 67, 22, 11}},
         {"syncTabsL", {166, 41, 41, 12}},
         {"modAmpL", {235, 39, 29, 29}},
         {"modRateL", {269, 39, 29, 29}},
         {"inputGainR", {51, 106, 29, 29}},
         {"ratioListR", {168, 123, 37, 11}},
         {"noteListR", {168, 120, 22, 17}},
         {"timeNumberR", {168, 124, 28, 9}},
         {"secondsR", {196, 122, 28, 14}},
         {"modAmountNumberR", {174, 135, 22, 8}},
         {"msR", {196, 134, 22, 11}},
         {"syncTabsR", {166, 108, 41, 12}},
         {"modAmpR", {235, 106, 29, 29}},
         {"modRateR", {269, 106, 29, 29}},
         {"modDepthLabel", {235, 27, 29, 12}},
         {"modRateLabel", {269, 27, 29, 12}},
         {"feedbackLeft", {347, 32, 42, 42}},
         {"feedbackRight", {347, 100, 42, 42}},
         {"feedbackLink", {362, 82, 13, 11}},
         {"modLink", {261, 82, 13, 11}},
         {"phaseLeft", {435, 60, 13, 11}},
         {"phaseRight", {435, 105, 13, 11}},
         {"dryWet", {468, 60, 54, 54}},
         {"dryWetLabel", {468, 46, 54, 14}},
         {"outputGain", {541, 60, 54, 54}},
         {"outGainLabel", {541, 46, 54, 14}},
         {"dryWetMin", {468, 110, 54, 14}},
         {"dryWetMax", {468, 110, 54, 14}},
         {"outGainMin", {541, 110, 54, 14}},
         {"outGainMax", {541, 110, 54, 14}},
         {"crossing", {31, 195, 42, 42}},
         {"crossingLabel", {31, 184, 42, 11}},
         {"freqShiftLeft", {113, 197, 39, 39}},
         {"freqShiftRight", {169, 197, 39, 39}},
         {"freqShiftLink", {154, 228, 13, 11}},
         {"drive", {334, 195, 42, 42}},
         {"driveMin", {313, 233, 42, 14}},
         {"driveMax", {355, 233, 42, 14}},
         {"reverse", {242, 195, 42, 42}},
         {"reverseMin", {221, 233, 42, 14}},
         {"reverseMax", {263, 233, 42, 14}},
         {"filterFreq", {422, 209, 29, 29}},
         {"filterRes", {457, 209, 29, 29}},
         {"filterLfoDepth", {511, 209, 29, 29}},
         {"filterLfoRate", {544, 209, 29, 29}},
         {"filterInFeedback", {560, 159, 44, 12}},
         {"filterActive", {472, 159, 12, 12}},
         {"duckingActive", {592, 4, 12, 12}},
         {"duckingPanel", {571, 30, 37, 116}},
         {"filterFreqLabel", {401, 233, 71, 14}},
         {"filterResLabel", {436, 233, 71, 14}},
         {"filterLfoDepthLabel", {490, 233, 71, 14}},
         {"filterLfoRateLabel", {523, 233, 71, 14}},
         {"filterType", {417, 186, 74, 13}},
         {"filterSyncTabs", {580, 211, 22, 23}},
         {"noteListF", {580, 230, 22, 17}},
         {"ratioListF", {573, 233, 37, 11}},
     }},

};

juce::Component* control(OrlamoWidgetsComp& p, const std::string& name)
{
    const std::map<std::string, juce::Component*> byName = {
        {"delaysLink", p.delaysLinkToggle},
        {"inputGainsLink", p.inputGainsLinkToggle},
        {"tapLeft", p.tapLeftToggle},
        {"tapRight", p.tapRightToggle},
        {"timesLink", p.timesLinkToggle},
        {"timeLeft", p.timeLeftFader},
        {"timeRight", p.timeRightFader},
        {"inputGainL", p.leftInputGainFader},
        {"inputGainR", p.rightInputGainFader},
        {"ratioListL", &p.getRatioList(0)},
        {"ratioListR", &p.getRatioList(1)},
        {"ratioListF", &p.getRatioList(2)},
        {"noteListL", &p.getNoteList(0)},
        {"noteListR", &p.getNoteList(1)},
        {"noteListF", &p.getNoteList(2)},
        {"timeNumberL", &p.getTimeNumberSlider(0)},
        {"timeNumberR", &p.getTimeNumberSlider(1)},
        {"secondsL", &p.getSecondsLabel(0)},
        {"secondsR", &p.getSecondsLabel(1)},
        {"modAmountNumberL", &p.getModAmountNumberSlider(0)},
        {"modAmountNumberR", &p.getModAmountNumberSlider(1)},
        {"msL", &p.getMsLabel(0)},
        {"msR", &p.getMsLabel(1)},
        {"syncTabsL", p.syncLeftTabs},
        {"syncTabsR", p.syncRightTabs},
        {"modAmpL", p.leftModAmpFader},
        {"modAmpR", p.rightModAmpFader},
        {"modRateL", p.leftModRateFader},
        {"modRateR", p.rightModRateFader},
        {"modDepthLabel", p.modDepthLabel},
        {"modRateLabel", p.modRateLabel},
        {"feedbackLeft", p.feedbackLeftFader},
        {"feedbackRight", p.feedbackRightFader},
        {"feedbackLink", p.feedbackLinkToggle},
        {"modLink", p.modLinkToggle},
        {"phaseLeft", p.phaseLeftToggle},
        {"phaseRight", p.phaseRightToggle},
        {"dryWet", p.dryWetFader},
        {"dryWetLabel", p.dryWetLabel},
        {"outputGain", p.outputGainFader},
        {"outGainLabel", p.outGainLabel},
        {"dryWetMin", p.dryWetMinLabel},
        {"dryWetMax", p.dryWetMaxLabel},
        {"outGainMin", p.outGainMinLabel},
        {"outGainMax", p.outGainMaxLabel},
        {"crossing", p.feedbackCrossingFader},
        {"crossingLabel", p.crossingCentreLabel},
        {"freqShiftLeft", p.freqShiftLeftFader},
        {"freqShiftRight", p.freqShiftRightFader},
        {"freqShiftLink", p.freqShiftLinkToggle},
        {"drive", p.driveFader},
        {"driveMin", p.driveMinLabel},
        {"driveMax", p.driveMaxLabel},
        {"reverse", p.reverseFader},
        {"reverseMin", p.reverseMinLabel},
        {"reverseMax", p.reverseMaxLabel},
        {"filterFreq", p.lpFilterFreqFader},
        {"filterRes", p.lpFilterResFader},
        {"filterLfoDepth", p.filterLfoDepthFader},
        {"filterLfoRate", p.filterLfoRateFader},
        {"filterInFeedback", p.filterInFeedbackTabs},
        {"filterActive", p.filterActiveToggle},
        {"duckingActive", p.duckingActiveToggle},
        {"duckingPanel", &p.getDuckingPanel()},
        {"filterFreqLabel", p.filterFreqLabel},
        {"filterResLabel", p.filterResLabel},
        {"filterLfoDepthLabel", p.filterLfoDepthLabel},
        {"filterLfoRateLabel", p.filterLfoRateLabel},
        {"filterType", p.filterTypeList},
        {"filterSyncTabs", p.filterSyncTabs},
    };
    auto it = byName.find(name);
    return it != byName.end() ? it->second : nullptr;
}

TEST_F(OrlamoWidgetsCompTest, everyControlSitsWhereTheLayoutPutsIt)
{
    auto& p = openPanel();
    for (const auto& size : sizeCases)
    {
        editor->setSize(size.width, size.height);
        for (const auto& c : size.controls)
        {
            SCOPED_TRACE(juce::String(size.width) + " " + c.control);
            auto* component = control(p, c.control);
            ASSERT_NE(component, nullptr);
            EXPECT_EQ(component->getBounds(), c.bounds);
        }
        // The faders of one filter type share a place, and so do the two LFO time faders.
        const auto faders = p.getFilterFaders();
        for (size_t t = 1; t < 4; ++t)
        {
            EXPECT_EQ(faders[2 * t]->getBounds(), p.lpFilterFreqFader->getBounds());
            EXPECT_EQ(faders[2 * t + 1]->getBounds(), p.lpFilterResFader->getBounds());
        }
        EXPECT_EQ(p.filterSyncedTimeFader->getBounds(), p.filterLfoRateFader->getBounds());
        EXPECT_EQ(p.timeSyncedLeftFader->getBounds(), p.timeLeftFader->getBounds());
        EXPECT_EQ(p.timeSyncedRightFader->getBounds(), p.timeRightFader->getBounds());
    }
}

TEST_F(OrlamoWidgetsCompTest, duckingMovesTheOutputKnobsLeftAndBack)
{
    auto& p = openPanel();
    for (const auto& size : sizeCases)
    {
        editor->setSize(size.width, size.height);
        SCOPED_TRACE(size.width);
        const int w = p.getWidth();
        const auto dryWet = p.dryWetFader->getBounds(), gain = p.outputGainFader->getBounds();
        const auto phaseLeft = p.phaseLeftToggle->getBounds(), phaseRight = p.phaseRightToggle->getBounds();
        const auto feedback = p.feedbackLeftFader->getBounds();

        setParam("duckingActive", 1.0);
        EXPECT_EQ(p.dryWetFader->getBounds(), dryWet.translated(-juce::roundToInt(0.038f * (float)w), 0));
        EXPECT_EQ(p.outputGainFader->getBounds(), gain.translated(-juce::roundToInt(0.05f * (float)w), 0));
        EXPECT_EQ(p.phaseLeftToggle->getBounds(),
                  phaseLeft.translated(-juce::roundToInt(0.02f * (float)w), 0));
        EXPECT_EQ(p.phaseRightToggle->getBounds(),
                  phaseRight.translated(-juce::roundToInt(0.02f * (float)w), 0));
        EXPECT_EQ(p.feedbackLeftFader->getBounds(), feedback);

        setParam("duckingActive", 0.0);
        EXPECT_EQ(p.dryWetFader->getBounds(), dryWet);
        EXPECT_EQ(p.outputGainFader->getBounds(), gain);
        EXPECT_EQ(p.phaseLeftToggle->getBounds(), phaseLeft);
    }
}

TEST_F(OrlamoWidgetsCompTest, hiddenTapButtonsGetNoRoomAndNothingElseMoves)
{
    auto& p = openPanel();
    std::vector<juce::Rectangle<int>> before;
    for (auto* child : p.getChildren())
        before.push_back(child->getBounds());

    editor->setTapTempoHidden(true);
    EXPECT_TRUE(p.tapLeftToggle->getBounds().isEmpty() && p.tapLeftToggle->getPosition().isOrigin());
    EXPECT_TRUE(p.tapRightToggle->getBounds().isEmpty() && p.tapRightToggle->getPosition().isOrigin());
    for (int i = 0; i < p.getNumChildComponents(); ++i)
    {
        auto* child = p.getChildComponent(i);
        if (child != p.tapLeftToggle && child != p.tapRightToggle)
        {
            EXPECT_EQ(child->getBounds(), before[(size_t)i]) << child->getName();
        }
    }

    editor->setTapTempoHidden(false);
    EXPECT_FALSE(p.tapLeftToggle->getBounds().isEmpty());
}
} // namespace
} // namespace orlamo::test
