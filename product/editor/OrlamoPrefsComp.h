#pragma once

#include "framework/controls/ExtendedComboBox.h"
#include "framework/lookandfeel/ComponentMouseAnimator.h"
#include "framework/lookandfeel/LeftButtonAnimatedButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class OrlamoPreferences;

/** The delay's preferences page in the editor's tool window: default and current theme, language,
    synced-time style, tap-tempo buttons and the update check. Every choice goes to the preferences
    it was built with, which store it at once. */
class OrlamoPrefsComp : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    /** One captioned row: the caption on the left, the control on the right. */
    class SettingComp : public juce::Component
    {
    public:
        SettingComp(const juce::String& captionText, juce::Component* control, float controlWidthRatio);

        void resized() override;

        const juce::Label& getCaption() const noexcept { return caption; }

    private:
        juce::Label caption;
        juce::Component* const control;
        const float controlWidthRatio;
    };

    explicit OrlamoPrefsComp(OrlamoPreferences& preferences);
    ~OrlamoPrefsComp() override;

    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    // Read by tests.
    juce::ComboBox& getDefaultThemeBox() noexcept { return defaultThemeBox; }
    juce::ComboBox& getCurrentThemeBox() noexcept { return currentThemeBox; }
    juce::ComboBox& getSyncedTimesBox() noexcept { return syncedTimesBox; }
    juce::ComboBox& getLanguageBox() noexcept { return languageBox; }
    juce::ToggleButton& getHideTapTempoToggle() noexcept { return *hideTapTempoToggle; }
    juce::ToggleButton& getCheckVersionToggle() noexcept { return *checkVersionToggle; }
    juce::Label& getRestartNotice() noexcept { return restartNotice; }
    SettingComp& getLanguageRow() noexcept { return *languageRow; }
    SettingComp& getDefaultThemeRow() noexcept { return *defaultThemeRow; }

    /** The notice shown after choosing a language, in that language; empty for unknown codes. */
    static juce::String getRestartNoticeText(const juce::String& code);

private:
    // A right-click changes no setting.
    using AnimatedToggle = quorin::LeftButtonAnimatedButton<juce::ToggleButton>;

    void languageChosen();
    void fitRestartNotice();

    OrlamoPreferences& preferences;
    quorin::ExtendedComboBox defaultThemeBox;
    std::unique_ptr<SettingComp> defaultThemeRow;
    quorin::ExtendedComboBox currentThemeBox;
    std::unique_ptr<SettingComp> currentThemeRow;
    quorin::ExtendedComboBox syncedTimesBox;
    std::unique_ptr<SettingComp> syncedTimesRow;
    std::unique_ptr<AnimatedToggle> hideTapTempoToggle;
    juce::StringArray languageNames;
    quorin::ExtendedComboBox languageBox;
    std::unique_ptr<SettingComp> languageRow;
    juce::Label restartNotice;
    std::unique_ptr<AnimatedToggle> checkVersionToggle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrlamoPrefsComp)
};
