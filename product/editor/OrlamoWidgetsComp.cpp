/*
 * Builds the delay's main panel: it creates the faders, toggles, tabs, note lists and number
 * fields, hands each widget to the editor frame, and places all of them from the shared layout's
 * areas and proportions of the panel size. Parameter listeners may run on any thread, so they only
 * raise atomic flags. A timer on the message thread polls the number fields and list selections
 * and turns raised flags into visibility, enabling and relayout. Number fields and lists write
 * back to parameters through the processor's undo manager. The constructor order matters:
 * parameters are looked up first, then widgets are created, then listeners and the timer start.
 */
#include "product/editor/OrlamoWidgetsComp.h"

#include "framework/controls/ButtonsDropDownListWidget.h"
#include "framework/controls/Fader.h"
#include "framework/controls/FilledPathButton.h"
#include "framework/controls/TabWidget.h"
#include "framework/controls/Toggle.h"
#include "framework/editor/PluginEditor.h"
#include "framework/lookandfeel/IconPaths.h"
#include "framework/lookandfeel/LayoutMetrics.h"
#include "framework/lookandfeel/LeftButtonOnly.h"
#include "product/editor/OrlamoDuckingComp.h"
#include "product/editor/OrlamoLayout.h"
#include "product/editor/OrlamoLooks.h"
#include "product/editor/OrlamoPreferences.h"
#include "product/processor/OrlamoAudioProcessor.h"

using quorin::metrics::truncated;

namespace
{
// These colour IDs are written into the filter and ducking toggles and the filter-type list for
// those controls to look up.
constexpr int overlayColourId = 0x0CE42EB0;
constexpr int overlayAccentColourId = 0x0C6B0101;
constexpr int dropDownButtonColourId = 0x0AE02310;
constexpr int dropDownTextColourId = 0x0AE0A910;

/** The note values as the ratio buttons show them: each pair's triplet, plain and dotted value. */
constexpr int ratioPairs[6][2] = {{1, 16}, {1, 8}, {1, 4}, {1, 2}, {1, 1}, {2, 1}};

// Rounds a fraction of a length, so rnd(0.015f, 1000) is 15.
int rnd(float proportion, int length)
{
    return juce::roundToInt(proportion * (float)length);
}

// Gives the offset that centres size within length. It truncates toward zero and goes negative
// when size is larger: cen(50, 60) is -5.
int cen(int length, int size)
{
    return (length - size) / 2;
}

/** The typed text as a number ("0.5", "-2", ",5" with a comma for the point), or the fallback
    when it is none: "abc" or "0.0.5" leave the value where it was. */
double typedNumberOr(const juce::String& typed, double fallback)
{
    // The sign is stripped only for the check. The value is parsed from the trimmed text with its
    // sign, so "-2,5" passes as "2.5" and yields -2.5. "." and "1e3" return the fallback.
    auto text = typed.trim().replaceCharacter(',', '.');
    if (text.startsWithChar('+') || text.startsWithChar('-'))
        text = text.substring(1);
    const bool digitsAndOnePoint = text.containsOnly("0123456789.") && text.containsAnyOf("0123456789") &&
                                   text.indexOfChar('.') == text.lastIndexOfChar('.');
    return digitsAndOnePoint ? typed.trim().replaceCharacter(',', '.').getDoubleValue() : fallback;
}

// Like cen, but a negative length counts as zero: cenPos(-10, 20) is -10.
int cenPos(int length, int size)
{
    return (juce::jmax(length, 0) - size) / 2;
}

/** The filter outside the feedback loop: the signal passes a box, an arrow runs back around it. */
juce::Path filterOutsideLoopPath()
{
    // The bar at y 4.5 is the signal line with the box on it. The posts at x 12 and 17 and the bar
    // joining them form the return loop, and the triangle below the line points back down into it.
    juce::Path p;
    p.addRectangle(0.0f, 4.5f, 20.0f, 1.0f);
    p.addRoundedRectangle(3.0f, 2.5f, 5.0f, 5.0f, 1.0f);
    p.addRectangle(12.0f, 0.0f, 1.0f, 5.0f);
    p.addRectangle(17.0f, 0.0f, 1.0f, 5.0f);
    p.addRectangle(12.0f, 0.0f, 6.0f, 1.0f);
    p.addTriangle(10.5f, 4.5f, 14.5f, 4.5f, 12.5f, 7.0f);
    return p;
}

/** The filter inside the feedback loop: the box sits on the path that runs back. */
juce::Path filterInsideLoopPath()
{
    // The signal line is at y 8. The short top bars leave a gap between x 8 and 13, and the box
    // fills that gap on the return path. The box starts at y -1, above the other shapes.
    juce::Path p;
    p.addRectangle(0.0f, 8.0f, 20.0f, 1.0f);
    p.addRectangle(5.0f, 0.5f, 1.0f, 8.0f);
    p.addRectangle(15.0f, 0.5f, 1.0f, 8.0f);
    p.addRectangle(5.0f, 0.5f, 3.0f, 1.0f);
    p.addRectangle(13.0f, 0.5f, 3.0f, 1.0f);
    p.addRoundedRectangle(8.0f, -1.0f, 5.0f, 4.0f, 1.0f);
    p.addTriangle(3.5f, 5.0f, 7.5f, 5.0f, 5.5f, 8.0f);
    return p;
}

} // namespace

//==================================================================================================
OrlamoWidgetsComp::OrlamoWidgetsComp(quorin::PluginEditor& frameToJoin, OrlamoAudioProcessor& processorToUse,
                                     OrlamoLooks& looksToUse, const OrlamoLayout& layoutToFollow,
                                     const OrlamoPreferences& preferencesToRead)
    : frame(frameToJoin), processor(&processorToUse), looks(looksToUse), layout(layoutToFollow),
      preferences(preferencesToRead), undoManager(&processorToUse.getUndoManager())
{
    // The panel draws nothing of its own to click on; its controls take the clicks.
    setInterceptsMouseClicks(false, true);
    // This is the light default. The children without a look-and-feel of their own inherit it
    // until applyTheme swaps the toggles.
    setLookAndFeel(&looks.lightToggles);
    // The slot constants are used as indices into params below, so this list must stay in the same
    // order as those constants.
    const char* ids[numParamSlots] = {"syncLeft",    "syncRight",    "filterType",    "filterSync",
                                      "leftModRate", "rightModRate", "leftModAmp",    "rightModAmp",
                                      "timeLeft",    "timeRight",    "duckingActive", "filterActive"};
    for (int i = 0; i < numParamSlots; ++i)
    {
        params[(size_t)i] = processor->getParam(ids[i]);
        // This check runs only in debug builds. Later code dereferences these slots without a null
        // test.
        jassert(params[(size_t)i] != nullptr);
    }

    for (size_t side = 0; side < 2; ++side)
    {
        // The raw pointers point into labels, which keeps the objects. "s" follows each free time
        // field, and "+" and "ms" surround each modulation offset field.
        secondsLabels[side] = labels.add(new juce::Label({}, "s"));
        plusLabels[side] = labels.add(new juce::Label({}, "+"));
        msLabels[side] = labels.add(new juce::Label({}, "ms"));
        for (auto* label : {secondsLabels[side], plusLabels[side], msLabels[side]})
            addAndMakeVisible(label);
    }

    // Both builders run before any listener or timer starts, because those paths dereference the
    // widgets they create.
    createControls();
    createListsAndNumberFields();

    // These are the ten parameters whose changes alter what is shown or enabled. The time and
    // mod-amount values that the number fields show are instead polled on every timer tick.
    listenedParams = {params[filterTypeParam],   params[filterSyncParam], params[duckingActiveParam],
                      params[filterActiveParam], params[syncLeftParam],   params[leftModRateParam],
                      params[leftModAmpParam],   params[syncRightParam],  params[rightModRateParam],
                      params[rightModAmpParam]};
    // A null slot is skipped and never gets a registration.
    for (size_t i = 0; i < listenedParams.size(); ++i)
        if (listenedParams[i] != nullptr)
            paramRegistrations[i] = listenedParams[i]->addListener(this);
    // The timer starts only after every widget that timerCallback touches exists.
    startTimer(timerIntervalMs);
    // This needs filterInFeedbackTabs, which createControls made.
    setupFilterPlacementIcons();
    // Shown right from the start: the timer only follows later changes.
    updateVisibility();
}

