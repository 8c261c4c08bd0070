#pragma once

#include "framework/controls/ButtonsDropDownList.h"
#include "framework/core/Param.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>

class OrlamoAudioProcessor;
class OrlamoDuckingComp;
class OrlamoPreferences;
struct OrlamoLayout;
struct OrlamoLooks;

namespace quorin
{
class Fader;
class Toggle;
class TabWidget;
class ButtonsDropDownListWidget;
class PluginEditor;
} // namespace quorin

/** Every control of the delay, bound to its parameters, over the background panel.

    The framework widgets belong to the frame's widget list and show their value bubbles over the
    frame; this panel owns its labels, the note-value lists, the number fields and the ducking
    panel. It lays itself out by the layout the editor keeps current, and reads the synced-time
    style and whether the tap buttons are hidden from the editor's preferences. Parameter listeners
    only raise flags: components change in the 50 ms timer, on the message thread. */
class OrlamoWidgetsComp : public juce::Component,
                          public quorin::Param::Listener,
                          public juce::Slider::Listener,
                          public quorin::ButtonsDropDownList::Listener,
                          public juce::Timer
{
public:
    OrlamoWidgetsComp(quorin::PluginEditor& frame, OrlamoAudioProcessor& processor, OrlamoLooks& looks,
                      const OrlamoLayout& layout, const OrlamoPreferences& preferences);
    ~OrlamoWidgetsComp() override;

    void resized() override;
    void paintOverChildren(juce::Graphics& g) override;

    void paramValueChanged(quorin::Param* param, double value, double normalisedValue, int source) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider*) override {}
    void dropDownItemChosen(quorin::ButtonsDropDownList* list, int index) override;
    void timerCallback() override;

    /** Hands the theme's toggles to the controls that follow the theme and recolours the lists;
        the looks themselves are recoloured by their owner. */
    void applyTheme(bool dark);
    /** Off while the editor learns MIDI controllers. */
    void setNumberSlidersEnabled(bool enabled);
    /** The synced-time style changed: the lists of the new style show at the next tick. */
    void syncTimesStyleChanged();

    /** Dark when the look-and-feel's tooltip text is light grey, as only the dark theme sets it. */
    static bool isDarkLookAndFeel(const juce::LookAndFeel& lookAndFeel);

    static constexpr int numNoteValues = 18;
    static constexpr int timerIntervalMs = 50;

    //==============================================================================================
    // The parts of the panel that have no parameter of their own, for tests to look at. The
    // parameters' controls are found through the frame's widget list; the labels by component ID.
    OrlamoDuckingComp& getDuckingPanel() { return *duckingPanel; }
    quorin::ButtonsDropDownList& getNoteList(int i) { return *noteLists[(size_t)i]; }
    quorin::ButtonsDropDownList& getRatioList(int i) { return *ratioLists[(size_t)i]; }
    juce::Slider& getTimeNumberSlider(int side) { return timeNumberSliders[(size_t)side]; }
    juce::Slider& getModAmountNumberSlider(int side) { return modAmountNumberSliders[(size_t)side]; }
    juce::Label& getPlusLabel(int side) { return *plusLabels[(size_t)side]; }
    juce::Label& getMsLabel(int side) { return *msLabels[(size_t)side]; }
    juce::Label& getSecondsLabel(int side) { return *secondsLabels[(size_t)side]; }
    juce::Rectangle<int> getPlusLabelArea(int side) const { return plusLabelAreas[(size_t)side]; }
    /** The eleven filter faders, in the order of their parameters. */
    std::array<quorin::Fader*, 11> getFilterFaders() const;

