#pragma once

#include <juce_core/juce_core.h>

/** The choices of the delay's preferences page, as the editor keeps them: the page shows and
    changes them, the control panel reads the two that change its face. Each change is stored at
    once. */
class OrlamoPreferences
{
public:
    virtual ~OrlamoPreferences() = default;

    /** The theme new instances start with. */
    virtual bool isDefaultThemeDark() const = 0;
    virtual void setDefaultTheme(bool dark) = 0;
    /** This instance's theme. */
    virtual bool isCurrentThemeDark() const = 0;
    virtual void setCurrentTheme(bool dark) = 0;
    /** The interface language's two-letter code. */
    virtual juce::String getLanguage() const = 0;
    virtual void setLanguage(const juce::String& code) = 0;
    /** Synced times chosen from note symbols (true) or ratio texts (false). */
    virtual bool getSyncTimesStyle() const = 0;
    virtual void setSyncTimesStyle(bool notes) = 0;
    virtual bool isTapTempoHidden() const = 0;
    virtual void setTapTempoHidden(bool hidden) = 0;
    virtual bool getCheckVersionOnStartup() const = 0;
    virtual void setCheckVersionOnStartup(bool on) = 0;
};