OrlamoWidgetsComp::~OrlamoWidgetsComp()
{
    // The timer is stopped first so no tick runs while the panel is torn down.
    stopTimer();
    // Removal returns only once no other thread is inside paramValueChanged, so no flag is written
    // into this panel after it is gone.
    for (auto& registration : paramRegistrations)
        registration.reset();

    // The look-and-feels are cleared before the components go away, so none of them still points
    // at the shared looks. filterTypeList is tested because this can run even if it was never
    // assigned.
    if (filterTypeList != nullptr)
        filterTypeList->getDropDownList().getDisplayButton().setLookAndFeel(nullptr);
    for (auto& slider : timeNumberSliders)
        slider.setLookAndFeel(nullptr);
    for (auto& slider : modAmountNumberSliders)
        slider.setLookAndFeel(nullptr);
    // Each list and its popup menu were given the look separately, so both are cleared.
    for (auto* lists : {&noteLists, &ratioLists})
        for (auto& list : *lists)
        {
            list->getPopupMenu().setLookAndFeel(nullptr);
            list->setLookAndFeel(nullptr);
        }
    setLookAndFeel(nullptr);
}

//==================================================================================================
juce::Label* OrlamoWidgetsComp::createLabel(const juce::String& componentId, const juce::String& text)
{
    // The label's name is its text plus "Label", and the component ID is set apart from it. Labels
    // are centred unless createScaleLabel overrides that.
    auto* label = labels.add(new juce::Label(text + "Label", text));
    label->setComponentID(componentId);
    label->setJustificationType(juce::Justification::centred);
    addAndMakeVisible(label);
    return label;
}

juce::Label* OrlamoWidgetsComp::createScaleLabel(const juce::String& componentId, const juce::String& text,
                                                 juce::Justification justification)
{
    // Scale labels mark a knob's two ends, left- or right-justified under it.
    auto* label = createLabel(componentId, text);
    label->setJustificationType(justification);
    return label;
}

template <typename Widget> Widget* OrlamoWidgetsComp::addWidget(Widget* widget)
{
    // Every widget goes into the frame's widgets list as well as becoming a visible child of this
    // panel.
    frame.widgets.add(widget);
    addAndMakeVisible(widget);
    return widget;
}

quorin::Fader* OrlamoWidgetsComp::addFader(const juce::String& parameterId, int decimals, bool popup)
{
    auto* fader = addWidget(new quorin::Fader(*processor, parameterId));
    // The frame is passed as the popup's parent, so the value bubble can extend beyond this panel.
    if (popup)
        fader->setPopupDisplayEnabled(true, true, &frame);
    // A negative decimals value keeps the fader's own display precision.
    if (decimals >= 0)
        fader->setNumDecimalPlacesToDisplay(decimals);
    return fader;
}

quorin::Toggle* OrlamoWidgetsComp::addIconToggle(const juce::String& parameterId, const juce::Path& icon,
                                                 const juce::String& tooltip)
{
    auto* toggle = addWidget(new quorin::Toggle(*processor, parameterId, icon));
    toggle->setTooltip(TRANS(tooltip));
    return toggle;
}

quorin::TabWidget* OrlamoWidgetsComp::addFreeSyncTabs(quorin::Param* param, bool vertical)
{
    auto* tabs = addWidget(new quorin::TabWidget(*processor, param));
    auto* free = new quorin::LeftButtonOnly<juce::TextButton>(TRANS("Free"));
    auto* sync = new quorin::LeftButtonOnly<juce::TextButton>(TRANS("Sync"));
    // The two buttons are joined on the shared edge: side by side, or Free above Sync when
    // vertical. Tab 1 is Sync, matching the param value 1.0 that showSyncedControls treats as
    // synced.
    free->setConnectedEdges(vertical ? juce::Button::ConnectedOnBottom : juce::Button::ConnectedOnRight);
    sync->setConnectedEdges(vertical ? juce::Button::ConnectedOnTop : juce::Button::ConnectedOnLeft);
    tabs->configureTabButton(0, free);
    tabs->configureTabButton(1, sync);
    return tabs;
}

juce::Button* OrlamoWidgetsComp::createNoteRatioButton(int numerator, int denominator, bool dotted,
                                                       bool triplet)
{
    juce::String text;
    // The text is built from the ratio and suffixes, for example "1/8d" when dotted and "1/16t"
    // for a triplet.
    text << numerator << "/" << denominator << (dotted ? "d" : "") << (triplet ? "t" : "");
    auto* button = new quorin::LeftButtonOnly<juce::TextButton>(text);
    button->setButtonText(text);
    // The button toggles on click and fires on mouse down, so a choice lands as the button is
    // pressed.
    button->setClickingTogglesState(true);
    button->setTriggeredOnMouseDown(true);
    return button;
}

juce::Button* OrlamoWidgetsComp::createNoteSymbolButton(const juce::Path& path, int margin)
{
    auto* button = new quorin::LeftButtonOnly<quorin::FilledPathButton>(juce::String(), path);
    // The margin is an equal inset on all four sides around the note symbol.
    button->setPathInsets(juce::BorderSize<int>(margin));
    button->setTriggeredOnMouseDown(true);
    return button;
}

juce::Button* OrlamoWidgetsComp::createToggleTextButton(const juce::String& text)
{
    // The text also serves as the button's name.
    auto* button = new quorin::LeftButtonOnly<juce::TextButton>(text, text);
    button->setButtonText(text);
    button->setClickingTogglesState(true);
    button->setTriggeredOnMouseDown(true);
    return button;
}

