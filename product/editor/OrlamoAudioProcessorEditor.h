#pragma once

#include "framework/editor/PluginEditor.h"
#include "framework/editor/TipsComponent.h"
#include "product/editor/AboutComponent.h"
#include "product/editor/OrlamoLayout.h"
#include "product/editor/OrlamoLooks.h"
#include "product/editor/OrlamoPreferences.h"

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
    pages. It keeps the preferences the pages change and hands each panel the looks, the layout
    numbers and the preferences it needs. */
class OrlamoAudioProcessorEditor : public quorin::PluginEditor, public OrlamoPreferences
{
public:
    explicit OrlamoAudioProcessorEditor(OrlamoAudioProcessor& processor);
    ~OrlamoAudioProcessorEditor() override;

    /** Makes every delay processor build this editor; the plug-in's entry calls it before it makes
        the first processor. */
    static void registerWithProcessor();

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
    // OrlamoPreferences
    bool isDefaultThemeDark() const override { return defaultThemeIsDark; }
    void setDefaultTheme(bool dark) override;
    bool isCurrentThemeDark() const override { return themeIsDark; }
    void setCurrentTheme(bool dark) override;
    juce::String getLanguage() const override;
    void setLanguage(const juce::String& code) override;
    bool getSyncTimesStyle() const override { return notesStyle; }
    void setSyncTimesStyle(bool notes) override;
    bool isTapTempoHidden() const override { return tapTempoHidden; }
    void setTapTempoHidden(bool hidden) override;
    bool getCheckVersionOnStartup() const override
    {
        return quorin::PluginEditor::getCheckVersionOnStartup();
    }
    void setCheckVersionOnStartup(bool on) override { quorin::PluginEditor::setCheckVersionOnStartup(on); }

    //==============================================================================================
    const OrlamoLayout& getLayout() const noexcept { return layout; }
    /** The looks the editor and its panels draw with. */
    OrlamoLooks& getLooks() noexcept { return looks; }
    const OrlamoLooks& getLooks() const noexcept { return looks; }

    /** The parts tests and the host look at. The pages belong to the tool window. */
    bv::Sorvel::AboutComponent& getAboutBox() noexcept { return aboutBox; }
    OrlamoPrefsComp* getPrefsPage() const noexcept { return prefsPage; }
    quorin::TipsComponent* getTipsPage() const noexcept { return tipsPage; }
    OrlamoBackgroundComponent* getBackground() const noexcept { return background.get(); }
    OrlamoWidgetsComp* getControls() const noexcept { return controls.get(); }
    const juce::RectangleList<int>& getBlackRegion() const noexcept { return blackRegion; }

private:
    juce::String readSetting(const char* key, const juce::String& defaultValue) const;
    void writeSetting(const char* key, const juce::String& value);

    OrlamoAudioProcessor* const productProcessor;
    quorin::PreferencesStateManager* const instancePreferences;
    bool defaultThemeIsDark = false;
    bool themeIsDark = true;
    bool notesStyle = false;
    bool tapTempoHidden = false;

    // Before the components that draw with them.
    OrlamoLooks looks;
    OrlamoLayout layout;
    std::unique_ptr<OrlamoBackgroundComponent> background;
    std::unique_ptr<OrlamoWidgetsComp> controls;
    juce::RectangleList<int> blackRegion;
    bv::Sorvel::AboutComponent aboutBox;
    OrlamoPrefsComp* prefsPage = nullptr;
    quorin::TipsComponent* tipsPage = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrlamoAudioProcessorEditor)
};
