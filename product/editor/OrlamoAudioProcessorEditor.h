#pragma once

#include "framework/editor/PluginEditor.h"
#include "framework/editor/TipsComponent.h"
#include "framework/lookandfeel/NumberSliderLookAndFeel.h"
#include "product/editor/AboutComponent.h"
#include "product/editor/ArrowTextButtonLookAndFeel.h"
#include "product/editor/OrlamoLookAndFeel.h"
#include "product/editor/OrlamoPluginHeaderLookAndFeel.h"
#include "product/editor/OrlamoTogglesLookAndFeel.h"
#include "product/editor/OrlamoTransparentButtonLookAndFeel.h"

#include <memory>

class OrlamoAudioProcessor;
class OrlamoBackgroundComponent;
class OrlamoPrefsComp;
class OrlamoWidgetsComp;

namespace quorin
{
class PreferencesStateManager;
}

/** The delay's editor: the framework frame with the product's looks, its two panels and its
    pages. The panels read the look-and-feels and the layout numbers straight from here. */
class OrlamoAudioProcessorEditor : public quorin::PluginEditor
{
public:
    /** Every number the panels lay themselves out with, computed once per size change. Rectangles
        are in the panels' coordinates. */
    struct Layout
    {
        struct Column
        {
            juce::Rectangle<int> titleArea, area;
        };

        int panelWidth = 0, panelHeight = 0;
        int stripHeight = 0, upperHeight = 0, upperHalf = 0, upperThird = 0, upperQuarter = 0;
        int middleStripY = 0, middleStripHeight = 0, lowerHeight = 0;
        int upperColumnWidths[5] = {};
        int lowerColumnWidths[5] = {};
        juce::Rectangle<int> upperStripArea, upperArea;
        Column upperColumns[5];
        juce::Rectangle<int> middleStripArea, lowerArea;
        Column lowerColumns[5];
        int upperQuarterY = 0, upperThreeQuarterY = 0, threeQuarterY = 0;
        int labelHeight = 0, sideLabelHeight = 0, titleHeight = 0;
        int buttonWidth = 0, buttonHeight = 0, smallButtonWidth = 0, smallButtonHeight = 0;
        int smallKnobSize = 0, largeKnobSize = 0, knobSize = 0, halfKnobSize = 0, bigKnobSize = 0;
        int bottomRowY = 0;

        /** The numbers for an editor of width x height. */
        static Layout compute(int width, int height);
    };

    explicit OrlamoAudioProcessorEditor(OrlamoAudioProcessor& processor);
    ~OrlamoAudioProcessorEditor() override;

    //==============================================================================================
    // juce::Component
    void paint(juce::Graphics& g) override;
    void resized() override;

    //==============================================================================================
    // quorin::PluginEditor
    juce::String getReleaseNotesUrl() override;
    juce::String getProductPageUrl() override;
    SizeLimits getSizeLimits() override { return {636, 318, 1600, 800}; }
    double getAspectRatio() override { return 2.0; }
    void setMidiLearnMode(bool learning) override;
    void setHiResDrawing(bool hiRes) override;

    //==============================================================================================
    void setCurrentTheme(bool dark);
    void setDefaultTheme(bool dark);
    bool isDefaultThemeDark() const noexcept { return defaultThemeIsDark; }
    bool isCurrentThemeDark() const noexcept { return themeIsDark; }
    bool isTapTempoHidden() const noexcept { return tapTempoHidden; }
    void setTapTempoHidden(bool hidden);
    bool getSyncTimesStyle() const;
    void setSyncTimesStyle(bool notes);

    const Layout& getLayout() const noexcept { return layout; }
    OrlamoAudioProcessor& getProductProcessor() const noexcept { return *productProcessor; }

    /** The parts tests and the host look at. The pages belong to the tool window. */
    bv::Sorvel::AboutComponent& getAboutBox() noexcept { return aboutBox; }
    OrlamoPrefsComp* getPrefsPage() const noexcept { return prefsPage; }
    quorin::TipsComponent* getTipsPage() const noexcept { return tipsPage; }
    OrlamoBackgroundComponent* getBackground() const noexcept { return background.get(); }
    OrlamoWidgetsComp* getControls() const noexcept { return controls.get(); }
    const juce::RectangleList<int>& getBlackRegion() const noexcept { return blackRegion; }

    // Read by the panels.
    OrlamoTogglesLookAndFeel darkTogglesLookAndFeel{true};
    OrlamoTogglesLookAndFeel lightTogglesLookAndFeel{false};
    OrlamoTransparentButtonLookAndFeel transparentButtonLookAndFeel;
    ArrowTextButtonLookAndFeel arrowTextButtonLookAndFeel;
    quorin::NumberSliderLookAndFeel numberSliderLookAndFeel;
    OrlamoTogglesLookAndFeel fixedTogglesLookAndFeel{false};

private:
    quorin::PreferencesStateManager* instancePreferences = nullptr;
    bool defaultThemeIsDark = false;
    bool themeIsDark = true;

public:
    OrlamoLookAndFeel productLookAndFeel;
    OrlamoPluginHeaderLookAndFeel productHeaderLookAndFeel;

private:
    std::unique_ptr<OrlamoBackgroundComponent> background;
    std::unique_ptr<OrlamoWidgetsComp> controls;
    OrlamoAudioProcessor* const productProcessor;
    juce::RectangleList<int> blackRegion;
    Layout layout;
    bool tapTempoHidden = false;
    bv::Sorvel::AboutComponent aboutBox;
    OrlamoPrefsComp* prefsPage = nullptr;
    quorin::TipsComponent* tipsPage = nullptr;

    juce::String readSetting(const char* key, const juce::String& defaultValue) const;
    void writeSetting(const char* key, const juce::String& value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrlamoAudioProcessorEditor)
};
