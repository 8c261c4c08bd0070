/*
 * Checks the delay panel's layout. It compares each listed control's bounds at 900 × 450 and 636 ×
 * 318 with hand-worked tables, and checks that some controls share a place. It also checks that
 * turning ducking on shifts only the output section left and back, and that hiding the tap buttons
 * frees only their room. A control is found by name in three ways, in order: panel parts without a
 * parameter through partOfPanel, labels by component ID, then parameter controls through the
 * fixture's widget lookup. Each test sizes the editor, which lays the panel out at once, and then
 * reads child bounds.
 */
#include "tests/product/editor/OrlamoWidgetsCompTestSupport.h"

namespace orlamo::test
{
namespace
{
// One expected placement: a name as the three lookups know it, and its bounds within the panel.
struct Bounds
{
    const char* control;
    // Relative to the panel, as getBounds returns it.
    juce::Rectangle<int> bounds;
};

// One editor size and the placement of every control at that size.
struct SizeCase
{
    // Passed to the editor's setSize, not to the panel.
    int width, height;
    // Entries may share bounds, as the dry/wet min and max labels do at {669, 157, 77, 20}; each
    // is compared on its own.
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
         {"leftInputGain", {72, 56, 43, 43}},
         {"ratioListL", {238, 81, 53, 16}},
         {"noteListL", {238, 77, 31, 24}},
         {"timeNumberL", {238, 82, 40, 14}},
         {"secondsL", {278, 79, 40, 20}},
         {"modAmountNumberL", {247, 99, 31, 12}},
         {"msL", {278, 97, 31, 16}},
         {"syncLeft", {234, 59, 58, 16}},
         {"leftModAmp", {335, 56, 43, 43}},
         {"leftModRate", {384, 56, 43, 43}},
         {"rightInputGain", {72, 152, 43, 43}},
         {"ratioListR", {238, 177, 53, 16}},
         {"noteListR", {238, 173, 31, 24}},
         {"timeNumberR", {238, 178, 40, 14}},
         {"secondsR", {278, 175, 40, 20}},
         {"modAmountNumberR", {247, 195, 31, 12}},
         {"msR", {278, 193, 31, 16}},
         {"syncRight", {234, 155, 58, 16}},
         {"rightModAmp", {335, 152, 43, 43}},
         {"rightModRate", {384, 152, 43, 43}},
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
         {"dryWetMinLabel", {669, 157, 77, 20}},
         {"dryWetMaxLabel", {669, 157, 77, 20}},
         {"outGainMinLabel", {773, 157, 77, 20}},
         {"outGainMaxLabel", {773, 157, 77, 20}},
         {"feedbackCrossing", {43, 276, 62, 62}},
         {"crossingCentreLabel", {43, 260, 62, 16}},
         {"freqShiftLeft", {161, 279, 57, 57}},
         {"freqShiftRight", {242, 279, 57, 57}},
         {"freqShiftLink", {221, 325, 19, 16}},
         {"drive", {478, 276, 62, 62}},
         {"driveMinLabel", {447, 333, 62, 20}},
         {"driveMaxLabel", {509, 333, 62, 20}},
         {"reverse", {346, 276, 62, 62}},
         {"reverseMinLabel", {315, 333, 62, 20}},
         {"reverseMaxLabel", {377, 333, 62, 20}},
         {"lpFilterFreq", {604, 294, 43, 43}},
         {"lpFilterRes", {654, 294, 43, 43}},
         {"filterLFODepth", {731, 294, 43, 43}},
         {"filterLFORate", {778, 294, 43, 43}},
         {"filterInFeedback", {800, 226, 62, 18}},
         {"filterActive", {673, 226, 18, 18}},
         {"duckingActive", {844, 5, 18, 18}},
         {"duckingPanel", {816, 36, 53, 182}},
         {"filterFreqLabel", {575, 333, 101, 20}},
         {"filterResLabel", {625, 333, 101, 20}},
         {"filterLfoDepthLabel", {702, 333, 101, 20}},
         {"filterLfoRateLabel", {749, 333, 101, 20}},
         {"filterType", {598, 263, 106, 18}},
         {"filterSync", {832, 298, 31, 33}},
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
         {"leftInputGain", {51, 39, 29, 29}},
         {"ratioListL", {168, 56, 37, 11}},
         {"noteListL", {168, 53, 22, 17}},
         {"timeNumberL", {168, 57, 28, 9}},
         {"secondsL", {196, 55, 28, 14}},
         {"modAmountNumberL", {174, 68, 22, 8}},
         {"msL", {196, 67, 22, 11}},
         {"syncLeft", {166, 41, 41, 12}},
         {"leftModAmp", {235, 39, 29, 29}},
         {"leftModRate", {269, 39, 29, 29}},
         {"rightInputGain", {51, 106, 29, 29}},
         {"ratioListR", {168, 123, 37, 11}},
         {"noteListR", {168, 120, 22, 17}},
         {"timeNumberR", {168, 124, 28, 9}},
         {"secondsR", {196, 122, 28, 14}},
         {"modAmountNumberR", {174, 135, 22, 8}},
         {"msR", {196, 134, 22, 11}},
         {"syncRight", {166, 108, 41, 12}},
         {"rightModAmp", {235, 106, 29, 29}},
         {"rightModRate", {269, 106, 29, 29}},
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
         {"dryWetMinLabel", {468, 110, 54, 14}},
         {"dryWetMaxLabel", {468, 110, 54, 14}},
         {"outGainMinLabel", {541, 110, 54, 14}},
         {"outGainMaxLabel", {541, 110, 54, 14}},
         {"feedbackCrossing", {31, 195, 42, 42}},
         {"crossingCentreLabel", {31, 184, 42, 11}},
         {"freqShiftLeft", {113, 197, 39, 39}},
         {"freqShiftRight", {169, 197, 39, 39}},
         {"freqShiftLink", {154, 228, 13, 11}},
         {"drive", {334, 195, 42, 42}},
         {"driveMinLabel", {313, 233, 42, 14}},
         {"driveMaxLabel", {355, 233, 42, 14}},
         {"reverse", {242, 195, 42, 42}},
         {"reverseMinLabel", {221, 233, 42, 14}},
         {"reverseMaxLabel", {263, 233, 42, 14}},
         {"lpFilterFreq", {422, 209, 29, 29}},
         {"lpFilterRes", {457, 209, 29, 29}},
         {"filterLFODepth", {511, 209, 29, 29}},
         {"filterLFORate", {544, 209, 29, 29}},
         {"filterInFeedback", {560, 159, 44, 12}},
         {"filterActive", {472, 159, 12, 12}},
         {"duckingActive", {592, 4, 12, 12}},
         {"duckingPanel", {571, 26, 37, 129}},
         {"filterFreqLabel", {401, 233, 71, 14}},
         {"filterResLabel", {436, 233, 71, 14}},
         {"filterLfoDepthLabel", {490, 233, 71, 14}},
         {"filterLfoRateLabel", {523, 233, 71, 14}},
         {"filterType", {417, 186, 74, 13}},
         {"filterSync", {580, 211, 22, 23}},
         {"noteListF", {580, 230, 22, 17}},
         {"ratioListF", {573, 233, 37, 11}},
     }},

};