void OrlamoWidgetsComp::createControls()
{
    using quorin::IconPaths::iconPath14;
    using quorin::IconPaths::iconPath15;

    outputGainFader = addFader("outputGain", 1, true);
    // The output gain fader is flagged "centered", as the frequency-shift faders are.
    outputGainFader->getSlider()->getProperties().set("centered", true);
    outGainLabel = createLabel("outGainLabel", TRANS("Out Gain"));
    outGainMinLabel = createScaleLabel("outGainMinLabel", "-12", juce::Justification::centredLeft);
    outGainMaxLabel = createScaleLabel("outGainMaxLabel", "+12", juce::Justification::centredRight);

    dryWetFader = addFader("dryWet", 1, true);
    dryWetLabel = createLabel("dryWetLabel", TRANS("Dry / Wet"));
    dryWetMinLabel = createScaleLabel("dryWetMinLabel", "0", juce::Justification::centredLeft);
    dryWetMaxLabel = createScaleLabel("dryWetMaxLabel", "100", juce::Justification::centredRight);

    phaseLeftToggle = addIconToggle("phaseLeft", iconPath14(10.0f), "invert left channel's phase");
    phaseRightToggle = addIconToggle("phaseRight", iconPath14(10.0f), "invert right channel's phase");

    feedbackLeftFader = addFader("feedbackLeft", -1, true);
    feedbackRightFader = addFader("feedbackRight", -1, true);

    for (auto [fader, slot] :
         {std::pair{&timeLeftFader, timeLeftParam}, std::pair{&timeRightFader, timeRightParam}})
    {
        // The time faders are built from the Param pointer. Their range and step are copied from
        // it, and they show three decimals.
        auto* param = params[(size_t)slot];
        *fader = addWidget(new quorin::Fader(*processor, param));
        (*fader)->setRange(param->minimum, param->maximum, param->step);
        (*fader)->setNumDecimalPlacesToDisplay(3);
    }
    // These share bounds with the free time faders (see layoutRest), and showSyncedControls shows
    // only one of each pair.
    timeSyncedLeftFader = addFader("timeSyncedLeft", -1, false);
    timeSyncedRightFader = addFader("timeSyncedRight", -1, false);

    syncLeftTabs = addFreeSyncTabs(params[syncLeftParam], false);
    syncRightTabs = addFreeSyncTabs(params[syncRightParam], false);

    delaysLinkToggle =
        addIconToggle("delaysLink", iconPath15(10.0f), "link left and right delays parameters");
    inputGainsLinkToggle =
        addIconToggle("inputGainsLink", iconPath15(10.0f), "link left and right input gains");
    feedbackLinkToggle = addIconToggle("feedbackLink", iconPath15(10.0f), "link left and right feedback");
    timesLinkToggle = addIconToggle("timesLink", iconPath15(10.0f), "link left and right delay times");
    modLinkToggle = addIconToggle("modLink", iconPath15(10.0f), "link left and right delays modulations");
    freqShiftLinkToggle =
        addIconToggle("freqShiftLink", iconPath15(10.0f), "link left and right freq shifts");

    modDepthLabel = createLabel("modDepthLabel", TRANS("Depth"));
    modRateLabel = createLabel("modRateLabel", TRANS("Rate"));
    for (auto [fader, slot] :
         {std::pair{&leftModRateFader, leftModRateParam}, std::pair{&rightModRateFader, rightModRateParam}})
    {
        *fader = addWidget(new quorin::Fader(*processor, params[(size_t)slot]));
        (*fader)->setPopupDisplayEnabled(true, true, &frame);
    }
    for (auto [fader, slot] :
         {std::pair{&leftModAmpFader, leftModAmpParam}, std::pair{&rightModAmpFader, rightModAmpParam}})
    {
        *fader = addWidget(new quorin::Fader(*processor, params[(size_t)slot]));
        (*fader)->setNumDecimalPlacesToDisplay(1);
        (*fader)->setPopupDisplayEnabled(true, true, &frame);
    }

    reverseFader = addFader("reverse", 1, true);
    reverseMinLabel = createLabel("reverseMinLabel", "0");
    reverseMaxLabel = createLabel("reverseMaxLabel", "100");
    leftInputGainFader = addFader("leftInputGain", 1, true);
    rightInputGainFader = addFader("rightInputGain", 1, true);
    driveFader = addFader("drive", 1, true);
    driveMinLabel = createLabel("driveMinLabel", "0");
    driveMaxLabel = createLabel("driveMaxLabel", "100");
    crossingCentreLabel = createLabel("crossingCentreLabel", "50 / 50");
    feedbackCrossingFader = addFader("feedbackCrossing", 1, true);

    filterActiveToggle =
        addIconToggle("filterActive", quorin::IconPaths::iconPath13(), "activate/bypass the filter");
    // The fixed look is not swapped by setToggleLookAndFeel, so a theme change leaves this toggle
    // as it is.
    filterActiveToggle->setLookAndFeel(&looks.fixedToggles);
    filterActiveToggle->setColour(overlayColourId, juce::Colour(0xff0000ff).brighter(0.5f));
    filterActiveToggle->setColour(overlayAccentColourId, juce::Colour(0xffcd853f).darker(0.3f));

    juce::Array<juce::Button*> filterTypes;
    // The order fixes the filter type values: 0 is low-pass, 1 band-pass, 2 hi-pass and 3 hp + lp,
    // as showFilterType reads them.
    for (auto* text : {"low-pass", "band-pass", "hi-pass", "hp + lp"})
        filterTypes.add(createToggleTextButton(TRANS(text)));
    filterTypeList =
        addWidget(new quorin::ButtonsDropDownListWidget(*processor, params[filterTypeParam], filterTypes));
    filterTypeList->setTooltip(TRANS("change the filter type..."));
    // Only the display button gets the arrow look. The popup buttons keep the inherited one.
    filterTypeList->getDropDownList().getDisplayButton().setLookAndFeel(&looks.arrowTextButton);

    filterSyncTabs = addFreeSyncTabs(params[filterSyncParam], true);
    // These are vertical Free/Sync tabs, two rows high.
    filterSyncTabs->setNumRows(2);

    for (auto [label, id] :
         {std::pair{&filterFreqLabel, "filterFreqLabel"}, std::pair{&filterResLabel, "filterResLabel"},
          std::pair{&filterLfoRateLabel, "filterLfoRateLabel"},
          std::pair{&filterLfoDepthLabel, "filterLfoDepthLabel"}})
    {
        *label = labels.add(new juce::Label());
        (*label)->setComponentID(id);
        (*label)->setJustificationType(juce::Justification::centred);
        // The labels start empty. The fixed texts follow, and showFilterType later replaces the
        // first two according to the filter type.
        addAndMakeVisible(*label);
    }
    filterFreqLabel->setText(TRANS("Freq"), juce::dontSendNotification);
    filterResLabel->setText(TRANS("Bw"), juce::dontSendNotification);
    filterLfoRateLabel->setText(TRANS("Rate"), juce::dontSendNotification);
    filterLfoDepthLabel->setText(TRANS("Depth"), juce::dontSendNotification);

    // Frequencies show whole numbers. A decimals value of -1 keeps the fader's default precision.
    lpFilterFreqFader = addFader("lpFilterFreq", 0, true);
    lpFilterResFader = addFader("lpFilterRes", -1, true);
    bpFilterFreqFader = addFader("bpFilterFreq", 0, true);
    bpFilterBandwidthFader = addFader("bpFilterBandwidth", 0, true);
    hpFilterFreqFader = addFader("hpFilterFreq", 0, true);
    hpFilterResFader = addFader("hpFilterRes", -1, true);
    hplpHpFilterFreqFader = addFader("hplp_hpFilterFreq", 0, true);
    hplpLpFilterFreqFader = addFader("hplp_lpFilterFreq", 0, true);
    // This fader is flagged "reverse", unlike its high-pass partner.
    hplpLpFilterFreqFader->getSlider()->getProperties().set("reverse", true);
    filterLfoRateFader = addFader("filterLFORate", -1, true);
    filterSyncedTimeFader = addFader("filterSyncedTime", -1, true);
    filterLfoDepthFader = addFader("filterLFODepth", 0, true);

    filterInFeedbackTabs = addWidget(new quorin::TabWidget(*processor, "filterInFeedback"));
    // The tabs take the fixed look. Their buttons are replaced with icon buttons in
    // setupFilterPlacementIcons.
    filterInFeedbackTabs->setLookAndFeel(&looks.fixedToggles);
    filterInFeedbackTabs->setTabTooltip(0, TRANS("set the filter outside the feedback loop"));
    filterInFeedbackTabs->setTabTooltip(1, TRANS("set the filter inside the feedback loop"));

    for (auto [fader, id] :
         {std::pair{&freqShiftLeftFader, "freqShiftLeft"}, std::pair{&freqShiftRightFader, "freqShiftRight"}})
    {
        *fader = addFader(id, 1, true);
        (*fader)->getSlider()->getProperties().set("centered", true);
    }

    duckingActiveToggle = addIconToggle("duckingActive", quorin::IconPaths::iconPath11(), "Ducking on/off");
    duckingActiveToggle->setLookAndFeel(&looks.fixedToggles);
    duckingActiveToggle->setColour(overlayColourId, juce::Colour(0xff5555ff));
    // The ducking toggle's accent is the fixed look's "on" text colour, read once at construction.
    duckingActiveToggle->setColour(overlayAccentColourId,
                                   looks.fixedToggles.findColour(juce::TextButton::textColourOnId));
}