private:
    enum ParamSlot
    {
        syncLeftParam,
        syncRightParam,
        filterTypeParam,
        filterSyncParam,
        leftModRateParam,
        rightModRateParam,
        leftModAmpParam,
        rightModAmpParam,
        timeLeftParam,
        timeRightParam,
        duckingActiveParam,
        filterActiveParam,
        numParamSlots
    };

    juce::Label* createLabel(const juce::String& componentId, const juce::String& text);
    juce::Label* createScaleLabel(const juce::String& componentId, const juce::String& text,
                                  juce::Justification justification);
    template <typename Widget> Widget* addWidget(Widget* widget);
    quorin::Fader* addFader(const juce::String& parameterId, int decimals, bool popup);
    quorin::Toggle* addIconToggle(const juce::String& parameterId, const juce::Path& icon,
                                  const juce::String& tooltip);
    quorin::TabWidget* addFreeSyncTabs(quorin::Param* param, bool vertical);
    static juce::Button* createNoteRatioButton(int numerator, int denominator, bool dotted, bool triplet);
    static juce::Button* createNoteSymbolButton(const juce::Path& path, int margin);
    static juce::Button* createToggleTextButton(const juce::String& text);
    void createControls();
    void createListsAndNumberFields();
    void setupFilterPlacementIcons();

    void setToggleLookAndFeel(juce::LookAndFeel* lookAndFeel);
    /** Applies every show/hide rule to the current parameter values at once. */
    void updateVisibility();
    void layoutSides();
    void layoutRest();
    void showSyncedControls();
    void showFilterType();
    void showFilterSync();
    void showDuckingPanel();
    void showModulationOffset(int side);
    void enableFilter();
    void placePlusLabel(int side);
    bool isFilterBypassed() const;
    int sideOf(const juce::Slider* slider, const std::array<juce::Slider, 2>& sliders) const;

    quorin::PluginEditor& frame;
    OrlamoAudioProcessor* const processor;
    OrlamoLooks& looks;
    const OrlamoLayout& layout;
    const OrlamoPreferences& preferences;
    juce::UndoManager* const undoManager;

    std::atomic<bool> syncChanged{false}, filterSyncChanged{false}, filterTypeChanged{false},
        leftModChanged{false}, rightModChanged{false}, duckingChanged{false}, filterActiveChanged{false};

    // The controls. The widgets are owned by the frame's widget list, the labels by this panel.
    quorin::Toggle *tapLeftToggle = nullptr, *tapRightToggle = nullptr;
    quorin::Fader *outputGainFader = nullptr, *dryWetFader = nullptr;
    juce::Label *dryWetLabel = nullptr, *outGainLabel = nullptr, *dryWetMinLabel = nullptr,
                *dryWetMaxLabel = nullptr, *outGainMaxLabel = nullptr, *outGainMinLabel = nullptr;
    quorin::Toggle *phaseLeftToggle = nullptr, *phaseRightToggle = nullptr;
    quorin::Fader *feedbackLeftFader = nullptr, *feedbackRightFader = nullptr;
    quorin::Fader *timeLeftFader = nullptr, *timeRightFader = nullptr;
    quorin::Fader *timeSyncedLeftFader = nullptr, *timeSyncedRightFader = nullptr;
    quorin::TabWidget *syncLeftTabs = nullptr, *syncRightTabs = nullptr;
    quorin::Toggle *delaysLinkToggle = nullptr, *inputGainsLinkToggle = nullptr, *timesLinkToggle = nullptr,
                   *modLinkToggle = nullptr, *feedbackLinkToggle = nullptr, *freqShiftLinkToggle = nullptr;
    juce::Label *modDepthLabel = nullptr, *modRateLabel = nullptr;
    quorin::Fader *leftModRateFader = nullptr, *rightModRateFader = nullptr, *leftModAmpFader = nullptr,
                  *rightModAmpFader = nullptr;
    juce::Label* crossingCentreLabel = nullptr;
    quorin::Fader* feedbackCrossingFader = nullptr;
    quorin::Toggle* filterActiveToggle = nullptr;
    quorin::Fader* reverseFader = nullptr;
    juce::Label *reverseMinLabel = nullptr, *reverseMaxLabel = nullptr;
    quorin::Fader *leftInputGainFader = nullptr, *rightInputGainFader = nullptr;
    quorin::Fader* driveFader = nullptr;
    juce::Label *driveMinLabel = nullptr, *driveMaxLabel = nullptr;
    quorin::ButtonsDropDownListWidget* filterTypeList = nullptr;
    quorin::TabWidget* filterSyncTabs = nullptr;
    quorin::Fader *lpFilterFreqFader = nullptr, *lpFilterResFader = nullptr, *bpFilterFreqFader = nullptr,
                  *bpFilterBandwidthFader = nullptr, *hpFilterFreqFader = nullptr,
                  *hpFilterResFader = nullptr, *hplpHpFilterFreqFader = nullptr,
                  *hplpLpFilterFreqFader = nullptr, *filterLfoRateFader = nullptr,
                  *filterSyncedTimeFader = nullptr, *filterLfoDepthFader = nullptr;
    quorin::TabWidget* filterInFeedbackTabs = nullptr;
    juce::Label *filterFreqLabel = nullptr, *filterResLabel = nullptr, *filterLfoRateLabel = nullptr,
                *filterLfoDepthLabel = nullptr;
    quorin::Fader *freqShiftLeftFader = nullptr, *freqShiftRightFader = nullptr;
    quorin::Toggle* duckingActiveToggle = nullptr;

    juce::OwnedArray<juce::Label> labels;
    std::unique_ptr<OrlamoDuckingComp> duckingPanel;
    std::array<std::unique_ptr<quorin::ButtonsDropDownList>, 3> noteLists;
    std::array<std::unique_ptr<quorin::ButtonsDropDownList>, 3> ratioLists;
    std::array<juce::Slider, 2> timeNumberSliders;
    std::array<juce::Slider, 2> modAmountNumberSliders;
    std::array<juce::Label*, 2> plusLabels{};
    std::array<juce::Rectangle<int>, 2> plusLabelAreas;
    std::array<bool, 2> amountBelowTen{true, true};
    std::array<juce::Label*, 2> msLabels{};
    std::array<juce::Label*, 2> secondsLabels{};
    std::array<quorin::Param*, numParamSlots> params{};
    // The ten parameters listened to, in registration order.
    std::array<quorin::Param*, 10> listenedParams{};
    std::array<quorin::ListenerRegistration, 10> paramRegistrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrlamoWidgetsComp)
};