/** The parts of the panel without a parameter of their own, by the names the tables use. */
juce::Component* partOfPanel(OrlamoWidgetsComp& p, const std::string& name)
{
    // Built on each call. The suffixes L, R and F map to indices 0, 1 and 2 of the panel's
    // getters.
    const std::map<std::string, juce::Component*> byName = {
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
        {"duckingPanel", &p.getDuckingPanel()},
    };
    auto it = byName.find(name);
    // Any other name gives nullptr, so the caller goes on to look it up by ID and then as a
    // widget.
    return it != byName.end() ? it->second : nullptr;
}

TEST_F(OrlamoWidgetsCompTest, everyControlSitsWhereTheLayoutPutsIt)
{
    auto& p = openPanel();
    for (const auto& size : sizeCases)
    {
        // setSize lays the panel out synchronously, so bounds can be read at once.
        editor->setSize(size.width, size.height);
        for (const auto& c : size.controls)
        {
            SCOPED_TRACE(juce::String(size.width) + " " + c.control);
            // A parameter's control, a label by its ID, or another part of the panel.
            juce::Component* component = partOfPanel(p, c.control);
            if (component == nullptr)
                component = p.findChildWithID(c.control);
            if (component == nullptr)
                component = widget(c.control);
            // An unknown name ends the test here instead of dereferencing null.
            ASSERT_NE(component, nullptr);
            EXPECT_EQ(component->getBounds(), c.bounds);
        }
        // The faders of one filter type share a place, and so do the two LFO time faders.
        const auto faders = p.getFilterFaders();
        for (size_t t = 1; t < 4; ++t)
        {
            EXPECT_EQ(faders[2 * t]->getBounds(), faders[0]->getBounds());
            EXPECT_EQ(faders[2 * t + 1]->getBounds(), faders[1]->getBounds());
        }
        // Each synced time control sits exactly where its free-time counterpart does.
        for (const auto& [shared, first] :
             {std::pair{"filterSyncedTime", "filterLFORate"}, std::pair{"timeSyncedLeft", "timeLeft"},
              std::pair{"timeSyncedRight", "timeRight"}})
            EXPECT_EQ(widget(shared)->getBounds(), widget(first)->getBounds()) << shared;
    }
}