void OrlamoWidgetsComp::createListsAndNumberFields()
{
    // Set 0 is for the left delay, set 1 for the right and set 2 for the filter. Each button set
    // goes to exactly one list.
    std::array<juce::Array<juce::Button*>, 3> symbols, ratios;
    for (auto& set : symbols)
        for (int i = 0; i < numNoteValues; ++i)
        {
            // The whole notes are drawn smaller: they have no stem to fill the box's height.
            const int margin = i == 13 ? 5 : (i == 14 || i == 16) ? 3 : 1;
            // The icon index runs from 19 upward, one per note value.
            set.add(createNoteSymbolButton(quorin::IconPaths::getIconPath(19 + i, 10.0f), margin));
        }
    // Six pairs times three kinds makes 18 buttons per set, in the order triplet, plain, dotted.
    // The pair {1, 8} gives 1/8t, 1/8 and 1/8d.
    for (auto& set : ratios)
        for (const auto& pair : ratioPairs)
            for (int kind = 0; kind < 3; ++kind)
                set.add(createNoteRatioButton(pair[0], pair[1], kind == 2, kind == 0));

    duckingPanel = std::make_unique<OrlamoDuckingComp>(frame, *processor, layout);
    // The panel is added hidden, and showDuckingPanel decides when it appears.
    addChildComponent(*duckingPanel);

    // The note and ratio lists both start hidden. The sync state and the preferred style later
    // show at most one list per row, and each reports a choice to dropDownItemChosen.
    for (size_t i = 0; i < 3; ++i)
        for (auto [list, items] :
             {std::pair{&noteLists[i], &symbols[i]}, std::pair{&ratioLists[i], &ratios[i]}})
        {
            *list = std::make_unique<quorin::ButtonsDropDownList>(*items, 0, 3);
            addChildComponent(list->get());
            (*list)->setLookAndFeel(&looks.transparentButton);
            (*list)->getPopupMenu().setLookAndFeel(&looks.transparentButton);
            (*list)->addListener(this);
        }

    tapLeftToggle = addWidget(new quorin::Toggle(*processor, "tapLeft",
                                                 new quorin::LeftButtonOnly<juce::TextButton>(TRANS("tap"))));
    tapRightToggle = addWidget(new quorin::Toggle(
        *processor, "tapRight", new quorin::LeftButtonOnly<juce::TextButton>(TRANS("tap"))));
    for (auto [toggle, tooltip] :
         {std::pair{tapLeftToggle, "left tap tempo"}, std::pair{tapRightToggle, "right tap tempo"}})
    {
        toggle->setInnerButtonFlag(false);
        toggle->setTooltip(TRANS(tooltip));
    }

    // Vertical, velocity-based drags step through the param's own range. Typed text that is not a
    // number leaves the value unchanged, because the fallback is the current value.
    auto setUpNumberSlider = [this](juce::Slider& slider, const quorin::Param* param)
    {
        slider.setRange(param->minimum, param->maximum, param->step);
        slider.addListener(this);
        slider.setSliderStyle(juce::Slider::LinearVertical);
        slider.setVelocityBasedMode(true);
        slider.setLookAndFeel(&looks.numberSlider);
        slider.setTitle(param->name);
        // The slider is captured by reference. It is a member array element, so it lives as long
        // as the panel does.
        slider.valueFromTextFunction = [&slider](const juce::String& text)
        { return typedNumberOr(text, slider.getValue()); };
        addAndMakeVisible(slider);
    };
    setUpNumberSlider(timeNumberSliders[0], params[timeLeftParam]);
    setUpNumberSlider(timeNumberSliders[1], params[timeRightParam]);
    setUpNumberSlider(modAmountNumberSliders[0], params[leftModAmpParam]);
    setUpNumberSlider(modAmountNumberSliders[1], params[rightModAmpParam]);
}

// Tab 0 is outside the loop and tab 1 inside, matching the tooltips set in createControls. The
// joined edges make them draw as a pair.
void OrlamoWidgetsComp::setupFilterPlacementIcons()
{
    auto* outside =
        new quorin::LeftButtonOnly<quorin::FilledPathButton>(juce::String(), filterOutsideLoopPath());
    auto* inside =
        new quorin::LeftButtonOnly<quorin::FilledPathButton>(juce::String(), filterInsideLoopPath());
    outside->setConnectedEdges(juce::Button::ConnectedOnRight);
    inside->setConnectedEdges(juce::Button::ConnectedOnLeft);
    filterInFeedbackTabs->configureTabButton(0, outside);
    filterInFeedbackTabs->configureTabButton(1, inside);
}

// These eleven faders are enabled and disabled together by enableFilter.
std::array<quorin::Fader*, 11> OrlamoWidgetsComp::getFilterFaders() const
{
    return {lpFilterFreqFader,  lpFilterResFader,      bpFilterFreqFader,     bpFilterBandwidthFader,
            hpFilterFreqFader,  hpFilterResFader,      hplpHpFilterFreqFader, hplpLpFilterFreqFader,
            filterLfoRateFader, filterSyncedTimeFader, filterLfoDepthFader};
}

//==================================================================================================
void OrlamoWidgetsComp::paramValueChanged(quorin::Param* param, double, double, int)
{
    // Any thread: a flag, nothing else.
    if (param == params[syncLeftParam] || param == params[syncRightParam])
        syncChanged.store(true);
    else if (param == params[filterTypeParam])
        filterTypeChanged.store(true);
    else if (param == params[filterSyncParam])
        filterSyncChanged.store(true);
    else if (param == params[leftModRateParam] || param == params[leftModAmpParam])
        leftModChanged.store(true);
    else if (param == params[rightModRateParam] || param == params[rightModAmpParam])
        rightModChanged.store(true);
    else if (param == params[duckingActiveParam])
        duckingChanged.store(true);
    else if (param == params[filterActiveParam])
        filterActiveChanged.store(true);
}

// Identifies a slider by address: 0 for the left one, 1 for the right, and -1 when it is in
// neither pair.
int OrlamoWidgetsComp::sideOf(const juce::Slider* slider, const std::array<juce::Slider, 2>& sliders) const
{
    for (int side = 0; side < 2; ++side)
        if (slider == &sliders[(size_t)side])
            return side;
    return -1;
}

void OrlamoWidgetsComp::sliderDragStarted(juce::Slider* slider)
{
    // Each drag on a number field opens one undo transaction, so the whole drag undoes in one
    // step.
    if (sideOf(slider, timeNumberSliders) >= 0 || sideOf(slider, modAmountNumberSliders) >= 0)
        undoManager->beginNewTransaction();
}

void OrlamoWidgetsComp::sliderValueChanged(juce::Slider* slider)
{
    const double value = slider->getValue();
    // A mod amount goes straight to the param, with the undo manager doing the recording.
    if (const int side = sideOf(slider, modAmountNumberSliders); side >= 0)
    {
        params[(size_t)(side == 0 ? leftModAmpParam : rightModAmpParam)]->setValue(
            value, quorin::ChangeSource::productEditor, undoManager);
        return;
    }
    if (const int side = sideOf(slider, timeNumberSliders); side >= 0)
    {
        auto* param = params[(size_t)(side == 0 ? timeLeftParam : timeRightParam)];
        const double previous = param->getValue();
        const double clamped = juce::jlimit(param->minimum, param->maximum, value);
        // Moves of a quarter step or less after clamping are ignored, as are moves on a locked
        // param. With a step of 0.001, a change of 0.0002 is dropped.
        if (param->locked || std::abs(clamped - previous) <= 0.25 * param->step)
            return;
        // The value is set without the undo manager, then recorded as one action holding the new
        // and previous value.
        param->setValue(value, quorin::ChangeSource::productEditor, nullptr);
        undoManager->perform(new quorin::Param::ModifyParamAction(param, value, previous));
    }
}

void OrlamoWidgetsComp::dropDownItemChosen(quorin::ButtonsDropDownList* list, int index)
{
    // Each choice opens its own undo transaction.
    undoManager->beginNewTransaction();
    const char* ids[] = {"timeSyncedLeft", "timeSyncedRight", "filterSyncedTime"};
    for (size_t i = 0; i < 3; ++i)
        if (list == noteLists[i].get() || list == ratioLists[i].get())
        {
            // The filter list is numbered in reverse. With N note values, item 0 writes N - 1, and
            // timerCallback undoes the same mapping.
            const double value = i == 2 ? numNoteValues - 1 - index : index;
            if (auto* param = processor->getParam(ids[i]))
                param->setValue(value, quorin::ChangeSource::productEditor, undoManager);
            return;
        }
}

//==================================================================================================
void OrlamoWidgetsComp::timerCallback()
{
    const auto* timeSyncedLeft = timeSyncedLeftFader->getParam();
    const auto* timeSyncedRight = timeSyncedRightFader->getParam();
    const auto* filterSyncedTime = filterSyncedTimeFader->getParam();

    // Number fields follow their params without notification, so no sliderValueChanged call or
    // undo entry results. The mod amount is refreshed only while its rate is 0, which is when the
    // field is shown.
    for (size_t side = 0; side < 2; ++side)
    {
        timeNumberSliders[side].setValue(params[side == 0 ? timeLeftParam : timeRightParam]->getValue(),
                                         juce::dontSendNotification);
        if (params[side == 0 ? leftModRateParam : rightModRateParam]->getValue() == 0.0)
            modAmountNumberSliders[side].setValue(
                params[side == 0 ? leftModAmpParam : rightModAmpParam]->getValue(),
                juce::dontSendNotification);
    }
    for (size_t side = 0; side < 2; ++side)
    {
        // The param holds a double, which is rounded to a list index. Both lists stay in step,
        // whichever one is visible.
        const int index = juce::roundToInt((side == 0 ? timeSyncedLeft : timeSyncedRight)->getValue());
        noteLists[side]->setSelectedIndex(index, false);
        ratioLists[side]->setSelectedIndex(index, false);
    }
    // This mirrors the reversal in dropDownItemChosen: a value of N - 1 selects item 0.
    const int filterIndex = juce::roundToInt(numNoteValues - 1 - filterSyncedTime->getValue());
    noteLists[2]->setSelectedIndex(filterIndex, false);
    ratioLists[2]->setSelectedIndex(filterIndex, false);

    // exchange reads and clears a flag in one step, so a flag raised by another thread between the
    // read and the clear is not lost. Several changes between ticks collapse into one update.
    if (syncChanged.exchange(false))
        showSyncedControls();
    if (filterTypeChanged.exchange(false))
        showFilterType();
    if (filterSyncChanged.exchange(false))
        showFilterSync();
    if (leftModChanged.exchange(false))
        showModulationOffset(0);
    if (rightModChanged.exchange(false))
        showModulationOffset(1);
    // Toggling ducking also relayouts, because layoutRest shifts the output controls when ducking
    // is on.
    if (duckingChanged.exchange(false))
    {
        showDuckingPanel();
        resized();
    }
    if (filterActiveChanged.exchange(false))
        enableFilter();
}

// Applies every show and enable step regardless of the flags. Any flags still raised cause one
// repeated refresh on the next tick.
void OrlamoWidgetsComp::updateVisibility()
{
    showSyncedControls();
    showFilterType();
    showFilterSync();
    showModulationOffset(0);
    showModulationOffset(1);
    showDuckingPanel();
    enableFilter();
}

void OrlamoWidgetsComp::showDuckingPanel()
{
    // Ducking counts as active from a normalised value of 0.5 upward.
    duckingPanel->setVisible(params[duckingActiveParam]->getNormalisedValue() >= 0.5);
}

void OrlamoWidgetsComp::showSyncedControls()
{
    for (size_t side = 0; side < 2; ++side)
    {
        // A side is synced only when its value is exactly 1.0. The preference then shows the
        // symbol list when true and the ratio list when false.
        const bool synced = params[side == 0 ? syncLeftParam : syncRightParam]->getValue() == 1.0;
        noteLists[side]->setVisible(synced && preferences.getSyncTimesStyle());
        ratioLists[side]->setVisible(synced && !preferences.getSyncTimesStyle());
        (side == 0 ? timeSyncedLeftFader : timeSyncedRightFader)->setVisible(synced);
        timeNumberSliders[side].setVisible(!synced);
        secondsLabels[side]->setVisible(!synced);
        (side == 0 ? timeLeftFader : timeRightFader)->setVisible(!synced);
    }
}

void OrlamoWidgetsComp::showFilterType()
{
    // The rounded type shows only its own pair: type 2 shows the hi-pass faders. A value outside
    // 0–3 hides all four pairs.
    const int type = juce::roundToInt(params[filterTypeParam]->getValue());
    const std::pair<quorin::Fader*, quorin::Fader*> pairs[] = {
        {lpFilterFreqFader, lpFilterResFader},
        {bpFilterFreqFader, bpFilterBandwidthFader},
        {hpFilterFreqFader, hpFilterResFader},
        {hplpHpFilterFreqFader, hplpLpFilterFreqFader}};
    for (int t = 0; t < 4; ++t)
    {
        pairs[t].first->setVisible(t == type);
        pairs[t].second->setVisible(t == type);
    }
    // The captions are Freq/Res for types 0 and 2, Freq/Bw for 1 and HP/LP for 3, translated when
    // set.
    const char* texts[2] = {"Freq", "Res"};
    if (type == 1)
        texts[1] = "Bw";
    else if (type == 3)
        texts[0] = "HP", texts[1] = "LP";
    filterFreqLabel->setText(TRANS(texts[0]), juce::dontSendNotification);
    filterResLabel->setText(TRANS(texts[1]), juce::dontSendNotification);
}

void OrlamoWidgetsComp::showFilterSync()
{
    const bool synced = params[filterSyncParam]->getValue() == 1.0;
    filterLfoRateFader->setVisible(!synced);
    filterSyncedTimeFader->setVisible(synced);
    // The same style choice as the delay rows, applied to the filter's lists.
    noteLists[2]->setVisible(synced && preferences.getSyncTimesStyle());
    ratioLists[2]->setVisible(synced && !preferences.getSyncTimesStyle());
}