TEST_F(OrlamoWidgetsCompTest, duckingMovesTheOutputKnobsLeftAndBack)
{
    auto& p = openPanel();
    for (const auto& size : sizeCases)
    {
        editor->setSize(size.width, size.height);
        SCOPED_TRACE(size.width);
        // The offsets scale with the panel's own width. A panel 900 wide would move dry/wet by 34
        // (0.038 × 900 = 34.2), the output gain by 45 and both phase toggles by 18.
        const int w = p.getWidth();
        auto& dryWetFader = *widget("dryWet");
        auto& outputGainFader = *widget("outputGain");
        auto& phaseLeftToggle = *widget("phaseLeft");
        auto& phaseRightToggle = *widget("phaseRight");
        auto& feedbackLeftFader = *widget("feedbackLeft");
        const auto dryWet = dryWetFader.getBounds(), gain = outputGainFader.getBounds();
        const auto phaseLeft = phaseLeftToggle.getBounds(), phaseRight = phaseRightToggle.getBounds();
        const auto feedback = feedbackLeftFader.getBounds();

        setParam("duckingActive", 1.0);
        EXPECT_EQ(dryWetFader.getBounds(), dryWet.translated(-juce::roundToInt(0.038f * (float)w), 0));
        EXPECT_EQ(outputGainFader.getBounds(), gain.translated(-juce::roundToInt(0.05f * (float)w), 0));
        EXPECT_EQ(phaseLeftToggle.getBounds(), phaseLeft.translated(-juce::roundToInt(0.02f * (float)w), 0));
        EXPECT_EQ(phaseRightToggle.getBounds(),
                  phaseRight.translated(-juce::roundToInt(0.02f * (float)w), 0));
        // The feedback section stays where it was; only the output side moves.
        EXPECT_EQ(feedbackLeftFader.getBounds(), feedback);

        // Turning ducking off must restore the exact original bounds, with no rounding drift.
        setParam("duckingActive", 0.0);
        EXPECT_EQ(dryWetFader.getBounds(), dryWet);
        EXPECT_EQ(outputGainFader.getBounds(), gain);
        EXPECT_EQ(phaseLeftToggle.getBounds(), phaseLeft);
    }
}

TEST_F(OrlamoWidgetsCompTest, hiddenTapButtonsGetNoRoomAndNothingElseMoves)
{
    auto& p = openPanel();
    // Bounds at the size openPanel leaves, recorded by child index.
    std::vector<juce::Rectangle<int>> before;
    for (auto* child : p.getChildren())
        before.push_back(child->getBounds());

    auto* tapLeftToggle = widget("tapLeft");
    auto* tapRightToggle = widget("tapRight");
    editor->setTapTempoHidden(true);
    // A hidden tap button gets an empty rectangle placed at the origin.
    EXPECT_TRUE(tapLeftToggle->getBounds().isEmpty() && tapLeftToggle->getPosition().isOrigin());
    EXPECT_TRUE(tapRightToggle->getBounds().isEmpty() && tapRightToggle->getPosition().isOrigin());
    // The comparison is by index, so hiding the tap buttons must not reorder the panel's children.
    for (int i = 0; i < p.getNumChildComponents(); ++i)
    {
        auto* child = p.getChildComponent(i);
        if (child != tapLeftToggle && child != tapRightToggle)
        {
            EXPECT_EQ(child->getBounds(), before[(size_t)i]) << child->getName();
        }
    }

    editor->setTapTempoHidden(false);
    // Showing the tap buttons again gives them room once more.
    EXPECT_FALSE(tapLeftToggle->getBounds().isEmpty());
}
} // namespace
} // namespace orlamo::test