void OrlamoWidgetsComp::showModulationOffset(int side)
{
    const auto s = (size_t)side;
    const double amount = params[side == 0 ? leftModAmpParam : rightModAmpParam]->getValue();
    const double rate = params[side == 0 ? leftModRateParam : rightModRateParam]->getValue();
    // An offset is shown only when there is an amount and no modulation rate, meaning a fixed
    // offset.
    const bool shown = amount != 0.0 && rate == 0.0;
    plusLabels[s]->setVisible(shown);
    msLabels[s]->setVisible(shown);
    modAmountNumberSliders[s].setVisible(shown);
    if (shown)
    {
        // Below 10 the number is one digit shorter, so the "+" moves 0.7% of the width closer: 7
        // px at W = 1000.
        amountBelowTen[s] = amount < 10.0;
        placePlusLabel(side);
    }
}

void OrlamoWidgetsComp::placePlusLabel(int side)
{
    const auto s = (size_t)side;
    const int shift = amountBelowTen[s] ? rnd(0.007f, getWidth()) : 0;
    // This reads the area stored by layoutSides. Before the first layout that area is empty.
    plusLabels[s]->setBounds(plusLabelAreas[s].translated(shift, 0));
}

bool OrlamoWidgetsComp::isFilterBypassed() const
{
    return params[filterActiveParam]->getNormalisedValue() < 0.5;
}

void OrlamoWidgetsComp::enableFilter()
{
    // Disabling also turns off the value popups, so a bypassed filter's faders show no bubble.
    const bool on = params[filterActiveParam]->getNormalisedValue() > 0.5;
    filterTypeList->setEnabled(on);
    filterSyncTabs->setEnabled(on);
    for (auto* fader : getFilterFaders())
    {
        fader->setEnabled(on);
        fader->setPopupDisplayEnabled(on, on, &frame);
    }
    // The repaint makes paintOverChildren add or remove the veil.
    repaint();
}

void OrlamoWidgetsComp::paintOverChildren(juce::Graphics& g)
{
    if (!isFilterBypassed())
        return;
    const bool dark = isDarkLookAndFeel(looks.product);
    // A grey veil covers the filter column while the filter is bypassed. Its alpha is 0x1A (about
    // 10%) on dark and 0x33 (20%) on light.
    g.setColour(juce::Colour(0xff808080).withAlpha((juce::uint8)(dark ? 0x1A : 0x33)));
    g.fillRect(layout.lowerColumns[4].area);
}

bool OrlamoWidgetsComp::isDarkLookAndFeel(const juce::LookAndFeel& lookAndFeel)
{
    return OrlamoLookAndFeel::isDark(lookAndFeel);
}

//==================================================================================================
void OrlamoWidgetsComp::applyTheme(bool dark)
{
    const auto grey = juce::Colour(0xffd3d3d3);
    // Each grey channel is scaled by about 1/1.3 on dark and 1/1.1 on light, then truncated. 211
    // gives 162 on dark and 191 on light.
    const float factor = dark ? 0.7692308f : 0.9090909f;
    const auto text =
        juce::Colour((juce::uint8)(grey.getRed() * factor), (juce::uint8)(grey.getGreen() * factor),
                     (juce::uint8)(grey.getBlue() * factor), grey.getAlpha());
    // The drop-down button is white at low alpha on dark and black at 0x66 alpha on light.
    filterTypeList->setColour(dropDownButtonColourId, juce::Colour(dark ? 0x0DFFFFFFu : 0x66000000u));
    filterTypeList->setColour(dropDownTextColourId, text);
    // The list is told explicitly, because setting colours on the widget alone does not reach it.
    filterTypeList->getDropDownList().colourChanged();

    // The other look-and-feel instance is handed over rather than this one being recoloured.
    setToggleLookAndFeel(dark ? &looks.darkToggles : &looks.lightToggles);

    // The lists copy their colours into their buttons; a recoloured look-and-feel tells them nothing.
    for (auto* lists : {&noteLists, &ratioLists})
        for (auto& list : *lists)
            list->colourChanged();
}

void OrlamoWidgetsComp::setToggleLookAndFeel(juce::LookAndFeel* lookAndFeel)
{
    // Thirteen controls switch with the theme. filterActive, ducking and the filter-placement tabs
    // keep the fixed look.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             phaseLeftToggle, phaseRightToggle, delaysLinkToggle, inputGainsLinkToggle, feedbackLinkToggle,
             timesLinkToggle, modLinkToggle, syncLeftTabs, syncRightTabs, freqShiftLinkToggle, filterSyncTabs,
             tapLeftToggle, tapRightToggle})
        c->setLookAndFeel(lookAndFeel);
}

void OrlamoWidgetsComp::syncTimesStyleChanged()
{
    // The timer applies the change. Both flags are raised because the delay rows and the filter
    // each pick a list by this style.
    syncChanged.store(true);
    filterSyncChanged.store(true);
}

void OrlamoWidgetsComp::setNumberSlidersEnabled(bool enabled)
{
    // For each side, the number fields, both lists and the unit labels are enabled or disabled
    // together.
    for (size_t side = 0; side < 2; ++side)
        for (juce::Component* c : std::initializer_list<juce::Component*>{
                 &timeNumberSliders[side], noteLists[side].get(), ratioLists[side].get(), secondsLabels[side],
                 &modAmountNumberSliders[side], plusLabels[side], msLabels[side]})
            c->setEnabled(enabled);
}

//==================================================================================================
void OrlamoWidgetsComp::resized()
{
    const auto& l = layout;
    const int W = getWidth();
    const int H = getHeight();
    const auto delay = l.upperColumns[1].area;
    const int g = l.buttonWidth, h = l.buttonHeight, K = l.knobSize;
    // k is 1.5% of the width, and the time controls move left by 2k: at W = 1000 that is 30 px.
    const int k = rnd(0.015f, W);
    const int delayShift = -2 * k;

    // The delays-link toggle is 10% larger than a standard button.
    const int wL = truncated(1.1f * (float)g), hL = truncated(1.1f * (float)h);
    delaysLinkToggle->setBounds(truncated(0.25f * (float)l.upperColumnWidths[0] - 0.5f * (float)wL),
                                truncated((float)(l.upperHalf + l.stripHeight) - 0.5f * (float)hL), wL, hL);
    const int inputX = truncated(2.0f * (float)l.upperColumnWidths[0] / 3.0f);
    inputGainsLinkToggle->setBounds(inputX - g / 2, l.upperHalf + l.stripHeight - h / 2, g, h);

    if (preferences.isTapTempoHidden())
    {
        // Hidden tap buttons get empty bounds rather than being made invisible, so changing the
        // preference needs a new layout.
        tapLeftToggle->setBounds({});
        tapRightToggle->setBounds({});
    }
    else
    {
        tapLeftToggle->setBounds(delay.getX(), l.upperQuarterY + rnd(0.02f, H), rnd(0.03f, W), rnd(0.05f, H));
        tapRightToggle->setBounds(delay.getX(), l.upperThreeQuarterY + rnd(0.02f, H), rnd(0.03f, W),
                                  rnd(0.05f, H));
    }
    // The times-link toggle is centred in the delay column and nudged right by 0.8k.
    timesLinkToggle->setBounds(delay.getWidth() / 2 + delay.getX() + truncated(0.8f * (float)k) - g / 2,
                               delay.getHeight() / 2 + delay.getY() - h / 2, g, h);
    const int timeX = cen(delay.getWidth(), K) + delay.getX() + delayShift;
    timeLeftFader->setBounds(timeX, cenPos(l.upperHalf, K) + delay.getY(), K, K);
    // The left fader is centred in the upper half and the right one in the remaining height.
    timeRightFader->setBounds(timeX, delay.getY() + l.upperHalf + cenPos(delay.getHeight() - l.upperHalf, K),
                              K, K);

    // layoutSides must run first: layoutRest copies the time fader bounds and places labels from
    // the mod fader positions set there.
    layoutSides();
    layoutRest();
}

void OrlamoWidgetsComp::layoutSides()
{
    const auto& l = layout;
    const int W = getWidth();
    const int H = getHeight();
    const auto delay = l.upperColumns[1].area;
    const auto mod = l.upperColumns[2].area;
    const int f = l.smallKnobSize, lh = l.labelHeight;
    const int delayShift = -2 * rnd(0.015f, W);
    const int inputX = truncated(2.0f * (float)l.upperColumnWidths[0] / 3.0f);
    // The number fields sit 1.2 × |delayShift| plus 4.3% of the width in from the delay column's
    // right edge. At W = 1000, with the column at x 200 and width 200, that is 400 - 36 - 43 =
    // 321.
    const int numberX =
        delay.getX() + delay.getWidth() - truncated((float)delayShift * -1.2f) - rnd(0.043f, W);
    const int modThird = truncated((float)l.upperColumnWidths[2] / 3.0f);
    // Row 0 holds the left delay and row 1 the right, at the upper quarter and three-quarter
    // heights.
    const int rowY[2] = {l.upperQuarterY, l.upperThreeQuarterY};

    quorin::Fader* inputGains[2] = {leftInputGainFader, rightInputGainFader};
    quorin::TabWidget* syncTabs[2] = {syncLeftTabs, syncRightTabs};
    quorin::Fader* modAmps[2] = {leftModAmpFader, rightModAmpFader};
    quorin::Fader* modRates[2] = {leftModRateFader, rightModRateFader};

    for (size_t i = 0; i < 2; ++i)
    {
        const int r = rowY[i];
        inputGains[i]->setBounds(inputX - f / 2, r - f / 2, f, f);
        // Both lists share one spot. The ratio list is wider and flatter, the symbol list narrower
        // and taller.
        ratioLists[i]->setBounds(numberX, r + rnd(0.01f, H), rnd(0.06f, W), truncated(0.8f * (float)lh));
        noteLists[i]->setBounds(numberX, r, rnd(0.035f, W), rnd(0.0667f, H));

        const int yT = r + rnd(0.015f, H), hT = truncated(0.7f * (float)lh);
        timeNumberSliders[i].setBounds(numberX, yT, rnd(0.045f, W), hT);
        secondsLabels[i]->setBounds(numberX + rnd(0.045f, W), yT + (hT - lh) / 2, rnd(0.045f, W), lh);

        const int yA = r + rnd(0.06f, H), hA = truncated(0.6f * (float)lh);
        modAmountNumberSliders[i].setBounds(numberX + rnd(0.01f, W), yA, rnd(0.035f, W), hA);
        const int hP = truncated(0.8f * (float)lh), yP = yA + (hA - hP) / 2;
        // The area is stored so the "+" can shift later without a full relayout.
        plusLabelAreas[i] = {numberX + rnd(0.0025f, W), yP, rnd(0.035f, W), hP};
        placePlusLabel((int)i);
        msLabels[i]->setBounds(numberX + rnd(0.045f, W), yP, rnd(0.035f, W), hP);

        syncTabs[i]->setBounds(numberX - rnd(0.004f, W), r - rnd(0.02f, W), rnd(0.066f, W), rnd(0.045f, H));
        modAmps[i]->setBounds(mod.getX() + modThird - f / 2, r - f / 2, f, f);
        modRates[i]->setBounds(mod.getX() + 2 * modThird - f / 2, r - f / 2, f, f);
    }
}

void OrlamoWidgetsComp::layoutRest()
{
    const auto& l = layout;
    const int W = getWidth();
    const int H = getHeight();
    const int g = l.buttonWidth, h = l.buttonHeight, f = l.smallKnobSize, L = l.largeKnobSize,
              B = l.bigKnobSize, lh = l.labelHeight;
    const auto feedback = l.upperColumns[3].area, mod = l.upperColumns[2].area,
               output = l.upperColumns[4].area;
    const auto crossing = l.lowerColumns[0].area, freqShift = l.lowerColumns[1].area,
               reverse = l.lowerColumns[2].area, overdrive = l.lowerColumns[3].area,
               filter = l.lowerColumns[4].area;

    // With ducking on, the dry/wet, gain and phase controls move left to make room for the ducking
    // panel.
    const bool duckOn = params[duckingActiveParam]->getNormalisedValue() >= 0.5;
    const int shiftDryWet = duckOn ? -rnd(0.038f, W) : 0;
    const int shiftGain = duckOn ? -rnd(0.05f, W) : 0;
    const int shiftPhase = duckOn ? -rnd(0.02f, W) : 0;

    const int labelH = truncated(0.9f * (float)lh);
    // Both captions take the amp fader's top and width, so they line up in one row.
    modDepthLabel->setBounds(leftModAmpFader->getX(), leftModAmpFader->getY() - labelH,
                             leftModAmpFader->getWidth(), labelH);
    modRateLabel->setBounds(leftModRateFader->getX(), leftModAmpFader->getY() - labelH,
                            leftModAmpFader->getWidth(), labelH);
    // Each synced fader takes the spot of its free twin. Only one of them is visible at a time.
    timeSyncedLeftFader->setBounds(timeLeftFader->getBounds());
    timeSyncedRightFader->setBounds(timeRightFader->getBounds());

    const int feedbackX = cen(feedback.getWidth(), L) + feedback.getX();
    feedbackLeftFader->setBounds(feedbackX, cenPos(l.upperHalf, L) + feedback.getY(), L, L);
    feedbackRightFader->setBounds(
        feedbackX, feedback.getY() + l.upperHalf + cenPos(feedback.getHeight() - l.upperHalf, L), L, L);
    feedbackLinkToggle->setBounds(feedback.getWidth() / 2 + feedback.getX() - g / 2,
                                  feedback.getHeight() / 2 + feedback.getY() - h / 2, g, h);
    modLinkToggle->setBounds(mod.getWidth() / 2 + mod.getX() - g / 2,
                             mod.getHeight() / 2 + mod.getY() - h / 2, g, h);

    const int phaseX = output.getX() + shiftPhase + rnd(0.03f, W);
    const int yPh = l.stripHeight + l.upperThird - truncated(0.5f * (float)l.smallButtonHeight);
    phaseLeftToggle->setBounds(phaseX, yPh, l.smallButtonWidth, l.smallButtonHeight);
    phaseRightToggle->setBounds(phaseX, yPh + l.upperThird, l.smallButtonWidth, l.smallButtonHeight);

    const int m = rnd(0.05f, W);
    // The knob pair is centred in the output column after a 5%-of-width margin. gap separates the
    // two knobs' left edges.
    const int spare = juce::jmax(output.getWidth() - m, 0);
    const int gap = truncated((float)(l.upperColumnWidths[4] - m) / 2.3f);
    const int knobY = cen(output.getHeight(), B) + output.getY();
    dryWetFader->setBounds(output.getX() + m + cenPos(spare - gap, B) + shiftDryWet, knobY, B, B);
    dryWetLabel->setBounds(dryWetFader->getX(), dryWetFader->getY() - lh, dryWetFader->getWidth(), lh);
    outputGainFader->setBounds(output.getX() + m + gap + cenPos(spare - gap, B) + shiftGain, knobY, B, B);
    // The gain caption uses the dry/wet knob's top and width so both captions align.
    outGainLabel->setBounds(outputGainFader->getX(), dryWetFader->getY() - lh, dryWetFader->getWidth(), lh);
    // The scale labels overlap the knob's bottom by a third of a label height.
    const int yS = dryWetFader->getBottom() - lh / 3;
    dryWetMinLabel->setBounds(dryWetFader->getX(), yS, B, lh);
    dryWetMaxLabel->setBounds(dryWetFader->getRight() - B, yS, B, lh);
    outGainMinLabel->setBounds(outputGainFader->getX(), yS, B, lh);
    outGainMaxLabel->setBounds(outputGainFader->getRight() - B, yS, B, lh);

    feedbackCrossingFader->setBounds(cen(crossing.getWidth(), L) + crossing.getX(),
                                     cen(crossing.getHeight(), L) + crossing.getY(), L, L);
    const int centreH = truncated(0.8f * (float)lh);
    crossingCentreLabel->setBounds(feedbackCrossingFader->getX(), feedbackCrossingFader->getY() - centreH, L,
                                   centreH);

    // The frequency-shift knobs are 93% of a large knob, half a column width apart.
    const int S = truncated(0.93f * (float)L);
    const int half = truncated(0.5f * (float)l.lowerColumnWidths[1]);
    freqShiftLeftFader->setBounds(freqShift.getX() + cenPos(freqShift.getWidth() - half, S),
                                  cen(freqShift.getHeight(), S) + freqShift.getY(), S, S);
    freqShiftRightFader->setBounds(freqShiftLeftFader->getX() + half, freqShiftLeftFader->getY(), S, S);
    // This Y comes from the overdrive column and is shared by the scale labels, captions and lists
    // of the lower row.
    const int scaleLabelY = overdrive.getHeight() / 2 + overdrive.getY() + truncated(0.42f * (float)L);
    const int hb = truncated(0.5f * (float)g);
    freqShiftLinkToggle->setBounds(freqShift.getWidth() / 2 + freqShift.getX() - hb, scaleLabelY - h / 2, g,
                                   h);

    driveFader->setBounds(cen(overdrive.getWidth(), L) + overdrive.getX(),
                          cen(overdrive.getHeight(), L) + overdrive.getY(), L, L);
    driveMinLabel->setBounds(driveFader->getX() + L / 2 - L, scaleLabelY, L, lh);
    driveMaxLabel->setBounds(driveFader->getX() + L / 2, scaleLabelY, L, lh);
    reverseFader->setBounds(cen(reverse.getWidth(), L) + reverse.getX(),
                            cen(reverse.getHeight(), L) + reverse.getY(), L, L);
    reverseMinLabel->setBounds(reverseFader->getX() + L / 2 - L, scaleLabelY, L, lh);
    reverseMaxLabel->setBounds(reverseFader->getX() + L / 2, scaleLabelY, L, lh);

    const int filterWidth = l.lowerColumnWidths[4];
    // At a filter width of 300, the third is 100 and the sixth 50. The depth offset is then 50 +
    // 77 = 127 and the rate offset 127 + 47 = 174.
    const int filterThird = (int)(filterWidth / 3.0);
    const int filterSixth = (int)(filterWidth / 6.0);
    const int fx = filter.getX() + cenPos(filterThird, f);
    const int fy = l.bottomRowY - f;
    // All four frequency faders share one spot, and showFilterType shows one of them.
    for (auto* fader : {lpFilterFreqFader, bpFilterFreqFader, hpFilterFreqFader, hplpHpFilterFreqFader})
        fader->setBounds(fx, fy, f, f);
    for (auto* fader : {lpFilterResFader, bpFilterBandwidthFader, hpFilterResFader, hplpLpFilterFreqFader})
        fader->setBounds(fx + filterSixth, fy, f, f);
    const int depthOffset = filterSixth + truncated(1.55f * (float)filterSixth);
    const int rateOffset = depthOffset + truncated(0.95f * (float)filterSixth);
    filterLfoDepthFader->setBounds(fx + depthOffset, fy, f, f);
    filterLfoRateFader->setBounds(fx + rateOffset, fy, f, f);
    // The rate and synced-time faders share a spot, and showFilterSync shows one of them.
    filterSyncedTimeFader->setBounds(fx + rateOffset, fy, f, f);

    const int a = rnd(0.02f, W);
    int b = rnd(0.1f, W);
    // b is forced odd, so 100 becomes 101 and the tab strip is 70 wide.
    if (b % 2 == 0)
        ++b;
    const int wTab = truncated(0.7f * (float)b);
    const auto filterTitle = l.lowerColumns[4].titleArea;
    const int yF = truncated((float)(filterTitle.getHeight() / 2 + filterTitle.getY()) - 0.5f * (float)a);
    // The placement tabs are right-aligned in the filter column, a high, and centred on the title.
    filterInFeedbackTabs->setBounds(filter.getX() + filterWidth - a - wTab, yF, wTab, a);
    filterActiveToggle->setBounds(filterTitle.getWidth() / 2 + filterTitle.getX() - 3 * a, yF, a, a);
    const auto outputTitle = l.upperColumns[4].titleArea;
    duckingActiveToggle->setBounds(
        truncated((float)(outputTitle.getX() + outputTitle.getWidth()) - 2.0f * (float)a),
        truncated((float)(outputTitle.getHeight() / 2 + outputTitle.getY()) - 0.45f * (float)a), a, a);
    // Down to the Output section's bottom: room for knobs and readable captions one above another.
    duckingPanel->setBounds(rnd(0.927f, W), rnd(0.1f, H), rnd(0.06f, W), rnd(0.5f, H));

    // The captions start at the same offsets as the faders above them.
    filterFreqLabel->setBounds(filter.getX(), scaleLabelY, filterThird, lh);
    filterResLabel->setBounds(filter.getX() + filterSixth, scaleLabelY, filterThird, lh);
    filterLfoDepthLabel->setBounds(filter.getX() + depthOffset, scaleLabelY, filterThird, lh);
    filterLfoRateLabel->setBounds(filter.getX() + rateOffset, scaleLabelY, filterThird, lh);

    filterTypeList->setBounds(filter.getX() + truncated(0.25f * (float)filterWidth) - rnd(0.06f, W),
                              rnd(0.72f, H), rnd(0.12f, W), rnd(0.05f, H));
    const int q = rnd(0.09f, H);
    // The sync tabs sit just right of the rate fader, spaced by a third of their height.
    filterSyncTabs->setBounds(filterLfoRateFader->getRight() + q / 3, filterLfoRateFader->getY() + q / 8,
                              rnd(0.035f, W), q);
    const int cx = filterSyncTabs->getX() + filterSyncTabs->getWidth() / 2;
    // The filter's lists are centred under the sync tabs: half of 3.5% and half of 6% of the width
    // to the left of the centre.
    noteLists[2]->setBounds(cx - rnd(0.0175f, W), scaleLabelY - rnd(0.01f, H), rnd(0.035f, W),
                            rnd(0.0667f, H));
    ratioLists[2]->setBounds(cx - rnd(0.03f, W), scaleLabelY, rnd(0.06f, W), truncated(0.8f * (float)lh));
}
